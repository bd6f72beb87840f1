// DRAW picked on a shape selector, then cancelled: the engine plays the
// empty cycle it had at open (silence), and one UNDO from the top bar puts
// back the shape it played before the pick, heard in a rendered note.
#include "support/Measure.h"
#include "support/ui/DialogScript.h"
#include "support/ui/UiFixture.h"
#include "ui/editor/HeaderRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** A note of engine A alone, past its attack, with its release rendered away after it. */
struct Heard
{
    float level = 0.0f;
    double bright = 0.0; // the energy share above 1 kHz
};

Heard hear (vesktest::TestHost& host)
{
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 1.0f), host.samplesRendered());
    host.renderSeconds (0.25);
    const auto note = host.renderSeconds (0.25);
    host.addMidi (juce::MidiMessage::noteOff (1, 57), host.samplesRendered());
    host.renderSeconds (2.0);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (note.audio), 0);
    const float level = vesktest::measure::rms (note.audio, 0);
    return { level, level > 1.0e-4f ? vesktest::measure::energyFractionAbove (note.audio, 0, host.sampleRate(), 1000.0)
                                    : 0.0 };
}

float plainValue (VeskAudioProcessor& p, const char* id) { return p.getParameterState().getRawParameterValue (id)->load(); }
} // namespace

TEST (DrawCancelUndo, OneUndoFromTheTopBarBringsBackTheShapeAndTheSoundBeforeThePick)
{
    struct Case
    {
        float shapeBefore; // a shape index below DRAW (7)
    };
    for (const Case c : { Case { 1.0f }, Case { 5.0f } })
    {
        SCOPED_TRACE (c.shapeBefore);
        HeaderOnDesktop rig;
        rig.host.processor().setNonRealtime (true); // each block plays the tables its parameters call for
        rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Engines),
                                                               false, nullptr);
        rig.setParam ("engmode", 0.0f); // engine A alone
        rig.setParam ("shape", c.shapeBefore);
        rig.host.render (4);
        auto& panel = rig.openHeader();
        rig.flushParameters();
        rig.undo().clearUndoHistory();
        DialogScript script;

        const auto before = hear (rig.host);
        ASSERT_GT (before.level, 1.0e-3f);

        // SHAPE 1 > DRAW, then Escape with no click into the window.
        rig.click (panel.shapeCombos[0]);
        ASSERT_TRUE (drainMessages());
        ASSERT_TRUE (script.chooseId (8));
        ASSERT_TRUE (drainMessages());
        ASSERT_TRUE (veskPopoutShowing (panel.popouts.drawEditor));
        rig.driver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (drainMessages());
        ASSERT_FALSE (veskPopoutShowing (panel.popouts.drawEditor)) << "Escape reached the window";
        EXPECT_EQ (plainValue (rig.processor(), "shape"), 7.0f);
        EXPECT_LT (hear (rig.host).level, 1.0e-4f) << "the empty cycle of the opening plays nothing";

        // One UNDO from the top bar (once the parameter state has flushed the pick, as its timer does).
        rig.flushParameters();
        rig.tick();
        ASSERT_TRUE (panel.undoButton.isEnabled());
        rig.click (panel.undoButton);
        ASSERT_TRUE (drainMessages());
        rig.tick();
        EXPECT_EQ (plainValue (rig.processor(), "shape"), c.shapeBefore);
        EXPECT_EQ (panel.shapeCombos[0].getSelectedId(), (int) c.shapeBefore + 1);
        EXPECT_FALSE (panel.drawButtons[0].isVisible());
        const auto after = hear (rig.host);
        EXPECT_NEAR (after.level, before.level, before.level * 0.05f);
        EXPECT_NEAR (after.bright, before.bright, 0.03);
    }
}
