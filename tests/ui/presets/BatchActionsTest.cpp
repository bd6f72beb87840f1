// The batch row of the preset browser on several selected presets, driven
// through the window: ADD TAG, SET TYPE, FAVORITE, DELETE, MOVE and COPY TO
// PACK with NEW PACK, CREATE VESKPACK, and the one summary message.
#include "support/ReadOnlyFolder.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseFonts.h"
#include "ui/presets/BatchRig.h"
#include "ui/presets/PresetLibraryLists.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;

const juce::String advice ("Check that the folder exists and is writable.");

VeskPresetMeta metaOf (const juce::File& f) { return VeskPresetMeta::fastReadFromFile (f); }
} // namespace

TEST (BatchActions, TheBatchRowShowsItsEightButtonsWhileSeveralPresetsAreSelected)
{
    BatchRig rig;
    auto& c = rig.content();
    rig.select ({ "Warm" });
    for (auto* b : c.batchButtons())
        EXPECT_FALSE (b->isVisible()) << "one preset shows its own row";

    rig.select ({ "Warm", "Other" });
    const struct
    {
        juce::TextButton& button;
        const char* caption;
        const char* tooltip;
    } rows[] = {
        { c.createPackButton, "CREATE VESKPACK FROM SELECTED...",
          "Bundle the selected presets (+ any findable wavetable/sample sources) into a new .veskpack file." },
        { c.moveToPackButton, "MOVE TO PACK...", "Move the selected presets into another pack." },
        { c.copyToPackButton, "COPY TO PACK...", "Copy the selected presets into another pack." },
        { c.addTagButton, "ADD TAG...", "Add one or more tags to every selected preset." },
        { c.setTypeButton, "SET TYPE...", "Set the TYPE of every selected preset." },
        { c.favoriteButton, "FAVORITE", "Mark every selected preset as a favorite." },
        { c.unfavoriteButton, "UNFAVORITE", "Unmark every selected preset as a favorite." },
        { c.deleteSelectedButton, "DELETE SELECTED...", "Move every selected preset to the system trash (confirms first)." },
    };
    std::vector<juce::Rectangle<int>> placed;
    for (const auto& r : rows)
    {
        EXPECT_TRUE (r.button.isShowing()) << r.caption;
        EXPECT_EQ (r.button.getButtonText(), r.caption);
        EXPECT_EQ (r.button.getTooltip(), r.tooltip) << r.caption;
        const auto bounds = r.button.getBounds();
        EXPECT_TRUE (c.actionRow.getLocalBounds().contains (bounds)) << r.caption;
        for (const auto& other : placed)
            EXPECT_FALSE (bounds.intersects (other)) << r.caption << " overlaps another button";
        placed.push_back (bounds);
        const auto font = r.button.getLookAndFeel().getTextButtonFont (r.button, r.button.getHeight());
        EXPECT_LE (veskTextWidth (font, r.caption), (float) bounds.getWidth()) << r.caption << " fits its button";
    }
    writeSnapshot (renderComponent (*rig.browser), "BatchActions", "batchRow");
}

TEST (BatchActions, AddTagMergesRepeatsInAnyCaseAndSkipsReadOnlyPacks)
{
    BatchRig rig;
    const auto lockedBefore = rig.locked.loadFileAsString();
    rig.select ({ "Warm", "Locked" });
    ASSERT_TRUE (rig.content().batchMode) << "two rows show the batch row";
    rig.press (rig.content().addTagButton);

    rig.expectPrompt ("ADD TAG", "Tag(s) to add to 2 selected preset(s), comma-separated:", { "tag" }, { "ADD", "CANCEL" });
    rig.answer ({ "warm, Dark ,warm" }, "ADD");

    EXPECT_EQ (metaOf (rig.warm).tags, names ({ "dark", "warm" })) << "the existing tag wins";
    EXPECT_TRUE (metaOf (rig.warm).modified.endsWith ("Z"));
    EXPECT_EQ (rig.locked.loadFileAsString(), lockedBefore);
    EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("BATCH RESULT"), juce::String ("Tagged 1, skipped 1 (read-only pack).")));

    // Nothing typed, blanks alone and CANCEL change nothing and say nothing.
    const auto warmBefore = rig.warm.loadFileAsString();
    rig.select ({ "Warm", "Other" });
    for (const auto& [typed, button] : { std::pair ("", "ADD"), std::pair (" , ", "ADD"), std::pair ("cold", "CANCEL") })
    {
        rig.press (rig.content().addTagButton);
        rig.answer ({ typed }, button);
        EXPECT_FALSE (rig.script.alertOpen()) << typed;
    }
    EXPECT_EQ (rig.warm.loadFileAsString(), warmBefore);
}

TEST (BatchActions, SetTypeStoresTheListedTypeAndAFailedWriteSaysSo)
{
    BatchRig rig;
    rig.select ({ "Warm", "Other" });
    rig.press (rig.content().setTypeButton);
    ASSERT_TRUE (rig.script.menuOpen());
    const auto& menu = rig.script.menus.back();
    ASSERT_EQ (menu.size(), 11u);
    EXPECT_EQ (menu[0].id, 1);
    EXPECT_EQ (menu[0].text, "(NONE)");
    for (int i = 0; i < kPresetTypes.size(); ++i)
    {
        EXPECT_EQ (menu[(size_t) i + 1].id, i + 2);
        EXPECT_EQ (menu[(size_t) i + 1].text, kPresetTypes[i].toUpperCase());
        EXPECT_TRUE (menu[(size_t) i + 1].enabled);
    }
    rig.choose (7); // PERCUSSIVE
    EXPECT_EQ (metaOf (rig.warm).type, "Percussive");
    EXPECT_EQ (metaOf (rig.other).type, "Percussive");
    EXPECT_FALSE (rig.script.alertOpen()) << "a clean run is silent";

    rig.select ({ "Warm", "Other" });
    rig.press (rig.content().setTypeButton);
    rig.choose (1); // (NONE)
    EXPECT_EQ (metaOf (rig.warm).type, "");

    const auto before = rig.warm.loadFileAsString();
    rig.select ({ "Warm", "Locked" });
    rig.press (rig.content().setTypeButton);
    {
        vesktest::ScopedReadOnlyFolder readOnly (rig.warm.getParentDirectory());
        rig.choose (2); // BASS
    }
    EXPECT_EQ (rig.warm.loadFileAsString(), before) << "a failed write leaves the file as it was";
    EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("BATCH FAILED"),
                                                  "Set type on 0, skipped 1 (read-only pack), 1 (could not be written).\n\n" + advice));
}

TEST (BatchActions, FavoriteAndUnfavoriteMarkEverySelectedPresetReadOnlyIncluded)
{
    BatchRig rig;
    rig.settings().setValue ("presetFavorites", "user/warm.xml");
    rig.select ({ "Warm", "Locked", "Other" });
    rig.press (rig.content().favoriteButton);
    EXPECT_EQ (VeskPresetLib::readFavorites (rig.settings()), names ({ "user/warm.xml", "Core/Presets/Locked.xml", "User/Other.xml" }))
        << "a key already listed in another case is not added again";
    EXPECT_EQ (rig.favoritesChanged, 1);

    rig.select ({ "Warm", "Other" });
    rig.press (rig.content().unfavoriteButton);
    EXPECT_EQ (VeskPresetLib::readFavorites (rig.settings()), names ({ "Core/Presets/Locked.xml" }));
    EXPECT_FALSE (rig.script.alertOpen());
}

TEST (BatchActions, DeleteConfirmsTrashesWritablePresetsAndDropsTheCurrentOne)
{
    BatchRig rig;
    rig.content().setCurrentFile (rig.warm);
    rig.select ({ "Warm", "Locked", "Other" });
    rig.press (rig.content().deleteSelectedButton);
    rig.expectPrompt ("DELETE PRESETS", "Delete 3 preset(s)?\n\nThey are moved to the system trash, not permanently deleted.", {},
                      { "DELETE", "CANCEL" });

    ASSERT_TRUE (rig.script.pressButton ("CANCEL"));
    drainMessages();
    EXPECT_TRUE (rig.warm.existsAsFile()) << "CANCEL deletes nothing";

    rig.press (rig.content().deleteSelectedButton);
    ASSERT_TRUE (rig.script.pressButton ("DELETE"));
    drainMessages();
    EXPECT_FALSE (rig.warm.existsAsFile());
    EXPECT_FALSE (rig.other.existsAsFile());
    EXPECT_TRUE (rig.locked.existsAsFile());
    EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("BATCH RESULT"), juce::String ("Deleted 2, skipped 1 (read-only pack).")));
    ASSERT_EQ (rig.moves.size(), 1u);
    EXPECT_EQ (rig.moves[0], std::make_pair (rig.warm, juce::File())) << "the editor drops its current preset";
    EXPECT_LT (rig.rowNamed ("Warm"), 0) << "the library follows";
}

TEST (BatchActions, MoveAndCopyToPackThroughThePackMenu)
{
    BatchRig rig;
    rig.content().setCurrentFile (rig.warm);
    rig.select ({ "Warm", "Other" });
    rig.press (rig.content().moveToPackButton);
    // Packs in the scan's order (Core, Keys, Unsorted, User); Core is read-only.
    std::vector<std::pair<int, juce::String>> items;
    for (const auto& item : rig.script.menus.back())
        items.push_back ({ item.id, item.text });
    EXPECT_EQ (items, (std::vector<std::pair<int, juce::String>> { { 1, "KEYS" }, { 2, "UNSORTED" }, { 3, "USER" }, { 4, "NEW PACK..." } }));

    rig.choose (3); // USER: where they are
    EXPECT_TRUE (rig.warm.existsAsFile());
    EXPECT_FALSE (rig.script.alertOpen()) << "moving into their own pack changes and shows nothing";
    EXPECT_EQ (rig.selectedNames(), names ({ "Other.xml", "Warm.xml" }));

    rig.select ({ "Warm", "Locked" });
    rig.press (rig.content().copyToPackButton);
    rig.choose (1); // KEYS
    const auto keys = VeskPaths::presetsDir().getChildFile ("Keys");
    EXPECT_EQ (keys.getChildFile ("Warm.xml").loadFileAsString(), rig.warm.loadFileAsString());
    EXPECT_TRUE (keys.getChildFile ("Locked.xml").existsAsFile()) << "copying out of a read-only pack is allowed";
    EXPECT_TRUE (rig.warm.existsAsFile()) << "a copy keeps the original";
    EXPECT_FALSE (rig.script.alertOpen());
    for (const auto& e : rig.content().selectedPresetEntries())
        EXPECT_EQ (e.file.getParentDirectory(), keys) << "the copies end up selected";

    rig.selectFiles ({ rig.warm, rig.locked });
    rig.press (rig.content().moveToPackButton);
    rig.choose (1);
    EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("BATCH RESULT"), juce::String ("Moved 0, skipped 1 (read-only pack), 1 (name exists).")));
    EXPECT_TRUE (rig.warm.existsAsFile()) << "a name taken at the destination leaves both files";
    EXPECT_TRUE (rig.locked.existsAsFile());

    rig.selectFiles ({ rig.warm, rig.other });
    rig.press (rig.content().moveToPackButton);
    rig.choose (2); // UNSORTED: the loose files of the presets folder
    const auto movedWarm = VeskPaths::presetsDir().getChildFile ("Warm.xml");
    EXPECT_TRUE (movedWarm.existsAsFile());
    EXPECT_FALSE (rig.warm.existsAsFile());
    EXPECT_EQ (rig.selectedNames(), names ({ "Other.xml", "Warm.xml" }));
    ASSERT_EQ (rig.moves.size(), 1u);
    EXPECT_EQ (rig.moves[0], std::make_pair (rig.warm, movedWarm)) << "the editor follows its current preset";
}

TEST (BatchActions, NewPackRefusesUnsortedAndMakesTheFolder)
{
    BatchRig rig;
    rig.select ({ "Warm", "Other" });
    for (const auto& typed : { "unsorted", "   " , " Fresh Sounds " })
    {
        rig.press (rig.content().moveToPackButton);
        rig.choose (4); // NEW PACK...
        rig.expectPrompt ("NEW PACK", "Pack folder name:", { "packname" }, { "CREATE", "CANCEL" });
        rig.answer ({ typed }, "CREATE");
        if (juce::String (typed) == "unsorted")
            EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("NEW PACK"), juce::String ("\"unsorted\" is a reserved name.")));
        else
            EXPECT_FALSE (rig.script.alertOpen()) << typed;
    }
    const auto fresh = VeskPaths::presetsDir().getChildFile ("Fresh Sounds");
    EXPECT_TRUE (fresh.getChildFile ("Warm.xml").existsAsFile());
    EXPECT_TRUE (fresh.getChildFile ("Other.xml").existsAsFile());
    EXPECT_FALSE (VeskPaths::presetsDir().getChildFile ("unsorted").exists());
    EXPECT_EQ (rig.selectedNames(), names ({ "Other.xml", "Warm.xml" }));
}

TEST (BatchActions, CreateVeskpackAsksNameAndAuthorThenWritesTheArchive)
{
    BatchRig rig;
    rig.settings().setValue ("presetAuthor", "Ann");
    rig.select ({ "Warm", "Other" });
    rig.press (rig.content().createPackButton);
    rig.expectPrompt ("CREATE VESKPACK", "Pack name and author for 2 selected preset(s):", { "packname", "author" }, { "NEXT", "CANCEL" });
    EXPECT_EQ (rig.script.alerts.back().textFieldTexts, names ({ "", "Ann" }));
    rig.answer ({ " Night Drive ", " Bo " }, "NEXT");

    EXPECT_EQ (rig.settings().getText ("presetAuthor"), "Bo");
    ASSERT_TRUE (rig.script.chooserOpen());
    EXPECT_EQ (rig.script.choosers.back().title, "Create VeskPack");
    EXPECT_EQ (rig.script.choosers.back().initial.getFileName(), "Night Drive.veskpack");
    const auto archive = rig.home.folder().getChildFile ("out/night");
    archive.getParentDirectory().createDirectory();
    ASSERT_TRUE (rig.script.chooseFile (archive));
    drainMessages();
    EXPECT_EQ (rig.takeMessage().first, "PACK CREATED");
    juce::ZipFile zip (archive.withFileExtension ("veskpack"));
    EXPECT_NE (zip.getEntry ("Presets/Warm.xml"), nullptr);
    EXPECT_NE (zip.getEntry ("Presets/Other.xml"), nullptr);
}
