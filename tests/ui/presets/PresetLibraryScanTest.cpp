/*
 * Lays out preset folders in a temporary home, runs PresetLibraryScan::scan over them and checks
 * the packs, entries and box items that come out. Each test writes its files through Library first
 * and scans afterwards, so the result reflects the folders as they stood at that call. Library
 * also flattens a scan into string lists, which lets one comparison cover order, count and content
 * together. The cases go from an empty folder through pack descriptions, both usable and
 * malformed, to sorting and the ids of the preset box.
 */
#include "ui/presets/PresetLibraryScan.h"
#include "support/HostileJson.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
struct Library
{
    // Must stay above root, whose initialiser calls home.folder(): members are built in the order
    // of their declaration.
    vesktest::ScopedTempHome home;
    juce::File root = home.folder().getChildFile ("Vesk/Presets");

    // Without a name the file gets no VeskMeta element at all, so the names expected for such
    // presets are their file names, as Top for "My Pack/Top.xml". The method returns void because
    // ASSERT_TRUE needs that; a failed write ends this call, not the test around it.
    void preset (const juce::String& relative, const juce::String& name = {})
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        const auto meta = name.isEmpty() ? juce::String() : "<VeskMeta name=\"" + name + "\"/>";
        ASSERT_TRUE (f.replaceWithText ("<VESK>" + meta + "</VESK>"));
    }

    // The text goes to disk unparsed, which is how malformed JSON reaches the scan.
    void packJson (const juce::String& folder, const juce::String& json)
    {
        auto f = root.getChildFile (folder + "/pack.json");
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (json));
    }

    // Keeps the scan's order, so comparing the list also checks how packs are sorted.
    static juce::StringArray packNames (const PresetLibraryScan& s)
    {
        juce::StringArray names;
        for (const auto& p : s.packs)
            names.add (p.name);
        return names;
    }

    // Uses packLabel, the name from pack.json where there is one, and not meta.pack, which follows
    // the folder.
    static juce::StringArray rows (const PresetLibraryScan& s)
    {
        juce::StringArray r;
        for (const auto& e : s.entries)
            r.add (e.packLabel + "|" + e.meta.name);
        return r;
    }
};

using list = juce::StringArray;
} // namespace

TEST (PresetLibraryScan, EmptyFolderGivesOnlyTheUserPack)
{
    Library lib;
    const auto s = PresetLibraryScan::scan (lib.root);
    EXPECT_EQ (Library::packNames (s), list ({ "User" }));
    EXPECT_TRUE (s.entries.empty());
    // Library never makes this folder; it exists only because the scan ran.
    EXPECT_TRUE (lib.root.getChildFile ("User").isDirectory()) << "created with its parents";
    EXPECT_EQ (s.packs[0].folderName, "User");
    EXPECT_FALSE (s.packs[0].readOnly);
}

TEST (PresetLibraryScan, LooseFileMakesTheUnsortedPack)
{
    Library lib;
    lib.preset ("Loose.xml");
    const auto s = PresetLibraryScan::scan (lib.root);
    EXPECT_EQ (Library::packNames (s), list ({ "Unsorted", "User" }));
    // An empty folder name stands for files lying directly in the root.
    EXPECT_EQ (s.packs[0].folderName, "");
    ASSERT_EQ (s.entries.size(), 1u);
    EXPECT_EQ (s.entries[0].packLabel, "Unsorted");
    EXPECT_EQ (s.entries[0].meta.pack, "Unsorted");
}

TEST (PresetLibraryScan, PacksFromFoldersAndTheirPackJson)
{
    Library lib;
    // Version and url are numbers here and are expected as the texts "2" and "1.5".
    lib.packJson ("mp1", R"({"name":"Deep Space","version":2,"readOnly":true,"author":"Ann","url":1.5,"extra":"x"})");
    lib.preset ("mp1/Presets/Orbit.xml");
    lib.preset ("My Pack/Top.xml");
    lib.preset ("My Pack/Presets/Inner.xml");
    // Files count directly in a pack and in its Presets subfolder, but not in other subfolders:
    // Top and Inner are expected below, Deep is not.
    lib.preset ("My Pack/Sub/Deep.xml");
    lib.packJson ("k1", R"({"name":"Keys","blurb":"first"})");
    lib.packJson ("k2", R"({"name":"keys","blurb":"second"})");
    lib.preset ("k1/Rhodes.xml");
    lib.preset ("k2/Wurli.xml");
    lib.packJson ("Broken", "{ not json");
    lib.packJson ("Listed", "[1,2]");
    // More digits than a 64-bit integer holds: malformed, like the broken file (the same digits in a string are text).
    lib.packJson ("Huge", R"({"name":"Huge Name","version":3000000000000000000000000000000000})");
    lib.packJson ("Quoted", R"({"name":"Quoted","version":"3000000000000000000000000000000000"})");
    for (auto* skipped : { "Sections/Bass/A.xml", "sections/B.xml", "MSEG/C.xml", ".staging/D.xml", "EQ/E.xml", "modulation/F.xml" })
        lib.preset (skipped);
    lib.preset ("Factory/Init.xml");
    // A folder in the place of pack.json leaves nothing to read; Folderish is still listed, under
    // its folder name and without a single preset.
    lib.root.getChildFile ("Folderish/pack.json").createDirectory();

    const auto s = PresetLibraryScan::scan (lib.root);
    EXPECT_EQ (Library::packNames (s), list ({ "Broken", "Deep Space", "Factory", "Folderish", "Huge", "Keys", "Listed", "My Pack", "Quoted", "User" }));

    // Returns a reference, so a missing name needs an object that outlives the call: the static
    // one, after the failure is recorded.
    auto pack = [&] (const char* name) -> const PresetPackInfo&
    {
        for (const auto& p : s.packs)
            if (p.name == name)
                return p;
        static PresetPackInfo none;
        ADD_FAILURE() << name;
        return none;
    };
    const auto& deep = pack ("Deep Space");
    EXPECT_EQ (deep.folderName, "mp1");
    EXPECT_EQ (deep.version, "2");
    EXPECT_EQ (deep.url, "1.5");
    EXPECT_EQ (deep.author, "Ann");
    EXPECT_TRUE (deep.readOnly);
    const auto& mine = pack ("My Pack");
    EXPECT_TRUE (mine.author.isEmpty() && mine.blurb.isEmpty() && mine.artwork.isEmpty() && mine.url.isEmpty()
                 && mine.version.isEmpty() && ! mine.readOnly);
    EXPECT_TRUE (pack ("Broken").blurb.isEmpty());
    EXPECT_TRUE (pack ("Huge").version.isEmpty());
    EXPECT_EQ (pack ("Quoted").version, "3000000000000000000000000000000000");
    const auto& keys = pack ("Keys");
    EXPECT_TRUE (keys.blurb == "first" || keys.blurb == "second"); // the first folder listed describes it

    // Each folder's files carry its own pack.json name; "Keys" and "keys" are one pack.
    const auto rows = Library::rows (s).joinIntoString (",").toLowerCase();
    // Lower case makes the check independent of whether the merged pack is labelled "Keys" or
    // "keys". Rhodes from k1 and Wurli from k2 stand side by side under it.
    EXPECT_EQ (rows, "deep space|orbit,factory|init,keys|rhodes,keys|wurli,my pack|inner,my pack|top");
    // The metadata pack comes from the folders, not from pack.json.
    EXPECT_EQ (s.entries[0].meta.pack, "mp1");
}

TEST (PresetLibraryScan, AHostilePackJsonIsReadAsNoneAndTheFolderStillListed)
{
    // Each would exhaust the stack, overflow a number reader or take long
    // in the framework's parser; the scan reads the folder as undescribed.
    Library lib;
    const auto hostile = vesktest::hostileJsonTexts();
    for (size_t i = 0; i < hostile.size(); ++i)
    {
        const auto folder = "h" + juce::String ((int) i);
        lib.packJson (folder, hostile[i].text);
        lib.preset (folder + "/P" + juce::String ((int) i) + ".xml");
    }
    const auto s = PresetLibraryScan::scan (lib.root);
    EXPECT_FALSE (Library::packNames (s).contains ("Hostile"));
    for (size_t i = 0; i < hostile.size(); ++i)
    {
        const auto folder = "h" + juce::String ((int) i);
        EXPECT_TRUE (Library::packNames (s).contains (folder)) << hostile[i].what;
        // The bar closes the folder name, so "h1|" can't be satisfied by a row of h11.
        EXPECT_TRUE (Library::rows (s).joinIntoString (",").contains (folder + "|")) << hostile[i].what;
    }
}

TEST (PresetLibraryScan, EntriesSortByPackThenNameIgnoringCaseAndBoxIdsKeepGaps)
{
    Library lib;
    lib.preset ("User/chord.xml", "Chord");
    lib.preset ("User/Bass.xml", "bass");
    lib.preset ("User/Zed.xml", "Zed");
    lib.preset ("User/Amber.xml", "Amber");
    const auto s = PresetLibraryScan::scan (lib.root);
    // Case-sensitive sorting would put "bass" last, after "Zed".
    EXPECT_EQ (Library::rows (s), list ({ "User|Amber", "User|bass", "User|Chord", "User|Zed" }));

    auto entries = s.entries;
    // Blanks the second entry in a copy. An id is the entry's index plus one, and nameless entries
    // get no item: Amber keeps 1, id 2 is left out, Chord has 3 and Zed 4.
    entries[1].meta.name = {};
    const auto items = presetBoxItems (entries);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[1].id, 3);
    EXPECT_EQ (items[1].text, "Chord");
    EXPECT_EQ (items[2].id, 4);
}
