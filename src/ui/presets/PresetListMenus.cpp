// The menus that start the batch actions: the PRESETS list's context menu
// and the two menus of the batch row (the TYPE list and the pack list), and
// the batch row's buttons.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "state/PresetVocabulary.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/MenuAtMouse.h"

namespace
{
// The list menu's ids; the pack submenus and the TYPE submenu take ranges.
constexpr int createPackId = 1, addTagId = 2, favoriteId = 3, unfavoriteId = 4, deleteItemId = 5, renameItemId = 6;
// Each block of ids ends before the next begins. Moves use 101 to 189 for packs and 190 for NEW
// PACK..., copies use 201 to 289 and 290, and types start at 300 with (NONE). A new fixed id must
// stay below 101, or a block would claim it too.
constexpr int moveBase = 100, copyBase = 200, newPackOffset = 90, typeNoneId = 300;
/** A pack submenu addresses the packs base + 1 to base + 89. */
constexpr int maxPacksPerSubmenu = newPackOffset - 1;

/** One item per pack folder from `firstId` on ("UNSORTED" for the loose
    files), then NEW PACK... under `newPackId`. */
void addPackItems (juce::PopupMenu& menu, const juce::StringArray& folders, int firstId, int newPackId, bool enabled)
{
    // The id carries the position in `folders`, so whoever handles the choice must subtract the
    // same `firstId` and index the same list. An empty folder name is the loose files' entry.
    for (int i = 0; i < folders.size(); ++i)
        menu.addItem (firstId + i, folders[i].isEmpty() ? juce::String ("UNSORTED") : folders[i].toUpperCase(), enabled);
    menu.addItem (newPackId, "NEW PACK...", enabled);
}

/** (NONE) under `noneId`, then every preset type in capitals. */
void addTypeItems (juce::PopupMenu& menu, int noneId, bool enabled)
{
    // (NONE) takes `noneId` itself and type i takes `noneId` + 1 + i, which typeOfItem reverses:
    // with `noneId` 300, id 303 gives kPresetTypes[2].
    menu.addItem (noneId, "(NONE)", enabled);
    for (int i = 0; i < kPresetTypes.size(); ++i)
        menu.addItem (noneId + 1 + i, kPresetTypes[i].toUpperCase(), enabled);
}

/** The type an item names, as stored ("Bass"); empty for (NONE). */
juce::String typeOfItem (int id, int noneId) { return id == noneId ? juce::String() : kPresetTypes[id - noneId - 1]; }
} // namespace

// Builds the menu from the selection and the writable packs as they are now. Items that need a
// selection are shown disabled without one, and the chosen id goes to listContextMenuChosen with
// the folder list the ids were made from.
void VeskPresetBrowserContent::showListContextMenu()
{
    if (view != presetsView)
        return;
    const auto entries = selectedPresetEntries();
    const bool any = ! entries.empty();
    auto folders = writablePackFolders();
    // Without this cap the 90th folder would get base + 90, the id of NEW PACK.... A shorter list
    // is left whole, because removeRange clips to the end.
    folders.removeRange (maxPacksPerSubmenu, folders.size());

    juce::PopupMenu menu;
    // The size test comes first, so front() is never called on an empty selection.
    menu.addItem (renameItemId, "RENAME...", entries.size() == 1 && ! isReadOnlyEntry (entries.front()));
    menu.addSeparator();
    menu.addItem (createPackId, "CREATE VESKPACK FROM SELECTED...", any);
    menu.addSeparator();
    // One pass per base gives both submenus the same layout, which the matching loop in
    // listContextMenuChosen relies on.
    for (const int base : { moveBase, copyBase })
    {
        juce::PopupMenu packs;
        addPackItems (packs, folders, base + 1, base + newPackOffset, any);
        menu.addSubMenu (base == moveBase ? "MOVE TO PACK" : "COPY TO PACK", packs, any);
    }
    menu.addSeparator();
    menu.addItem (addTagId, "ADD TAG...", any);
    juce::PopupMenu types;
    addTypeItems (types, typeNoneId, any);
    menu.addSubMenu ("SET TYPE", types, any);
    menu.addSeparator();
    menu.addItem (favoriteId, "FAVORITE", any);
    menu.addItem (unfavoriteId, "UNFAVORITE", any);
    menu.addSeparator();
    menu.addItem (deleteItemId, "DELETE SELECTED...", any);

    // The browser may be gone by the time an item is chosen, so the callback holds a SafePointer.
    // `folders` is captured by value, already capped, to keep ids and positions in step.
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showMenu (menu, menuAtMouse (this), [safe, folders] (int id) {
        if (safe != nullptr)
            safe->listContextMenuChosen (id, folders);
    });
}

// Turns an id back into an action: fixed ids return from the switch, the others fall through to
// the range tests. An id in no range does nothing.
void VeskPresetBrowserContent::listContextMenuChosen (int id, const juce::StringArray& packFolders)
{
    switch (id)
    {
        case createPackId: batchCreatePackFromSelected(); return;
        case addTagId: batchAddTag(); return;
        case favoriteId: batchSetFavorite (true); return;
        case unfavoriteId: batchSetFavorite (false); return;
        case deleteItemId: batchDeleteSelected(); return;
        case renameItemId: renameSelectedPreset(); return;
        default: break;
    }
    // Id 203 fails both tests for base 100, as it is not below 190; for base 200 it gives position
    // 203 - 200 - 1 = 2, so the selection is copied to the third folder. The size test drops
    // positions past the end of the list.
    for (const int base : { moveBase, copyBase })
    {
        const bool move = base == moveBase;
        if (id == base + newPackOffset)
            promptNewPackThenMoveOrCopy (move);
        else if (id > base && id < base + newPackOffset && id - base - 1 < packFolders.size())
            batchMoveOrCopyToPack (packFolders[id - base - 1], move);
    }
    // The upper bound is inclusive because (NONE) takes an id of its own before the types.
    if (id >= typeNoneId && id <= typeNoneId + kPresetTypes.size())
        batchSetType (typeOfItem (id, typeNoneId));
}

// The same TYPE items as the context menu's submenu, numbered from 1 because they are alone in
// this menu; (NONE) is 1 and the first type 2.
void VeskPresetBrowserContent::showSetTypeMenu()
{
    juce::PopupMenu menu;
    addTypeItems (menu, 1, ! selectedPresetEntries().empty());
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showMenu (menu, menuAtMouse (this), [safe] (int id) {
        // typeOfItem doesn't check its id, so the range is tested here before it indexes
        // kPresetTypes.
        if (safe != nullptr && id >= 1 && id <= 1 + kPresetTypes.size())
            safe->batchSetType (typeOfItem (id, 1));
    });
}

// Serves both pack buttons; `move` travels through the callback to pick the action.
void VeskPresetBrowserContent::showMoveOrCopyMenu (bool move)
{
    // Captured now, so a rescan while the menu is open changes no item's meaning.
    const auto folders = writablePackFolders();
    juce::PopupMenu menu;
    // NEW PACK... takes the id after the last folder, so no cap on the list is needed: three
    // folders use 1 to 3 and NEW PACK... is 4. The callback derives that id again from its
    // captured list.
    addPackItems (menu, folders, 1, folders.size() + 1, ! selectedPresetEntries().empty());
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showMenu (menu, menuAtMouse (this), [safe, folders, move] (int id) {
        if (safe == nullptr)
            return;
        if (id == folders.size() + 1)
            safe->promptNewPackThenMoveOrCopy (move);
        else if (id >= 1 && id <= folders.size())
            safe->batchMoveOrCopyToPack (folders[id - 1], move);
    });
}

void VeskPresetBrowserContent::wireBatchButtons()
{
    // The button is held by reference, so the loop below sets up the real button. The table lives
    // only during this call, and onClick keeps its own copy of the function.
    struct Wiring
    {
        juce::TextButton& button;
        const char* tooltip;
        std::function<void()> click;
    };
    const Wiring wiring[] = {
        { createPackButton, "Bundle the selected presets (+ any findable wavetable/sample sources) into a new .veskpack file.",
          [this] { batchCreatePackFromSelected(); } },
        { moveToPackButton, "Move the selected presets into another pack.", [this] { showMoveOrCopyMenu (true); } },
        { copyToPackButton, "Copy the selected presets into another pack.", [this] { showMoveOrCopyMenu (false); } },
        { addTagButton, "Add one or more tags to every selected preset.", [this] { batchAddTag(); } },
        { setTypeButton, "Set the TYPE of every selected preset.", [this] { showSetTypeMenu(); } },
        { favoriteButton, "Mark every selected preset as a favorite.", [this] { batchSetFavorite (true); } },
        { unfavoriteButton, "Unmark every selected preset as a favorite.", [this] { batchSetFavorite (false); } },
        { deleteSelectedButton, "Move every selected preset to the system trash (confirms first).", [this] { batchDeleteSelected(); } },
    };
    for (const auto& w : wiring)
    {
        w.button.setTooltip (w.tooltip);
        w.button.onClick = w.click;
    }
}
