/*
 * Adds items in order, remembering the current group, so a group's items must be adjacent or its
 * heading repeats.
 */
#include "ui/editor/SyncReadoutMenu.h"

namespace vesksyncmenu
{
void addReadoutItems (juce::PopupMenu& menu, const std::vector<veskassign::ExtraItem>& items, int firstId)
{
    // Starting empty means leading items without a group get no separator.
    juce::String section;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        if (item.group != section)
        {
            menu.addSeparator();
            if (item.group.isNotEmpty())
                menu.addSectionHeader (item.group);
            section = item.group;
        }
        menu.addItem (firstId + (int) i, item.text, item.enabled, item.ticked);
    }
}
} // namespace vesksyncmenu
