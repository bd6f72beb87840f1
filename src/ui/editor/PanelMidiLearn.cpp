/*
 * Keeps the panel's view of MIDI learn in step with the processor through a change counter. Arming
 * and disarming here update the processor and then store the counter as seen, while followMidiArm
 * acts only when the counter has moved on for another reason, such as a finished capture. The
 * armed id, the ringed knob and the global mouse listener are shared by these methods and have to
 * change together. Controls are found by the parameter id they are tagged with, on the panel and
 * in each window.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "platform/MessageClock.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskPopupClickSlider.h"

#include <functional>

// MIDI learn from the panel: the knob menu, arming a control, forgetting a
// binding, and mirroring the processor's learn state onto the rings of the
// panel and of every attached pop-out window. The processor owns the learning
// itself (the captured controller, the time-out, the stored map).

namespace
{
/** Depth-first search for a slider whose "midiParam" is `id`, skipping two
    subtrees. A match counts only when it and every container down to it are
    visible (or visibility is not asked for); the first hidden match is kept in
    `hidden` for callers that fall back to it. */
juce::Slider* findSliderTagged (juce::Component& root, const juce::String& id, const juce::Component* skipA,
                                const juce::Component* skipB, bool visibleOnly, juce::Slider*& hidden)
{
    // `counted` carries the visibility of the containers down the tree. If it starts false, no
    // match can count as visible, so the walk returns null and `hidden` receives the first match
    // in walk order.
    std::function<juce::Slider* (juce::Component&, bool)> walk = [&] (juce::Component& container, bool counted) {
        for (auto* child : container.getChildren())
        {
            if (child == nullptr || child == skipA || child == skipB)
                continue;
            const bool visible = counted && child->isVisible();
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
            {
                if (veskknob::midiParamOf (*slider) == id)
                {
                    if (visible)
                        return slider;
                    if (hidden == nullptr)
                        hidden = slider;
                }
                // A slider is treated as a leaf, whether it matched or not, so its own children
                // are not searched.
                continue;
            }
            if (auto* found = walk (*child, visible))
                return found;
        }
        return (juce::Slider*) nullptr;
    };
    return walk (root, visibleOnly);
}

/** Starts the after-learn flash of an arm overlay around `target`. */
void flash (VeskMidiArmOverlay& overlay, juce::Component* target)
{
    // The level starts at full and a 16 ms timer, about 60 ticks a second, drives the flash from
    // there.
    overlay.flashTarget = target;
    overlay.flashLevel = 1.0f;
    overlay.startTimer (16);
    overlay.repaint();
}

/** Clears an overlay's ring, keeping a running flash alive. */
void clearRing (VeskMidiArmOverlay& overlay)
{
    overlay.armedTarget = nullptr;
    // The timer is stopped only when no flash is left, since a running flash still depends on it.
    if (overlay.flashLevel <= 0.0f)
        overlay.stopTimer();
    overlay.repaint();
}
} // namespace

bool VeskEditorContent::isMidiLearnable (const juce::String& id) const
{
    // Pad ids are tested separately because they need not exist as parameters.
    return id.isNotEmpty()
        && (VeskAudioProcessor::midiLearnIsPadId (id) || processor.getParameterState().getParameter (id) != nullptr);
}

void VeskEditorContent::showKnobMidiMenu (juce::Component& knob, const juce::String& paramId)
{
    if (! isMidiLearnable (paramId))
        return;

    juce::PopupMenu menu;
    const auto items = knobMenuItems (paramId);
    // Item ids start at 1 because a dismissed menu reports 0. The callback subtracts 1 again to
    // get the index knobMenuPick expects.
    for (size_t j = 0; j < items.size(); ++j)
        menu.addItem ((int) j + 1, items[j].text, items[j].enabled, items[j].ticked);

    auto& registry = VeskDialogs::houseLookAndFeelRegistry();
    // Searches from the back, so the most recently added entry that is still present gives the
    // menu its look.
    for (auto it = registry.rbegin(); it != registry.rend(); ++it)
        if (auto* lookAndFeel = it->get())
        {
            menu.setLookAndFeel (lookAndFeel);
            break;
        }

    // A zero-sized target area at the mouse opens the menu at the pointer and not at the knob's
    // edge.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    auto options = juce::PopupMenu::Options().withTargetComponent (&knob).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    if (auto& hook = VeskDialogs::menuOptionsHook())
        options = hook (options);

    // The menu answers later, when the panel or the knob may be gone. Without the panel the pick
    // is dropped; without the knob it goes ahead with null, and midiArm then looks for the control
    // by id.
    juce::Component::SafePointer<VeskEditorContent> self (this);
    juce::Component::SafePointer<juce::Component> knobRef (&knob);
    VeskDialogs::showMenu (menu, options, [self, knobRef, paramId] (int result) {
        if (result > 0 && self != nullptr)
            self->knobMenuPick (paramId, result - 1, knobRef.getComponent());
    });
}

void VeskEditorContent::midiArm (const juce::String& paramId, juce::Component* knob, bool takeFocus)
{
    if (! isMidiLearnable (paramId))
        return;

    processor.midiLearnArm (paramId, veskclock::nowMs());
    midiArmedId = paramId;
    // Taken after midiLearnArm, so that a counter change made by this arming is not mistaken for
    // an outside one by followMidiArm.
    armCounterSeen = processor.midiLearnChangeCount.load();

    // A knob in another window is not a child of the panel, so the ring here goes to the panel's
    // own control for the same parameter, if there is one.
    const bool onPanel = knob != nullptr && isParentOf (knob);
    armedKnob = onPanel ? knob : findMidiKnob (paramId);
    midiArmOverlay.setArmed (armedKnob.getComponent());

    // The flag keeps the global listener from being added again when a second control is armed
    // before the first is finished.
    if (! midiArmMouseInstalled)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (&midiArmMouse);
        midiArmMouseInstalled = true;
    }

    for (auto& surface : windowSurfaces)
        refreshWindowSurface (*surface);

    // Focus lets the panel receive Escape. It is not taken for a knob in another window, which
    // would lose its focus to the panel.
    if (takeFocus && (knob == nullptr || onPanel) && ! suppressFocusGrab)
        grabKeyboardFocus();
}

void VeskEditorContent::midiDisarm()
{
    // Comes before the early return, so the listener is removed even when no id is armed.
    if (midiArmMouseInstalled)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (&midiArmMouse);
        midiArmMouseInstalled = false;
    }
    if (midiArmedId.isEmpty())
        return;

    midiArmedId.clear();
    armedKnob = nullptr;
    // The processor may have ended the learning already. The counter is raised only when this call
    // really clears the id, and is then stored as seen.
    if (processor.armedId.isNotEmpty())
    {
        processor.armedId.clear();
        processor.midiLearnChangeCount.fetch_add (1);
    }
    armCounterSeen = processor.midiLearnChangeCount.load();
    clearRing (midiArmOverlay);

    for (auto& surface : windowSurfaces)
        refreshWindowSurface (*surface);
}

void VeskEditorContent::followMidiArm()
{
    const int counter = processor.midiLearnChangeCount.load();
    if (counter == armCounterSeen)
        return;
    armCounterSeen = counter;

    const auto armed = processor.armedId;
    if (armed != midiArmedId)
    {
        const auto old = midiArmedId;
        // Saved before armedKnob is cleared below, because the flash still needs the control that
        // carried the ring.
        auto* ringed = armedKnob.getComponent();
        midiArmedId = armed;

        if (armed.isEmpty())
        {
            armedKnob = nullptr;
            clearRing (midiArmOverlay);
            if (midiArmMouseInstalled)
            {
                juce::Desktop::getInstance().removeGlobalMouseListener (&midiArmMouse);
                midiArmMouseInstalled = false;
            }
        }

        // Taken and cleared at once, so a result is used a single time. The flash runs only if the
        // learned id is the one that was armed here, not after a time-out, which leaves no such
        // id.
        const auto learned = processor.lastLearnedId;
        processor.lastLearnedId.clear();
        if (learned.isNotEmpty() && learned == old)
        {
            // Must follow clearRing, which stops the timer when no flash is running and would cut
            // off a flash started earlier.
            flash (midiArmOverlay, ringed != nullptr ? ringed : findMidiKnob (learned));
            for (auto& surface : windowSurfaces)
                if (auto* window = surface->window.getComponent())
                    if (auto* slider = findTaggedSlider (*window, learned, surface->overlay, &surface->armOverlay, true))
                        flash (surface->armOverlay, slider);
        }

        for (auto& surface : windowSurfaces)
            refreshWindowSurface (*surface);
    }
    // Outside the inner test, because any counter change repaints, even when the armed id is the
    // same.
    repaint();
}

juce::Component* VeskEditorContent::findMidiKnob (const juce::String& paramId)
{
    if (paramId.isEmpty())
        return nullptr;
    juce::Slider* hidden = nullptr;
    // A visible control wins. A hidden one, such as a knob in a collapsed section, is returned
    // only when there is no visible match.
    if (auto* visible = findSliderTagged (*this, paramId, &midiArmOverlay, nullptr, true, hidden))
        return visible;
    return hidden;
}

juce::Slider* VeskEditorContent::findTaggedSlider (juce::Component& window, const juce::String& paramId,
                                                   VeskModOverlay* overlay, VeskMidiArmOverlay* armOverlay,
                                                   bool visibleOnly)
{
    if (paramId.isEmpty())
        return nullptr;
    // Without the visibility rule the first match in walk order is taken, seen or not.
    juce::Slider* hidden = nullptr;
    auto* found = findSliderTagged (window, paramId, overlay, armOverlay, visibleOnly, hidden);
    return found != nullptr || visibleOnly ? found : hidden;
}

int VeskEditorContent::midiCcOf (const juce::String& id) const
{
    if (id.isEmpty())
        return -1;
    const auto& ids = processor.learnMap.ids;
    // Returns the lowest CC bound to the id, or -1. An empty id is refused above because unbound
    // entries are empty and would match it.
    for (int cc = 0; cc < veskmidi::Map::numCcs; ++cc)
        if (ids[(size_t) cc] == id)
            return cc;
    return -1;
}

void VeskEditorContent::forgetMidiBinding (const juce::String& id)
{
    // An armed control is disarmed first, so that a capture still pending cannot bind the id again
    // right after it is forgotten.
    if (midiArmedId == id)
        midiDisarm();
    const int cc = midiCcOf (id);
    if (cc < 0)
        return;
    // The map is edited first and then published, and nothing is published when the id had no
    // binding.
    processor.learnMap.ids[(size_t) cc].clear();
    processor.midiLearnPublish();
}

juce::String VeskEditorContent::midiParamLabel (const juce::String& id) const
{
    int pad = 0;
    bool isY = false;
    // Pads count from zero, so pad 0 on its Y axis reads "MOD 1 PAD Y". The later cases run from
    // the most specific label to the plain id.
    if (VeskAudioProcessor::midiLearnIsPadId (id, &pad, &isY))
        return "MOD " + juce::String (pad + 1) + (isY ? " PAD Y" : " PAD X");

    if (vesktargets::modTargetIndex (id) >= 0)
        return vesktarget::fullName (id, [this] (int slot) { return lfoDisplayName (slot); });

    if (auto* param = processor.getParameterState().getParameter (id))
    {
        const auto name = param->getName (64).toUpperCase().trim();
        juce::String prefix;
        if (id.startsWith ("fx"))
            prefix = "FX";
        else if (id == "cutoff" || id == "resonance" || id == "filtenv" || id == "keytrack" || id == "keytrack_anchor"
                 || id == "filttype" || id == "filtstages" || id.startsWith ("filt") || id.startsWith ("f_")
                 || id.startsWith ("f2_"))
            prefix = "FILTER";
        else if (id.startsWith ("amp"))
            prefix = "AMP";
        else if (id.startsWith ("uni"))
            prefix = "UNISON";
        // The prefix is added only if the name does not already begin with it: an "amp" id named
        // Attack gives "AMP ATTACK", while a filter id named Filter Type stays "FILTER TYPE".
        if (prefix.isEmpty() || name.startsWith (prefix))
            return name;
        return prefix + " " + name;
    }
    return id.toUpperCase();
}

juce::String VeskEditorContent::midiHelpSuffix (juce::Component& control) const
{
    // Climbs from the control towards the panel, because the pointer may be over an untagged child
    // of a knob. The first tagged component decides, so an unbound one gives an empty suffix
    // without looking further up.
    for (auto* c = &control; c != nullptr && c != this; c = c->getParentComponent())
    {
        const auto id = veskknob::midiParamOf (*c);
        if (id.isEmpty())
            continue;
        const int cc = midiCcOf (id);
        return cc >= 0 ? " MIDI: CC " + juce::String (cc) + "." : juce::String();
    }
    return {};
}
