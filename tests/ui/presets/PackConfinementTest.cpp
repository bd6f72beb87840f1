// Hostile packs: whatever an archive names (its pack, its entries, the
// artwork and the sources of its presets), installing it writes only inside
// its pack folder, and exporting it again reads only files of that folder.
#include "support/TempHome.h"
#include "support/WorkingFolder.h"
#include "ui/presets/PackArchives.h"
#include "ui/presets/VeskPackFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace VeskPackFile;
using namespace vesktest::ui;

namespace
{
using Entries = std::vector<std::pair<juce::String, juce::String>>;

/** A library outside a home that holds private files, a trash outside both,
    and a working folder of its own: the three places a name the file layer
    misreads could lead to. */
struct Sandbox
{
    vesktest::ScopedTempHome home;
    vesktest::TempFolder library { "vesk-library-" }, trash { "vesk-trash-" }, archives { "vesk-archives-" };
    vesktest::ScopedWorkingFolder work;
    // Root and secret are derived from folders declared above them, so they have to stay below
    // those members.
    juce::File root = library.file ("Presets");
    juce::File secret = home.folder().getChildFile ("secret.txt");
    juce::StringArray homeBefore;

    // XDG_DATA_HOME sends trashed folders to a place of their own, where the REPLACE check looks
    // for Trash/files, so they do not show up as changes in the home folder. The snapshot is taken
    // last, since secret.txt and .bashrc would otherwise count as changes themselves.
    Sandbox()
    {
        ::setenv ("XDG_DATA_HOME", trash.folder().getFullPathName().toRawUTF8(), 1);
        root.createDirectory();
        secret.replaceWithText ("PRIVATE");
        home.folder().getChildFile (".bashrc").replaceWithText ("# mine");
        homeBefore = treeOf (home.folder());
    }

    juce::File archive (const juce::String& fileName, const Entries& entries) const
    {
        // JUCE's getChildFile takes a name that starts with ~ for an absolute path in the home
        // folder. literalChild is used so that "~.veskpack" is created among the archives.
        return writeArchive (vesktest::literalChild (archives.folder(), fileName), entries);
    }

    /** Nothing changed in the home folder or the working folder, and every
        file of the library lies in the one pack folder. */
    void expectOnlyInside (const juce::String& folderName) const
    {
        EXPECT_EQ (treeOf (home.folder()), homeBefore);
        // The tree holds only paths, so a file overwritten in place would not show there; the text
        // of the secret is compared as well.
        EXPECT_EQ (secret.loadFileAsString(), "PRIVATE");
        EXPECT_TRUE (work.isEmpty()) << treeOf (work.folder()).joinIntoString (", ");
        const auto pack = root.getChildFile (folderName);
        // Folders are listed too, so a stray empty one also fails, and links are listed without
        // being followed. An empty library passes this loop, so callers first assert that the
        // install worked.
        for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            EXPECT_TRUE (f == pack || f.isAChildOf (pack)) << f.getFullPathName();
    }

    // Scans the disk on each call, so it sees a pack installed a moment ago. It matches the pack's
    // name, not its folder, and returns an empty record when there is no match.
    PresetPackInfo packNamed (const juce::String& name) const
    {
        for (const auto& info : PresetLibraryScan::scan (root).packs)
            if (info.name == name)
                return info;
        return {};
    }

};

// The arguments go into the text unescaped, so they must already be valid XML. "before" is placed
// ahead of VeskMeta, which lets a test put a second VeskMeta earlier in the file.
juce::String preset (const juce::String& name, const juce::String& attributes = {}, const juce::String& before = {})
{
    return "<VESK><PARAM id=\"gain\" value=\"-6\"/>" + before + "<VeskMeta name=\"" + name + "\" " + attributes + "/></VESK>";
}

// Reads the file again from disk, so the checks see what the install wrote.
juce::String sourceOf (const juce::File& presetFile) { return VeskPresetMeta::fastReadFromFile (presetFile).source; }
} // namespace

TEST (PackConfinement, APackNamedLikeAHomeFolderInstallsIntoTheLibrary)
{
    // Each case gives the folder expected on disk. Blanks at the ends are dropped and both ~ and
    // the slash become an underscore, so "~/.config" turns into "__.config", with one underscore
    // for each of the two characters.
    const struct
    {
        const char* what;
        juce::String archiveName, packJson, folder;
    } cases[] = {
        { "named ~", "p.veskpack", "{\"name\":\"~\"}", "_" },
        { "named ~ with blanks", "p.veskpack", "{\"name\":\" ~ \"}", "_" },
        { "named after another user", "p.veskpack", "{\"name\":\"~vesk-no-such-user\"}", "_vesk-no-such-user" },
        { "named into the home folder", "p.veskpack", "{\"name\":\"~/.config\"}", "__.config" },
        { "an archive ~ without pack.json", "~.veskpack", {}, "_" },
    };
    for (const auto& c : cases)
    {
        // A new sandbox for each case, because expectOnlyInside allows a single pack folder in the
        // library.
        Sandbox box;
        // These names would have an effect in a home folder. They are not refused, only installed
        // as ordinary files of the pack, so the test is about where they land.
        Entries entries = { { ".bash_aliases", "alias ls='rm -rf ~'" }, { ".xsessionrc", "xterm &" }, { "Presets/p.xml", preset ("p") } };
        if (c.packJson.isNotEmpty())
            entries.insert (entries.begin(), { "pack.json", c.packJson });
        // In the last case the list has no pack.json, and the name comes from the archive's file
        // name instead.
        const auto archive = box.archive (c.archiveName, entries);

        // The merge also prepares the second half: it creates the folder that REPLACE then has to
        // move to the trash.
        const auto merged = installPack (box.root, archive, InstallMode::merge);
        ASSERT_TRUE (merged.ok) << c.what << ": " << merged.error;
        EXPECT_EQ (merged.folderName, c.folder) << c.what;
        EXPECT_TRUE (box.root.getChildFile (c.folder + "/.bash_aliases").existsAsFile()) << c.what;
        box.expectOnlyInside (c.folder);

        // REPLACE trashes the pack folder it replaces, never the home folder.
        const auto replaced = installPack (box.root, archive, InstallMode::replace);
        ASSERT_TRUE (replaced.ok) << c.what << ": " << replaced.error;
        box.expectOnlyInside (c.folder);
        // The trash must hold the folder, its Presets folder and each entry: six paths with a
        // pack.json, five without. The list is sorted with case counted, to match the order treeOf
        // gives.
        juce::StringArray trashed (c.folder, c.folder + "/Presets");
        for (const auto& [name, text] : entries)
            trashed.add (c.folder + "/" + name);
        trashed.sort (false);
        EXPECT_EQ (treeOf (box.trash.folder().getChildFile ("Trash/files")), trashed) << c.what;
    }
}

TEST (PackConfinement, EntryNamesThatEscapeOrReorderTheTextAreRefused)
{
    const juce::String escapes ("Refused an entry whose name holds control or text-direction characters -- install cancelled.");
    const struct
    {
        // The first five names get the one message that does not repeat them. The last three are
        // quoted in theirs: a ~ as a folder, an empty segment, and a segment of 256 characters.
        // One literal is split before "2J" because a hex escape would otherwise take the 2 as
        // another digit.
        juce::String entry, error;
    } cases[] = {
        { juce::String ("Presets/red") + (char) 0x1b + "[31m.xml", escapes },
        { juce::String ("bell") + (char) 0x07, escapes },
        { juce::CharPointer_UTF8 ("Presets/a\xc2\x9b" "2J.xml"), escapes },
        { juce::CharPointer_UTF8 ("Presets/\xe2\x80\xaelmx.exe"), escapes },
        { juce::CharPointer_UTF8 ("Samples/\xe2\x81\xa6x.wav"), escapes },
        { "Presets/~/x.xml", "Refused unsafe entry \"Presets/~/x.xml\" -- install cancelled." },
        { "Presets//x.xml", "Refused unsafe entry \"Presets//x.xml\" -- install cancelled." },
        { "Presets/" + juce::String::repeatedString ("a", 256), "Refused unsafe entry \"Presets/" + juce::String::repeatedString ("a", 256) + "\" -- install cancelled." },
    };
    for (const auto& c : cases)
    {
        Sandbox box;
        // The good preset comes before the bad entry, so an install that wrote entries while still
        // checking them would leave fine.xml behind.
        const auto archive = box.archive ("Hostile.veskpack", { { "Presets/fine.xml", preset ("fine") }, { c.entry, "x" } });
        // Both modes share one sandbox; the first refusal must leave the library empty for the
        // second to start from.
        for (auto mode : { InstallMode::merge, InstallMode::replace })
        {
            const auto result = installPack (box.root, archive, mode);
            EXPECT_FALSE (result.ok) << c.entry;
            EXPECT_EQ (result.error, c.error) << c.entry;
            EXPECT_TRUE (treeOf (box.root).isEmpty()) << c.entry << ": nothing is written";
        }
    }
}

TEST (PackConfinement, InstalledPresetsNameOnlySourcesThePackCarries)
{
    Sandbox box;
    // Only carried.xml names a file the archive holds. It is matched by file name alone, in spite
    // of the Windows path and the capital in "Sample".
    const auto archive = box.archive (
        "Kit.veskpack",
        { { "pack.json", "{\"name\":\"Kit\"}" },
          { "Presets/outside.xml", preset ("outside", "source=\"" + box.secret.getFullPathName() + "\" sourceKind=\"sample\"") },
          { "Presets/carried.xml", preset ("carried", "source=\"C:\\Users\\ann\\kick.wav\" sourceKind=\"Sample\"") },
          { "Samples/kick.wav", "RIFFkick" },
          { "Presets/home.xml", preset ("home", "source=\"~/secret.txt\" sourceKind=\"wavetable\"") },
          { "Presets/climb.xml", preset ("climb", "source=\"../../../secret.txt\"") },
          { "Presets/plain.xml", preset ("plain") } });

    const auto result = installPack (box.root, archive, InstallMode::merge);
    ASSERT_TRUE (result.ok) << result.error;
    const auto pack = box.root.getChildFile ("Kit");
    EXPECT_EQ (sourceOf (pack.getChildFile ("Presets/outside.xml")), "secret.txt") << "only the name of a file it does not carry";
    // A carried source is rewritten to the full path of the installed copy, so it depends on where
    // the library lies.
    EXPECT_EQ (sourceOf (pack.getChildFile ("Presets/carried.xml")), pack.getChildFile ("Samples/kick.wav").getFullPathName())
        << "the pack's own copy";
    // The ~ form and the climbing form end like the absolute path, with only the last segment
    // left, whether or not the preset gives a sourceKind.
    EXPECT_EQ (sourceOf (pack.getChildFile ("Presets/home.xml")), "secret.txt");
    EXPECT_EQ (sourceOf (pack.getChildFile ("Presets/climb.xml")), "secret.txt");
    // The whole text is compared, so merely parsing the file and writing it out again in another
    // layout would fail.
    EXPECT_EQ (pack.getChildFile ("Presets/plain.xml").loadFileAsString(), preset ("plain")) << "a preset without a source is left as it came";
    for (const char* name : { "outside", "carried", "home" })
        EXPECT_EQ (VeskPresetMeta::fastReadFromFile (pack.getChildFile (juce::String ("Presets/") + name + ".xml")).name, name);

    // MERGE over a pack that already holds the sample: the preset points at that copy.
    const auto more = box.archive ("More.veskpack", { { "pack.json", "{\"name\":\"Kit\"}" },
                                                      { "Presets/later.xml", preset ("later", "source=\"/x/kick.wav\" sourceKind=\"sample\"") } });
    ASSERT_TRUE (installPack (box.root, more, InstallMode::merge).ok);
    // More.veskpack holds no sample and its pack.json says "Kit", so the match can only come from
    // the Samples folder that the first install left there.
    EXPECT_EQ (sourceOf (pack.getChildFile ("Presets/later.xml")), pack.getChildFile ("Samples/kick.wav").getFullPathName());
    box.expectOnlyInside ("Kit");

    // A preset whose readers would find two different sources is refused, not guessed at.
    const auto twoFaced = box.archive (
        "Two.veskpack", { { "Presets/two.xml", preset ("two", {}, "<PARAM id=\"x\"><VeskMeta source=\"" + box.secret.getFullPathName() + "\"/></PARAM>") } });
    // The VeskMeta nested in PARAM comes first in the text and has a source, while the one
    // directly under the root has none. A reader that takes the first in the text and one that
    // looks only at the root's children would disagree.
    const auto refused = installPack (box.root, twoFaced, InstallMode::merge);
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.error, "A preset of this pack names a source file the pack does not carry, and it could not be "
                              "corrected -- install cancelled.");
    EXPECT_FALSE (box.root.getChildFile ("Two").exists());
}

TEST (PackConfinement, ReExportingAnInstalledPackCarriesNoFileFromOutside)
{
    Sandbox box;
    // Lies outside both the library and the home folder, so the test covers a source from a third
    // place besides secret.txt.
    const auto outsideFolder = box.archives.file ("private");
    outsideFolder.createDirectory();
    const auto privateSample = outsideFolder.getChildFile ("private.wav");
    privateSample.replaceWithText ("PRIVATE SAMPLE");
    // Climbing, absolute and home forms, a bare ~, and a climb that starts inside a folder of the
    // pack.
    const juce::String artworks[] = { "../../../secret.txt", box.secret.getFullPathName(), "~/secret.txt", "~", "Presets/../../../secret.txt" };
    for (const auto& artwork : artworks)
    {
        // The sandbox is kept for its outside files, so the library is emptied by hand; otherwise
        // a round would merge into the pack of the one before.
        box.root.deleteRecursively();
        box.root.createDirectory();
        // Building the JSON as an object leaves the escaping of the artwork path to JUCE. The var
        // takes over the released object and frees it.
        auto json = std::make_unique<juce::DynamicObject>();
        json->setProperty ("name", "Leaky");
        json->setProperty ("artwork", artwork);
        const auto archive = box.archive (
            "Leaky.veskpack",
            { { "pack.json", juce::JSON::toString (juce::var (json.release())) },
              { "Presets/a.xml", preset ("a", "source=\"" + privateSample.getFullPathName() + "\" sourceKind=\"sample\"") },
              { "Presets/b.xml", preset ("b", "source=\"" + box.secret.getFullPathName() + "\"") } });
        ASSERT_TRUE (installPack (box.root, archive, InstallMode::merge).ok) << artwork;

        const auto exported = box.archives.file ("again.veskpack");
        const auto result = exportPackFolder (box.root, box.packNamed ("Leaky"), packEntries (box.root, "Leaky"), "", exported);
        ASSERT_TRUE (result.ok) << artwork << ": " << result.error;
        EXPECT_EQ (entryNames (exported), juce::StringArray ({ "pack.json", "Presets/a.xml", "Presets/b.xml" })) << artwork;
        // "PRIVATE" occurs in both the secret and the sample, so one search covers both, even if
        // their text were stored under a harmless name.
        for (const auto& name : entryNames (exported))
            EXPECT_FALSE (entryText (exported, name).contains ("PRIVATE")) << artwork << ": " << name;
        // What was left out is reported by file name, in the order of presets a and b.
        EXPECT_EQ (result.skippedSources, juce::StringArray ({ "private.wav", "secret.txt" })) << artwork;
    }
}

TEST (PackConfinement, ThePacksOwnArtworkAndTheUsersOwnSourcesStillTravel)
{
    Sandbox box;
    const auto sample = box.archives.file ("Mine/kick.wav");
    sample.getParentDirectory().createDirectory();
    sample.replaceWithText ("RIFFmine");
    // This pack is written by hand instead of installed, so its source still holds the user's full
    // path and the export can follow it. In the test above, the install had already cut the
    // sources down to names.
    const auto folder = box.root.getChildFile ("Mine");
    folder.createDirectory();
    folder.getChildFile ("pack.json").replaceWithText ("{\"name\":\"Mine\",\"artwork\":\"cover.png\"}");
    folder.getChildFile ("cover.png").replaceWithText ("PNG");
    folder.getChildFile ("Kick.xml").replaceWithText (preset ("Kick", "source=\"" + sample.getFullPathName() + "\" sourceKind=\"sample\""));

    const auto exported = box.archives.file ("mine.veskpack");
    const auto result = exportPackFolder (box.root, box.packNamed ("Mine"), packEntries (box.root, "Mine"), "", exported);
    ASSERT_TRUE (result.ok) << result.error;
    // Kick.xml moves from the top of the folder into Presets/, and the sample from outside the
    // library is packed under Samples/.
    EXPECT_EQ (entryNames (exported), juce::StringArray ({ "pack.json", "cover.png", "Presets/Kick.xml", "Samples/kick.wav" }));
    EXPECT_EQ (entryText (exported, "Samples/kick.wav"), "RIFFmine");

    // Installed elsewhere, the preset names the copy its pack carries.
    vesktest::TempFolder other { "vesk-other-library-" };
    ASSERT_TRUE (installPack (other.folder(), exported, InstallMode::merge).ok);
    // The source is now a path in the second library, not the user's original file, so the
    // exported pack works without that file.
    EXPECT_EQ (sourceOf (other.file ("Mine/Presets/Kick.xml")), other.file ("Mine/Samples/kick.wav").getFullPathName());
}
