// Response curves on knobs: the curve editor opened from the knob menu on the
// processor's curve bank, and the knob texts read and typed through a curve.
#include "EditorOnDesktop.h"
#include "processor/params/CurveParam.h"
#include "support/Measure.h"
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;
using vesktest::ui::PeerDriver;

namespace
{
const char* const falling = "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1";

bool curved (EditorOnDesktop& rig, const juce::String& id) { return rig.processor().getCurveBank().curvedIds().count (id) > 0; }

struct ResponseRig : EditorOnDesktop
{
    ResponseRig()
    {
        open();
        undo().clearUndoHistory();
    }

    VeskDesktopContentWindow<VeskDrawEditor>& openFromMenu (const juce::String& id)
    {
        panel().knobMenuPick (id, 0, nullptr);
        vesktest::ui::drainMessages();
        return *panel().popouts.responseEditor;
    }

    /** Drags the last node of the open editor from the top to half height. */
    void bendEnd (VeskDesktopContentWindow<VeskDrawEditor>& window)
    {
        auto& e = window.content;
        const auto from = window.getLocalPoint (&e, juce::Point<float> (e.xToPx (1.0f), e.ampToPy (1.0f) + 2.0f)).roundToInt();
        const auto to = window.getLocalPoint (&e, juce::Point<float> (e.xToPx (1.0f), e.ampToPy (0.5f))).roundToInt();
        PeerDriver (window).drag (from, to);
    }

    vesktest::ui::DialogScript script;
};
} // namespace

TEST (ResponseCurveKnob, KnobTextsReadAndTypeThroughTheCurve)
{
    ResponseRig rig;
    auto* param = dynamic_cast<veskcurve::Param*> (rig.processor().getParameterState().getParameter ("cutoff"));
    ASSERT_NE (param, nullptr);
    const auto& range = param->getNormalisableRange();
    const auto textAt = [param] (float normalised) { return param->getText (normalised, 1024); };

    juce::Slider knob;
    knob.getProperties().set ("midiParam", "cutoff");
    knob.textFromValueFunction = [param, &range] (double plain) { return param->getText (range.convertTo0to1 ((float) plain), 1024); };
    knob.valueFromTextFunction = [param, &range] (const juce::String& text) {
        return (double) range.convertFrom0to1 (param->getValueForText (text));
    };
    rig.panel().wrapKnobTextForCurve (knob, true);

    // Without a curve the texts are the parameter's own.
    EXPECT_EQ (knob.textFromValueFunction (range.convertFrom0to1 (0.25f)), textAt (0.25f));

    ASSERT_TRUE (rig.processor().setParamCurve ("cutoff", falling, false).wasOk());
    EXPECT_EQ (knob.textFromValueFunction (range.convertFrom0to1 (0.25f)), textAt (0.75f));
    EXPECT_EQ (knob.textFromValueFunction (range.convertFrom0to1 (1.0f)), textAt (0.0f));
    // Typing the text of 0.75 puts the knob back at 0.25 (a double wrap would give 0.75).
    const double typed = knob.valueFromTextFunction (textAt (0.75f));
    EXPECT_NEAR (range.convertTo0to1 ((float) typed), 0.25f, 0.003f);

    // A flat lower half: the typed value lands inside the run nearest to where the knob is.
    ASSERT_TRUE (rig.processor().setParamCurve ("cutoff", "N 0.0000,0.3000 0.5000,0.3000 1.0000,1.0000 | 0.0000 0.0000 | 1 1", false).wasOk());
    param->setValueNotifyingHost (0.1f);
    EXPECT_NEAR (range.convertTo0to1 ((float) knob.valueFromTextFunction (textAt (0.3f))), 0.1f, 0.003f);

    // The hover help mentions a curve only while there is one.
    EXPECT_TRUE (rig.panel().curveHelpSuffix (&knob).contains ("RESPONSE CURVE: custom"));
    rig.panel().knobMenuPick ("cutoff", 1, nullptr);
    EXPECT_FALSE (curved (rig, "cutoff"));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reset response curve cutoff");
    EXPECT_TRUE (rig.panel().curveHelpSuffix (&knob).isEmpty());
}

TEST (ResponseCurveKnob, TheEditorIsHeardLiveCancelLeavesNothingAndOkIsOneStep)
{
    ResponseRig rig;
    auto& window = rig.openFromMenu ("cutoff");
    auto& e = window.content;
    ASSERT_TRUE (veskPopoutShowing (rig.panel().popouts.responseEditor));
    EXPECT_TRUE (e.responseKind);
    EXPECT_TRUE (e.title.startsWith ("RESPONSE CURVE: "));
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_FLOAT_EQ (e.nodes[1].y, 1.0f);
    EXPECT_EQ (e.clearButton.getButtonText(), "LINEAR");
    EXPECT_TRUE (e.modThroughCurveButton.isVisible());

    rig.bendEnd (window);
    e.timerCallback();
    EXPECT_TRUE (curved (rig, "cutoff")); // heard while drawing
    EXPECT_EQ (rig.undoSteps(), 0);
    PeerDriver (window).click (PeerDriver (window).centreOf (e.cancelButton));
    EXPECT_FALSE (curved (rig, "cutoff"));
    EXPECT_EQ (rig.undoSteps(), 0);

    rig.openFromMenu ("cutoff");
    rig.bendEnd (window);
    PeerDriver (window).click (PeerDriver (window).centreOf (e.okButton));
    EXPECT_TRUE (curved (rig, "cutoff"));
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Response curve cutoff");

    // Reopened, it shows the stored curve; cancelling keeps it.
    rig.openFromMenu ("cutoff");
    EXPECT_NEAR (e.nodes.back().y, 0.5f, 0.02f);
    PeerDriver (window).click (PeerDriver (window).centreOf (e.cancelButton));
    EXPECT_TRUE (curved (rig, "cutoff"));
}

TEST (ResponseCurveKnob, ALiveEditIsHeardInTheRenderedNoteBeforeOkAndCancelRestoresIt)
{
    ResponseRig rig;
    auto& host = rig.host;
    const double rate = host.sampleRate();
    host.addMidi (juce::MidiMessage::noteOn (1, 45, 0.8f), host.samplesRendered());
    // The share of the held note's energy above 1 kHz, once the parameter smoothing has settled.
    const auto brightness = [&host, rate] {
        host.renderSeconds (0.2);
        const auto r = host.renderSeconds (0.2);
        EXPECT_EQ (vesktest::measure::nonFiniteCount (r.audio), 0);
        return vesktest::measure::energyFractionAbove (r.audio, 0, rate, 1000.0, 0, r.audio.getNumSamples());
    };
    host.renderSeconds (0.3);
    const double open = brightness();
    ASSERT_GT (open, 0.01);

    // CUTOFF stands fully open; its curve dragged down to half at the top closes the filter while drawing.
    auto& window = rig.openFromMenu ("cutoff");
    rig.bendEnd (window);
    window.content.timerCallback();
    EXPECT_LT (brightness(), 0.2 * open);
    EXPECT_EQ (rig.undoSteps(), 0);

    PeerDriver (window).click (PeerDriver (window).centreOf (window.content.cancelButton));
    EXPECT_NEAR (brightness(), open, 0.1 * open);
}

namespace
{
/** Opens the right-click menu of a knob in the window and picks the entry whose text starts so. */
bool pickFromKnobMenu (EditorOnDesktop& rig, vesktest::ui::DialogScript& script, juce::Component& knob,
                       const juce::String& start)
{
    const auto shown = script.menus.size();
    rig.driver->rightClick (rig.driver->centreOf (knob));
    if (script.menus.size() != shown + 1)
        return false;
    for (const auto& item : script.menus.back())
        if (item.text.startsWith (start) && item.enabled && ! item.separator)
        {
            const bool chosen = script.chooseId (item.id);
            vesktest::ui::drainMessages();
            return chosen;
        }
    script.dismissMenu();
    return false;
}

bool marked (juce::Component& knob) { return knob.getProperties().contains ("respCurve"); }
} // namespace

TEST (ResponseCurveKnob, MainPanelKnobsTakeAndLoseTheMarkOnTheNextTickHiddenOnesToo)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("filterCollapsed", false, nullptr);
    auto& panel = rig.open();
    vesktest::ui::DialogScript script;
    auto& cutoff = panel.filterPanels[0].cutoffKnob;
    rig.tick();
    ASSERT_FALSE (marked (cutoff));
    const auto plain = vesktest::ui::renderComponent (cutoff);
    const auto plainText = cutoff.getTextFromValue (cutoff.getValue());

    // EDIT RESPONSE CURVE... from the knob's own menu, the end dragged down, OK.
    ASSERT_TRUE (pickFromKnobMenu (rig, script, cutoff, "EDIT RESPONSE CURVE"));
    auto& window = *panel.popouts.responseEditor;
    auto& e = window.content;
    const auto from = window.getLocalPoint (&e, juce::Point<float> (e.xToPx (1.0f), e.ampToPy (1.0f) + 2.0f)).roundToInt();
    const auto to = window.getLocalPoint (&e, juce::Point<float> (e.xToPx (1.0f), e.ampToPy (0.5f))).roundToInt();
    PeerDriver (window).drag (from, to);
    PeerDriver (window).click (PeerDriver (window).centreOf (e.okButton));
    ASSERT_TRUE (curved (rig, "cutoff"));

    EXPECT_FALSE (marked (cutoff)); // not before the poll
    rig.tick();
    EXPECT_TRUE (marked (cutoff));
    const auto curvedImage = vesktest::ui::renderComponent (cutoff);
    vesktest::ui::writeSnapshot (curvedImage, "ResponseCurveKnob", "cutoff-with-curve-mark");
    vesktest::ui::writeSnapshot (plain, "ResponseCurveKnob", "cutoff-plain");
    EXPECT_FALSE (vesktest::ui::identical (plain, curvedImage));
    // Fully open, the knob reads the curved value: half way.
    EXPECT_NE (cutoff.getTextFromValue (cutoff.getValue()), plainText);

    // A curve on a knob of a collapsed section marks it too, so it opens showing it.
    auto* bright = panel.findMidiKnob ("bright");
    ASSERT_NE (bright, nullptr);
    ASSERT_FALSE (bright->isShowing());
    rig.processor().getUndoManager().beginNewTransaction();
    rig.processor().setParamCurveUndoable ("bright", falling, false);
    rig.tick();
    EXPECT_TRUE (marked (*bright));
    rig.tick();
    EXPECT_TRUE (marked (*bright)); // a tick with nothing new changes nothing

    // The top bar's undo takes the second curve back, RESET the first.
    rig.driver->click (rig.driver->centreOf (panel.undoButton));
    rig.tick();
    EXPECT_FALSE (marked (*bright));
    EXPECT_TRUE (marked (cutoff));
    ASSERT_TRUE (pickFromKnobMenu (rig, script, cutoff, "RESET RESPONSE CURVE"));
    rig.tick();
    EXPECT_FALSE (marked (cutoff));
    EXPECT_EQ (cutoff.getTextFromValue (cutoff.getValue()), plainText);
    EXPECT_TRUE (vesktest::ui::identical (plain, vesktest::ui::renderComponent (cutoff)));
}
