/*
 * Drives the whole plugin editor through simulated mouse input and checks that curves edited in
 * the pop-up windows reach the processor and the sound. A window is opened from the panel, its
 * content edited by click or by direct call, and the edit then travels by the live tick, by OK, or
 * back by CANCEL. The tests call timerCallback themselves, so a live update happens at a known
 * point. Results are read from the stored cycles and texts, the undo manager, rendered harmonics
 * and drawn pixels. Messages must be drained after a click or menu choice before its effect is
 * checked.
 */
#include "../editor/EditorOnDesktop.h"
#include "../editor/PanelRig.h"
#include "../../engine/voice/VoiceRig.h"
#include "support/Measure.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::ui::DesktopWindow;
using vesktest::ui::PanelRig;
using vesktest::ui::PeerDriver;
namespace measure = vesktest::measure;

namespace
{
constexpr int cycleLength = VeskDrawEditor::cycleLength;

// Divides by the cycle length, not by length minus one, so the last sample lies one step before
// the wrap and the repeated cycle has no doubled point. The peak, equal to the amplitude, falls a
// quarter of the way in.
std::vector<float> sineCycle (float amplitude = 0.8f)
{
    std::vector<float> c ((size_t) cycleLength);
    for (int i = 0; i < cycleLength; ++i)
        c[(size_t) i] = amplitude * std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) cycleLength);
    return c;
}

/** The whole editor on the desktop over a fresh processor, and a driver for it. */
struct OpenerRig
{
    OpenerRig() : onDesktop (editor, { 0, 0 }), driver (editor) {}

    VeskEditorContent& panel() { return editor.panel(); }
    VeskDesktopContentWindow<VeskDrawEditor>& drawWindow() { return *panel().popouts.drawEditor; }

    /** Clicks a control of an open curve editor window through that window's peer. */
    void clickIn (VeskDesktopContentWindow<VeskDrawEditor>& window, juce::Component& control)
    {
        // The curve window has its own peer, so the rig's main driver, bound to the editor, cannot
        // click in it.
        PeerDriver windowDriver (window);
        windowDriver.click (windowDriver.centreOf (control));
        // A fatal assertion leaves only this helper. The calling test runs on, so it still has to
        // check what the click achieved.
        ASSERT_TRUE (vesktest::ui::drainMessages());
    }

    /** Amplitudes of harmonics 1..count of a 110 Hz note, after the tables settle. */
    std::vector<double> harmonics (int count)
    {
        auto& host = rig.host;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (vesktest::waitForTables (rig.processor().getTableGenerator()));
        host.render (8);
        // Note 45 lies 24 semitones below A at 440 Hz, two octaves down, hence 110 Hz.
        host.addMidi (juce::MidiMessage::noteOn (1, 45, 1.0f), host.samplesRendered());
        const auto out = host.renderSeconds (0.5).audio;
        // The note is released and given 1.5 s to fade, because a test may call this several times
        // on one rig and an old note would mix into the next measurement.
        host.addMidi (juce::MidiMessage::noteOff (1, 45), host.samplesRendered());
        host.renderSeconds (1.5);
        EXPECT_EQ (measure::nonFiniteCount (out), 0);
        std::vector<double> amplitudes;
        // 9600 samples at 48 kHz are 0.2 s, or 22 whole periods of 110 Hz, so each harmonic also
        // completes whole periods in that span.
        for (int n = 1; n <= count; ++n)
            amplitudes.push_back (measure::toneAmplitude (out, 0, 48000.0, 110.0 * n, 9600, 9600));
        return amplitudes;
    }

    // Members are built in this order and destroyed in reverse: the editor needs the processor of
    // the rig, and the window and the driver need the editor.
    PanelRig rig;
    VeskAudioProcessorEditor editor { rig.processor() };
    DesktopWindow onDesktop;
    PeerDriver driver;
    vesktest::ui::DialogScript script;
};

/** A rising ramp over the raster: the drawn saw. */
void drawSaw (VeskDrawEditor& e)
{
    // The undo step is taken before anything changes, so that it holds the state to return to.
    e.pushUndo();
    // A silent cycle opens in nodes mode. The switch to pen mode makes the raster the model, which
    // a commit then stores as the text P.
    e.mode = VeskDrawEditor::penMode;
    const int n = (int) e.penCurve.size();
    // Dividing by n - 1 makes the ramp run from exactly -1 to exactly 1, so its only jump is at
    // the wrap of the cycle.
    for (int i = 0; i < n; ++i)
        e.penCurve[(size_t) i] = -1.0f + 2.0f * (float) i / (float) (n - 1);
    e.rasterize();
    e.syncButtons();
}
} // namespace

TEST (CurveOpeners, TheDrawPickAndThePencilOpenTheCycleOfTheirEngine)
{
    OpenerRig o;
    auto& p = o.rig.processor();
    const auto sine = sineCycle();
    std::copy (sine.begin(), sine.end(), p.drawnCycles[2].begin());

    // Engine B's first SHAPE selector: DRAW picked opens DRAW WAVE on cycle 2 in violet.
    auto& combo = o.panel().shapeCombos[1];
    o.driver.click (o.driver.centreOf (combo));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    // DRAW has menu id 8 but is value 7 of the shape parameter, as the tests below set it.
    ASSERT_TRUE (o.script.chooseId (8));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    ASSERT_TRUE (veskPopoutShowing (o.panel().popouts.drawEditor));
    auto& e = o.drawWindow().content;
    EXPECT_EQ (e.title, "DRAW WAVE");
    EXPECT_EQ (e.accent, vkViolet);
    EXPECT_EQ (e.cycle, sine);
    EXPECT_EQ (e.mode, VeskDrawEditor::penMode); // drawn samples and no stored text: the pen raster shows them
    EXPECT_NEAR (e.penCurve[(size_t) e.curveWidth / 4], 0.8f, 0.01f);
    EXPECT_TRUE (e.isVisible());
    EXPECT_TRUE (e.seedButton.isVisible());
    // Called by hand to bring the blocker in line with the window before it is checked; the same
    // is done after the close.
    o.panel().followEditorWindowOpen();
    EXPECT_TRUE (o.editor.blocker().isVisible());

    // CANCEL closes it and gives the editor back.
    e.pushUndo();
    o.clickIn (o.drawWindow(), e.cancelButton);
    EXPECT_FALSE (veskPopoutShowing (o.panel().popouts.drawEditor));
    o.panel().followEditorWindowOpen();
    EXPECT_FALSE (o.editor.blocker().isVisible());

    // The pencil beside the selector opens the same cycle again, with an empty history.
    auto& pencil = o.panel().drawButtons[2];
    ASSERT_TRUE (pencil.isVisible());
    o.driver.click (o.driver.centreOf (pencil));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    ASSERT_TRUE (veskPopoutShowing (o.panel().popouts.drawEditor));
    // The step pushed before CANCEL would still be here if opening did not clear the history. The
    // reference e dates from the first opening, so the window's content has to outlive a close.
    EXPECT_TRUE (e.undoStack.empty());
    EXPECT_EQ (e.cycle, sine);
    o.clickIn (o.drawWindow(), e.cancelButton);

    // An index out of range is held to the engine's second cycle: cycle 1, in acid.
    std::fill (p.drawnCycles[1].begin(), p.drawnCycles[1].end(), 0.0f);
    // The text is emptied along with the samples: sound without text opened in pen mode above, and
    // the flat default needs neither.
    p.drawnCycleModels[1] = {};
    o.panel().openDrawEditor (0, 5);
    EXPECT_EQ (e.accent, vkAcid);
    EXPECT_EQ (e.mode, VeskDrawEditor::nodesMode); // silent and no text: the flat default line
    EXPECT_EQ (e.penCurve, std::vector<float> (e.penCurve.size(), 0.0f));
    drawSaw (e);
    o.clickIn (o.drawWindow(), e.okButton);
    EXPECT_EQ (p.drawnCycleModels[1], "P");
    // The saw was drawn up to 1, yet the committed cycle peaks at 0.9: the commit sets the level.
    // The two checks below show that neighbouring cycles are left alone.
    EXPECT_NEAR (*std::max_element (p.drawnCycles[1].begin(), p.drawnCycles[1].end()), 0.9f, 1.0e-5f);
    EXPECT_EQ (p.drawnCycles[0], (std::array<float, cycleLength> {}));
    EXPECT_EQ (p.drawnCycles[2][(size_t) 512], sine[512]);
}

TEST (CurveOpeners, ACommittedSawPlaysHarmonicsFallingAsOneOverN)
{
    OpenerRig o;
    o.rig.setParam ("shape", 7.0f); // engine A plays its drawn cycle, alone
    o.rig.setParam ("engmode", 0.0f);
    o.panel().openDrawEditor (0, 0);
    auto& e = o.drawWindow().content;
    drawSaw (e);
    o.clickIn (o.drawWindow(), e.okButton);
    EXPECT_FALSE (veskPopoutShowing (o.panel().popouts.drawEditor));

    const auto a = o.harmonics (6);
    // Stops here on silence, since the loop divides by the fundamental.
    ASSERT_GT (a[0], 0.01);
    for (int n = 2; n <= 6; ++n)
    {
        // Harmonic n is at index n - 1. For n = 4 an ideal saw has a quarter of the fundamental,
        // and 0.25 * 4 = 1; the limits accept amplitudes from 0.15 to 0.35 of it.
        const double relative = a[(size_t) n - 1] / a[0] * n; // 1 for an ideal saw
        EXPECT_GT (relative, 0.6) << "harmonic " << n;
        EXPECT_LT (relative, 1.4) << "harmonic " << n;
    }
}

TEST (CurveOpeners, CancelAfterLiveUpdatesRestoresTheSpectrumOfTheOpening)
{
    // In the second run LIVE is switched off after an edit has already reached the processor, so
    // CANCEL has to restore the old cycle even though live updates have stopped.
    for (const bool liveOffMidEdit : { false, true })
    {
        OpenerRig o;
        auto& p = o.rig.processor();
        o.rig.setParam ("shape", 7.0f);
        o.rig.setParam ("engmode", 0.0f);
        const auto sine = sineCycle();
        p.setDrawnCycle (0, sine.data());
        const auto before = o.harmonics (2);
        ASSERT_GT (before[0], 0.01);
        EXPECT_LT (before[1], 0.05 * before[0]); // a sine: no second harmonic

        o.panel().openDrawEditor (0, 0);
        auto& e = o.drawWindow().content;
        drawSaw (e);
        e.timerCallback(); // the live tick sends the edited cycle
        const auto live = o.harmonics (2);
        // An ideal saw gives 0.5 here and the sine stayed below 0.05, so 0.3 tells the two apart
        // clearly.
        EXPECT_GT (live[1], 0.3 * live[0]) << liveOffMidEdit; // the saw is heard while editing

        if (liveOffMidEdit)
        {
            o.clickIn (o.drawWindow(), e.liveButton);
            EXPECT_FALSE (e.livePreview);
        }
        o.clickIn (o.drawWindow(), e.cancelButton);
        const auto after = o.harmonics (2);
        EXPECT_LT (after[1], 0.05 * after[0]) << liveOffMidEdit;
        EXPECT_NEAR (after[0], before[0], 0.1 * before[0]) << liveOffMidEdit;
        // Exact equality: the stored sample comes back unchanged, not recomputed from the raster.
        EXPECT_EQ (p.drawnCycles[0][100], sine[100]) << liveOffMidEdit;
    }
}

TEST (CurveOpeners, TheMsegOfAnEmptySlotTakesTheDefaultWithoutAStepAndOkIsOneNamedStep)
{
    OpenerRig o;
    auto& p = o.rig.processor();
    auto& undo = p.getUndoManager();
    const int slot = 11;
    ASSERT_TRUE (p.getModEngine().msegs[(size_t) slot].text.isEmpty());
    // copyState flushes pending parameter changes into the state tree. Doing it before the history
    // is cleared keeps such changes from appearing later as steps of the editor; the later calls
    // flush again before the history is read.
    p.getParameterState().copyState();
    undo.clearUndoHistory();

    o.panel().openMsegEditor (15); // held to the last slot
    auto& window = *o.panel().popouts.msegEditor;
    auto& e = window.content;
    ASSERT_TRUE (veskPopoutShowing (o.panel().popouts.msegEditor));
    EXPECT_TRUE (e.msegKind);
    EXPECT_EQ (e.title, "MSEG: " + o.panel().lfoDisplayName (slot));
    EXPECT_EQ (e.accent, o.panel().slotColour[(size_t) slot]);
    EXPECT_FALSE (e.liveButton.isVisible());
    EXPECT_FALSE (e.loopStrip.isEmpty());

    e.timerCallback(); // the first tick stores the default shape in the slot
    // The slot was empty, so a tick that writes the default changes the state; the check below
    // requires that this leaves nothing to undo.
    EXPECT_EQ (p.getModEngine().msegs[(size_t) slot].text, VeskDrawEditor::defaultMsegText);
    p.getParameterState().copyState();
    EXPECT_FALSE (undo.canUndo());

    e.pushUndo();
    // Node 2 of the default shape lies at x 0.5, which is why the committed text must contain
    // 0.5000,0.2500.
    e.nodes[2].y = 0.25f;
    e.rasterize();
    o.clickIn (window, e.okButton);
    EXPECT_FALSE (veskPopoutShowing (o.panel().popouts.msegEditor));
    const auto committed = p.getModEngine().msegs[(size_t) slot].text;
    EXPECT_TRUE (committed.contains ("0.5000,0.2500"));
    p.getParameterState().copyState();
    EXPECT_EQ (undo.getUndoDescription(), "MSEG " + o.panel().lfoDisplayName (slot));
    undo.undo();
    EXPECT_FALSE (undo.canUndo()); // exactly one step
}

TEST (CurveOpeners, CancellingAnMsegPutsBackTheShapeOfTheOpening)
{
    OpenerRig o;
    auto& p = o.rig.processor();
    // Two nodes as x,y pairs, one bend and one type for the single segment between them, then the
    // start and end of the loop.
    const juce::String shape = "N 0.0000,0.2000 1.0000,0.8000 | 0.0000 | 1 | L 0.0000 1.0000";
    p.setMsegModel (3, shape);
    o.panel().openMsegEditor (3);
    auto& window = *o.panel().popouts.msegEditor;
    auto& e = window.content;
    // Loading and writing back must give the same characters, or the string comparisons below
    // would fail without any edit.
    EXPECT_EQ (e.serializeMsegModel(), shape);
    e.pushUndo();
    e.nodes[1].y = 0.1f;
    e.rasterize();
    e.timerCallback();
    EXPECT_NE (p.getModEngine().msegs[3].text, shape); // heard live
    o.clickIn (window, e.cancelButton);
    EXPECT_EQ (p.getModEngine().msegs[3].text, shape);
}

TEST (CurveOpeners, AnMsegPresetEditedOnTheToolbarReachesTheSlotAndItsPresetFolder)
{
    OpenerRig o;
    auto& p = o.rig.processor();
    auto& undo = p.getUndoManager();
    o.panel().openMsegEditor (2);
    auto& window = *o.panel().popouts.msegEditor;
    auto& e = window.content;
    p.getParameterState().copyState();
    undo.clearUndoHistory();

    PeerDriver windowDriver (window);
    const auto pick = [&] (juce::Component& button, int id) {
        // The click opens the menu, the script answers it, and draining lets the choice take
        // effect before the caller goes on.
        windowDriver.click (windowDriver.centreOf (button));
        ASSERT_TRUE (o.script.chooseId (id));
        ASSERT_TRUE (vesktest::ui::drainMessages());
    };
    pick (e.presetsButton, 2); // RAMP UP
    o.clickIn (window, e.invertButton);
    vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (e), "CurveOpeners", "mseg-ramp-inverted");
    e.timerCallback();
    EXPECT_TRUE (p.getModEngine().msegs[2].text.startsWith ("N 0.0000,1.0000 1.0000,0.0000")); // heard live

    pick (e.presetsButton, 99999);
    // The name has to be in the script before SAVE is pressed, as the prompt takes its text from
    // there.
    o.script.promptTexts = { "falling ramp" };
    ASSERT_TRUE (o.script.pressButton ("SAVE"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    const auto saved = o.panel().presetsDir().getChildFile ("MSEG").getChildFile ("falling ramp.mseg");
    // Not a fatal check, so the file is deleted below even when its content differs and does not
    // stay in the preset folder.
    EXPECT_EQ (saved.loadFileAsString(), "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1 | L 0.0000 1.0000");
    saved.deleteFile();

    o.clickIn (window, e.okButton);
    EXPECT_TRUE (p.getModEngine().msegs[2].text.startsWith ("N 0.0000,1.0000 1.0000,0.0000"));
    p.getParameterState().copyState();
    EXPECT_EQ (undo.getUndoDescription(), "MSEG " + o.panel().lfoDisplayName (2));
}

namespace
{
/** The editor window with MODULATION open and MOD 1 an MSEG of a two-second cycle,
    its MSEG editor opened with the module's EDIT button. */
struct MsegPlayheadRig : vesktest::ui::EditorOnDesktop
{
    MsegPlayheadRig (bool perVoice)
    {
        auto& p = processor();
        p.setLfoActive (0, true, nullptr);
        p.setLfoSource (0, tarvol::SourceType::mseg);
        // The value is about 0.278, and 4000 raised to it is 10. The phase numbers in both tests
        // below rest on the resulting two-second cycle.
        setParam ("lfo1_rate", std::log (10.0f) / std::log (4000.0f)); // 0.5 Hz
        // Set before the editor opens, so that the module's controls are laid out and can be
        // clicked.
        p.getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
        auto& panel = open();
        if (perVoice)
        {
            vesktest::ui::DialogScript script;
            driver->click (driver->centreOf (panel.lfoModules[0].voicingCombo));
            vesktest::ui::drainMessages (1); // the box opens its menu on the next turn of the loop
            EXPECT_TRUE (script.choosePath ("PER-VOICE"));
            vesktest::ui::drainMessages();
            EXPECT_EQ (p.getModEngine().slots[0].domain.get(), 1);
        }
        driver->click (driver->centreOf (panel.lfoModules[0].msegEditButton));
        EXPECT_TRUE (veskPopoutShowing (panel.popouts.msegEditor));
    }

    VeskDrawEditor& editor() { return panel().popouts.msegEditor->content; }

    /** The editor's 33 ms tick, then its picture. */
    juce::Image tickAndDraw()
    {
        // The tick comes first because it fetches the playhead that the picture then shows.
        editor().timerCallback();
        return vesktest::ui::renderComponent (editor());
    }

    /** Pixels of the editor's column at a phase that stand out brighter than the
        column four pixels to the left: the playhead's line. */
    int lineAt (const juce::Image& image, float phase)
    {
        const auto& area = editor().curveArea;
        // Phase 0 is the first column of the area and phase 1 the last: in an area 401 pixels
        // wide, 0.25 gives column 100.
        const int x = area.getX() + (int) ((float) (area.getWidth() - 1) * phase);
        int bright = 0;
        // Comparing with a nearby column, not with a fixed brightness, cancels whatever runs level
        // across both, such as horizontal lines. The count goes from 0 to the height of the area,
        // and the tests take more than a third as a line.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            bright += image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x - 4, y).getBrightness() + 0.15f ? 1 : 0;
        return bright;
    }
};
} // namespace

TEST (CurveOpeners, TheMsegEditorsPlayheadFollowsTheSlotAsTheAudioPlaysIt)
{
    MsegPlayheadRig rig (false);
    auto& host = rig.host;
    auto& e = rig.editor();
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), host.samplesRendered());
    host.renderSeconds (0.4);
    auto image = rig.tickAndDraw();
    const float first = e.msegPlayhead;
    EXPECT_FLOAT_EQ (first, rig.processor().modDisplay().phase[0].get());
    EXPECT_GT (first, 0.05f);
    EXPECT_LT (first, 0.95f);
    EXPECT_GT (rig.lineAt (image, first), e.curveArea.getHeight() / 3);
    vesktest::ui::writeSnapshot (image, "CurveOpeners", "mseg-playhead");

    host.renderSeconds (0.3);
    image = rig.tickAndDraw();
    const float later = e.msegPlayhead;
    EXPECT_NEAR (later - first, 0.15f, 0.03f); // 0.3 s of a two-second cycle
    EXPECT_GT (rig.lineAt (image, later), e.curveArea.getHeight() / 3);
    // The old column must have lost its line, which shows that the playhead moved and left no
    // trace.
    EXPECT_LT (rig.lineAt (image, first), e.curveArea.getHeight() / 3);
}

TEST (CurveOpeners, APerVoiceMsegShowsTheNewestVoiceAndNoPlayheadWithoutOne)
{
    MsegPlayheadRig rig (true);
    auto& host = rig.host;
    auto& e = rig.editor();
    host.renderSeconds (0.1);
    rig.tickAndDraw();
    // -1 stands for no playhead; no note has been played yet.
    EXPECT_FLOAT_EQ (e.msegPlayhead, -1.0f);

    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), host.samplesRendered());
    host.renderSeconds (0.5);
    const auto image = rig.tickAndDraw();
    // 0.5 s of a two-second cycle is 0.25. A clock started with the first render would stand at
    // 0.6 / 2 = 0.3, outside the tolerance.
    EXPECT_NEAR (e.msegPlayhead, 0.25f, 0.03f); // the voice's own clock, from its note-on
    EXPECT_FLOAT_EQ (e.msegPlayhead, rig.processor().modDisplay().voiceMsegPhase[0].get());
    EXPECT_GT (rig.lineAt (image, e.msegPlayhead), e.curveArea.getHeight() / 3);

    host.addMidi (juce::MidiMessage::noteOff (1, 60), host.samplesRendered());
    host.renderSeconds (3.0);
    // Checked first, because a voice still sounding in its release would rightly keep a playhead.
    ASSERT_EQ (rig.processor().panelFeed.voiceCount.get(), 0);
    rig.tickAndDraw();
    EXPECT_FLOAT_EQ (e.msegPlayhead, -1.0f);
}
