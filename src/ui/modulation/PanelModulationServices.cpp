#include "ui/editor/VeskEditorContent.h"

// The panel's entry points into the modulation pop-outs and the matrix window.

void VeskEditorContent::openXyPopout()
{
    openSlotKindPopout (VeskPanelPopouts::ensure (popouts.xyPopout, "xyPopout"));
}
void VeskEditorContent::reconcileXyRouting (int, int) {}
void VeskEditorContent::removeLfo (int slot)
{
    if (slot < 0 || slot > 11)
        return;
    processor.setPendingUndoName ("Remove MOD " + juce::String (slot + 1), true);
    processor.clearModSlotContents (slot, &processor.getUndoManager());
    slotActiveSeen[(size_t) slot] = processor.getModEngine().slots[(size_t) slot].active;
    if (focusedSlot == slot || previewSlot == slot)
        setFocusedLfo (nearestActiveLfo (slot));
    layoutLfoDotRow();
    layoutLfoDrawer();
    setSize (getWidth(), totalHeight());
    repaint (sectionHeaderRect[Modulation]);
}
