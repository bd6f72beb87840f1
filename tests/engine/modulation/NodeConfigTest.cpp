/*
 * Checks how the modulation slots are written to a state tree and read back. Properties are named
 * by slot number from 1, so lfo5 is slots[4]. Loading gives absent properties their defaults,
 * clamps integers into range, and derives domain and default polarity from the source; writing
 * stores the fields as they stand. A slot can therefore come back with another domain than it was
 * saved with.
 */
#include "engine/modulation/ModEngine.h"

#include <gtest/gtest.h>

using tarvol::SourceType;
using Engine = tarvol::VeskModEngine;

namespace
{
juce::ValueTree tree() { return juce::ValueTree ("VESK"); }
} // namespace

TEST (NodeConfig, AnEmptyTreeLoadsTheDefaults)
{
    auto engine = std::make_unique<Engine>();
    // Values other than the defaults show that loading resets what the tree lacks instead of
    // leaving it.
    engine->slots[3].source = SourceType::env;
    engine->slots[3].ccNum = 40;
    engine->loadNodeConfigFromState (tree());

    for (const auto& slot : engine->slots)
    {
        EXPECT_EQ (slot.source.get(), SourceType::lfo);
        EXPECT_EQ ((int) slot.domain, 0);
        EXPECT_TRUE (slot.bipolar);
        EXPECT_EQ ((int) slot.ccNum, 1);
        EXPECT_EQ ((int) slot.steps.count, 8);
        EXPECT_EQ (slot.steps.probabilities[63].get(), 1.0f);
        EXPECT_EQ ((int) slot.pachinkoCount, 8);
    }
}

TEST (NodeConfig, RoundTripsThroughTheStateTree)
{
    auto engine = std::make_unique<Engine>();
    auto& s = engine->slots[4];
    s.source = SourceType::follow;
    s.followerTap = 2;
    s.followerDetector = 6;
    s.followerBand = 4;
    s.followerChannel = 1;
    s.proc1 = 9;
    s.proc2 = 3;
    s.func = 10;
    s.inputBType = 1;
    s.inputBSlot = 7;
    s.condOutMode = 2;
    s.ccNum = 74;
    s.steps.count = 12;
    // Beyond the 12 steps in use: values past the count must survive saving too.
    s.steps.values[40] = 0.2f;
    s.steps.probabilities[2] = 0.25f;
    s.steps.direction = 2;
    s.steps.randomKind = 3;
    s.steps.freeze = true;
    s.pachinkoCount = 5;
    s.pachinkoPerVoice = true;
    s.msegAnchor = 2;
    s.syncMultSet = 2;
    s.syncMultSwitch = 3;
    s.bipolar = false;
    s.flip = true;
    engine->playSyncMultSet = 1;

    // The engine writes the tree first and a second engine reads it, so nothing can match merely
    // by having been left in place.
    auto state = tree();
    engine->writeNodeConfigToState (state, nullptr);
    EXPECT_EQ (state.getProperty ("lfo5Domain").toString(), "0") << "written as it stood; readers derive it";
    EXPECT_EQ (state.getProperty ("lfo5Pachinko").toString(), "5:1");
    // The fields are count, direction, offset, values, probabilities, random kind and freeze. The
    // lists run on past the count of 8.
    EXPECT_EQ (state.getProperty ("lfo1Steps").toString(),
               "8;0;0;0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0;1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;0;0");
    // Slot 5's text starts "12;2;0;", so the first ";0;" is the offset and the values follow it.
    // With a direction of 0 the search would stop a field early. The list goes up to the last
    // value set, index 40, hence 41 entries.
    EXPECT_EQ (juce::StringArray::fromTokens (state.getProperty ("lfo5Steps").toString().fromFirstOccurrenceOf (";0;", false, false)
                                                  .upToFirstOccurrenceOf (";", false, false), ",", "").size(), 41);

    auto loaded = std::make_unique<Engine>();
    loaded->loadNodeConfigFromState (state);
    const auto& l = loaded->slots[4];
    EXPECT_EQ (l.source.get(), SourceType::follow);
    // The tree holds 0 here; loading ignores it and works the domain out from the source and its
    // tap.
    EXPECT_EQ ((int) l.domain, 1) << "VOICE tap runs per voice";
    EXPECT_EQ ((int) l.followerDetector, 6);
    EXPECT_EQ ((int) l.followerBand, 4);
    EXPECT_EQ ((int) l.followerChannel, 1);
    EXPECT_EQ ((int) l.proc1, 9);
    EXPECT_EQ ((int) l.proc2, 3);
    EXPECT_EQ ((int) l.func, 10);
    EXPECT_EQ ((int) l.inputBSlot, 7);
    EXPECT_EQ ((int) l.condOutMode, 2);
    EXPECT_EQ ((int) l.ccNum, 74);
    EXPECT_EQ ((int) l.steps.count, 12);
    EXPECT_FLOAT_EQ (l.steps.values[40], 0.2f);
    EXPECT_FLOAT_EQ (l.steps.probabilities[2], 0.25f);
    EXPECT_EQ ((int) l.steps.direction, 2);
    EXPECT_EQ ((int) l.steps.randomKind, 3);
    EXPECT_TRUE (l.steps.freeze);
    EXPECT_EQ ((int) l.pachinkoCount, 5);
    EXPECT_TRUE (l.pachinkoPerVoice);
    EXPECT_EQ ((int) l.msegAnchor, 2);
    EXPECT_EQ ((int) l.syncMultSet, 2);
    EXPECT_EQ ((int) l.syncMultSwitch, 3);
    EXPECT_FALSE (l.bipolar);
    EXPECT_TRUE (l.flip);
    EXPECT_EQ ((int) loaded->playSyncMultSet, 1);

    // Writing the same state again through an undo manager adds no undo step.
    juce::UndoManager undo;
    undo.beginNewTransaction();
    // A ValueTree records no undo action when a property is set to the value it already has, so
    // rewriting equal fields leaves nothing to undo.
    engine->writeNodeConfigToState (state, &undo);
    EXPECT_FALSE (undo.canUndo());
    // The loaded engine holds domain 1 for slot 5 where the tree has 0, and that one change is
    // enough for an undo step.
    loaded->writeNodeConfigToState (state, &undo);
    EXPECT_TRUE (undo.canUndo()) << "the derived domain differs from the one written";
}

TEST (NodeConfig, IntegersFromAPresetAreClampedIntoTheirRanges)
{
    // Values lie below or above their ranges in turn, so both ends of the clamping are reached: a
    // controller number of 300 becomes 127 and -5 becomes 0.
    auto state = tree();
    state.setProperty ("playSyncMultSet", 9, nullptr);
    state.setProperty ("lfo1Source", -3, nullptr);
    state.setProperty ("lfo1CtxSel", -1, nullptr);
    state.setProperty ("lfo1CcNum", 300, nullptr);
    state.setProperty ("lfo2CcNum", -5, nullptr);
    state.setProperty ("lfo2Source", 42, nullptr);
    state.setProperty ("lfo2MsegAnchor", 9, nullptr);
    state.setProperty ("lfo3InputBSlot", -7, nullptr);
    state.setProperty ("lfo3InputBCtx", 99, nullptr);
    state.setProperty ("lfo3Proc1", -1, nullptr);
    state.setProperty ("lfo3Proc2", 50, nullptr);
    state.setProperty ("lfo3EnvMode", 17, nullptr);
    state.setProperty ("lfo3Func", -4, nullptr);
    state.setProperty ("lfo3FollowerDetector", 12, nullptr);
    // Stored as text, since a property may come back from a preset as a string; it has to be read
    // as a number and then clamped.
    state.setProperty ("lfo3FollowerTap", "-2", nullptr);
    state.setProperty ("lfo3CondOutMode", 8, nullptr);

    auto engine = std::make_unique<Engine>();
    engine->loadNodeConfigFromState (state);
    EXPECT_EQ ((int) engine->playSyncMultSet, 2);
    EXPECT_EQ (engine->slots[0].source.get(), SourceType::lfo);
    EXPECT_EQ ((int) engine->slots[0].ctxSel, 0);
    EXPECT_EQ ((int) engine->slots[0].ccNum, 127);
    EXPECT_EQ ((int) engine->slots[1].ccNum, 0);
    // A source above the range becomes the last type, and -3 in the first slot becomes the first.
    EXPECT_EQ (engine->slots[1].source.get(), SourceType::play);
    EXPECT_EQ ((int) engine->slots[1].msegAnchor, 3);
    const auto& s = engine->slots[2];
    EXPECT_EQ ((int) s.inputBSlot, 0);
    EXPECT_EQ ((int) s.inputBCtx, 23);
    EXPECT_EQ ((int) s.proc1, 0);
    EXPECT_EQ ((int) s.proc2, 10);
    EXPECT_EQ ((int) s.envMode, 2);
    EXPECT_EQ ((int) s.func, 0);
    EXPECT_EQ ((int) s.followerDetector, 6);
    EXPECT_EQ ((int) s.followerTap, 0);
    EXPECT_EQ ((int) s.condOutMode, 3);
}

TEST (NodeConfig, StepsAndPachinkoTexts)
{
    // Five fields are enough; the missing random kind and freeze read as 0 and off.
    const auto p = tarvol::StepPattern::fromText ("4;2;1;0.5,-0.5;1,0.25");
    EXPECT_EQ ((int) p.count, 4);
    EXPECT_EQ ((int) p.direction, 2);
    EXPECT_EQ ((int) p.offset, 1);
    EXPECT_FLOAT_EQ (p.values[0], 0.5f);
    EXPECT_FLOAT_EQ (p.values[1], -0.5f);
    EXPECT_FLOAT_EQ (p.probabilities[1], 0.25f);
    EXPECT_EQ ((int) p.randomKind, 0);
    EXPECT_FALSE (p.freeze);

    // The count is held to 1..64, so a pattern always has a step to play and never more than its
    // arrays hold.
    EXPECT_EQ ((int) tarvol::StepPattern::fromText ("0;0;0;;").count, 1);
    EXPECT_EQ ((int) tarvol::StepPattern::fromText ("1000;0;0;;").count, 64);
    // Values are limited to -1..1, so 3 becomes 1, and text that is no finite number becomes 0.
    // The probability -1 rises to 0, direction 9 drops to 3 and random kind 9 to 5.
    const auto clamped = tarvol::StepPattern::fromText ("8;9;0;3,nan;-1;9;1");
    EXPECT_EQ (clamped.values[0].get(), 1.0f);
    EXPECT_EQ (clamped.values[1].get(), 0.0f);
    EXPECT_EQ (clamped.probabilities[0].get(), 0.0f);
    EXPECT_EQ ((int) clamped.direction, 3);
    EXPECT_EQ ((int) clamped.randomKind, 5);
    // A text too short is dropped as a whole: its count of 4 is not used and the default of 8
    // stands.
    EXPECT_EQ ((int) tarvol::StepPattern::fromText ("4;2;1;0.5").count, 8) << "four fields: fresh pattern";

    struct Case { const char* text; int count; bool flag; };
    // The text is a count, a colon and a per-voice flag. Without a colon the flag is off and the
    // count still applies, limited to 16; without a number the count stays at 8.
    const Case cases[] = { { "0:1", 1, true }, { "20", 16, false }, { ":", 8, false }, { "", 8, false }, { "5:0", 5, false } };
    for (const auto& c : cases)
    {
        auto state = tree();
        state.setProperty ("lfo1Pachinko", c.text, nullptr);
        auto engine = std::make_unique<Engine>();
        engine->loadNodeConfigFromState (state);
        EXPECT_EQ ((int) engine->slots[0].pachinkoCount, c.count) << c.text;
        EXPECT_EQ ((bool) engine->slots[0].pachinkoPerVoice, c.flag) << c.text;
    }
}

TEST (NodeConfig, DerivedDomainAndPolarity)
{
    // Slots 1 and 2 differ only in the stored polarity: pitch bend is bipolar by default, and a
    // stored 0 overrides that.
    auto state = tree();
    state.setProperty ("lfo1Source", 2, nullptr);
    state.setProperty ("lfo1CtxSel", 5, nullptr); // PITCH BEND
    state.setProperty ("lfo2Source", 2, nullptr);
    state.setProperty ("lfo2CtxSel", 5, nullptr);
    state.setProperty ("lfo2Polarity", 0, nullptr);
    state.setProperty ("lfo3Source", 4, nullptr); // MACRO
    // Any polarity but 0 could have been written by hand; 7 reads as bipolar.
    state.setProperty ("lfo3Polarity", 7, nullptr);
    state.setProperty ("lfo4Source", 1, nullptr); // ENV
    state.setProperty ("lfo5Source", 2, nullptr);
    state.setProperty ("lfo5CtxSel", 0, nullptr); // VELOCITY
    state.setProperty ("lfo6Source", 9, nullptr); // PLAY, NOTE domain
    state.setProperty ("lfo7Source", 9, nullptr);
    state.setProperty ("lfo7PlayStepDomain", true, nullptr);

    auto engine = std::make_unique<Engine>();
    engine->loadNodeConfigFromState (state);
    const auto& s = engine->slots;
    EXPECT_TRUE (s[0].bipolar);
    // Domain 0 is shared by all voices and 1 runs per voice. Pitch bend gets 0, while the envelope
    // and velocity get 1.
    EXPECT_EQ ((int) s[0].domain, 0);
    EXPECT_FALSE (s[1].bipolar);
    EXPECT_TRUE (s[2].bipolar);
    EXPECT_FALSE (s[3].bipolar);
    EXPECT_EQ ((int) s[3].domain, 1);
    EXPECT_EQ ((int) s[4].domain, 1);
    EXPECT_FALSE (s[4].bipolar);
    EXPECT_EQ ((int) s[5].domain, 1);
    EXPECT_TRUE (s[5].bipolar) << "TIMBRE A";
    // The step-domain flag alone moves this PLAY slot from domain 1 to 0; slot 6 has the same
    // source without it.
    EXPECT_EQ ((int) s[6].domain, 0);
}
