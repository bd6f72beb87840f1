// The facet rail over a library on disk: its groups and rows, the counts
// that ignore their own group's selection, the GENRE list with the user's
// values, hidden built-ins and library-only values, the row buttons, the
// section rail, and the places of captions and rows.
#include "state/PresetVocabulary.h"
#include "ui/presets/PresetLibraryFixture.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using Rows = std::vector<std::pair<juce::String, int>>;
using Kind = VeskPresetBrowserContent::FacetRow::Kind;

// Every helper searches content.facetGroups at the time of the call, so it reads the rail as the
// last rescan, filter pass or change of view left it. What group() and row() return points into
// that list: look rows up again after any such step rather than keep them across it.
struct RailLibrary : PresetLibraryFixture
{
    // Null is a normal answer here: a group such as AUTHOR or TAGS leaves the rail when it has no
    // rows.
    const VeskPresetBrowserContent::FacetGroupUi* group (const juce::String& key) const
    {
        for (const auto& g : content.facetGroups)
            if (g.key == key)
                return &g;
        return nullptr;
    }

    // Pairs of value and count in rail order, so comparing the result checks the sorting too. A
    // missing group and a group without rows both give an empty list.
    Rows rows (const juce::String& key) const
    {
        Rows r;
        if (const auto* g = group (key))
            for (const auto& row : g->rows)
                r.push_back ({ row.value, row.count });
        return r;
    }

    // The group must be in the rail; a value missing from it throws, which gtest reports as a
    // failure of the running test.
    const VeskPresetBrowserContent::FacetRow& row (const juce::String& key, const juce::String& value) const
    {
        for (const auto& r : group (key)->rows)
            if (r.value == value)
                return r;
        throw std::runtime_error ("no such row");
    }

    // The group keys from top to bottom, so a comparison also checks their order.
    juce::StringArray keys() const
    {
        juce::StringArray k;
        for (const auto& g : content.facetGroups)
            k.add (g.key);
        return k;
    }
};
} // namespace

TEST (FacetRail, CountsIgnoreTheirOwnGroupAndListsKeepTheUsersChoices)
{
    RailLibrary lib;
    // Acid and Deep spell their author in different letter case, and Keys writes its type as
    // "keys", so the counts below show where case is ignored. Grim has two genres and counts in
    // both rows; Loose lies outside any folder and lands in "Unsorted".
    lib.preset ("User/Acid.xml", [] (auto& m) { m.author = "Night Owl"; m.genres = { "Techno" }; m.type = "Bass"; m.tags = { "303" }; });
    lib.preset ("User/Deep.xml", [] (auto& m) { m.author = "night owl"; m.genres = { "House" }; m.type = "Bass"; m.character = { "Dark" }; });
    lib.preset ("User/Keys.xml", [] (auto& m) { m.author = "Ann"; m.genres = { "lofi" }; m.type = "keys"; });
    lib.preset ("User/Grim.xml", [] (auto& m) { m.genres = { "Grime", "Techno" }; m.type = "Pad"; });
    lib.preset ("User/Rocker.xml", [] (auto& m) { m.genres = { "Rock" }; });
    lib.preset ("Loose.xml", [] (auto& m) { m.tags = { "dub", "303" }; });
    lib.settings().setValue ("presetGenresCustom", "Grime");
    lib.settings().setValue ("presetGenresHidden", "Rock");
    lib.rescan();
    auto& c = lib.content;

    EXPECT_EQ (lib.keys(), juce::StringArray ({ "QUICK", "PACK", "AUTHOR", "TYPE", "GENRE", "CHARACTER", "TAGS" }));
    // QUICK keeps its rows at 0. Loose has nothing but tags and Rocker nothing but a genre, and
    // neither counts as UNTAGGED.
    EXPECT_EQ (lib.rows ("QUICK"), (Rows { { "FAVORITES", 0 }, { "RECENT", 0 }, { "UNTAGGED", 0 } }));
    EXPECT_EQ (lib.rows ("PACK"), (Rows { { "Unsorted", 1 }, { "User", 5 } }));
    EXPECT_EQ (lib.rows ("AUTHOR"), (Rows { { "Ann", 1 }, { "Night Owl", 2 } })) << "one row per author in any case, as first met";
    // The "keys" of a preset joins the fixed row "Keys" instead of adding an eleventh.
    EXPECT_EQ (lib.rows ("TYPE").size(), 10u);
    EXPECT_EQ (lib.row ("TYPE", "Keys").count, 1) << "values count in any case";

    // GENRE: the built-ins less the hidden Rock, the user's Grime, then what only presets carry.
    const auto genre = lib.rows ("GENRE");
    // 16 built-ins less Rock make 15 rows (0 to 14), then Grime at 15 and lofi at 16. Rocker still
    // carries Rock, yet a hidden built-in does not come back as a library-only row.
    ASSERT_EQ (genre.size(), 17u);
    EXPECT_EQ (genre[0], (std::pair<juce::String, int> ("Ambient", 0)));
    EXPECT_EQ (genre[15], (std::pair<juce::String, int> ("Grime", 1)));
    EXPECT_EQ (genre[16], (std::pair<juce::String, int> ("lofi", 1)));
    EXPECT_EQ (lib.row ("GENRE", "Techno").kind, Kind::BUILTIN);
    EXPECT_EQ (lib.row ("GENRE", "Grime").kind, Kind::CUSTOM);
    EXPECT_EQ (lib.row ("GENRE", "lofi").kind, Kind::LIBRARY_ONLY);
    EXPECT_EQ (lib.row ("TAGS", "303").count, 2);

    // The buttons show the value in capitals, dim at 0, italic when only the library has it.
    const auto& owl = *lib.row ("AUTHOR", "Night Owl").toggle;
    EXPECT_EQ (owl.text, "NIGHT OWL");
    EXPECT_EQ (owl.count, 2);
    EXPECT_EQ (owl.getParentComponent(), &c.facetRail);
    EXPECT_TRUE (lib.row ("TYPE", "Strings").toggle->zeroCount);
    EXPECT_TRUE (lib.row ("GENRE", "lofi").toggle->libraryOnly);
    EXPECT_FALSE (lib.row ("GENRE", "Grime").toggle->libraryOnly);

    // Selecting Techno leaves the GENRE counts, shrinks the others and drops rows at 0.
    c.selectedFacets = { { "GENRE", { "techno" } } };
    c.applyFiltersPreset();
    // Deep, the one House preset, is filtered out of the table but still counted here, because
    // GENRE counts leave the GENRE selection aside.
    EXPECT_EQ (lib.row ("GENRE", "House").count, 1);
    EXPECT_TRUE (lib.row ("GENRE", "Techno").toggle->getToggleState()) << "on in any case";
    EXPECT_FALSE (lib.row ("GENRE", "House").toggle->getToggleState());
    // Of the two Bass presets only Acid has Techno. The author row falls to 1 in the same way, as
    // Grim names no author.
    EXPECT_EQ (lib.row ("TYPE", "Bass").count, 1);
    EXPECT_EQ (lib.rows ("AUTHOR"), (Rows { { "Night Owl", 1 } }));
    EXPECT_EQ (lib.rows ("TAGS"), (Rows { { "303", 1 } }));
    EXPECT_EQ (lib.rows ("PACK"), (Rows { { "User", 2 } }));

    // No preset matches this text, so PACK, AUTHOR and TAGS lose all their rows. The four groups
    // left have fixed rows, which stay at a count of 0.
    c.searchText = "zzz";
    c.applyFiltersPreset();
    EXPECT_EQ (lib.keys(), juce::StringArray ({ "QUICK", "TYPE", "GENRE", "CHARACTER" })) << "groups without a row go";
}

TEST (FacetRail, EmptyLibrariesKeepTheFixedGroupsAndRowsStackEvery17Pixels)
{
    RailLibrary lib;
    lib.rescan();
    ASSERT_EQ (lib.keys(), juce::StringArray ({ "QUICK", "TYPE", "GENRE", "CHARACTER" }));
    EXPECT_EQ (lib.rows ("TYPE").size(), 10u);
    EXPECT_EQ (lib.rows ("GENRE").size(), 16u);
    EXPECT_EQ (lib.rows ("CHARACTER").size(), 16u);

    auto& c = lib.content;
    EXPECT_EQ (c.facetRail.getWidth(), 176) << "a rail not laid out yet is 176 wide";
    // A group takes 17 pixels for its title, 17 for each row and 8 of gap, which is rows * 17 +
    // 25. Under a top margin of 4 that gives 4 + 76 + 195 + 2 * 297 = 869.
    EXPECT_EQ (c.facetRail.getHeight(), 4 + (3 * 17 + 25) + (10 * 17 + 25) + 2 * (16 * 17 + 25));
    // The first title starts at 4, so the first row starts at 4 + 17 = 21. Two pixels stay free on
    // each side: 176 - 4 = 172.
    EXPECT_EQ (lib.row ("QUICK", "FAVORITES").toggle->getBounds(), juce::Rectangle<int> (2, 21, 172, 17));
    EXPECT_EQ (c.facetGroups[1].headerY, 4 + 3 * 17 + 25);
    ASSERT_EQ (c.facetRail.headers.size(), 4u);
    EXPECT_EQ (c.facetRail.headers[1].title, "TYPE");
    EXPECT_EQ (c.facetRail.headers[1].y, 80);
    // 3 less the 4 pixels at the sides would be -1; the row width stops at 0.
    c.layoutFacetContent (3);
    EXPECT_EQ (lib.row ("QUICK", "RECENT").toggle->getWidth(), 0);

    // Two groups of 3 and 0 rows.
    c.facetGroups.resize (2);
    c.facetGroups[1].rows.clear();
    c.layoutFacetContent (176);
    // 4 + 76 for QUICK + 25 for the emptied group: a group without rows still takes its title and
    // gap when it is in the list.
    EXPECT_EQ (c.facetRail.getHeight(), 105);

    // The section rail of an empty section library.
    c.switchView (VeskPresetBrowserContent::sectionsView);
    EXPECT_EQ (lib.keys(), juce::StringArray ({ "FAMILY", "QUICK" }));
    EXPECT_EQ (lib.rows ("FAMILY").size(), 7u);
    // QUICK comes last in the section rail and has no UNTAGGED row.
    EXPECT_EQ (lib.rows ("QUICK"), (Rows { { "FAVORITES", 0 }, { "RECENT", 0 } }));
    // PLAY has a count of 0 here, which would dim a row of the preset rail.
    EXPECT_FALSE (lib.row ("FAMILY", "PLAY").toggle->zeroCount) << "section rows are never dimmed";
}

TEST (FacetRail, SectionRailKeepsSpellingsApart)
{
    // The presets differ in the letter case of author and tag only where the rows must stay apart:
    // the preset rail would join "owl" and "Owl" in one row, the section rail lists both, capitals
    // first.
    RailLibrary lib;
    lib.preset ("Sections/Engines/A.xml", [] (auto& m) { m.author = "owl"; m.tags = { "wide" }; });
    lib.preset ("Sections/Effects/B.xml", [] (auto& m) { m.author = "Owl"; m.tags = { "Wide" }; });
    lib.preset ("Sections/Effects/C.xml", [] (auto& m) { m.tags = { "wide" }; });
    lib.rescanSections();
    lib.content.switchView (VeskPresetBrowserContent::sectionsView);

    EXPECT_EQ (lib.keys(), juce::StringArray ({ "FAMILY", "AUTHOR", "TAGS", "QUICK" }));
    EXPECT_EQ (lib.rows ("AUTHOR"), (Rows { { "Owl", 1 }, { "owl", 1 } }));
    // Both author buttons read OWL, so only the row's value tells them apart.
    EXPECT_EQ (lib.row ("AUTHOR", "owl").toggle->text, "OWL");
    EXPECT_EQ (lib.rows ("TAGS"), (Rows { { "Wide", 1 }, { "wide", 2 } }));
    EXPECT_EQ (lib.row ("FAMILY", "EFFECTS").count, 2);

    // Counting and filtering differ here: the row "owl" counts 1, but selecting it shows A by
    // "owl" and B by "Owl". C has no author and drops out, which takes EFFECTS from 2 to 1.
    lib.content.selectedFacets = { { "AUTHOR", { "owl" } } };
    lib.content.applyFiltersSection();
    EXPECT_EQ (lib.shownSections(), juce::StringArray ({ "A", "B" })) << "membership ignores case";
    EXPECT_EQ (lib.row ("FAMILY", "EFFECTS").count, 1);
}
