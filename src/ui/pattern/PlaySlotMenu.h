#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

/** The menu of a PLAY slot chip, shared by the PLAY panel and the PLAY
    PATTERN window, and the commands its picks run. */
namespace veskplayslots
{
enum MenuItem : int
{
    capture = 1,
    rename,
    copy,
    paste,
    clear,
    switchQuantized,
    switchImmediate,
    assignTo // only in the PLAY panel's menu, below the others
};

/** CAPTURE CURRENT, RENAME, COPY, PASTE, CLEAR and the two SWITCH items,
    enabled and ticked for slot `slot`. */
juce::PopupMenu slotMenu (VeskAudioProcessor& processor, int slot);

/** Runs a pick other than RENAME on slot `slot`: CAPTURE, PASTE and CLEAR as
    named undo steps, COPY into the slot clipboard, the SWITCH mode. True when
    the slot's content changed. */
bool runSlotCommand (VeskAudioProcessor& processor, int slot, int item);
} // namespace veskplayslots
