// Renaming a value of the user's GENRE list: one attribute of a preset file
// rewritten in place with every other byte kept, and the whole rename from
// the row menu through the question to the files, the list and the selection.
#include "support/TempFolder.h"
#include "support/ui/PeerDriver.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/FacetValueRewrite.h"
#include "ui/presets/PresetLibraryFixture.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;

// The text holds traps for a rewrite that searches too widely: "Techno" also stands in the
// character attribute and in a PARAM whose id is "genres". The line ends are CRLF and must
// survive. The genres go in as they are, so callers pass text already escaped for XML.
juce::String presetText (const juce::String& genres)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VESK a=\"1\">\r\n  <VeskMeta name=\"X\" genres=\"" + genres
           + "\" character=\"Techno\"/>\r\n  <PARAM id=\"genres\" value=\"Techno\"/>\r\n</VESK>\r\n";
}

// The null line ending makes JUCE write the text's own line ends. Any other value would convert
// them, and the byte comparisons would no longer test the rewrite alone.
juce::File writeText (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}
} // namespace

TEST (FacetRename, TheRewriteChangesOnlyTheOneAttributeValue)
{
    vesktest::ScopedTempHome home;
    const auto folder = home.folder().getChildFile ("rewrite");
    // The fields genres and after are raw attribute text as it stands in the file, while from and
    // to are plain values. That is why "Drum & Deep" goes in and "Drum &amp; Deep" is expected.
    struct Case
    {
        const char* what;
        juce::String genres, from, to;
        bool rewritten;
        juce::String after;
    };
    // A rewrite writes the whole list again, joined by "; ". In "Techno; techno; House" both
    // spellings match and become Deep, the second Deep is dropped, and "Deep; House" is left.
    // Where nothing is rewritten, even the missing blank of "Rock;House" stays as it was.
    const Case cases[] = {
        { "separators get a blank", "Rock;Techno", "Techno", "Deep", true, "Rock; Deep" },
        { "repeats in any case merge", "Techno; techno; House", "Techno", "Deep", true, "Deep; House" },
        { "only the letter case changes", "Techno", "Techno", "techno", true, "techno" },
        { "an ampersand is escaped", "Techno", "techno", "Drum & Deep", true, "Drum &amp; Deep" },
        { "entities are read", "R&amp;B;Pop", "r&b", "Soul", true, "Soul; Pop" },
        { "the value is not there", "Rock;House", "Techno", "Deep", false, "Rock;House" },
        { "nothing would change", "Deep; House", "deep", "Deep", false, "Deep; House" },
    };
    for (const auto& c : cases)
    {
        // The file is written anew for each case, so no case sees the result of the one before.
        const auto file = writeText (folder.getChildFile ("p.xml"), presetText (c.genres));
        EXPECT_EQ (VeskPresetFacets::rewriteFacetValueInFile (file, "genres", c.from, c.to), c.rewritten) << c.what;
        EXPECT_EQ (file.loadFileAsString(), presetText (c.after)) << c.what << ": every other byte stays";
    }

    // The table checks the escaped bytes; this checks that the reader turns them back into the
    // plain value.
    const auto amp = writeText (folder.getChildFile ("amp.xml"), presetText ("Techno"));
    ASSERT_TRUE (VeskPresetFacets::rewriteFacetValueInFile (amp, "genres", "Techno", "Drum & Deep"));
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (amp).genres, names ({ "Drum & Deep" })) << "reads back";

    // VeskMetaX only begins with the name of the right element, so its attribute must not be
    // touched. A missing file and an empty one also answer false.
    const auto noTag = writeText (folder.getChildFile ("none.xml"), "<VESK><VeskMetaX genres=\"Techno\"/></VESK>");
    EXPECT_FALSE (VeskPresetFacets::rewriteFacetValueInFile (noTag, "genres", "Techno", "Deep"));
    EXPECT_FALSE (VeskPresetFacets::rewriteFacetValueInFile (folder.getChildFile ("missing.xml"), "genres", "Techno", "Deep"));
    EXPECT_FALSE (VeskPresetFacets::rewriteFacetValueInFile (writeText (folder.getChildFile ("empty.xml"), ""), "genres", "a", "b"));
}

TEST (FacetRename, RenameAsksThenRewritesTheUsersPresetsTheListAndTheSelection)
{
    BrowserRig rig;
    const auto root = VeskPaths::presetsDir();
    // Five presets carry the genre, one of them as "grime", since matching ignores case. Four lie
    // in User and Imported, where a rename may write; the one in Club Pack must keep every byte.
    const auto a = writeLibraryPreset (root, "User/A.xml", [] (auto& m) { m.genres = { "Grime" }; });
    const auto b = writeLibraryPreset (root, "User/B.xml", [] (auto& m) { m.genres = { "grime", "House" }; });
    const auto c = writeLibraryPreset (root, "Imported/C.xml", [] (auto& m) { m.genres = { "Grime" }; });
    const auto d = writeLibraryPreset (root, "Imported/D.xml", [] (auto& m) { m.genres = { "Grime" }; });
    const auto inPack = writeLibraryPreset (root, "Club Pack/E.xml", [] (auto& m) { m.genres = { "Grime" }; });
    const auto packBefore = inPack.loadFileAsString();
    // Without this entry Grime would be a library-only row and not part of the user's list.
    rig.settings().setValue ("presetGenresCustom", "Grime");
    rig.open();
    rig.browser->setBounds (100, 100, 1000, 700);
    auto& content = rig.content();
    // Selecting the value first lets the test see whether the selection follows the rename.
    content.facetRowClicked ("GENRE", "Grime", {});
    ASSERT_EQ (content.filteredPresets.size(), 5u);

    // Changed on disk since the scan: no longer a Grime preset, so not rewritten.
    writeLibraryPreset (root, "Imported/D.xml", [] (auto& m) { m.genres = { "Rock" }; });

    const auto& genre = *std::find_if (content.facetGroups.begin(), content.facetGroups.end(), [] (auto& g) { return g.key == "GENRE"; });
    // The click below goes to a place in the window, so the GENRE group has to be scrolled into
    // view first.
    content.facetViewport.setViewPosition (0, genre.headerY);
    const auto& row = *std::find_if (genre.rows.begin(), genre.rows.end(), [] (auto& r) { return r.value == "Grime"; });
    PeerDriver (*rig.browser).rightClick (rig.centreInWindow (*row.toggle));
    ASSERT_EQ (rig.script.menus.back().size(), 2u);
    EXPECT_EQ (rig.script.menus.back()[0].text, "RENAME...");
    ASSERT_TRUE (rig.script.chooseId (2));
    drainMessages();

    ASSERT_TRUE (rig.script.alertOpen());
    EXPECT_EQ (rig.script.alerts.back().title, "RENAME GENRE");
    EXPECT_EQ (rig.script.alerts.back().message, "New name for \"Grime\":");
    EXPECT_EQ (rig.script.alerts.back().textFieldTexts, names ({ "Grime" }));
    // The blanks around the name are trimmed, as the question's "Deep" shows. The text has to be
    // set before OK is pressed, which takes it over.
    rig.script.promptTexts = { " Deep " };
    rig.script.pressButton ("OK");
    drainMessages();

    const auto& question = rig.script.alerts.back();
    // The number comes from the scan and not from the disk: A, B, C and also D, which has lost the
    // value by now.
    EXPECT_EQ (question.title, "UPDATE 4 PRESETS?") << "User and Imported, never a pack";
    EXPECT_EQ (question.message, "4 of your presets (User and Imported) carry \"Grime\".\n\nYES changes them to \"Deep\". LIST ONLY "
                                 "renames just the list entry: those presets keep \"Grime\" and it then shows as an italic library row.");
    EXPECT_EQ (question.buttons, names ({ "YES", "LIST ONLY", "CANCEL" }));
    rig.script.pressButton ("YES");
    drainMessages();

    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (a).genres, names ({ "Deep" }));
    // Only the matching entry changes; House keeps its place.
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (b).genres, names ({ "Deep", "House" }));
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (c).genres, names ({ "Deep" }));
    EXPECT_EQ (inPack.loadFileAsString(), packBefore);
    EXPECT_EQ (rig.settings().getText ("presetGenresCustom"), "Deep");
    // If the selection stayed at Grime, the filter would drop the presets just rewritten and show
    // only the one in the pack.
    EXPECT_EQ (content.selectedFacets["GENRE"], names ({ "Deep" }));
    EXPECT_EQ (rig.settings().getText ("presetBrowserFacets"), "GENRE=Deep");
    // A, B and C. The pack's preset still says Grime and D says Rock.
    EXPECT_EQ (content.filteredPresets.size(), 3u) << "the rewritten presets stay shown";
    // D is the one: its file no longer holds Grime, so the rewrite finds nothing to change, and
    // that is reported as not updated.
    EXPECT_EQ (rig.script.alerts.back().title, "SOME PRESETS NOT UPDATED");
    EXPECT_EQ (rig.script.alerts.back().message, "1 preset(s) could not be rewritten and keep \"Grime\".");
}

TEST (FacetRename, ListOnlyRenamesTheListAndCancelNothing)
{
    BrowserRig rig;
    const auto a = writeLibraryPreset (VeskPaths::presetsDir(), "User/A.xml", [] (auto& m) { m.genres = { "Grime" }; });
    const auto before = a.loadFileAsString();
    rig.settings().setValue ("presetGenresCustom", "Grime");
    rig.open();
    auto& content = rig.content();
    content.facetRowClicked ("GENRE", "Grime", {});

    // The order matters. CANCEL leaves list and file alone, so the second round starts from the
    // same state; after LIST ONLY, Grime would no longer be in the user's list.
    for (const char* answer : { "CANCEL", "LIST ONLY" })
    {
        // Called directly, without the row menu, which the test above goes through.
        content.renameFacetValue (VeskPresetFacets::genre, "Grime");
        drainMessages();
        rig.script.promptTexts = { "Deep" };
        rig.script.pressButton ("OK");
        drainMessages();
        // In the second round this also shows that CANCEL left the preset with its old value. The
        // title uses the singular for one preset.
        ASSERT_EQ (rig.script.alerts.back().title, "UPDATE 1 PRESET?");
        rig.script.pressButton (answer);
        drainMessages();
    }
    EXPECT_EQ (a.loadFileAsString(), before);
    EXPECT_EQ (rig.settings().getText ("presetGenresCustom"), "Deep");
    // The preset still carries Grime, so a selection moved to Deep would no longer find it.
    EXPECT_EQ (content.selectedFacets["GENRE"], names ({ "Grime" })) << "LIST ONLY keeps the selection";
    const auto& genre = *std::find_if (content.facetGroups.begin(), content.facetGroups.end(), [] (auto& g) { return g.key == "GENRE"; });
    const auto grime = std::find_if (genre.rows.begin(), genre.rows.end(), [] (auto& r) { return r.value == "Grime"; });
    // The row must exist before it is read through the iterator below.
    ASSERT_NE (grime, genre.rows.end());
    // Grime has left the user's list but a preset still has it, so its row changes from CUSTOM to
    // LIBRARY_ONLY.
    EXPECT_EQ (grime->kind, VeskPresetBrowserContent::FacetRow::LIBRARY_ONLY);
}
