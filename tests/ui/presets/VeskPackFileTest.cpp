/*
 * Exercises the export of presets to .veskpack archives and their installation, on real files in a
 * temporary home. Small XML presets are written below a presets folder, exported to archives in a
 * folder beside it and read back by entry name and text. Installs start from such an export or
 * from an archive built by hand, in some tests with its bytes patched afterwards, and unpack into
 * the presets folder. Refused and failed operations are judged by their error text and, in many
 * tests, by the folder tree, which must be as it was before.
 */
#include "platform/UserFolders.h"
#include "support/HostileJson.h"
#include "support/TempHome.h"
#include "ui/presets/PackArchives.h"
#include "ui/presets/VeskPackFile.h"

#include <gtest/gtest.h>

using namespace VeskPackFile;
using vesktest::ui::entryNames;
using vesktest::ui::entryText;
using vesktest::ui::treeOf;
using vesktest::ui::writeArchive;

namespace
{
/** A presets folder in a temporary home, with a place for archives beside it. */
struct Packs
{
    // Must stay the first member: root and out are initialised from home.folder(), and members are
    // constructed in the order they are declared.
    vesktest::ScopedTempHome home;
    juce::File root = home.folder().getChildFile ("Vesk/Presets");
    // Kept outside root, so that rootTree() shows only what an install has put there and not the
    // archives.
    juce::File out = home.folder().getChildFile ("Out");

    Packs()
    {
        root.createDirectory();
        out.createDirectory();
    }

    // Writes the smallest preset these tests need, named after its file. metaAttributes lands
    // inside the VeskMeta tag and extra after it as a sibling element, both unescaped, so callers
    // must pass well-formed XML.
    juce::File preset (const juce::String& relative, const juce::String& metaAttributes = {}, const juce::String& extra = {})
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText ("<VESK><VeskMeta name=\"" + f.getFileNameWithoutExtension() + "\" " + metaAttributes
                                        + "/>" + extra + "</VESK>"));
        return f;
    }

    // The content is not playable audio but differs by name, for example "RIFFkick.wav", so a test
    // can tell which file arrived after an export or an install.
    juce::File audio (const juce::String& name)
    {
        auto f = out.getChildFile ("Audio/" + name);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithText ("RIFF" + name));
        return f;
    }

    // Looks presets up by the pack's label, not by its folder: those in Drums are found under
    // "Drum Kit" once its pack.json gives that name.
    std::vector<PresetEntry> entriesOf (const juce::String& packLabel) const { return vesktest::ui::packEntries (root, packLabel); }

    // Reads the metadata at once, so the file has to exist when the entry is made, even where a
    // test deletes it afterwards.
    static PresetEntry entry (const juce::File& f) { return { f, VeskPresetMeta::fastReadFromFile (f), "x" }; }

    juce::StringArray rootTree() const { return treeOf (root); }
};
} // namespace

TEST (PackNames, FolderNamesAreSafeAndReservedNamesProtected)
{
    // Each forbidden character becomes one underscore, outer spaces and trailing periods are
    // dropped, and a name with nothing left becomes "Pack". A tilde is replaced only at the start.
    // The cut at 239 fits the staging name: a leading period, 239 letters, the 12 of
    // ".veskinstall" and a number of up to three digits make 255, the usual limit for one file
    // name. The "Esc" literal is split because the 2 would otherwise be read as part of the hex
    // escape.
    const std::pair<juce::String, juce::String> names[] = {
        { "a/b:c?", "a_b_c_" },
        { "  <Lead|Pad>*\"x\\y\"  ", "_Lead_Pad___x_y_" },
        { "Tab\there", "Tab_here" },
        { "Drums . . .", "Drums" },
        { " . .  ..", "Pack" },
        { "", "Pack" },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe9\x9f\xb3"), juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe9\x9f\xb3") },
        // One folder of the presets folder, whatever the name: never a home folder,
        // no escape or text-direction character, and room for its staging folder.
        { "~", "_" },
        { " ~ ", "_" },
        { "~root", "_root" },
        { "~/.ssh", "__.ssh" },
        { "a~", "a~" },
        { juce::CharPointer_UTF8 ("Evil\xe2\x80\xaegnp"), "Evil_gnp" },
        { juce::CharPointer_UTF8 ("Esc\xc2\x9b" "2J"), "Esc_2J" },
        { juce::String::repeatedString ("a", 300), juce::String::repeatedString ("a", 239) },
    };
    for (const auto& [in, expected] : names)
        EXPECT_EQ (sanitizePackFolderName (in), expected) << in;

    // Case does not matter for these names. Outer spaces are ignored for Factory but not for
    // Unsorted, as the next list shows.
    for (const char* name : { "Factory", " Factory ", "user", "Modulation", "SECTIONS", "EQ", "mseg", "Unsorted", "unsorted" })
        EXPECT_TRUE (isProtectedPackName (name)) << name;
    for (const char* name : { " Unsorted ", "Factory2", "My Pack", "" })
        EXPECT_FALSE (isProtectedPackName (name)) << name;
}

TEST (PackExport, SelectionBecomesAPackWithUniqueNamesAndSharedSources)
{
    Packs p;
    const auto kick = p.audio ("kick.wav");
    const auto table = p.audio ("table.wav");
    const auto sampleSource = "source=\"" + kick.getFullPathName() + "\" sourceKind=\"Sample\"";
    // The first three names collide when case is ignored, so they become x, x_2 and X_3, each in
    // its own spelling. They share one source, which is to be packed once. sourceKind picks the
    // folder, also without regard to case. The last two have no source on disk, but only gone.xml
    // is reported for it: kept.xml holds a VeskSourceFile element.
    const std::vector<PresetEntry> picked = {
        Packs::entry (p.preset ("A/x.xml", sampleSource)),
        Packs::entry (p.preset ("B/x.xml", sampleSource)),
        Packs::entry (p.preset ("C/X.xml", sampleSource)),
        Packs::entry (p.preset ("D/w.xml", "source=\"" + table.getFullPathName() + "\" sourceKind=\"wavetable\"")),
        Packs::entry (p.preset ("D/gone.xml", "source=\"/no/such/file.wav\" sourceKind=\"sample\"")),
        Packs::entry (p.preset ("D/kept.xml", "source=\"/no/such/embedded.wav\"", "<VeskSourceFile/>")),
    };

    const auto chosen = p.out.getChildFile ("My Pack");
    const auto result = exportPresetsAsPack (picked, "My Pack", "Ann", chosen);
    const auto archive = p.out.getChildFile ("My Pack.veskpack");
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.presetCount, 6);
    // The order is that of writing: pack.json first, then each preset followed by its source if
    // that is not packed yet. kick.wav therefore comes straight after the first x.xml and not
    // again.
    EXPECT_EQ (entryNames (archive), juce::StringArray ({ "pack.json", "Presets/x.xml", "Samples/kick.wav", "Presets/x_2.xml",
                                                          "Presets/X_3.xml", "Presets/w.xml", "Wavetables/table.wav",
                                                          "Presets/gone.xml", "Presets/kept.xml" }));
    // A preset is packed unchanged, so its source still names the path on the exporting machine;
    // it is installPack that points it at the unpacked copy.
    EXPECT_EQ (entryText (archive, "Presets/x_2.xml"), picked[1].file.loadFileAsString());
    EXPECT_EQ (entryText (archive, "Samples/kick.wav"), "RIFFkick.wav");

    const auto json = juce::JSON::parse (entryText (archive, "pack.json"));
    ASSERT_NE (json.getDynamicObject(), nullptr);
    const auto& props = json.getDynamicObject()->getProperties();
    ASSERT_EQ (props.size(), 4);
    const std::pair<const char*, const char*> keys[] = { { "name", "My Pack" }, { "author", "Ann" }, { "blurb", "" }, { "version", "1" } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (props.getName (i).toString(), keys[i].first);
        EXPECT_EQ (props.getValueAt (i).toString(), keys[i].second);
    }

    // A missing source does not fail the export, and gone.xml itself is still among the 6 presets
    // counted.
    EXPECT_EQ (result.skippedSources, juce::StringArray ("/no/such/file.wav"));
    EXPECT_EQ (exportSuccessText (result, archive),
               "6 preset(s) exported to \"My Pack.veskpack\".\n\nSkipped 1 missing source file(s):\n/no/such/file.wav");

    // An empty selection is an error here, whereas exportPackFolder with no entries succeeds and
    // writes pack.json alone.
    EXPECT_FALSE (exportPresetsAsPack ({}, "Empty", "", chosen).ok);
    EXPECT_EQ (exportPresetsAsPack ({}, "Empty", "", chosen).error, "Nothing selected to export.");
}

TEST (PackExport, TargetTakesThePackExtension)
{
    // Another extension is replaced, not added to, and the pack extension is recognised in any
    // case and left as typed. Three of the four choices lead to the same f.veskpack, so the later
    // ones export over an existing archive.
    const std::pair<const char*, const char*> cases[] = {
        { "f", "f.veskpack" }, { "f.zip", "f.veskpack" }, { "f.VESKPACK", "f.VESKPACK" }, { "f.veskpack", "f.veskpack" },
    };
    Packs p;
    const std::vector<PresetEntry> one = { Packs::entry (p.preset ("A/a.xml")) };
    for (const auto& [chosen, written] : cases)
    {
        const auto result = exportPresetsAsPack (one, "P", "", p.out.getChildFile (chosen));
        EXPECT_TRUE (result.ok && p.out.getChildFile (written).existsAsFile()) << chosen;
        // archiveFileFor gives the same name without writing, so a caller can tell beforehand
        // which file an export will produce.
        EXPECT_EQ (archiveFileFor (p.out.getChildFile (chosen)).getFileName(), written);
    }
}

TEST (PackExport, PackFolderKeepsItsDescriptionArtworkAndBothPresetsOfOneName)
{
    Packs p;
    // Both files go to Presets/ in the archive whichever level they come from, so the second needs
    // a new name or it would collide with the first.
    p.preset ("Drums/a.xml");
    p.preset ("Drums/Presets/a.xml");
    // The artwork value is what brings cover.png into the archive; the text itself is copied as it
    // stands.
    const auto packJson = juce::String ("{ \"name\": \"Drum Kit\", \"artwork\": \"cover.png\" }");
    p.root.getChildFile ("Drums/pack.json").replaceWithText (packJson);
    p.root.getChildFile ("Drums/cover.png").replaceWithText ("PNG");

    const PresetPackInfo pack { "Drum Kit", "Drums" };
    const auto archive = p.out.getChildFile ("d.veskpack");
    const auto result = exportPackFolder (p.root, pack, p.entriesOf ("Drum Kit"), "Ann", archive);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (entryNames (archive), juce::StringArray ({ "pack.json", "cover.png", "Presets/a.xml", "Presets/a_2.xml" }));
    EXPECT_EQ (entryText (archive, "pack.json"), packJson);

    // Unpacked again, both presets are there.
    const auto installed = installPack (p.root, archive, InstallMode::merge);
    ASSERT_TRUE (installed.ok) << installed.error;
    // The new folder takes the name in pack.json, "Drum Kit", not that of the Drums folder it was
    // exported from. The 4 files are pack.json, cover.png and the two presets.
    EXPECT_TRUE (p.root.getChildFile ("Drum Kit/Presets/a_2.xml").existsAsFile());
    EXPECT_EQ (installed.filesInstalled, 4);
}

TEST (PackExport, PackFolderWithoutOrWithBrokenDescription)
{
    Packs p;
    p.preset ("Bass/b.xml");
    const PresetPackInfo pack { "Bass", "Bass" };
    const auto archive = p.out.getChildFile ("b.veskpack");

    // The folder has no pack.json, so one is generated from the pack's label and the author passed
    // in. Its version is "1.0.0", where a pack made from a selection gets "1".
    ASSERT_TRUE (exportPackFolder (p.root, pack, {}, "Ann", archive).ok);
    EXPECT_EQ (entryNames (archive), juce::StringArray ("pack.json"));
    const auto json = juce::JSON::parse (entryText (archive, "pack.json"));
    EXPECT_EQ (json["name"].toString(), "Bass");
    EXPECT_EQ (json["author"].toString(), "Ann");
    EXPECT_EQ (json["version"].toString(), "1.0.0");
    EXPECT_EQ (exportSuccessText (exportPackFolder (p.root, pack, {}, "", archive), archive),
               "0 preset(s) exported to \"b.veskpack\".");

    // Text that does not parse is still packed as it is, but its artwork is not followed:
    // otherwise b.xml would also appear at the top level of the archive.
    p.root.getChildFile ("Bass/pack.json").replaceWithText ("{ not json \"artwork\": \"b.xml\"");
    ASSERT_TRUE (exportPackFolder (p.root, pack, p.entriesOf ("Bass"), "", archive).ok);
    EXPECT_EQ (entryNames (archive), juce::StringArray ({ "pack.json", "Presets/b.xml" }));
    EXPECT_EQ (entryText (archive, "pack.json"), "{ not json \"artwork\": \"b.xml\"");
}

TEST (PackExport, RefusalsAndFailuresKeepThePreviousArchive)
{
    Packs p;
    const auto archive = p.out.getChildFile ("old.veskpack");
    archive.replaceWithText ("previous");

    // Unsorted is refused as a label and as a folder, in any case, and the message quotes the
    // label. The first call has an empty folder too, which shows that the reserved name is checked
    // before the missing folder.
    EXPECT_EQ (exportPackFolder (p.root, { "Unsorted", "" }, {}, "", archive).error, "\"Unsorted\" can't be exported.");
    EXPECT_EQ (exportPackFolder (p.root, { "Mine", "unsorted" }, {}, "", archive).error, "\"Mine\" can't be exported.");
    EXPECT_EQ (exportPackFolder (p.root, { "Mine", "" }, {}, "", archive).error,
               "\"Mine\" has no folder on disk -- nothing to export.");

    // The entry is made while the file exists and the file is then deleted, so the export meets
    // the loss only when it reads the preset. Unlike a missing source, a missing preset fails the
    // whole export.
    auto vanished = Packs::entry (p.preset ("A/v.xml"));
    vanished.file.deleteFile();
    const auto failed = exportPresetsAsPack ({ vanished }, "P", "", archive);
    EXPECT_FALSE (failed.ok);
    EXPECT_EQ (failed.error, "Failed to write the .veskpack archive.");
    // A failed export must neither touch the archive already at the target nor leave a partial
    // file next to it.
    EXPECT_EQ (archive.loadFileAsString(), "previous");
    EXPECT_EQ (treeOf (p.out), juce::StringArray ("old.veskpack"));
}

TEST (PackInstall, ExportedPackUnpacksIntoItsFolder)
{
    Packs p;
    const auto kick = p.audio ("kick.wav");
    const auto a = p.preset ("A/Lead.xml", "source=\"" + kick.getFullPathName() + "\" sourceKind=\"sample\"");
    const auto archive = p.out.getChildFile ("lead.veskpack");
    ASSERT_TRUE (exportPresetsAsPack ({ Packs::entry (a) }, "Leads / Pads", "", archive).ok);

    // The peeked name is the pack's own, slash included; only the folder name goes through the
    // replacement of forbidden characters.
    EXPECT_EQ (peekPackName (archive), "Leads / Pads");
    const auto result = installPack (p.root, archive, InstallMode::merge);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.folderName, "Leads _ Pads");
    // pack.json counts as a file, along with Lead.xml and kick.wav.
    EXPECT_EQ (result.filesInstalled, 3);
    EXPECT_EQ (installSuccessText (result), "3 file(s) installed into \"Leads _ Pads\".");
    const auto folder = p.root.getChildFile ("Leads _ Pads");
    // The preset comes as it was written, its source now the copy the pack carries.
    const auto installed = VeskPresetMeta::fastReadFromFile (folder.getChildFile ("Presets/Lead.xml"));
    // The exported text held the absolute path of the original kick.wav. Without the change to the
    // unpacked copy, the preset would depend on a file that another machine does not have.
    EXPECT_EQ (installed.source, folder.getChildFile ("Samples/kick.wav").getFullPathName());
    EXPECT_EQ (installed.name, "Lead");
    EXPECT_EQ (installed.sourceKind, "sample");
    EXPECT_EQ (folder.getChildFile ("Samples/kick.wav").loadFileAsString(), "RIFFkick.wav");

    // The library finds the installed preset under the pack's name.
    EXPECT_EQ (p.entriesOf ("Leads / Pads").size(), 1u);
}

TEST (PackInstall, AHostilePackJsonNamesNothingAndThePackTakesItsFileName)
{
    // Read before any other check of the archive: each would exhaust the
    // stack, overflow a number reader or take long in the framework's parser.
    Packs p;
    const auto hostile = vesktest::hostileJsonTexts();
    for (size_t i = 0; i < hostile.size(); ++i)
    {
        const auto name = "hostile" + juce::String ((int) i);
        // The preset beside the hostile text is valid, so the install can run to its end. Each
        // archive has its own file name and so its own folder, which keeps the count of one preset
        // per pack exact.
        const auto archive = writeArchive (p.out.getChildFile (name + ".veskpack"),
                                           { { "pack.json", hostile[i].text }, { "Presets/A.xml", "<VESK><VeskMeta name=\"A\"/></VESK>" } });
        EXPECT_EQ (peekPackName (archive), name) << hostile[i].what;
        const auto result = installPack (p.root, archive, InstallMode::merge);
        ASSERT_TRUE (result.ok) << hostile[i].what << ": " << result.error;
        EXPECT_EQ (result.folderName, name) << hostile[i].what;
        EXPECT_EQ (p.entriesOf (name).size(), 1u) << hostile[i].what;
    }
}

TEST (PackInstall, UnsafeEntriesAreRefusedBeforeAnythingIsWritten)
{
    // These cover climbing out, absolute and home paths, a backslash at the start, and files
    // outside the folders a pack may hold. "Presets/a..b.xml" climbs nowhere but is refused as
    // well, since it contains two periods in a row.
    const char* unsafe[] = { "../x", "/x", "~x", "\\x", "Presets/../../x", "Art/cover.png", "Presets/a..b.xml", "Other\\x" };
    for (const char* name : unsafe)
    {
        Packs p;
        // The bad entry comes last, behind two good ones. Checking each entry only as it is
        // unpacked would already have written ok.xml by then, and the tree comparison would show
        // it.
        const auto archive = writeArchive (p.out.getChildFile ("bad.veskpack"),
                                           { { "pack.json", "{\"name\":\"Bad\"}" }, { "Presets/ok.xml", "<VESK/>" }, { name, "x" } });
        // Taken after the archive is written, so the archive is part of both trees, and over the
        // whole home, so a file that escaped the presets folder would show too.
        const auto before = treeOf (p.home.folder());
        const auto result = installPack (p.root, archive, InstallMode::merge);
        EXPECT_FALSE (result.ok) << name;
        EXPECT_EQ (result.error, juce::String ("Refused unsafe entry \"") + name + "\" -- install cancelled.");
        EXPECT_EQ (treeOf (p.home.folder()), before) << name;
    }

    Packs p;
    // All of these are accepted: the folder name in lower case, and a backslash as separator below
    // a known folder. "Presets/" is a folder entry and not counted, which leaves 3 files. Without
    // a pack.json the pack is named after the archive, and none is created.
    const auto archive = writeArchive (p.out.getChildFile ("good.veskpack"),
                                       { { "Presets/", "" }, { "cover.png", "PNG" }, { "samples/s.wav", "RIFF" }, { "Presets\\b.xml", "<VESK/>" } });
    const auto result = installPack (p.root, archive, InstallMode::merge);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.filesInstalled, 3);
    EXPECT_EQ (result.folderName, "good");
    EXPECT_EQ (p.root.getChildFile ("good/cover.png").loadFileAsString(), "PNG");
    EXPECT_FALSE (p.root.getChildFile ("good/pack.json").exists());
}

TEST (PackInstall, NamesThatAreNotReadableTextAreRefused)
{
    // Archives store names as raw bytes; "@@" in each fixture is overwritten
    // with a sequence that is not well-formed UTF-8.
    const char* sequences[] = { "\xff\xfe", "\xc0\x80", "\xed\xa0", "\xe2\x82", "\x80\x80", "\xf8\x88" };
    for (const char* bad : sequences)
    {
        Packs p;
        // Compression level 0 stores pack.json as plain bytes, so the marker in its text can be
        // found and overwritten like those in the entry names.
        const auto archive = writeArchive (p.out.getChildFile ("odd.veskpack"),
                                           { { "pack.json", "{\"name\":\"Odd@@\"}" }, { "Presets/a@@.xml", "<VESK/>" } }, 0);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (archive.loadFileAsData (bytes));
        auto* data = static_cast<char*> (bytes.getData());
        int patched = 0;
        for (size_t i = 0; i + 1 < bytes.getSize(); ++i)
            if (data[i] == '@' && data[i + 1] == '@')
            {
                // Two bytes replace two bytes, so the lengths and offsets recorded in the archive
                // still hold.
                memcpy (data + i, bad, 2);
                ++patched;
            }
        ASSERT_EQ (patched, 3); // the local header, the central directory and stored pack.json
        ASSERT_TRUE (archive.replaceWithData (bytes.getData(), bytes.getSize()));

        // pack.json's name is unreadable, so the pack takes its file's name.
        EXPECT_EQ (peekPackName (archive), "odd");
        const auto result = installPack (p.root, archive, InstallMode::merge);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "Refused an entry whose name is not readable text -- install cancelled.");
        EXPECT_TRUE (p.rootTree().isEmpty());
    }
}

TEST (PackInstall, LinkEntriesAreRefused)
{
    Packs p;
    const auto secret = p.home.folder().getChildFile ("secret.txt");
    secret.replaceWithText ("secret");
    const auto link = p.out.getChildFile ("link.xml");
    ASSERT_TRUE (secret.createSymbolicLink (link, true));

    juce::ZipFile::Builder builder;
    // JUCE's zip writer stores a symbolic link as a link entry and not as a copy of the file it
    // points to. The entry's name would be accepted for an ordinary file, so the refusal rests on
    // the link alone.
    builder.addFile (link, 0, "Presets/link.xml");
    const auto archive = p.out.getChildFile ("link.veskpack");
    {
        // The inner scope closes the stream, so the archive is complete on disk before installPack
        // opens it.
        juce::FileOutputStream out (archive);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    const auto result = installPack (p.root, archive, InstallMode::merge);
    EXPECT_EQ (result.error, "Refused unsafe entry \"Presets/link.xml\" -- install cancelled.");
    EXPECT_TRUE (p.rootTree().isEmpty());
}

TEST (PackInstall, DeclaredSizeLimit)
{
    // The message gives whole megabytes, rounded down, so a pack one byte over the limit also
    // reads as 512 MB.
    const juce::String over ("This pack is 512 MB uncompressed, over the 512 MB install limit -- install cancelled.");
    const struct
    {
        std::vector<ArchiveEntry> entries;
        juce::String refusal;
    } cases[] = {
        { { { "Presets/a.xml", installLimitBytes } }, {} },
        { { { "Presets/a.xml", installLimitBytes + 1 } }, over },
        { { { "Presets/a.xml", installLimitBytes / 2 }, { "Samples/b.wav", installLimitBytes / 2 + 1 } }, over },
        { { { "Presets/", installLimitBytes }, { "Presets/a.xml", installLimitBytes } }, {} },
        { { { "Presets/a.xml", 3LL * installLimitBytes } }, "This pack is 1536 MB uncompressed, over the 512 MB install limit -- install cancelled." },
    };
    // Only declared sizes are passed in, so no large file is needed. Exactly the limit is allowed
    // and one byte more is not, whether in one entry or as the sum of two halves. The size on a
    // folder entry is left out: "Presets/" and a.xml at the full limit each still pass.
    for (const auto& c : cases)
        EXPECT_EQ (refusalFor (c.entries), c.refusal);
}

TEST (PackInstall, RealSizeIsCountedWhateverTheArchiveDeclares)
{
    Packs p;
    const auto archive = writeArchive (p.out.getChildFile ("liar.veskpack"),
                                       { { "Presets/a.xml", "<VESK/>" }, { "Samples/big.wav", juce::String::repeatedString ("0", 2 << 20) } });
    // Make the central directory declare 10 bytes for the big entry.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (archive.loadFileAsData (bytes));
    auto* data = static_cast<uint8_t*> (bytes.getData());
    int patched = 0;
    // A central directory header starts with this signature, has 46 fixed bytes and holds the
    // uncompressed size at offset 24. Matching the size of 2 MB as well picks out big.wav and
    // leaves the header of a.xml alone.
    for (size_t i = 0; i + 46 < bytes.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (data + i) == 0x02014b50 && juce::ByteOrder::littleEndianInt (data + i + 24) == (2u << 20))
        {
            // Zip fields are little-endian, hence the swap on a big-endian machine. memcpy is used
            // because the field may lie at an unaligned address.
            const uint32_t ten = juce::ByteOrder::swapIfBigEndian ((uint32_t) 10);
            memcpy (data + i + 24, &ten, 4);
            ++patched;
        }
    ASSERT_EQ (patched, 1);
    ASSERT_TRUE (archive.replaceWithData (bytes.getData(), bytes.getSize()));

    for (auto mode : { InstallMode::merge, InstallMode::replace })
    {
        // The declared sizes now add up to 17 bytes, 7 for a.xml and the false 10, so they pass
        // the 1 MB limit. The refusal has to come from counting the bytes as they are unpacked,
        // and what was written until then has to be removed in both modes.
        const auto result = installPack (p.root, archive, mode, 1 << 20);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "This pack unpacks to more than 1 MB, over the 1 MB install limit -- install cancelled.");
        EXPECT_TRUE (p.rootTree().isEmpty());
    }
    // With room for the real 2 MB the same archive installs, so the false size is not a reason for
    // refusal in itself.
    EXPECT_TRUE (installPack (p.root, archive, InstallMode::merge, 3 << 20).ok);
}

TEST (PackInstall, NamesReservedAndDerived)
{
    Packs p;
    // The name goes into the JSON unescaped, which lets a quote in it break the text on purpose,
    // as the "broken" archive does.
    const auto json = [&] (const juce::String& file, const juce::String& name)
    { return writeArchive (p.out.getChildFile (file), { { "pack.json", "{\"name\":\"" + name + "\"}" }, { "Presets/a.xml", "<VESK/>" } }); };

    // The reserved name is refused whether it comes from pack.json or, without one, from the
    // archive's file name.
    EXPECT_EQ (installPack (p.root, json ("x.veskpack", "Unsorted"), InstallMode::merge).error, "\"Unsorted\" is a reserved pack name.");
    const auto bare = writeArchive (p.out.getChildFile ("unsorted.veskpack"), { { "Presets/a.xml", "<VESK/>" } });
    EXPECT_EQ (installPack (p.root, bare, InstallMode::merge).error, "\"unsorted\" is a reserved pack name.");
    EXPECT_TRUE (p.rootTree().isEmpty());

    // A name that is readable but has nothing usable in it becomes "Pack"; the fallback to the
    // file name is for a pack.json that can't be read.
    EXPECT_EQ (installPack (p.root, json ("dots.veskpack", " . . "), InstallMode::merge).folderName, "Pack");
    EXPECT_EQ (peekPackName (json ("broken.veskpack", "\" oops")), "broken");

    const auto notZip = p.out.getChildFile ("text.veskpack");
    notZip.replaceWithText ("not a zip");
    EXPECT_EQ (installPack (p.root, notZip, InstallMode::merge).error, "Not a valid .veskpack file.");
}

TEST (PackInstall, MergeKeepsExistingFilesAndListsThem)
{
    Packs p;
    // create() also makes the missing parent folders.
    p.root.getChildFile ("Keys/Presets/a.xml").create();
    p.root.getChildFile ("Keys/Presets/a.xml").replaceWithText ("mine");
    const auto archive = writeArchive (p.out.getChildFile ("Keys.veskpack"),
                                       { { "Presets/a.xml", "theirs" }, { "Presets/b.xml", "new" }, { "Samples/s.wav", "RIFF" } });
    const auto result = installPack (p.root, archive, InstallMode::merge);
    ASSERT_TRUE (result.ok) << result.error;
    // Kept files are listed by their path inside the pack. Of the three entries one is kept, so 2
    // count as installed.
    EXPECT_EQ (result.keptFiles, juce::StringArray ("Presets/a.xml"));
    EXPECT_EQ (installSuccessText (result),
               "2 file(s) installed into \"Keys\".\n1 existing file(s) kept (name collision, MERGE): Presets/a.xml");
    EXPECT_EQ (p.root.getChildFile ("Keys/Presets/a.xml").loadFileAsString(), "mine");
    EXPECT_EQ (p.root.getChildFile ("Keys/Presets/b.xml").loadFileAsString(), "new");
    // The full tree shows that the colliding preset was not added under another name and that no
    // staging folder remains.
    EXPECT_EQ (p.rootTree(), juce::StringArray ({ "Keys", "Keys/Presets", "Keys/Presets/a.xml", "Keys/Presets/b.xml", "Keys/Samples",
                                                  "Keys/Samples/s.wav" }));
}

TEST (PackInstall, ReplaceStagesThenTrashesTheOldFolder)
{
    Packs p;
    p.root.getChildFile ("Keys/old.xml").create();
    p.root.getChildFile (".Keys.veskinstall/left.xml").create(); // from an earlier failed install
    const auto archive = writeArchive (p.out.getChildFile ("Keys.veskpack"), { { "Presets/b.xml", "new" } });

    // The staging name already in use is passed over, not reused. Otherwise left.xml could end up
    // in the new Keys folder as if it belonged to the pack.
    const auto result = installPack (p.root, archive, InstallMode::replace);
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.filesInstalled, 1);
    EXPECT_EQ (p.rootTree(), juce::StringArray ({ ".Keys.veskinstall", ".Keys.veskinstall/left.xml", "Keys", "Keys/Presets",
                                                  "Keys/Presets/b.xml" }));
    // The replaced folder goes to the trash whole, here the one below the temporary home, so its
    // files can still be brought back.
    EXPECT_TRUE (veskplatform::folders::dataRoot().getChildFile ("Trash/files/Keys/old.xml").existsAsFile());

    // With the unnumbered folder still there, these take the remaining staging names up to 999, so
    // the install has to give up.
    for (int n = 2; n <= 999; ++n)
        p.root.getChildFile (".Keys.veskinstall" + juce::String (n)).createDirectory();
    EXPECT_EQ (installPack (p.root, archive, InstallMode::replace).error,
               "Could not create a staging folder in " + p.root.getFullPathName());
    // The staging folder comes before any change to Keys, so a failure at that point leaves the
    // installed pack as it was.
    EXPECT_TRUE (p.root.getChildFile ("Keys/Presets/b.xml").existsAsFile());
}

TEST (PackInstall, ReplaceOfProtectedFoldersIsRefusedTheFactoryFolderToo)
{
    Packs p;
    for (const char* name : { "User", "Sections", "MSEG", "Factory" })
    {
        // The file stands for the user's own content. It is looked for after the refused replace
        // and again after the merge, which may add b.xml beside it but not remove it.
        p.root.getChildFile (juce::String (name) + "/mine.xml").create();
        const auto archive = writeArchive (p.out.getChildFile (juce::String (name) + ".veskpack"), { { "Presets/b.xml", "new" } });
        EXPECT_EQ (installPack (p.root, archive, InstallMode::replace).error,
                   juce::String ("\"") + name + "\" is a protected folder and can't be replaced (MERGE is still possible).");
        EXPECT_TRUE (p.root.getChildFile (juce::String (name) + "/mine.xml").existsAsFile());
        EXPECT_TRUE (installPack (p.root, archive, InstallMode::merge).ok);
        EXPECT_TRUE (p.root.getChildFile (juce::String (name) + "/mine.xml").existsAsFile());
    }
}
