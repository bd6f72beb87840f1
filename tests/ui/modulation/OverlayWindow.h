#pragma once
// The editor on the test desktop with FILTER open and its CUTOFF and RESO
// knobs registered on the sections overlay, driven through the window peer.
#include "../editor/EditorOnDesktop.h"
#include "support/ui/OverlayRig.h"

namespace vesktest::ui
{
/** The editor with FILTER open and its CUTOFF and RESO knobs registered on the sections overlay. */
struct OverlayWindow : EditorOnDesktop
{
    OverlayWindow()
    {
        processor().setLfoActive (0, true, nullptr);
        processor().getParameterState().state.setProperty ("filterCollapsed", false, nullptr);
        auto& p = open();
        cutoffSquare = vesktest::ui::registerKnobTarget (p.mainOverlay, p.filterPanels[0].cutoffKnob, "cutoff");
        resoSquare = vesktest::ui::registerKnobTarget (p.mainOverlay, p.filterPanels[0].resoKnob, "resonance");
        undo().clearUndoHistory();
    }

    float depth (int target) { return processor().getModEngine().depth[(size_t) target]; }
    float cutoffValue() { return processor().getParameterState().getParameter ("cutoff")->getValue(); }

    /** Window point on the dial's depth band at twelve o'clock. */
    juce::Point<int> ringTop (juce::Rectangle<int> square)
    {
        const auto c = square.getCentre();
        return at (panel().getLocalPoint (&panel().mainOverlay, c.translated (0, -juce::roundToInt (0.42f * (float) square.getWidth()) - 1)));
    }
    juce::Point<int> body (juce::Rectangle<int> square)
    {
        return at (panel().getLocalPoint (&panel().mainOverlay, square.getCentre()));
    }

    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    const int reso = vesktargets::modTargetIndex ("resonance");
    juce::Rectangle<int> cutoffSquare, resoSquare;
};
} // namespace vesktest::ui
