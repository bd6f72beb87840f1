/*
 * Places one dot per active LFO slot in the MODULATION header, followed by an add dot, and moves
 * the focus between slots. Slot numbers run from 0 to 11 and index the mod engine's slots, the dot
 * rectangles and the colours alike. A focus change is pushed to the overlays so that they agree on
 * slot and colour.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"

void VeskEditorContent::layoutLfoDotRow()
{
    const auto header = sectionHeaderRect[Modulation];
    // Clearing first leaves inactive slots, and the add dot when all twelve slots are in use, with
    // empty rectangles.
    modDotRect = {};
    addDotRect = {};
    if (header.isEmpty())
        return;

    const int y = header.getY() + header.getHeight() / 2 - 4;
    int x = header.getX() + veskHeaderCaptionWidth ("MODULATION") + 74;
    int active = 0;
    const auto& slots = processor.getModEngine().slots;
    for (size_t k = 0; k < modDotRect.size(); ++k)
    {
        if (! slots[k].active)
            continue;
        modDotRect[k] = { x, y, 8, 8 };
        x += 24;
        ++active;
    }
    if (active < 12)
        addDotRect = { x, y, 8, 8 };
}

void VeskEditorContent::setFocusedLfo (int slot)
{
    focusedSlot = juce::jlimit (0, 11, slot);
    previewSlot = -1;
    const auto colour = slotColour[(size_t) focusedSlot];
    for (auto* overlay : { &mainOverlay, &drawerOverlay, &patternOverlay })
        overlay->setFocusedSlot (focusedSlot, colour);
    for (auto& surface : windowSurfaces)
        if (surface->ownsOverlay)
            surface->overlay->setFocusedSlot (focusedSlot, colour);
    refreshPatternModOutlines();
}

int VeskEditorContent::nearestActiveLfo (int slot) const
{
    const auto& slots = processor.getModEngine().slots;
    const auto active = [&slots] (int k) { return k >= 0 && k <= 11 && (bool) slots[(size_t) k].active; };
    for (int d = 1; d <= 11; ++d)
    {
        // The lower side is tried first, so from slot 5 with 3 and 7 active the result is 3. The
        // slot itself is not tested, and 0 comes back even when no other slot is active.
        if (active (slot - d))
            return slot - d;
        if (active (slot + d))
            return slot + d;
    }
    return 0;
}
