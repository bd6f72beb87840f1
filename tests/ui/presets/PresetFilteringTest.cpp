// The preset view's filter over a library on disk: the search, the facet
// groups (OR within a group, AND across groups), the quick facets read from
// the settings lists, the header count and the selection across refilters.
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/PresetSortKeys.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;

/** Twelve presets: names, authors, tags and facets chosen so each filter
    rule has a row that passes it and one that only nearly does. */
struct FilterLibrary : PresetLibraryFixture
{
    // The files are written first and scanned once at the end, so the content starts with all
    // twelve rows.
    FilterLibrary()
    {
        preset ("User/Deep BASS 2.xml", [] (auto& m) { m.genres = { "Techno" }; m.character = { "Dark" }; });
        preset ("User/Rumble.xml", [] (auto& m) { m.author = "Big Bass Co"; m.genres = { "House" }; m.character = { "Bright" }; });
        preset ("User/Slap.xml", [] (auto& m) { m.tags = { "slapbass" }; m.genres = { "Techno" }; });
        // Has "Bass" as a genre only, so it must stay out of a search for "bass".
        preset ("User/Low End.xml", [] (auto& m) { m.genres = { "Bass" }; m.character = { "Dark" }; m.type = "Lead"; });
        preset ("User/Pad 10.xml", [] (auto& m) { m.type = "Pad"; m.genres = { "Ambient" }; });
        preset ("User/Pad 2.xml", [] (auto& m) { m.type = "Pad"; m.genres = { "House" }; m.character = { "Dark" }; });
        // Its description ends in "pad" without a blank, which keeps it out of the search for "pad
        // ".
        preset ("User/PadA.xml", [] (auto& m) { m.type = "Pad"; m.description = "a pad"; });
        preset ("User/Renamed.xml", [] (auto& m) { m.name = "Velvet Keys"; m.type = "Keys"; });
        // Carries a description and a macro but none of the facets, the one preset here that
        // counts as untagged.
        preset ("User/Bare.xml", [] (auto& m) { m.description = "nothing tagged here"; m.macros = { "CUTOFF" }; });
        // Lies directly in the presets folder, so its pack label differs from the pack its
        // metadata names.
        preset ("Loose.xml", [] (auto& m) { m.pack = "Factory"; m.genres = { "Techno" }; m.character = { "Dark" }; });
        preset ("Film Pack/Chime.xml", [] (auto& m) { m.author = "Ann"; m.type = "Bell"; m.tags = { "film" }; });
        preset ("Film Pack/Swell.xml", [] (auto& m) { m.author = "ann"; m.type = "Pad"; m.genres = { "Techno" }; });
        rescan();
    }

    // Sets the text and refilters at once, without going through the search field. Selected facets
    // stay in force.
    void search (const juce::String& text)
    {
        content.searchText = text;
        content.applyFiltersPreset();
    }

    // Replaces the whole selection, so no group is left over from the case before.
    void facets (std::map<juce::String, juce::StringArray> selected)
    {
        content.selectedFacets = std::move (selected);
        content.applyFiltersPreset();
    }

    // Sorting ignores case and takes the table's own sort order out of the comparison.
    names shownSorted() const
    {
        auto s = shown();
        s.sort (true);
        return s;
    }
};
} // namespace

// Each query is matched as a piece of text anywhere in the searched fields, ignoring case, and the
// header count must follow the result.
TEST (PresetFiltering, SearchLooksInNameStoredNameAuthorDescriptionAndTagsOnly)
{
    FilterLibrary lib;
    ASSERT_EQ (lib.content.filteredPresets.size(), 12u);
    EXPECT_EQ (lib.content.countLabel.getText(), "12 / 12");

    struct Case
    {
        const char* query;
        names expected;
    };
    // "bass" finds Deep BASS 2 by name, Rumble through its author "Big Bass Co" and Slap inside
    // the tag "slapbass". "FILM" finds Chime by its tag but not Swell, which merely lies in the
    // folder Film Pack.
    const Case cases[] = {
        // name, author and tag, not the GENRE value Bass of "Low End"
        { "bass", { "Deep BASS 2", "Rumble", "Slap" } },
        { "BASS", { "Deep BASS 2", "Rumble", "Slap" } },
        // the trailing blank is part of the query
        { "pad ", { "Pad 10", "Pad 2" } },
        { "pad", { "Pad 10", "Pad 2", "PadA" } }, // "Swell" is of TYPE Pad, which is not searched
        // the stored name finds a file shown under another name
        { "velvet", { "Renamed" } },
        { "tagged here", { "Bare" } },
        { "FILM", { "Chime" } },
        { "Factory", {} }, // the metadata's pack is not searched
    };
    for (const auto& c : cases)
    {
        lib.search (c.query);
        // The case is const, so a copy is sorted, by the same rule as shownSorted().
        auto expected = c.expected;
        expected.sort (true);
        EXPECT_EQ (lib.shownSorted(), expected) << "query '" << c.query << "'";
        EXPECT_EQ (lib.content.countLabel.getText(), juce::String (expected.size()) + " / 12") << c.query;
    }
    lib.search ("");
    EXPECT_EQ (lib.content.filteredPresets.size(), 12u);
}

TEST (PresetFiltering, FacetGroupsOrTheirValuesAndAndEachOther)
{
    FilterLibrary lib;
    struct Case
    {
        const char* what;
        std::map<juce::String, juce::StringArray> selected;
        names expected;
    };
    // In the first case Techno or House passes Deep BASS 2, Rumble, Slap, Pad 2, Loose and Swell;
    // requiring Dark as well leaves Deep BASS 2, Loose and Pad 2. A group without values is
    // skipped, while an unknown key with a value rejects all rows.
    const Case cases[] = {
        { "genres OR-ed, character AND-ed",
          { { "GENRE", { "Techno", "House" } }, { "CHARACTER", { "Dark" } } },
          { "Deep BASS 2", "Loose", "Pad 2" } },
        { "values ignore case", { { "GENRE", { "techno" } } }, { "Deep BASS 2", "Loose", "Slap", "Swell" } },
        { "pack label, not the metadata's pack", { { "PACK", { "unsorted" } } }, { "Loose" } },
        { "metadata pack is not the facet", { { "PACK", { "Factory" } } }, {} },
        { "author any case", { { "AUTHOR", { "ANN" } } }, { "Chime", "Swell" } },
        { "type", { { "TYPE", { "Pad" } } }, { "Pad 10", "Pad 2", "PadA", "Swell" } },
        { "tags", { { "TAGS", { "SlapBass" } } }, { "Slap" } },
        { "untagged ignores description and macros",
          { { "QUICK", { "UNTAGGED" } } },
          { "Bare" } },
        { "an empty group and the empty key impose nothing",
          { { "GENRE", {} }, { "", { "x" } }, { "TYPE", { "Keys" } } },
          { "Renamed" } },
        { "an unknown group lets nothing through", { { "MOOD", { "Dark" } } }, {} },
        { "group keys are case-sensitive", { { "genre", { "Techno" } } }, {} },
    };
    for (const auto& c : cases)
    {
        lib.facets (c.selected);
        auto expected = c.expected;
        expected.sort (true);
        EXPECT_EQ (lib.shownSorted(), expected) << c.what;
    }
}

TEST (PresetFiltering, QuickFavoritesAndRecentComeFromTheSettingsAndUnite)
{
    FilterLibrary lib;
    VeskPresetLib::writeFavorites (lib.settings(), { "user/rumble.xml" }); // favourites ignore case
    // The second key differs from the file's "User/Slap.xml" in case alone, which is enough for
    // the recent list to miss it.
    lib.settings().setValue ("presetRecent", VeskPresetLib::joinPresetKeys ({ "Film Pack/Chime.xml", "user/Slap.xml" }));

    lib.facets ({ { "QUICK", { "FAVORITES" } } });
    EXPECT_EQ (lib.shown(), names ({ "Rumble" }));
    lib.facets ({ { "QUICK", { "RECENT" } } });
    EXPECT_EQ (lib.shown(), names ({ "Chime" })) << "the recent list compares keys exactly";
    // Rumble is only a favourite and Chime only recent, so an intersection would be empty.
    lib.facets ({ { "QUICK", { "FAVORITES", "RECENT" } } });
    EXPECT_EQ (lib.shownSorted(), names ({ "Chime", "Rumble" }));
    lib.facets ({ { "QUICK", { "favorites" } } });
    EXPECT_TRUE (lib.shown().isEmpty()) << "quick values are exact";

    // Refers to all entries of the library, not to the filtered rows. The iterator found in it is
    // used again after the next refilter, so the library must not be rescanned in between.
    const auto& chime = lib.content.library.entries;
    const auto it = std::find_if (chime.begin(), chime.end(), [] (const auto& e) { return e.meta.name == "Chime"; });
    ASSERT_NE (it, chime.end());
    // The rank is the position in the recent list, from 0 for the first; -1 means not in it.
    EXPECT_EQ (lib.content.recentRank (*it), 0);

    lib.content.processor = nullptr;
    lib.facets ({ { "QUICK", { "FAVORITES", "RECENT" } } });
    EXPECT_TRUE (lib.shown().isEmpty()) << "without a processor the lists are empty";
    EXPECT_EQ (lib.content.recentRank (*it), -1);
}

// Rows change with each filter, so the selection is carried over by file. The number in
// selectedPresetRow and the table's own selection must agree afterwards.
TEST (PresetFiltering, SelectionFollowsTheFileAcrossRefilters)
{
    FilterLibrary lib;
    // Gives -1 for a name that is not shown.
    const auto rowOf = [&lib] (const juce::String& name)
    {
        return lib.shown().indexOf (name);
    };
    lib.content.presetTable.selectRow (rowOf ("Slap"));
    lib.content.selectedPresetRow = rowOf ("Slap");

    lib.search ("bass");
    ASSERT_GE (lib.content.selectedPresetRow, 0);
    EXPECT_EQ (lib.content.filteredPresets[(size_t) lib.content.selectedPresetRow].meta.name, "Slap");
    EXPECT_EQ (lib.content.presetTable.getSelectedRow(), lib.content.selectedPresetRow);
    EXPECT_EQ (lib.content.presetTable.getNumSelectedRows(), 1);

    // Slap does not match "pad", so the selection is dropped and not kept for a later filter that
    // shows the file again.
    lib.search ("pad");
    EXPECT_EQ (lib.content.selectedPresetRow, -1) << "a filtered-out selection leaves none";
    EXPECT_EQ (lib.content.presetTable.getNumSelectedRows(), 0);

    lib.search ("bass");
    EXPECT_EQ (lib.content.selectedPresetRow, -1) << "shown again, it is not the current file";

    // The current file comes back as the selection, matched ignoring case.
    lib.content.setCurrentFile (juce::File (lib.content.presetsDir.getFullPathName() + "/USER/RUMBLE.XML"));
    // Nothing is selected at this point, so the refilter falls back to the current file. Rumble is
    // among the rows because its author contains "Bas".
    lib.search ("bas");
    ASSERT_GE (lib.content.selectedPresetRow, 0);
    EXPECT_EQ (lib.content.filteredPresets[(size_t) lib.content.selectedPresetRow].meta.name, "Rumble");
}

// With the map shown, a refilter sets a pending flag and a time stamp instead of laying the map
// out at once, so quick typing can share one layout.
TEST (PresetFiltering, RefilterWithTheMapShownDefersOneLayout)
{
    FilterLibrary lib;
    lib.search ("pad");
    EXPECT_FALSE (lib.content.mapPcaPending);
    lib.content.showMap = true;
    lib.search ("pa");
    EXPECT_TRUE (lib.content.mapPcaPending);
    const auto first = lib.content.mapPcaStampMs;
    EXPECT_GT (first, 0.0);
    lib.search ("p");
    // The stamp may not go back; equality is allowed because both refilters can fall within the
    // clock's resolution.
    EXPECT_GE (lib.content.mapPcaStampMs, first);
}

// The section view has its own filter with its own groups: FAMILY takes part here, while GENRE and
// UNTAGGED, known to the preset view, let nothing through.
TEST (PresetFiltering, SectionViewFiltersByFamilyAuthorTagsAndQuick)
{
    PresetLibraryFixture lib;
    lib.preset ("Sections/Engines/Grit.xml", [] (auto& m) { m.author = "Owl"; m.tags = { "dirty", "Dirty" }; });
    lib.preset ("Sections/Engines/Glass.xml", [] (auto& m) { m.author = "owl"; });
    lib.preset ("Sections/Effects/Room.xml", [] (auto& m) { m.description = "a small room"; m.tags = { "space" }; });
    lib.preset ("Sections/Curves/Soft Knee.xml");
    lib.preset ("Modulation/Wobble.xml", [] (auto& m) { m.author = "Night Owl"; });
    lib.preset ("User/Not A Section.xml"); // an instrument preset is never a section row
    VeskPresetLib::writeFavorites (lib.settings(), { "SECTIONS/EFFECTS/ROOM.XML" });
    // Wobble's key matches exactly. The one for Glass is in lower case and is therefore missed.
    lib.settings().setValue ("presetRecent", "Modulation/Wobble.xml;sections/engines/glass.xml");
    lib.rescanSections();
    auto& c = lib.content;
    c.switchView (VeskPresetBrowserContent::sectionsView);
    // The rows are compared in the order shown, unlike the preset cases, so the sort key has to be
    // fixed.
    c.sortKey = VeskPresetSort::byName;

    struct Case
    {
        const char* what;
        juce::String search;
        std::map<juce::String, juce::StringArray> selected;
        names expected;
    };
    // The family comes from the folder: Curves is RESPONSE CURVES, and the Modulation folder
    // outside Sections counts as MODULATION. In the united case Room is a favourite and Wobble
    // recent, and EFFECTS then leaves Room.
    const Case cases[] = {
        { "everything", "", {}, { "Glass", "Grit", "Room", "Soft Knee", "Wobble" } },
        { "search in author and description", "owl", {}, { "Glass", "Grit", "Wobble" } },
        { "search in description", "SMALL", {}, { "Room" } },
        { "family names are exact", "", { { "FAMILY", { "ENGINES", "RESPONSE CURVES" } } }, { "Glass", "Grit", "Soft Knee" } },
        { "family in other case", "", { { "FAMILY", { "engines" } } }, {} },
        { "older folder is MODULATION", "", { { "FAMILY", { "MODULATION" } } }, { "Wobble" } },
        { "author ignores case", "", { { "AUTHOR", { "OWL" } } }, { "Glass", "Grit" } },
        { "tags ignore case", "", { { "TAGS", { "DIRTY", "Space" } } }, { "Grit", "Room" } },
        { "favourites any case", "", { { "QUICK", { "FAVORITES" } } }, { "Room" } },
        { "recent exact keys", "", { { "QUICK", { "RECENT" } } }, { "Wobble" } },
        { "quick united, AND with family", "", { { "QUICK", { "FAVORITES", "RECENT" } }, { "FAMILY", { "EFFECTS" } } }, { "Room" } },
        { "no UNTAGGED here", "", { { "QUICK", { "UNTAGGED" } } }, {} },
        { "preset groups are unknown here", "", { { "GENRE", { "Techno" } } }, {} },
    };
    for (const auto& k : cases)
    {
        c.searchText = k.search;
        c.selectedFacets = k.selected;
        c.applyFiltersSection();
        EXPECT_EQ (lib.shownSections(), k.expected) << k.what;
        EXPECT_EQ (c.countLabel.getText(), juce::String (k.expected.size()) + " / 5") << k.what;
    }

    // The selection follows its file (any case); with none, none comes back.
    c.searchText = {};
    c.selectedFacets = {};
    c.applyFiltersSection();
    // Selecting in the table also updates selectedSectionRow, as the next check shows. By name the
    // rows are Glass, Grit, Room, so Room is row 2.
    c.sectionTable.selectRow (lib.shownSections().indexOf ("Room"));
    ASSERT_EQ (c.selectedSectionRow, 2);
    c.searchText = "o";
    c.applyFiltersSection();
    EXPECT_EQ (c.selectedSectionRow, lib.shownSections().indexOf ("Room"));
    EXPECT_EQ (c.sectionTable.getSelectedRow(), c.selectedSectionRow);
    // Room contains no "owl" in its name, author, description or tags, so its selection is lost.
    c.searchText = "owl";
    c.applyFiltersSection();
    EXPECT_EQ (c.selectedSectionRow, -1);
    EXPECT_EQ (c.sectionTable.getNumSelectedRows(), 0);
    c.searchText = {};
    c.applyFiltersSection();
    EXPECT_EQ (c.selectedSectionRow, -1) << "the section view has no current-file fallback";

    c.selectRowForFileSection (juce::File (c.presetsDir.getFullPathName() + "/sections/curves/SOFT KNEE.xml"));
    EXPECT_EQ (c.selectedSectionRow, lib.shownSections().indexOf ("Soft Knee"));
    // An empty file clears the selection instead of leaving the previous row marked.
    c.selectRowForFileSection ({});
    EXPECT_EQ (c.sectionTable.getNumSelectedRows(), 0);
}
