/*
 * Builds two pop-up menus and applies what is picked in them. The sync menu sets one of the two
 * division sliders, or hands over to the read-out and assign actions. The voice menu writes its
 * parameter either to the live state or into the stored slot being edited, as
 * playSlotBinder.editSlot decides.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/editor/PanelMenuAtMouse.h"
#include "ui/editor/SyncReadoutMenu.h"

// The PLAY panel's own menus: the sync division of the two sync numbers and THRU VOICE.

namespace
{
// Division items use their own value, 1 to 64, as id, so the other ids start above 64.
constexpr int firstReadoutId = 101, assignToId = 200;
constexpr int playSyncMultTarget = 526;
} // namespace

void VeskEditorContent::showPlaySyncDivMenu (bool numerator)
{
    juce::PopupMenu menu;
    for (int division : { 1, 2, 4, 8, 16, 32, 64 })
        menu.addItem (division, juce::String (division));
    vesksyncmenu::addReadoutItems (menu, playSyncReadoutMenuItems(), firstReadoutId);
    menu.addSeparator();
    menu.addItem (assignToId, "ASSIGN TO...");

    showPanelMenuAtMouse (*this, menu, [this, numerator] (int result) {
        if (result == 0)
            return;
        // Tested before the read-out range, because 200 is also at or above firstReadoutId.
        if (result == assignToId)
        {
            mainOverlay.showAssignToMenu (playSyncMultTarget);
            return;
        }
        if (result >= firstReadoutId)
        {
            playSyncReadoutMenuPick (result - firstReadoutId);
            return;
        }
        // The slider's own attachment writes the parameter inside this step.
        processor.getUndoManager().beginNewTransaction ("PLAY sync division");
        (numerator ? playSyncNumerator : playSyncDenominator).setValue ((double) result, juce::sendNotificationSync);
    });
}

void VeskEditorContent::showThruVoiceMenu()
{
    const bool separate = playSlotBinder.valueOf ("play_thruvoice") > 0.5f;
    juce::PopupMenu menu;
    menu.addSectionHeader ("THRU VOICE");
    menu.addItem (1, "SHARE NOTE (DEFAULT)", true, ! separate);
    menu.addItem (2, "SEPARATE VOICE", true, separate);
    showPanelMenuAtMouse (*this, menu, [this] (int id) { thruVoiceMenuPicked (id); }, &thruButton);
}

void VeskEditorContent::thruVoiceMenuPicked (int itemId)
{
    const bool separate = itemId == 2;
    // A dismissed menu or a pick of the current setting ends here, so neither adds an undo step.
    if (itemId <= 0 || separate == (playSlotBinder.valueOf ("play_thruvoice") > 0.5f))
        return;
    auto& undo = processor.getUndoManager();
    undo.beginNewTransaction ("PLAY THRU VOICE");
    // A negative slot means the live content is edited, which goes through the host parameter;
    // otherwise a copy of the slot's snapshot is changed and handed back with the undo manager.
    const int slot = playSlotBinder.editSlot;
    if (slot < 0)
    {
        if (auto* param = processor.getParameterState().getParameter ("play_thruvoice"))
        {
            param->beginChangeGesture();
            param->setValueNotifyingHost (separate ? 1.0f : 0.0f);
            param->endChangeGesture();
        }
    }
    else
    {
        auto snapshot = processor.getSlotSnapshot (slot);
        if (VeskAudioProcessor::setPlaySnapshotParamRaw (snapshot.params, "play_thruvoice", separate ? 1.0f : 0.0f))
            processor.editSlotSnapshot (slot, snapshot, &undo);
    }
    refreshThruText();
}
