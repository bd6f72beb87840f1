/*
 * Adds modulators, names them, switches assign mode and keeps track of the pop-out windows.
 * Changes go to the processor first, and the panel's own copies, titles and layout are then
 * brought in line with it. Slot indices run from 0 to 11, while names and undo texts count from 1.
 * Assign mode is held in assignSlot, with -1 for off, and is pushed from there to the buttons and
 * overlays.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PanelInk.h"
#include "ui/editor/PanelServiceCalls.h"

// The section wiring services the panel's passes call.

int VeskEditorContent::addNextLfo (int sourceType, const juce::ValueTree& savedSettings)
{
    // Takes the lowest inactive slot, so a gap is filled before the end: with 0, 1 and 3 active
    // the new one is 2. With all 12 active it returns -1 before anything has changed.
    auto& slots = processor.getModEngine().slots;
    int slot = 0;
    while (slot < 12 && (bool) slots[(size_t) slot].active)
        ++slot;
    if (slot == 12)
        return -1;
    // The user counts slots from 1; the matrix layout keys them from 0.
    const auto number = juce::String (slot + 1);
    processor.setPendingUndoName ((savedSettings.isValid() ? "Paste MOD " : "Add MOD ") + number, true);
    // The reset has to come before activation and settings, since it would otherwise wipe what
    // they set.
    processor.resetModSlotImpl (slot, 0, true); // nothing kept: an LFO's defaults, its matrix tile gone
    processor.setLfoActive (slot, true, &processor.getUndoManager());
    // Pasted settings win over sourceType, which is then not looked at. A plain LFO needs no call,
    // as the reset already left its defaults.
    if (savedSettings.isValid())
        processor.applyModSlotSettings (slot, savedSettings);
    else if (sourceType != (int) tarvol::SourceType::lfo)
        processor.setLfoSource (slot, (tarvol::SourceType) sourceType);
    slotActiveSeen[(size_t) slot] = true;
    lfoModules[(size_t) slot].title.setText (lfoDisplayName (slot), juce::dontSendNotification);
    setFocusedLfo (slot);
    layoutLfoDotRow();
    layoutLfoDrawer();
    setSize (getWidth(), totalHeight());
    repaint (sectionHeaderRect[Modulation]);
    for (auto* overlay : { &mainOverlay, &drawerOverlay, &patternOverlay })
        overlay->repaint();
    return slot;
}

bool VeskEditorContent::anyDesktopEditorWindowOpen() const
{
    for (auto* window : popouts.curveEditors())
        if (window != nullptr && window->isOnDesktop() && window->isVisible())
            return true;
    return veskPopoutShowing (popouts.listenPanel) || veskPopoutShowing (popouts.sampleBrowser);
}

void VeskEditorContent::followEditorWindowOpen()
{
    // Reports changes only, not every call. The new state is stored before the callback runs, so a
    // call back into this method from there finds nothing changed and returns.
    const bool open = anyDesktopEditorWindowOpen();
    if (open == editorWindowOpen)
        return;
    editorWindowOpen = open;
    if (onEditorWindowOpenChanged)
        onEditorWindowOpenChanged (open);
}

void VeskEditorContent::forceClosePopoutsOnHide()
{
    // Curve editors are closed even while invisible; the windows below only when they are showing.
    for (auto* window : popouts.curveEditors())
        if (window != nullptr)
            window->forceClose();
    const auto closeIfShown = [] (auto& window) {
        if (window != nullptr && window->isVisible())
            window->forceClose();
    };
    closeIfShown (popouts.listenPanel);
    closeIfShown (popouts.sampleBrowser);
    closeIfShown (popouts.patternWindow);
    closeIfShown (popouts.xyPopout);
    closeIfShown (popouts.rezPopout);
    closeIfShown (popouts.macroPopout);
    closeIfShown (popouts.sequenceEditor);
}

int VeskEditorContent::filterTypeValue (int filterIndex) const
{
    // The stored value is a float, so it is rounded and then held to 0..9: 3.6 gives 4 and 12
    // gives 9. Any index other than 0 reads the second filter.
    return juce::jlimit (0, 9, juce::roundToInt (filterReads.value (filterIndex == 0 ? filterTypeRead : filter2TypeRead)));
}

juce::String VeskEditorContent::lfoNameProp (int slot) { return "lfo" + juce::String (slot + 1) + "Name"; }

juce::String VeskEditorContent::lfoDisplayName (int slot) const
{
    // The name lives in the parameter state under a key such as "lfo1Name" for slot 0. A missing
    // or empty name falls back to "MOD 1".
    const auto name = processor.getParameterState().state.getProperty (lfoNameProp (slot)).toString();
    return name.isNotEmpty() ? name : "MOD " + juce::String (slot + 1);
}

void VeskEditorContent::toggleAssignMode (int slot)
{
    // Asking for the slot that is already being assigned ends the mode: with 3 set, 3 again gives
    // -1. A negative slot ends it too.
    assignSlot = slot == assignSlot ? -1 : slot;
    if (assignSlot < 0)
        pendingXyEdge = -1; // an X/Y edge waiting for a target is given up
    // All buttons are cleared first, so at most one stays lit. Without notification, the change
    // doesn't come back as a click.
    for (auto& module : lfoModules)
        module.assignButton.setToggleState (false, juce::dontSendNotification);
    if (assignSlot >= 0)
    {
        lfoModules[(size_t) juce::jlimit (0, 11, assignSlot)].assignButton.setToggleState (true,
                                                                                          juce::dontSendNotification);
        setFocusedLfo (assignSlot);
    }
    previewSlot = -1;

    // Pop-outs with an overlay of their own join the panel's three; a surface that borrows its
    // overlay is passed over.
    std::vector<VeskModOverlay*> overlays { &mainOverlay, &drawerOverlay, &patternOverlay };
    for (auto& surface : windowSurfaces)
        if (surface->ownsOverlay)
            overlays.push_back (surface->overlay);
    for (auto* overlay : overlays)
    {
        overlay->setAssignMode (assignSlot >= 0);
        overlay->repaint();
    }
    for (auto* overlay : overlays)
    {
        overlay->setAssignSlot (assignSlot);
        overlay->repaint();
    }
    layoutLfoDrawer();
}
