// The stand-alone tempo header kept by the poll: an external MIDI clock's
// tempo, rendered in through the block's MIDI, shows in the field, which then
// takes no input and drops what was being typed, and TAP takes no taps; back on
// the internal clock the field shows the stand-alone tempo again.
#include "HeaderRig.h"
#include "support/ui/DialogScript.h"
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "ui/settings/SettingsMenu.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The stand-alone editor with one MIDI input to pick as the clock source; the
    machine has none, so the input does not open and the clock comes in with
    the block's own MIDI. */
struct ClockedHeader : HeaderOnDesktop
{
    ClockedHeader() : HeaderOnDesktop (juce::AudioProcessor::wrapperType_Standalone)
    {
        vesksettingsmenu::midiInputSource() = [] {
            juce::Array<juce::MidiDeviceInfo> devices;
            devices.add ({ "Clock Box", "clock-box-1" });
            return devices;
        };
        processor().setStandaloneTempo (90.0);
        // Every clock of a measurement in one block: the clock follower times a block's
        // messages from the block's start, and rendered blocks follow each other at once.
        host.prepare (48000.0, 8192);
        openHeader();
    }
    ~ClockedHeader() { vesksettingsmenu::midiInputSource() = nullptr; }

    void pickSyncSource (const juce::String& row)
    {
        click (panel().gearButton);
        ASSERT_TRUE (script.choosePath ("SYNC SOURCE/" + row)) << row;
        ASSERT_TRUE (drainMessages());
    }

    /** One block holding MIDI clock at a steady tempo (24 clocks a quarter note). */
    void renderClockAt (double bpm)
    {
        const double interval = 60.0 / (bpm * 24.0) * host.sampleRate();
        for (int k = 0; (k + 1) * interval < host.blockSize(); ++k)
            host.addMidi (juce::MidiMessage::midiClock(), host.samplesRendered() + juce::roundToInt (k * interval));
        host.render (1);
    }

    DialogScript script;
};
} // namespace

TEST (StandaloneTempoHeader, ShowsTheExternalClocksTempoAndTheStandaloneOneAgainAfter)
{
    for (const double bpm : { 125.0, 150.0, 96.0 })
    {
        SCOPED_TRACE (bpm);
        ClockedHeader rig;
        auto& panel = rig.panel();
        auto& field = panel.bpmField;
        rig.tick();
        EXPECT_DOUBLE_EQ (field.tempo, 90.0);

        rig.pickSyncSource ("CLOCK BOX");
        ASSERT_TRUE (rig.processor().followsExternalClock());
        EXPECT_TRUE (field.dimmed);
        EXPECT_FALSE (panel.tapButton.active);

        rig.renderClockAt (bpm);
        EXPECT_GT (std::abs (field.tempo - bpm), 1.0); // not before the poll
        rig.tick();
        EXPECT_NEAR (field.tempo, bpm, 0.01);
        EXPECT_EQ (VeskBpmField::tempoText (field.tempo), juce::String (juce::roundToInt (bpm)));
        EXPECT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 90.0);
        if (bpm == 125.0)
            writeSnapshot (renderComponent (field), "StandaloneTempoHeader", "external-clock-125");

        // Taps and the wheel do nothing while the clock leads.
        rig.click (panel.tapButton);
        rig.driver->wheel (rig.driver->centreOf (field), 1.0f);
        rig.tick();
        EXPECT_NEAR (field.tempo, bpm, 0.01);
        EXPECT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 90.0);

        rig.pickSyncSource ("INTERNAL (USES TEMPO)");
        ASSERT_FALSE (rig.processor().followsExternalClock());
        rig.tick();
        EXPECT_DOUBLE_EQ (field.tempo, 90.0);
        EXPECT_FALSE (field.dimmed);
        EXPECT_TRUE (panel.tapButton.active);
    }
}

TEST (StandaloneTempoHeader, AClockTakingOverWhileATempoIsTypedDropsTheTypedText)
{
    ClockedHeader rig;
    auto& field = rig.panel().bpmField;
    field.startEdit();
    ASSERT_TRUE (field.editor.isVisible());
    field.editor.setText ("140", juce::dontSendNotification);
    // The source is turned on without the field losing the keys (a saved source found
    // again, say): the poll alone must notice it.
    rig.processor().setStandaloneSyncSource ("clock-box-1", "Clock Box");
    rig.renderClockAt (125.0);
    rig.tick();
    EXPECT_FALSE (field.editor.isVisible());
    EXPECT_TRUE (field.dimmed);
    EXPECT_FALSE (rig.panel().tapButton.active);
    EXPECT_NEAR (field.tempo, 125.0, 0.01);
    EXPECT_DOUBLE_EQ (rig.processor().getStandaloneTempo(), 90.0);
}

TEST (StandaloneTempoHeader, ANewStandaloneTempoShowsOnTheNextTickAndAnUnchangedOneRepaintsNothing)
{
    HeaderOnDesktop rig (juce::AudioProcessor::wrapperType_Standalone);
    auto& panel = rig.openHeader();
    rig.tick();
    // A second window of the same application (or a restored setting) moves the tempo.
    rig.processor().setStandaloneTempo (133.5);
    rig.tick();
    EXPECT_DOUBLE_EQ (panel.bpmField.tempo, 133.5);
    EXPECT_EQ (VeskBpmField::tempoText (panel.bpmField.tempo), "133.5");

    auto& asked = RepaintRecorder::installOn (panel.bpmField);
    asked.clear();
    rig.tick (3);
    EXPECT_TRUE (asked.nothingAsked());
}
