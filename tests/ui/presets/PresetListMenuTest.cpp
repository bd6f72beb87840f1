// The PRESETS list's context menu, opened by a right click in the window:
// its items, ids and enabling, the pack and TYPE submenus, and what a choice
// starts.
#include "ui/presets/BatchRig.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;

// One menu row reduced to what the tests compare. The path includes the submenu title, as in "MOVE
// TO PACK/KEYS", so equal texts in two submenus stay distinct.
struct Item
{
    juce::String path;
    int id;
    bool enabled;
    bool operator== (const Item& o) const { return path == o.path && id == o.id && enabled == o.enabled; }
};

// Lets a failed comparison print rows readably; it sits in Item's own namespace so that
// argument-dependent lookup finds it.
std::ostream& operator<< (std::ostream& os, const Item& i)
{
    return os << i.path << " #" << i.id << (i.enabled ? "" : " (disabled)");
}

/** The menu's items, separators and submenu titles left out. */
std::vector<Item> itemsOf (const std::vector<DialogScript::MenuItem>& menu)
{
    std::vector<Item> items;
    for (const auto& m : menu)
        if (! m.separator && m.id != 0)
            items.push_back ({ m.path, m.id, m.enabled });
    return items;
}

/** The whole menu with every item enabled or disabled and RENAME... as given. */
std::vector<Item> fullMenu (bool enabled, bool rename)
{
    // RENAME... has a flag of its own because it needs exactly one selected preset, while the
    // other items need at least one.
    std::vector<Item> items { { "RENAME...", 6, rename }, { "CREATE VESKPACK FROM SELECTED...", 1, enabled } };
    // Pack ids are the base plus the pack's place from 1, and NEW PACK... is the base plus 90.
    // KEYS is thus 101 for a move and 201 for a copy, and a new pack is 190 or 290.
    for (const auto& [title, base] : { std::pair ("MOVE TO PACK", 100), std::pair ("COPY TO PACK", 200) })
    {
        const juce::String t (title);
        items.push_back ({ t + "/KEYS", base + 1, enabled });
        items.push_back ({ t + "/UNSORTED", base + 2, enabled });
        items.push_back ({ t + "/USER", base + 3, enabled });
        items.push_back ({ t + "/NEW PACK...", base + 90, enabled });
    }
    items.push_back ({ "ADD TAG...", 2, enabled });
    items.push_back ({ "SET TYPE/(NONE)", 300, enabled });
    // Ids follow the index in kPresetTypes, so the first type is 301, next to 300 for (NONE).
    // Inserting a type shifts the ids after it.
    for (int i = 0; i < kPresetTypes.size(); ++i)
        items.push_back ({ "SET TYPE/" + kPresetTypes[i].toUpperCase(), 301 + i, enabled });
    items.push_back ({ "FAVORITE", 3, enabled });
    items.push_back ({ "UNFAVORITE", 4, enabled });
    items.push_back ({ "DELETE SELECTED...", 5, enabled });
    return items;
}
} // namespace

TEST (PresetListMenu, ItemsAndEnablingFollowTheSelection)
{
    BatchRig rig;
    auto& table = rig.content().presetTable;
    const struct
    {
        const char* what;
        names rows;
        bool enabled, rename;
    } cases[] = {
        { "one writable preset", { "Warm" }, true, true },
        { "two presets", { "Warm", "Other" }, true, false },
        { "one preset of a read-only pack", { "Locked" }, true, false },
        { "nothing, below the rows", {}, false, false },
    };
    for (const auto& c : cases)
    {
        if (c.rows.isEmpty())
        {
            // A plain click on the empty area clears what the previous case selected; the right
            // click that follows must then open the menu without selecting anything.
            rig.peer.click (rig.inWindow (table, { 200, table.getHeight() - 20 }));
            rig.peer.rightClick (rig.inWindow (table, { 200, table.getHeight() - 20 }));
            drainMessages();
        }
        else
        {
            rig.select (c.rows);
            // Clicks a row that is already selected, the last one listed, so a selection of two
            // has to survive the right click.
            rig.rightClickRow (c.rows[c.rows.size() - 1]);
        }
        ASSERT_TRUE (rig.script.menuOpen()) << c.what;
        EXPECT_EQ (itemsOf (rig.script.menus.back()), fullMenu (c.enabled, c.rename)) << c.what << ": Core is read-only and absent";
        EXPECT_EQ (rig.content().selectedPresetEntries().size(), (size_t) c.rows.size()) << c.what << ": a right click keeps the selection";
        // Closes the menu and lets pending messages run, so the next case starts with no menu
        // open.
        rig.script.dismissMenu();
        drainMessages();
    }

    // The SECTIONS view has no list menu.
    rig.press (rig.content().sectionsViewButton);
    // Called directly, without a click, so the view itself has to refuse the menu.
    rig.content().showListContextMenu();
    EXPECT_FALSE (rig.script.menuOpen());
}

TEST (PresetListMenu, ChoicesStartTheirBatchActionsOnTheSelectionOfTheMoment)
{
    BatchRig rig;
    rig.select ({ "Warm", "Other" });
    rig.rightClickRow ("Other");
    ASSERT_TRUE (rig.script.choosePath ("SET TYPE/BASS"));
    drainMessages();
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (rig.warm).type, "Bass") << "stored as listed, not in capitals";
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (rig.other).type, "Bass");

    rig.select ({ "Warm", "Other" });
    rig.rightClickRow ("Warm");
    rig.choose (300); // (NONE)
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (rig.warm).type, "");

    rig.select ({ "Warm", "Other" });
    rig.rightClickRow ("Warm");
    // Id 101 is the first pack, Keys. A move must leave the file in the new folder and no longer
    // at the old path.
    rig.choose (101); // MOVE TO PACK/KEYS
    const auto keys = VeskPaths::presetsDir().getChildFile ("Keys");
    EXPECT_TRUE (keys.getChildFile ("Warm.xml").existsAsFile());
    EXPECT_FALSE (rig.warm.existsAsFile());

    rig.select ({ "Other" });
    rig.rightClickRow ("Other");
    rig.choose (290); // COPY TO PACK/NEW PACK...
    EXPECT_EQ (rig.script.alerts.back().title, "NEW PACK");
    rig.answer ({ "Spare" }, "CREATE");
    EXPECT_TRUE (VeskPaths::presetsDir().getChildFile ("Spare/Other.xml").existsAsFile());

    // The menu opened on a writable preset; the choice meets a read-only one.
    rig.select ({ "Pad" });
    rig.rightClickRow ("Pad");
    ASSERT_TRUE (rig.script.menuOpen());
    // Changes the selection while the menu is still open. Item 6 was offered for Pad but acts on
    // what is selected when it is chosen, so the refusal for Locked appears and no rename dialog.
    rig.peer.click (rig.rowInWindow ("Locked"));
    rig.choose (6);
    EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("RENAME"), juce::String ("Presets in a read-only pack can't be renamed.")));

    rig.select ({ "Pad" });
    rig.rightClickRow ("Pad");
    rig.choose (6);
    EXPECT_EQ (rig.script.alerts.back().title, "RENAME PRESET");
    // The dialog starts with the current name filled in.
    EXPECT_EQ (rig.script.alerts.back().textFieldTexts, names ({ "Pad" }));
}

TEST (PresetListMenu, EachPackSubmenuHoldsAtMostEightyNinePacks)
{
    BatchRig rig;
    // Padding to three digits makes alphabetical order match numeric order, which the places
    // counted below depend on.
    for (int i = 0; i < 95; ++i)
        VeskPaths::presetsDir().getChildFile ("P" + juce::String (i).paddedLeft ('0', 3)).createDirectory();
    // The rig was built before these folders existed, so the library has to be read again.
    rig.content().refreshLibrary();
    rig.select ({ "Warm" });
    rig.rightClickRow ("Warm");
    std::vector<int> moveIds;
    for (const auto& m : rig.script.menus.back())
        if (m.path.startsWith ("MOVE TO PACK/"))
            moveIds.push_back (m.id);
    // 89 packs and NEW PACK... make 90 items. A 90th pack would get 100 + 90 = 190, the id of NEW
    // PACK..., hence the limit.
    ASSERT_EQ (moveIds.size(), 90u);
    EXPECT_EQ (moveIds.front(), 101);
    EXPECT_EQ (moveIds[88], 189);
    EXPECT_EQ (moveIds.back(), 190);
    // Id 189 is place 89: Keys takes place 1 and P000 place 2, so place 89 is P087. The moved
    // preset stays selected, which lets its new folder be read from the selection.
    rig.choose (189);
    EXPECT_EQ (rig.content().selectedPresetEntries()[0].file.getParentDirectory().getFileName(), "P087")
        << "Keys, P000 to P087 fill the 89 places";
}
