#pragma once

#include "ui/modulation/AssignToModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vesksyncmenu
{
/** Appends the sync-multiplier readout items of a division menu, item j with
    the id firstId + j; each change of group opens with a separator and, for a
    named group, its heading. */
void addReadoutItems (juce::PopupMenu& menu, const std::vector<veskassign::ExtraItem>& items, int firstId);
} // namespace vesksyncmenu
