/*
 * Drives the processor's modulation slot commands (switching, bypass, copy and clear) and checks
 * what they leave in the engine's tables, the remaps, the state tree and the undo history, and in
 * the last tests what is then heard. The fixture restores a state with slots 2 to 4 switched on,
 * and its helpers read the live tables by slot and target. Calls count slots from zero while ids
 * in the state count from one, so slot 3 in a call is "lfo4" in the tree. Requests for new wave
 * tables are judged by the change of a counter, which is why a test reads it right before the
 * command.
 */
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

constexpr auto target = vesktest::targetIndex;

namespace
{
constexpr int numTargets = VeskAudioProcessor::numTargets;
// The bypass test relies on this pair: a routing to the first makes a bypass ask for new tables, a
// routing to the second does not.
constexpr int shapingTarget = 40, blurTarget = 428;
// Two nodes, 1 at the left end and 0 at the right: a line that inverts its input, so it differs
// from the plain diagonal and is kept as a curve.
const juce::String curveText = "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1";

// The members are initialised in the order they are declared: p refers into host and undo into p,
// so host has to stay first.
struct ModSlotCommandsTest : ::testing::Test
{
    vesktest::TestHost host;
    VeskAudioProcessor& p = host.vesk();
    juce::UndoManager& undo = p.getUndoManager();

    ModSlotCommandsTest()
    {
        // Slot 1 is missing here because it is on without being asked for: tests below route from
        // slot 0 and find its depths in place.
        host.restoreWith ({ { "lfo2Active", true }, { "lfo3Active", true }, { "lfo4Active", true } });
        undo.clearUndoHistory();
    }

    int requests() { return p.getTableGenerator().requestCounter.load(); }
    // A ValueTree is a handle to shared data, so what this returns reads the live state, also
    // after later commands. A test that needs the state as it was takes createCopy().
    juce::ValueTree state() { return p.getParameterState().state; }
    // The table is flat, one run of numTargets entries after another: slot 3, target 40 sits at 3
    // * numTargets + 40.
    float depth (int slot, int t) { return p.getModEngine().depth[(size_t) (slot * numTargets + t)]; }
    bool bypassed (int slot, int t) { return p.getModEngine().bypass[(size_t) (slot * numTargets + t)]; }
    bool active (int slot) { return p.getModEngine().slots[(size_t) slot].active; }
    float param (const juce::String& id) { return p.getParameterState().getParameter (id)->getValue(); }
    void setParam (const juce::String& id, float normalised)
    {
        // Takes the normalised 0 to 1 value, as param() returns it; vesktest::setPlain, used
        // further down, takes the plain one.
        p.getParameterState().getParameter (id)->setValueNotifyingHost (normalised);
    }

    /** The slot's block output, rendering one 480-sample block at a time. */
    float blockValue (int slot) { return p.getModEngine().state[(size_t) slot].blockValue; }
    // The host must have been prepared with 480-sample blocks at 48 kHz for the tests' timing to
    // hold: a block is then 10 ms, and 100 blocks are one second.
    std::vector<float> blockValues (int slot, int blocks)
    {
        std::vector<float> values;
        for (int b = 0; b < blocks; ++b)
        {
            host.render (1);
            values.push_back (blockValue (slot));
        }
        return values;
    }
};

/** Free-running rate knob of about 8 Hz (0.05 x 4000^x): a clocked source's cells per second. */
constexpr float eightHertz = 0.6119f;

bool heardIn (const std::vector<float>& values, float v)
{
    // Values closer than 0.001 count as the same; an empty list has heard nothing.
    return std::any_of (values.begin(), values.end(), [v] (float x) { return std::abs (x - v) < 1.0e-3f; });
}

/** The distinct values a stepped output settled on (held for two blocks running). */
std::vector<float> settledValues (const std::vector<float>& blocks)
{
    std::vector<float> cells;
    // Two neighbouring blocks must agree to 0.00001, which leaves out the block where the output
    // changes. The blocks 0.2, 0.2, 0.5, 0.5, 0.2, 0.2 give 0.2 and 0.5, as the second 0.2 is
    // already listed. Fewer than two blocks give an empty list.
    for (size_t b = 1; b < blocks.size(); ++b)
        if (std::abs (blocks[b] - blocks[b - 1]) < 1.0e-5f && ! heardIn (cells, blocks[b]))
            cells.push_back (blocks[b]);
    return cells;
}
} // namespace

TEST_F (ModSlotCommandsTest, SwitchingASlotOffEmptiesItsRoutingsButLeavesTheRows)
{
    const int cutoff = target ("cutoff");
    p.setRouting (3, shapingTarget, 0.5f);
    p.setRouting (3, cutoff, -0.4f);
    p.setRoutingBypass (3, cutoff, true, nullptr);
    p.applyRemapEdit (3, cutoff, curveText, {}, nullptr);
    // Without this the tree need not hold rows for the routings set above, and the count below
    // would have nothing to show.
    p.writeRoutingsToState (nullptr);
    const int rows = state().getChildWithName ("modRoutings").getNumChildren();
    ASSERT_GE (rows, 2);

    int before = requests();
    p.setLfoActive (3, false, nullptr);
    // One request for the whole command, although two routings are emptied.
    EXPECT_EQ (requests(), before + 1);
    EXPECT_EQ (depth (3, shapingTarget), 0.0f);
    EXPECT_EQ (depth (3, cutoff), 0.0f);
    EXPECT_FALSE (bypassed (3, cutoff));
    // A negative index means that the pair has no curve.
    EXPECT_LT (p.getRemaps().valueIndex (3, cutoff), 0);
    EXPECT_FALSE (active (3));
    EXPECT_FALSE ((bool) state().getProperty ("lfo4Active"));
    EXPECT_EQ (state().getChildWithName ("modRoutings").getNumChildren(), rows) << "the rows stay until rewritten";

    // Four calls that must not ask for tables: off when already off, on with no routings left, and
    // the slots 12 and -1 outside the range 0 to 11.
    before = requests();
    p.setLfoActive (3, false, nullptr);
    p.setLfoActive (3, true, nullptr);
    p.setLfoActive (12, true, nullptr);
    p.setLfoActive (-1, true, nullptr);
    EXPECT_EQ (requests(), before) << "switching an empty slot asks for nothing";
    EXPECT_TRUE (active (3));
    // This is the id slot 12 would have had, so the call outside the range has not left a property
    // behind.
    EXPECT_FALSE (state().hasProperty ("lfo13Active"));
}

TEST_F (ModSlotCommandsTest, BypassAsksForTablesOnlyForAnAudibleShapingRouting)
{
    struct Case
    {
        int target;
        bool routingBypassed;
        bool asks;
    };
    for (const auto& c : { Case { shapingTarget, false, true }, Case { shapingTarget, true, false },
                           Case { blurTarget, false, false } })
    {
        // Clears what the previous case routed; a shaping routing left from the first case would
        // make the blur case ask for tables.
        for (int t : { shapingTarget, blurTarget })
            p.setRouting (2, t, 0.0f);
        p.setRouting (2, c.target, 0.5f);
        p.setRoutingBypass (2, c.target, c.routingBypassed, nullptr);
        // Bypass goes on first and then off, so both calls change the slot's flag, and both
        // directions have to ask or not ask alike.
        for (bool bypass : { true, false })
        {
            // Read after the routing is set up, so that requests made by the set-up are not
            // counted.
            const int before = requests();
            p.setLfoBypass (2, bypass, nullptr);
            EXPECT_EQ (requests() > before, c.asks) << c.target << " " << c.routingBypassed << " " << bypass;
            EXPECT_EQ ((bool) p.getModEngine().slots[2].bypass, bypass);
            EXPECT_EQ ((bool) state().getProperty ("lfo3Bypass"), bypass);
        }
    }
}

TEST_F (ModSlotCommandsTest, CopyTakesKnobsSettingsRoutingsAndRemapsOfTheSourceSlot)
{
    const int cutoff = target ("cutoff"), f2Cutoff = target ("f2_cutoff");
    // The expectations for f2_cutoff below hold only while filter 2 is absent.
    ASSERT_FALSE (p.rootMirrors().filter2Active.load());
    p.setRouting (1, cutoff, 0.6f);
    p.setRoutingBypass (1, cutoff, true, nullptr);
    p.applyRemapEdit (1, cutoff, curveText, {}, nullptr);
    veskremaptime::Cfg ownTime;
    ownTime.timeOn = true;
    ownTime.timeModel = curveText;
    // Slot 1 is the slot being copied, so this remap is timed by its own slot and must follow to
    // slot 3. The second one is timed by slot 5 and must keep pointing there.
    ownTime.sourceSlot = 1;
    auto otherTime = ownTime;
    otherTime.sourceSlot = 5;
    p.applyRemapEdit (1, target ("resonance"), {}, ownTime, nullptr);
    p.applyRemapEdit (1, target ("pitch"), {}, otherTime, nullptr);
    p.setRouting (1, f2Cutoff, 0.7f); // left over from a removed filter 2
    p.applyRemapEdit (1, f2Cutoff, curveText, {}, nullptr);
    p.setLfoSource (1, tarvol::SourceType::step);
    p.getModEngine().slots[1].steps.count = 13;
    // Set on the destination, not the source: the copy must leave this one setting alone.
    p.getModEngine().slots[3].playOutput = 2;
    setParam ("lfo2_rate", 0.8f);

    // Out of range and identical pairs change nothing.
    const auto before = state().createCopy();
    for (auto [from, to] : { std::pair { 2, 2 }, std::pair { -1, 4 }, std::pair { 2, 12 } })
        p.copyModSlot (from, to);
    EXPECT_TRUE (state().isEquivalentTo (before));

    // Opened by the caller; the description checked below is still this one after the copy.
    undo.beginNewTransaction ("Paste MOD 4");
    p.copyModSlot (1, 3);
    EXPECT_FLOAT_EQ (param ("lfo4_rate"), 0.8f);
    EXPECT_EQ (depth (3, cutoff), 0.6f);
    EXPECT_TRUE (bypassed (3, cutoff));
    EXPECT_EQ (p.getRemaps().valueModel (3, cutoff), p.getRemaps().valueModel (1, cutoff));
    EXPECT_EQ (depth (3, f2Cutoff), 0.0f) << "filter 2 does not exist";
    EXPECT_GE (p.getRemaps().valueIndex (3, f2Cutoff), 0) << "its remap is copied";
    EXPECT_EQ (p.getRemaps().timeCfg (3, target ("resonance")).sourceSlot, 3) << "timed by its own slot";
    EXPECT_EQ (p.getRemaps().timeCfg (3, target ("pitch")).sourceSlot, 5);
    const auto& to = p.getModEngine().slots[3];
    EXPECT_EQ (to.source.get(), tarvol::SourceType::step);
    EXPECT_EQ (to.steps.count.get(), 13);
    EXPECT_EQ (to.playOutput.get(), 2) << "the PLAY output stays the destination's";
    EXPECT_EQ (undo.getUndoDescription(), "Paste MOD 4");
    EXPECT_EQ ((int) state().getProperty (tarvol::VeskModEngine::slotSourcePropId (3)), (int) tarvol::SourceType::step);

    // From a slot that is off: no depths, but the flags, remaps and settings.
    p.setLfoActive (1, false, nullptr);
    p.setRouting (1, cutoff, 0.6f);
    p.setRoutingBypass (1, cutoff, true, nullptr);
    p.applyRemapEdit (1, cutoff, curveText, {}, nullptr);
    p.copyModSlot (1, 2);
    EXPECT_EQ (depth (2, cutoff), 0.0f);
    EXPECT_TRUE (bypassed (2, cutoff));
    EXPECT_GE (p.getRemaps().valueIndex (2, cutoff), 0);
    EXPECT_EQ (p.getModEngine().slots[2].steps.count.get(), 13);
    // The fixture had slot 2 switched on, so the copy has taken over the source's off state as
    // well.
    EXPECT_FALSE (active (2));
    EXPECT_FALSE ((bool) state().getProperty ("lfo3Active"));
}

TEST_F (ModSlotCommandsTest, ClearingRemovesInboundRoutingsButNotTheFollowerKnobs)
{
    const int rate = target ("lfo3_rate"), syncMult = target ("lfo3_syncmult"), fatk = target ("lfo3_fatk");
    for (int t : { rate, syncMult, fatk })
    {
        p.setRouting (0, t, 0.5f);
        p.setRouting (3, t, -0.5f);
    }
    p.applyRemapEdit (0, rate, curveText, {}, nullptr);

    // The argument is the slot whose knobs are the targets; the routings removed belong to the
    // slots 0 and 3, which modulate them.
    p.clearModSlotInboundRoutings (2);
    for (int s : { 0, 3 })
    {
        EXPECT_EQ (depth (s, rate), 0.0f);
        EXPECT_EQ (depth (s, syncMult), 0.0f);
        EXPECT_NE (depth (s, fatk), 0.0f);
    }
    EXPECT_LT (p.getRemaps().valueIndex (0, rate), 0);
}

TEST_F (ModSlotCommandsTest, ClearingContentsKeepsSourceAndFollowerKnobAndSwitchesOffInOneStep)
{
    p.setLfoSource (2, tarvol::SourceType::step);
    auto& c = p.getModEngine().slots[2];
    // The values set here differ from the defaults (8 steps, 8 pachinko cells, step value 0), so
    // the checks below can tell a reset from no change.
    c.steps.count = 20;
    c.steps.values[3] = 0.9f;
    c.pachinkoCount = 3;
    p.setMsegModel (2, curveText);
    p.setRouting (2, target ("cutoff"), 0.5f);
    p.setRouting (0, target ("lfo3_rate"), 0.5f);
    setParam ("lfo3_rate", 0.9f);
    setParam ("lfo3_fatk", 0.9f);

    undo.beginNewTransaction ("Remove MOD 3");
    p.clearModSlotContents (2, &undo);
    EXPECT_EQ (c.source.get(), tarvol::SourceType::step);
    EXPECT_FLOAT_EQ (param ("lfo3_fatk"), 0.9f);
    EXPECT_NE (param ("lfo3_rate"), 0.9f);
    EXPECT_EQ (c.steps.count.get(), 8);
    EXPECT_EQ (c.steps.values[3].get(), 0.0f);
    EXPECT_EQ (c.pachinkoCount.get(), 8);
    EXPECT_TRUE (p.getModEngine().msegs[2].text.isEmpty());
    EXPECT_EQ (depth (2, target ("cutoff")), 0.0f);
    EXPECT_EQ (depth (0, target ("lfo3_rate")), 0.0f);
    EXPECT_FALSE (active (2));
    EXPECT_FALSE ((bool) state().getProperty ("lfo3Active"));

    undo.undo();
    // A single undo brings the property back. This looks at the tree alone; the engine follows
    // after reloadStructuralFromState, as the last test does it.
    EXPECT_TRUE ((bool) state().getProperty ("lfo3Active")) << "switched off in the same step";
}

TEST_F (ModSlotCommandsTest, ACopyTakesItsFirstStepAtOnce)
{
    // Two slow STEP slots (5 s a step), both on their first step: slot 1 plays 0.8, slot 3 plays 0.25.
    host.restoreWith ({ { "lfo1Source", 3 }, { "lfo1Steps", "4;0;0;0.8,-1,0.5,-0.5;1,1,1,1" },
                        { "lfo3Source", 3 }, { "lfo3Steps", "4;0;0;0.25,0.25,0.25,0.25;1,1,1,1" } });
    for (const juce::String slot : { "lfo1_", "lfo3_" })
    {
        vesktest::setPlain (p, slot + "rate", 0.0f);
        vesktest::setPlain (p, slot + "glide", 0.0f);
        vesktest::setPlain (p, slot + "depth", 1.0f);
    }
    host.prepare (48000.0, 480);
    // Ten blocks and the five after the copy are 150 ms, far inside the first step of 5 s. A copy
    // that waited for the next step would still play 0.25 when it is read.
    host.render (10);
    ASSERT_NEAR (blockValue (2), 0.25f, 1.0e-3f);

    p.copyModSlot (0, 2);
    host.render (5);
    EXPECT_NEAR (blockValue (2), 0.8f, 1.0e-3f) << "the copied pattern sounds now, not at the next step";
}

TEST_F (ModSlotCommandsTest, ClearingContentsStartsAPachinkoRowAfresh)
{
    // Slot 2 as PACHINKO, 8 cells of about 1/8 s with LOCK 1: after its first round it replays that round for ever.
    host.restoreWith ({ { "lfo2Source", (int) tarvol::SourceType::pachinko } });
    // Needed twice, since clearing the slot puts its knobs back to their defaults and the second
    // measurement must run under the same settings.
    const auto setKnobs = [this]
    {
        for (const auto& [key, value] : { std::pair { "rate", eightHertz }, std::pair { "lock", 1.0f },
                                          std::pair { "scatter", 1.0f }, std::pair { "glide", 0.0f },
                                          std::pair { "depth", 1.0f } })
            vesktest::setPlain (p, juce::String ("lfo2_") + key, value);
    };
    setKnobs();
    host.prepare (48000.0, 480);
    // At about 8 cells a second the 8 cells take one second, so 1.1 s gets past the first round.
    // The 100 blocks read next cover one full round of the locked row.
    host.render (110);
    const auto round = settledValues (blockValues (1, 100));
    // Six of eight leaves room for cells that lie too close together to be told apart.
    ASSERT_GE (round.size(), 6u);
    for (const float v : settledValues (blockValues (1, 100)))
        ASSERT_TRUE (heardIn (round, v)) << "a locked row replays its round";

    p.clearModSlotContents (1, nullptr);
    // Clearing has switched the slot off, so it must be turned on again before it can draw a row.
    p.setLfoActive (1, true, nullptr);
    setKnobs();
    const auto after = settledValues (blockValues (1, 100));
    ASSERT_GE (after.size(), 6u);
    const auto stale = std::count_if (after.begin(), after.end(), [&] (float v) { return heardIn (round, v); });
    // One match is tolerated, as a fresh value may fall within 0.001 of an old one.
    EXPECT_LE (stale, 1) << "the cleared slot draws a new row instead of replaying the old one";
}

TEST_F (ModSlotCommandsTest, ARoutedLfoFallsSilentWhenSwitchedOffAndComesBackOnUndo)
{
    // Slot 2, a SINE synced to a quarter note, moves note 57 (220 Hz) by a semitone either way.
    vesktest::setPlain (p, "lfo2_syncon", 1.0f);
    vesktest::setPlain (p, "lfo2_syncnum", 1.0f);
    vesktest::setPlain (p, "lfo2_syncden", 4.0f);
    vesktest::setPlain (p, "lfo2_shape", 0.0f);
    vesktest::setPlain (p, "lfo2_depth", 1.0f);
    // The depth of 1/48 stands for one semitone, so the full depth of this target spans 48
    // semitones.
    p.setRouting (1, target ("pitch"), 1.0f / 48.0f);
    // Puts the routing's row into the tree. Switching off leaves the row there, and the reload
    // after the undo reads it back.
    p.writeRoutingsToState (nullptr);
    host.setTransport (120.0, 0.0, true);
    host.prepare (48000.0, 480);
    // No note-off follows, so the same held note sounds through all three measurements.
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);

    const auto pitchSpread = [this]
    {
        // At 120 BPM a quarter note lasts 0.5 s, so 1.5 s holds three full swings.
        const auto audio = host.renderSeconds (1.5).audio;
        EXPECT_EQ (vesktest::measure::nonFiniteCount (audio), 0);
        return vesktest::measure::spread (
            vesktest::measure::semitoneTrack (audio, 0, 48000.0, 220.0, 4800, 240, 150.0, 330.0));
    };

    EXPECT_GT (pitchSpread(), 1.5) << "about a semitone either way";

    undo.beginNewTransaction ("Remove MOD 2");
    p.setLfoActive (1, false, &undo);
    EXPECT_LT (pitchSpread(), 0.02);

    undo.undo();
    // Undo restores the tree's properties; this call carries them into the engine, which the sound
    // depends on.
    p.reloadStructuralFromState();
    EXPECT_GT (pitchSpread(), 1.5) << "undo brings the slot and its routing back";
}
