#include "ui/editor/VeskEditorContent.h"

#include "ui/common/VeskPopupClickSlider.h"
#include "ui/common/VeskWindowKnobHost.h"

// Pop-out windows attached to the panel: their knobs open the panel's knob
// menu, and each window carries its own MIDI-learn ring layer that follows
// the panel's armed id; a window's modulation overlay gets the panel's
// routing callbacks. Curve markers of pop-outs are not handled here yet.

namespace
{
bool isRotary (const juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
        || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

/** The first visible rotary knob of the window tagged with `id`, outside the two overlays. */
juce::Slider* firstShownKnob (juce::Component& container, const juce::String& id, const juce::Component* skipA,
                              const juce::Component* skipB)
{
    for (auto* child : container.getChildren())
    {
        if (child == skipA || child == skipB || ! child->isVisible())
            continue;
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            if (veskknob::midiParamOf (*slider) == id && isRotary (*slider) && slider->getWidth() >= 1)
                return slider;
            continue;
        }
        if (auto* found = firstShownKnob (*child, id, skipA, skipB))
            return found;
    }
    return nullptr;
}
} // namespace

void VeskEditorContent::attachWindowSurface (juce::Component& window, VeskMidiLearnHost* knobHost, VeskModOverlay* overlay)
{
    if (auto* host = dynamic_cast<VeskWindowKnobHost*> (knobHost))
    {
        juce::Component::SafePointer<VeskEditorContent> self (this);
        host->showKnobMidiMenuFn = [self] (juce::Component& knob, const juce::String& id) {
            if (self != nullptr)
                self->showKnobMidiMenu (knob, id);
        };
        host->knobHelpSuffixFn = [self] (juce::Component& knob) {
            return self != nullptr ? self->midiHelpSuffix (knob) + self->curveHelpSuffix (&knob) : juce::String();
        };
    }
    for (const auto& surface : windowSurfaces)
        if (surface.window.getComponent() == &window)
            return;
    // A pop-out's overlay connects, remaps, edits and takes a waiting X/Y edge as the panel's own do.
    if (overlay != nullptr)
        wireRoutingCallbacks (*overlay);

    WinSurface surface;
    surface.window = &window;
    surface.knobHost = knobHost;
    surface.overlay = overlay;
    surface.armOverlay = std::make_unique<VeskMidiArmOverlay>();
    surface.armOverlay->setInterceptsMouseClicks (false, false);
    window.addAndMakeVisible (*surface.armOverlay);
    windowSurfaces.push_back (std::move (surface));
    refreshWindowSurface (windowSurfaces.back());
}

void VeskEditorContent::refreshWindowSurface (WinSurface& surface)
{
    auto* window = surface.window.getComponent();
    if (window == nullptr || ! window->isVisible() || window->getWidth() < 1 || window->getHeight() < 1)
        return;
    auto& ring = *surface.armOverlay;
    if (ring.getBounds() != window->getLocalBounds())
        ring.setBounds (window->getLocalBounds());
    if (window->getChildren().getLast() != &ring)
        ring.toFront (false);

    auto* armed = midiArmedId.isEmpty() ? nullptr : firstShownKnob (*window, midiArmedId, surface.overlay, &ring);
    if (armed != ring.armedTarget.getComponent())
        ring.setArmed (armed);
}
