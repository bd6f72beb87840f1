// A section preset heard over the patch and taken back: the trial never
// reaches the undo history, the family comes back as it was, and an edit the
// user makes while it plays stays, undoable.
#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "processor/audition/SnapshotAudition.h"
#include "state/PresetDocument.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace
{
using vesktest::measure::energyFractionAbove;
using vesktest::measure::rms;

/** What a note sounds like: its level and how bright it is. */
struct Heard
{
    double level = 0.0, bright = 0.0;
};

/** Plays one note of 0.3 s after the patch has settled, and measures it. */
Heard playNote (vesktest::TestHost& host)
{
    host.renderSeconds (1.5); // tails of whatever played before die away
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), start);
    host.addMidi (juce::MidiMessage::noteOff (1, 57), start + (juce::int64) (0.3 * host.sampleRate()));
    const auto audio = host.renderSeconds (0.4).audio;
    return { rms (audio, 0), energyFractionAbove (audio, 0, host.sampleRate(), 3000.0) };
}

void expectSameSound (const Heard& a, const Heard& b, const char* what)
{
    EXPECT_NEAR (b.level, a.level, 0.01 * a.level) << what;
    EXPECT_NEAR (b.bright, a.bright, 0.01 * a.bright) << what;
}

/** An edit as the panel makes one: its own named step, a gesture, no flush yet. */
void turnKnob (VeskAudioProcessor& p, const char* id, float normalised)
{
    p.setPendingUndoName ("Turn knob", true);
    auto* param = p.getParameterState().getParameter (id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (normalised);
    param->endChangeGesture();
}

struct Rig
{
    Rig()
    {
        host.processor().setNonRealtime (true); // every table is in before a block plays
        host.prepare (48000.0, 256);
        // The ENGINES section of a bright, crushed patch, then the patch back to its defaults.
        vesktest::setPlain (p(), "bright", 1.0f);
        vesktest::setPlain (p(), "crush", 0.8f);
        const auto file = folder.folder().getChildFile ("Bright.xml");
        VeskPresetMeta meta;
        meta.name = "Bright";
        EXPECT_TRUE (p().saveSectionPreset (vesksections::engines, file, meta));
        for (const char* id : { "bright", "crush" })
        {
            auto* param = p().getParameterState().getParameter (id);
            param->setValueNotifyingHost (param->getDefaultValue());
        }
        p().syncParamTreeNoUndo();
        p().getUndoManager().clearUndoHistory();
        p().markPresetSaved();
        document = veskstate::readPresetDocument (file, { "VeskSectionPreset" }).root;
        EXPECT_NE (document, nullptr);
    }

    VeskAudioProcessor& p() { return host.vesk(); }

    bool begin()
    {
        const auto& root = *document;
        return audition.begin ([&root] (VeskAudioProcessor& proc) { return proc.applySectionPreset (root, vesksections::engines); },
                               [] (VeskAudioProcessor& proc, const juce::ValueTree& snapshot) {
                                   proc.restoreSectionFamily (snapshot, vesksections::engines);
                               },
                               VeskAudition::veskPhraseTemplate());
    }

    float value (const char* id) { return p().getParameterState().getParameter (id)->getValue(); }

    vesktest::TestHost host;
    vesktest::TempFolder folder;
    std::unique_ptr<juce::XmlElement> document;
    VeskAudition::SnapshotAudition audition { p() };
};
} // namespace

TEST (SnapshotAudition, StopGivesTheSoundBackAndLeavesNoUndoStep)
{
    Rig rig;
    const auto before = playNote (rig.host);
    const float brightBefore = rig.value ("bright");

    ASSERT_TRUE (rig.begin());
    rig.host.render (1);
    EXPECT_TRUE (rig.p().isAuditionActive()) << "the phrase plays";
    EXPECT_NE (rig.value ("bright"), brightBefore) << "the section plays";
    const auto during = playNote (rig.host);
    EXPECT_GT (during.bright, 1.5 * before.bright) << "the measure hears the section";
    EXPECT_FALSE (rig.p().isPresetModified()) << "a trial is no edit";

    EXPECT_TRUE (rig.audition.stop());
    EXPECT_FALSE (rig.audition.stop()) << "nothing left to stop";
    EXPECT_EQ (rig.value ("bright"), brightBefore);
    expectSameSound (before, playNote (rig.host), "after STOP");
    // The parameter state's own flush, later, finds nothing to record either.
    (void) rig.p().getParameterState().copyState();
    EXPECT_FALSE (rig.p().getUndoManager().canUndo());
    EXPECT_FALSE (rig.p().isPresetModified());
}

TEST (SnapshotAudition, AKnobTurnedDuringTheAuditionSurvivesStopAsAnUndoStep)
{
    // One knob of the auditioned family and one of another: STOP puts back
    // only what the section itself still holds, never a turned knob.
    for (const char* turned : { "bright", "aattack" })
    {
        SCOPED_TRACE (turned);
        Rig rig;
        const auto before = playNote (rig.host);
        const float crushBefore = rig.value ("crush"), brightBefore = rig.value ("bright");
        ASSERT_TRUE (rig.begin());
        rig.host.renderSeconds (0.2);
        const float heldByTheTrial = rig.value (turned);

        // Turned and stopped at once, before the parameter state's 100 ms flush.
        turnKnob (rig.p(), turned, 0.3f);
        ASSERT_TRUE (rig.audition.stop());

        EXPECT_NEAR (rig.value (turned), 0.3f, 1.0e-6f) << "the knob keeps its turn";
        EXPECT_EQ (rig.value ("crush"), crushBefore) << "the section's own change is taken back";
        if (juce::String (turned) != "bright")
            EXPECT_EQ (rig.value ("bright"), brightBefore);
        auto& undo = rig.p().getUndoManager();
        ASSERT_TRUE (undo.canUndo());
        EXPECT_EQ (undo.getUndoDescription(), "Turn knob");
        EXPECT_NE (playNote (rig.host).level, before.level) << "the turn is heard";

        // Undo gives the knob back as it stood when it was turned, and nothing else moves.
        ASSERT_TRUE (undo.undo());
        EXPECT_NEAR (rig.value (turned), heldByTheTrial, 1.0e-6f);
        EXPECT_EQ (rig.value ("crush"), crushBefore);
        EXPECT_FALSE (undo.canUndo()) << "the audition itself left no step";
        if (juce::String (turned) != "bright")
            expectSameSound (before, playNote (rig.host), "with the turn undone");
    }
}

TEST (SnapshotAudition, AnApplyThatChangesNothingStartsNoAudition)
{
    Rig rig;
    auto other = std::make_unique<juce::XmlElement> ("VeskSectionPreset");
    other->setAttribute ("family", "POST");
    const bool started = rig.audition.begin ([&other] (VeskAudioProcessor& p) { return p.applySectionPreset (*other, vesksections::engines); },
                                             {}, VeskAudition::veskPhraseTemplate());
    EXPECT_FALSE (started);
    EXPECT_FALSE (rig.audition.isActive());
    EXPECT_FALSE (rig.p().isAuditionActive());
    EXPECT_FALSE (rig.audition.stop());
}
