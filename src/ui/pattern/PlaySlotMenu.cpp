/*
 * Builds the slot menu from the processor's current state and, in a separate call, runs the picked
 * item by its id. Picks that change a slot name the pending undo step first and then pass the undo
 * manager on with the change. Ids without a case of their own do nothing and return false.
 */
#include "ui/pattern/PlaySlotMenu.h"

#include "processor/PluginProcessor.h"

juce::PopupMenu veskplayslots::slotMenu (VeskAudioProcessor& processor, int slot)
{
    const bool used = processor.getPlaySlotBank().slots[(size_t) VeskPlay::SlotBank::clampSlot (slot)].used;
    const auto* sw = processor.getParameterState().getRawParameterValue ("play_switch");
    // A missing parameter counts as quantized, and so does a value of exactly 0.5.
    const bool immediate = sw != nullptr && sw->load() > 0.5f;
    juce::PopupMenu menu;
    menu.addItem (capture, "CAPTURE CURRENT");
    menu.addItem (rename, "RENAME", used);
    menu.addItem (copy, "COPY", used);
    menu.addItem (paste, "PASTE", processor.playClipboardFull);
    menu.addItem (clear, "CLEAR", used);
    menu.addSeparator();
    menu.addItem (switchQuantized, "SWITCH: QUANTIZED", true, ! immediate);
    menu.addItem (switchImmediate, "SWITCH: IMMEDIATE", true, immediate);
    return menu;
}

bool veskplayslots::runSlotCommand (VeskAudioProcessor& processor, int slot, int item)
{
    auto& undo = processor.getUndoManager();
    const auto number = juce::String (slot + 1);
    switch (item)
    {
        case capture:
            processor.setPendingUndoName ("Capture PLAY slot " + number, true);
            processor.playSlotCapture (slot, &undo);
            return true;
        case copy:
            // The clipboard lives in the processor, and setting its full flag enables PASTE the
            // next time the menu is built. No slot changes, hence the false.
            processor.playClipboard = processor.getPlaySlotBank().slots[(size_t) VeskPlay::SlotBank::clampSlot (slot)].snapshot;
            processor.playClipboardFull = true;
            return false;
        case paste:
            processor.setPendingUndoName ("Paste PLAY slot " + number, true);
            processor.playSlotPasteFromClipboard (slot, &undo);
            return true;
        case clear:
            processor.setPendingUndoName ("Clear PLAY slot " + number, true);
            processor.playSlotClear (slot, &undo);
            return true;
        case switchQuantized:
        case switchImmediate: processor.setPlaySlotSwitchImmediate (item == switchImmediate, &undo); return false;
        default: return false;
    }
}
