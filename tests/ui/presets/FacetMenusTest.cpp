// The menus of the facet rail in the open browser window: a GENRE row's
// HIDE, REMOVE FROM LIST and ADD TO MY GENRES, and the GENRE title's ADD,
// SHOW HIDDEN and RESET TO DEFAULTS, each stored in the per-user lists.
#include "support/ui/PeerDriver.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PresetLibraryFixture.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;
// 30 characters, 6 over the limit of 24 that the user's own list accepts. A preset may still carry
// it, which gives the rail a row that cannot be added.
const juce::String longGenre ("A genre name thirty chars long");

// One preset for each kind of GENRE row: House is built in, Lofi is in the user's list, and the
// long name is known only because a preset carries it. The row's kind decides which items its menu
// offers.
struct MenuRig : BrowserRig
{
    MenuRig()
    {
        const auto root = VeskPaths::presetsDir();
        writeLibraryPreset (root, "User/Hs.xml", [] (auto& m) { m.genres = { "House" }; });
        writeLibraryPreset (root, "User/Lf.xml", [] (auto& m) { m.genres = { "Lofi" }; });
        writeLibraryPreset (root, "User/Ln.xml", [] (auto& m) { m.genres = { longGenre }; });
        // Stored before the window opens, so that Lofi is already the user's own value when the
        // rail is first filled.
        settings().setValue ("presetGenresCustom", "Lofi");
        open();
        browser->setBounds (100, 100, 1000, 700);
    }

    // Throws when the group is absent, since a reference has no way to say "none".
    const VeskPresetBrowserContent::FacetGroupUi& genre()
    {
        for (const auto& g : content().facetGroups)
            if (g.key == "GENRE")
                return g;
        throw std::runtime_error ("no GENRE group");
    }

    // Returns null when the value has no row, which is how the tests see that a value is hidden.
    // Ask again after every menu choice instead of keeping the pointer, as the rows change with
    // the lists.
    const VeskPresetBrowserContent::FacetRow* genreRow (const juce::String& value)
    {
        for (const auto& r : genre().rows)
            if (r.value == value)
                return &r;
        return nullptr;
    }

    /** Scrolls the rail to the GENRE group and right-clicks its title line or one of its rows. */
    void rightClickGenre (const juce::String& rowValue = {})
    {
        // Scrolling comes first because the click position is worked out from where the rail then
        // lies in the window; a point taken earlier would miss.
        content().facetViewport.setViewPosition (0, genre().headerY - 4);
        const auto& rail = content().facetRail;
        // An empty value means the title line. Any other value must have a row at this moment, as
        // the pointer is used unchecked.
        const auto at = rowValue.isEmpty() ? inWindow (rail, { 40, genre().headerY + 7 })
                                           : centreInWindow (*genreRow (rowValue)->toggle);
        PeerDriver (*browser).rightClick (at);
    }

    // Reads the menu opened last, so one must have been opened. Items of a submenu carry their
    // parent's text, as in "SHOW HIDDEN/HOUSE", and disabled ones end in " (off)". Separators are
    // skipped, so positions here can differ from those in the script's own list.
    names menuTexts()
    {
        names texts;
        for (const auto& item : script.menus.back())
            if (! item.separator)
                texts.add (item.path + (item.enabled ? "" : " (off)"));
        return texts;
    }

    juce::String text (const char* key) { return settings().getText (key); }
};
} // namespace

TEST (FacetMenus, RowMenusHideRemoveAndAddValuesOfTheUsersList)
{
    MenuRig rig;
    auto& c = rig.content();
    ASSERT_NE (rig.genreRow (longGenre), nullptr);
    EXPECT_EQ (rig.genreRow (longGenre)->kind, VeskPresetBrowserContent::FacetRow::LIBRARY_ONLY);

    // HIDE a selected built-in: it leaves the list and the selection.
    c.facetRowClicked ("GENRE", "House", {});
    ASSERT_EQ (c.filteredPresets.size(), 1u);
    rig.rightClickGenre ("House");
    EXPECT_EQ (rig.menuTexts(), names ({ "HIDE" }));
    // Ids count per menu: 1 is HIDE on a row but ADD GENRE on the title, and 3 is REMOVE FROM LIST
    // on a row but RESET on the title.
    ASSERT_TRUE (rig.script.chooseId (1));
    drainMessages();
    EXPECT_EQ (rig.text ("presetGenresHidden"), "House");
    EXPECT_EQ (rig.genreRow ("House"), nullptr) << "hidden, though a preset carries it";
    EXPECT_TRUE (c.selectedFacets["GENRE"].isEmpty());
    EXPECT_EQ (rig.text ("presetBrowserFacets"), "");
    // With the House choice dropped the filter is empty, so all three presets are back, the one
    // tagged House included.
    EXPECT_EQ (c.filteredPresets.size(), 3u);

    // REMOVE FROM LIST keeps a selected value selected; presets still carry it.
    c.facetRowClicked ("GENRE", "Lofi", {});
    rig.rightClickGenre ("Lofi");
    EXPECT_EQ (rig.menuTexts(), names ({ "RENAME...", "REMOVE FROM LIST" }));
    ASSERT_TRUE (rig.script.chooseId (3));
    drainMessages();
    EXPECT_EQ (rig.text ("presetGenresCustom"), "");
    EXPECT_EQ (c.selectedFacets["GENRE"], names ({ "Lofi" }));
    // The row outlives its list entry because Lf.xml still has the genre; only its kind falls from
    // CUSTOM to LIBRARY_ONLY.
    ASSERT_NE (rig.genreRow ("Lofi"), nullptr);
    EXPECT_EQ (rig.genreRow ("Lofi")->kind, VeskPresetBrowserContent::FacetRow::LIBRARY_ONLY);
    EXPECT_TRUE (rig.genreRow ("Lofi")->toggle->getToggleState());

    // ADD TO MY GENRES: a value too long cannot join; an ordinary one does.
    rig.rightClickGenre (longGenre);
    EXPECT_EQ (rig.menuTexts(), names ({ "ADD TO MY GENRES" }));
    ASSERT_TRUE (rig.script.chooseId (4));
    drainMessages();
    ASSERT_FALSE (rig.script.alerts.empty());
    EXPECT_EQ (rig.script.alerts.back().title, "CANNOT ADD");
    EXPECT_EQ (rig.script.alerts.back().message, "Names can be at most 24 characters.");
    // Closes the refusal, so that the next right-click is not made under an open message.
    rig.script.pressButton (0);
    drainMessages();
    EXPECT_EQ (rig.text ("presetGenresCustom"), "");
    rig.rightClickGenre ("Lofi");
    ASSERT_TRUE (rig.script.chooseId (4));
    drainMessages();
    EXPECT_EQ (rig.text ("presetGenresCustom"), "Lofi");
    EXPECT_EQ (rig.genreRow ("Lofi")->kind, VeskPresetBrowserContent::FacetRow::CUSTOM);
}

TEST (FacetMenus, TitleMenuAddsShowsHiddenAndResetsAfterAsking)
{
    MenuRig rig;
    // Empties the list the rig filled, so that there is nothing to reset and nothing hidden, and
    // both items must be off.
    rig.settings().setValue ("presetGenresCustom", "");
    rig.content().refilter();

    rig.rightClickGenre();
    EXPECT_EQ (rig.menuTexts(), names ({ "ADD GENRE...", "SHOW HIDDEN (NONE) (off)", "RESET TO DEFAULTS... (off)" }));
    rig.script.dismissMenu();
    drainMessages();

    // Stored out of order and with a name that is no built-in. The menu sorts the names and leaves
    // Nonsense out, so HOUSE gets id 100 and TECHNO 101.
    rig.settings().setValue ("presetGenresHidden", "Techno;House;Nonsense");
    // A second facet's list, there to show at the end that resetting GENRE leaves it alone.
    rig.settings().setValue ("presetCharacterHidden", "Dark");
    rig.rightClickGenre();
    EXPECT_EQ (rig.menuTexts(), names ({ "ADD GENRE...", "SHOW HIDDEN", "SHOW HIDDEN/HOUSE", "SHOW HIDDEN/TECHNO", "RESET TO DEFAULTS..." }));
    EXPECT_EQ (rig.script.menus.back()[2].id, 100);
    EXPECT_EQ (rig.script.menus.back()[3].id, 101);
    ASSERT_TRUE (rig.script.chooseId (101));
    drainMessages();
    // Bringing Techno back rewrites the whole list, and the unknown Nonsense goes with it.
    EXPECT_EQ (rig.text ("presetGenresHidden"), "House");
    EXPECT_NE (rig.genreRow ("Techno"), nullptr);

    // ADD checks the name: a comma is refused and asked again with the text kept;
    // a hidden built-in's name brings it back.
    rig.rightClickGenre();
    ASSERT_TRUE (rig.script.chooseId (1));
    drainMessages();
    ASSERT_TRUE (rig.script.alertOpen());
    EXPECT_EQ (rig.script.alerts.back().title, "ADD GENRE");
    EXPECT_EQ (rig.script.alerts.back().message, "Name for the new GENRE value:");
    rig.script.promptTexts = { "Lo,fi" };
    rig.script.pressButton ("OK");
    drainMessages();
    EXPECT_EQ (rig.script.alerts.back().title, "INVALID NAME");
    EXPECT_EQ (rig.script.alerts.back().message, "Names cannot contain a semicolon or a comma.");
    // Closing the refusal is what opens the ADD prompt again, so the drain must run before the
    // prompt is read.
    rig.script.pressButton (0);
    drainMessages();
    EXPECT_EQ (rig.script.alerts.back().title, "ADD GENRE");
    EXPECT_EQ (rig.script.alerts.back().textFieldTexts, names ({ "Lo,fi" }));
    // The spaces and the small h must not matter: the name is matched to the hidden House, which
    // is shown again and not stored as a custom value too.
    rig.script.promptTexts = { " house " };
    rig.script.pressButton ("OK");
    drainMessages();
    EXPECT_EQ (rig.text ("presetGenresHidden"), "");
    EXPECT_EQ (rig.text ("presetGenresCustom"), "");

    // RESET asks first; CANCEL keeps the lists, RESET empties this facet's only.
    rig.settings().setValue ("presetGenresCustom", "Grime");
    rig.rightClickGenre();
    ASSERT_TRUE (rig.script.chooseId (3));
    drainMessages();
    EXPECT_EQ (rig.script.alerts.back().title, "RESET GENRE LIST");
    EXPECT_EQ (rig.script.alerts.back().buttons, names ({ "RESET", "CANCEL" }));
    rig.script.pressButton ("CANCEL");
    drainMessages();
    EXPECT_EQ (rig.text ("presetGenresCustom"), "Grime");
    // CANCEL ended the first request, so the menu has to be opened anew to ask again.
    rig.rightClickGenre();
    rig.script.chooseId (3);
    drainMessages();
    rig.script.pressButton ("RESET");
    drainMessages();
    EXPECT_EQ (rig.text ("presetGenresCustom"), "");
    EXPECT_EQ (rig.text ("presetCharacterHidden"), "Dark");
}
