/*
 * Builds the popup menu for one pair of slot and target and carries out the entry picked from it.
 * showRemapMenu takes its labels and enabled states from one factsOf snapshot, and the answer
 * comes back through a callback that calls remapMenuPicked only while the overlay still exists.
 * Since slot, remap and clipboard may have changed by then, remapMenuPicked reads the processor
 * and the clipboard again instead of keeping the snapshot. Edits of remap and bypass open an undo
 * step first and then repaint the overlay.
 */
#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/modulation/RemapClipboard.h"
#include "ui/modulation/VeskModOverlay.h"

// The popup menu of one routing: the remap editor, reset, copy and paste of
// remaps through the process-wide clipboard, bypass and removal.

namespace
{
// Ids start at 1 because JUCE reports 0 when a menu is dismissed without a choice; that 0 falls
// through to the default case.
enum MenuId
{
    remapId = 1,
    resetId = 2,
    removeId = 3,
    bypassId = 4,
    optionId = 5,
    copyId = 6,
    pasteId = 7
};

/** What the menu shows for a routing, gathered when it opens. */
struct RemapFacts
{
    bool inRange = false, hasRemap = false, canCopy = false, canPaste = false;
    bool freeCurve = false, isXy = false, bypassed = false;
    // An existing remap stays editable when no value curve is free; only a new one needs a free
    // curve. An XY slot never offers the editor.
    bool remapEnabled() const noexcept { return ! isXy && (freeCurve || hasRemap); }
};

// For a pair out of range, inRange, hasRemap and bypassed keep their false defaults, so the arrays
// are not indexed with it.
RemapFacts factsOf (VeskAudioProcessor& processor, int slot, int target)
{
    RemapFacts f;
    const auto& remaps = processor.getRemaps();
    auto& engine = processor.getModEngine();
    f.inRange = slot >= 0 && slot < 12 && target >= 0 && target < 569;
    if (f.inRange)
    {
        const auto& time = remaps.timeCfg (slot, target);
        const bool hasValue = remaps.valueIndex (slot, target) >= 0;
        // Either half is enough: a remap with only its time part on can still be reset.
        f.hasRemap = hasValue || time.timeOn;
        // The bypass flags lie in one flat array, 569 per slot: slot 2, target 10 is entry 2 * 569
        // + 10 = 1148. An inactive slot does not count as bypassed.
        f.bypassed = engine.slots[(size_t) slot].active && engine.bypass[(size_t) (slot * 569 + target)].get();
    }
    f.canCopy = veskremaptime::hasCopyableRemap (remaps, slot, target);
    f.freeCurve = remaps.hasFreeValueCurve();
    f.isXy = engine.slots[(size_t) juce::jlimit (0, 11, slot)].source.get() == tarvol::SourceType::xy;
    f.canPaste = ! f.isXy && veskremaptime::canPasteRemap (remaps, slot, target);
    return f;
}
} // namespace

void VeskModOverlay::showRemapMenu (int slot, int target, bool fromLane)
{
    if (processor == nullptr)
        return;
    const auto f = factsOf (*processor, slot, target);
    // With assign mode on and the click not on a lane, removal leads the menu and the owner may
    // add an option of its own; otherwise removal comes last.
    const bool removeFirst = assignMode && ! fromLane;

    juce::String optionText;
    juce::PopupMenu menu;
    if (removeFirst)
    {
        menu.addItem (removeId, "REMOVE ASSIGNMENT");
        menu.addSeparator();
        if (targetOptionText)
            optionText = targetOptionText (target);
    }
    // Explains a greyed entry only when the shortage of curves is the cause; for an XY slot it is
    // greyed under its plain label.
    const bool limitReached = ! f.isXy && ! f.hasRemap && ! f.freeCurve;
    menu.addItem (remapId, limitReached ? "REMAP... (LIMIT REACHED)" : "REMAP...", f.remapEnabled());
    menu.addItem (resetId, "RESET REMAP", f.hasRemap);
    menu.addItem (copyId, "COPY REMAP", f.canCopy);
    menu.addItem (pasteId, "PASTE REMAP", f.canPaste);
    menu.addItem (bypassId, f.bypassed ? "ENABLE" : "BYPASS");
    if (! removeFirst)
        menu.addItem (removeId, "REMOVE ROUTING");
    if (optionText.isNotEmpty())
    {
        menu.addSeparator();
        menu.addItem (optionId, optionText, true, targetOptionTicked && targetOptionTicked (target));
    }

    const auto at = getMouseXYRelative();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (juce::Rectangle<int> (localPointToGlobal (at), localPointToGlobal (at)));
    juce::Component::SafePointer<VeskModOverlay> self (this);
    VeskDialogs::showMenu (menu, options, [self, slot, target, fromLane] (int id) {
        if (self != nullptr)
            self->remapMenuPicked (id, slot, target, fromLane);
    });
}

void VeskModOverlay::remapMenuPicked (int id, int slot, int target, bool fromLane)
{
    if (processor == nullptr)
        return;
    auto& undo = processor->getUndoManager();
    auto& clip = veskremaptime::clipboard();
    const bool inRange = slot >= 0 && slot < 12 && target >= 0 && target < 569;

    switch (id)
    {
        case remapId:
            if (onRemap)
                onRemap (slot, target);
            break;
        case resetId:
            beginUndo ("Reset Remap");
            processor->clearRemap (slot, target, &undo);
            repaint();
            break;
        case removeId:
            // The owner is told of the removal only when the menu was not opened from a lane.
            removeRouting (slot, target);
            if (! fromLane && onRoutingChanged)
                onRoutingChanged (target, false);
            break;
        case bypassId:
        {
            const bool bypassed = inRange && routingBypassed (slot, target);
            beginUndo (bypassed ? "Enable MOD Routing" : "Bypass MOD Routing");
            processor->setRoutingBypass (slot, target, ! bypassed, &undo);
            repaint();
            break;
        }
        case optionId:
            if (onTargetOption)
                onTargetOption (target, juce::Time::getCurrentTime());
            break;
        case copyId:
            veskremaptime::copyRemap (processor->getRemaps(), slot, target);
            break;
        case pasteId:
            // Checked again because the clipboard is shared by the whole process and may have
            // changed while the menu was open. A refusal leaves before beginUndo, so it adds no
            // empty undo step.
            if (! veskremaptime::canPasteRemap (processor->getRemaps(), slot, target))
                break;
            beginUndo ("Paste Remap");
            processor->applyRemapEdit (slot, target, clip.valueText, clip.time, &undo);
            repaint();
            break;
        default:
            break;
    }
}
