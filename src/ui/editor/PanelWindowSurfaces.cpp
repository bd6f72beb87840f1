/*
 * Ties each pop-out window to one WinSurface, which holds the arm ring and either its own
 * modulation overlay or a borrowed one. attachWindowSurface installs the callbacks, builds the
 * surface and refreshes it once. refreshWindowSurface then reads the window, curve bank and engine
 * afresh on each call, so later changes show only when it is called again. It compares with what
 * it stored last time and touches the components only where something differs.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/params/ModTargets.h"
#include "ui/common/VeskPopupClickSlider.h"
#include "ui/common/VeskWindowKnobHost.h"

// Pop-out windows attached to the panel: their knobs open the panel's knob
// menu and help, take and show modulation through an overlay over the
// window, carry the response-curve mark and wear the MIDI-learn ring.

namespace
{
bool isRotary (const juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    return style == juce::Slider::Rotary || style == juce::Slider::RotaryHorizontalDrag
        || style == juce::Slider::RotaryVerticalDrag || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

struct WindowKnob
{
    juce::Slider* slider;
    juce::String id;
};

/** Every shown rotary knob with a parameter id, depth first in child order;
    a hidden container hides its whole subtree, and the overlays are skipped. */
void collectKnobs (juce::Component& container, const juce::Component* skipA, const juce::Component* skipB,
                   std::vector<WindowKnob>& out)
{
    for (auto* child : container.getChildren())
    {
        if (child == skipA || child == skipB || ! child->isVisible())
            continue;
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            const auto id = veskknob::midiParamOf (*slider);
            // Sliders without an id, of another style or not yet laid out give no entry.
            if (id.isNotEmpty() && isRotary (*slider) && slider->getWidth() >= 1)
                out.push_back ({ slider, id });
            // A slider's own children, such as its text box, are not searched.
            continue;
        }
        collectKnobs (*child, skipA, skipB, out);
    }
}

juce::String rectText (juce::Rectangle<int> r) { return r.toString(); }

/** FNV-1a step over one 32-bit word. */
juce::uint32 mix (juce::uint32 h, juce::uint32 word) { return (h ^ word) * 16777619u; }
} // namespace

VeskEditorContent::WinSurface::~WinSurface()
{
    // The window may be destroyed before its surface, in which case the pointer is null and there
    // is no listener to remove.
    if (auto* content = window.getComponent())
        content->removeKeyListener (this);
}

bool VeskEditorContent::WinSurface::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    // Only a bare Escape while a parameter is armed is consumed. Returning false otherwise leaves
    // the key to the window, so Escape keeps its usual effect there.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()
        || mods.isCommandDown() || owner.midiArmedId.isEmpty())
        return false;
    owner.midiDisarm();
    return true;
}

void VeskEditorContent::attachWindowSurface (juce::Component& window, VeskMidiLearnHost* knobHost, VeskModOverlay* overlay)
{
    // The cast gives null for a null host or one of another type, and the window then gets no
    // callbacks. This runs ahead of the duplicate check below, so attaching a window again still
    // renews them.
    if (auto* host = dynamic_cast<VeskWindowKnobHost*> (knobHost))
    {
        // The host keeps these callbacks and may outlive the panel, so they hold a SafePointer and
        // test it instead of capturing this.
        juce::Component::SafePointer<VeskEditorContent> self (this);
        host->showKnobMidiMenuFn = [self] (juce::Component& knob, const juce::String& id) {
            if (self != nullptr)
                self->showKnobMidiMenu (knob, id);
        };
        host->knobHelpSuffixFn = [self] (juce::Component& knob) {
            if (self == nullptr)
                return juce::String();
            const auto id = knob.getProperties()["midiParam"].toString();
            juce::String text = id.isNotEmpty() && vesktargets::modTargetIndex (id) >= 0
                                    ? " Right-click the knob to ASSIGN TO a MOD."
                                    : "";
            return text + self->midiHelpSuffix (knob) + self->curveHelpSuffix (&knob);
        };
        // A window knob that is also a panel knob reads the panel knob's help text.
        host->knobHelpBaseFn = [self] (juce::Component& knob) {
            const auto id = knob.getProperties()["midiParam"].toString();
            if (self == nullptr || id.isEmpty())
                return juce::String();
            if (auto* panelKnob = self->findMidiKnob (id))
                return self->helpTextOf (*panelKnob);
            return juce::String();
        };
    }
    // One surface per window: a second would add a second ring and key listener.
    for (const auto& surface : windowSurfaces)
        if (surface->window.getComponent() == &window)
            return;

    auto surface = std::make_unique<WinSurface> (*this);
    surface->window = &window;
    surface->knobHost = knobHost;
    // The ring covers the whole window, so it has to let clicks through to the knobs below.
    surface->armOverlay.setInterceptsMouseClicks (false, false);
    if (overlay != nullptr)
    {
        surface->overlay = overlay;
        surface->ownsOverlay = false;
    }
    else
    {
        auto& own = surface->ownOverlay;
        surface->overlay = &own;
        own.setProcessor (&processor);
        own.setSlotColours (slotColour);
        // The shared wiring has to come first, since the wrapper below captures the onExtraItem it
        // installs and calls it in turn.
        wireModOverlayCommon (own);
        // Arming MIDI learn from a pop-out leaves the keys with the pop-out,
        // whose Escape then cancels the arm.
        own.onExtraItem = [this, pick = own.onExtraItem] (int target, int item) {
            // The earlier value is put back, not simply false, so a pick made while focus grabbing
            // was already suppressed leaves it suppressed.
            const bool before = suppressFocusGrab;
            suppressFocusGrab = true;
            const juce::ScopeGuard restore { [this, before] { suppressFocusGrab = before; } };
            if (pick)
                pick (target, item);
        };
        // A new overlay starts with the panel's current focus, assign and show-all state; without
        // this a window opened during assign mode would not show it.
        own.setFocusedSlot (focusedSlot, slotColour[(size_t) juce::jlimit (0, 11, focusedSlot)]);
        own.setAssignMode (assignSlot >= 0);
        own.setAssignSlot (assignSlot);
        own.setShowAll (showAllButton.getToggleState());
        window.addAndMakeVisible (own);
    }
    window.addAndMakeVisible (surface->armOverlay);
    // The window keeps a raw pointer to the surface. It stays valid when windowSurfaces grows,
    // because the vector moves the unique_ptr and not the object.
    window.addKeyListener (surface.get());
    windowSurfaces.push_back (std::move (surface));
    refreshWindowSurface (*windowSurfaces.back());
}

void VeskEditorContent::refreshWindowSurface (WinSurface& surface)
{
    auto* window = surface.window.getComponent();
    // A hidden or unsized window keeps its stored signature and stamp, and is caught up by the
    // next refresh after it is shown.
    if (window == nullptr || ! window->isVisible() || window->getWidth() < 1 || window->getHeight() < 1)
        return;
    const auto area = window->getLocalBounds();
    auto& ring = surface.armOverlay;
    if (ring.getBounds() != area)
        ring.setBounds (area);
    // Always-on-top children (a tooltip window) stay above the two layers.
    juce::Array<juce::Component*> ordinary;
    for (auto* child : window->getChildren())
        if (! child->isAlwaysOnTop())
            ordinary.add (child);
    const int n = ordinary.size();
    if (surface.ownsOverlay)
    {
        auto& overlay = *surface.overlay;
        if (overlay.getBounds() != area)
            overlay.setBounds (area);
        // The overlay has to be second from the top and the ring topmost. Restacking only when
        // that fails keeps a refresh from reordering children each time.
        if (n < 2 || ordinary[n - 2] != &overlay || ordinary[n - 1] != &ring)
        {
            // The order matters: the ring goes last and so lands above the overlay. The false
            // keeps toFront from taking keyboard focus.
            overlay.toFront (false);
            ring.toFront (false);
        }
    }
    else if (n < 1 || ordinary[n - 1] != &ring)
        ring.toFront (false);

    std::vector<WindowKnob> knobs;
    collectKnobs (*window, surface.overlay, &ring, knobs);

    // The response-curve mark follows the curve bank.
    const auto& curved = processor.getCurveBank().curvedIds();
    for (const auto& knob : knobs)
    {
        const bool has = curved.count (knob.id) > 0;
        if (knob.slider->getProperties().contains ("respCurve") != has)
            veskknob::markResponseCurve (*knob.slider, has);
    }

    // Stays null when nothing is armed or the armed knob is not in this window, which clears the
    // ring. If several knobs share the id, the first in child order gets it.
    juce::Slider* armed = nullptr;
    if (midiArmedId.isNotEmpty())
        for (const auto& knob : knobs)
            if (knob.id == midiArmedId)
            {
                armed = knob.slider;
                break;
            }
    if (armed != ring.armedTarget.getComponent())
        ring.setArmed (armed);

    // A borrowed overlay's targets are not rebuilt here; only the ring and curve marks above apply
    // to it.
    if (! surface.ownsOverlay)
        return;
    auto& overlay = *surface.overlay;
    struct Record
    {
        int target;
        juce::Rectangle<int> dial, label;
    };
    std::vector<Record> records;
    juce::String signature;
    for (const auto& knob : knobs)
    {
        auto* parent = knob.slider->getParentComponent();
        const int target = vesktargets::modTargetIndex (knob.id);
        if (target < 0 || parent == nullptr)
            continue;
        // The dial is in the coordinates of the slider's parent, the base for the conversions
        // below.
        auto dial = dialRectFor (*knob.slider);
        if (auto* view = knob.slider->findParentComponentOfClass<juce::Viewport>())
        {
            const auto inView = view->getLocalArea (parent, dial);
            if (! inView.intersects (view->getLocalBounds()))
                continue; // scrolled out of sight
        }
        juce::Rectangle<int> label;
        // The look-and-feel gives the text box relative to the slider, so the slider's position is
        // added: a box at (0, 40) in a slider at (10, 20) lands at (10, 60). Without a text box
        // the label stays empty.
        if (knob.slider->getTextBoxPosition() != juce::Slider::NoTextBox)
            label = knob.slider->getLookAndFeel().getSliderLayout (*knob.slider).textBoxBounds + knob.slider->getPosition();
        Record record { target, overlay.getLocalArea (parent, dial),
                        label.isEmpty() ? label : overlay.getLocalArea (parent, label) };
        // Target 5 with its dial at 10, 20, sized 40 by 40, and no label adds "5:10 20 40 40:0 0 0
        // 0|". Any move, resize, appearance or loss of a knob thus changes the whole string.
        signature << target << ":" << rectText (record.dial) << ":" << rectText (record.label) << "|";
        records.push_back (record);
    }
    if (signature != surface.targetSignature)
    {
        surface.targetSignature = signature;
        overlay.clearTargets();
        for (const auto& r : records)
            overlay.addTarget (r.target, r.dial, false, false, {}, r.label);
        overlay.repaint();
    }

    // A depth, bypass or remap change of a shown target repaints the overlay
    // even when no knob moved. Read without a lock: a torn read costs one repaint.
    const auto& engine = processor.getModEngine();
    const auto& remaps = processor.getRemaps();
    const bool filter2 = processor.filter2ActiveInState();
    juce::uint32 h = 2166136261u;
    for (const auto& r : records)
        for (int s = 0; s < 12; ++s)
        {
            const bool active = engine.slots[(size_t) s].active;
            // Depths lie in one flat array, a run of numTargets per slot: slot 2, target 5 is at 2
            // * numTargets + 5.
            const auto i = (size_t) (s * vesktargets::numTargets + r.target);
            // An inactive slot or unavailable target counts as depth 0, so changing a depth that
            // has no effect causes no repaint.
            float depth = active && vesktargets::isModTargetAvailable (r.target, filter2) ? engine.depth[i].get() : 0.0f;
            juce::uint32 d = 0;
            // The float's bits are hashed as they are, so even the smallest change of depth
            // counts, with no rounding to an integer.
            std::memcpy (&d, &depth, sizeof d);
            // Each state has its own bit so that combinations stay distinct: bypassed with a time
            // remap gives 1 + 4 = 5.
            const juce::uint32 f = (active && engine.bypass[i].get() ? 1u : 0u)
                                 | (remaps.valueIndex (s, r.target) >= 0 ? 2u : 0u)
                                 | (remaps.timeCfg (s, r.target).timeOn ? 4u : 0u);
            h = mix (mix (h, d), f);
        }
    if (h != surface.routeStamp)
    {
        surface.routeStamp = h;
        overlay.repaint();
    }
}
