#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class VeskAudioProcessor;

namespace veskmm
{
/** The menu a modulation target is picked from for a MOD slot: every target
    the slot can drive, grouped by panel section and module, each item ticked
    and greyed when the slot already drives it. `ids` is cleared and then maps
    each item id (1, 2, 3 ... in reading order) to its target index. With
    `onlySlot` >= 0 only that other slot's parameters are offered. Shows
    nothing and changes nothing. */
juce::PopupMenu buildTargetTreeMenu (VeskAudioProcessor* processor, int slot, const juce::String& header,
                                     std::map<int, int>& ids, int onlySlot);
} // namespace veskmm
