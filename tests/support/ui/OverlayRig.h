#pragma once

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "ui/modulation/VeskModOverlay.h"

namespace vesktest::ui
{
/** A modulation overlay on its own over a prepared processor, with MOD slot 1
    (index 0) active and focused, and three registered controls: a 40 px dial
    on "cutoff", a horizontal 40 x 8 bar on "resonance" and a vertical 8 x 40
    bar on "gain". Routings are made through the processor's own edits. */
struct OverlayRig
{
    OverlayRig()
    {
        host.prepare (48000.0, 256);
        host.render (2);
        processor().setLfoActive (0, true, nullptr);
        overlay.setProcessor (&processor());
        overlay.setBounds (0, 0, 200, 120);
        std::array<juce::Colour, 12> colours;
        colours.fill (juce::Colour (0xFFFFB855));
        colours[0] = slotColour;
        overlay.setSlotColours (colours);
        overlay.setFocusedSlot (0, slotColour);
        overlay.addTarget (dial, dialBounds, false, false, {}, {});
        overlay.addTarget (hBar, hBarBounds, true, false, hBarBounds.expanded (0, 6), {});
        overlay.addTarget (vBar, vBarBounds, true, true, vBarBounds.expanded (6, 0), {});
        undo().clearUndoHistory();
    }

    VeskAudioProcessor& processor() { return host.vesk(); }
    juce::UndoManager& undo() { return processor().getUndoManager(); }
    int undoSteps() { return undo().getUndoDescriptions().size(); }

    float depth (int slot, int target) { return processor().getModEngine().depth[(size_t) (slot * 569 + target)]; }
    bool bypassed (int slot, int target) { return processor().getModEngine().bypass[(size_t) (slot * 569 + target)]; }

    /** The centre of the dial, and a point on its depth band at twelve o'clock. */
    juce::Point<float> dialCentre() const { return { 40.0f, 40.0f }; }

    const juce::Colour slotColour { 0xFF2AD7FF };
    ScopedTempHome home;
    TestHost host;
    VeskModOverlay overlay;

    const int dial = vesktargets::modTargetIndex ("cutoff");
    const int hBar = vesktargets::modTargetIndex ("resonance");
    const int vBar = vesktargets::modTargetIndex ("gain");
    const juce::Rectangle<int> dialBounds { 20, 20, 40, 40 };
    const juce::Rectangle<int> hBarBounds { 100, 30, 40, 8 };
    const juce::Rectangle<int> vBarBounds { 160, 20, 8, 40 };
};
} // namespace vesktest::ui

namespace vesktest::ui
{
/** Registers a knob of the panel on one of its overlays as a dial target:
    the largest square centred in the knob, in the overlay's coordinates. The
    panel's own registration pass does the same for every target control. */
inline juce::Rectangle<int> registerKnobTarget (VeskModOverlay& overlay, juce::Slider& knob, const juce::String& id)
{
    const auto area = overlay.getLocalArea (knob.getParentComponent(), knob.getBounds());
    const int side = juce::jmin (area.getWidth(), area.getHeight());
    const auto square = area.withSizeKeepingCentre (side, side);
    overlay.addTarget (vesktargets::modTargetIndex (id), square, false, false, {}, {});
    return square;
}
} // namespace vesktest::ui
