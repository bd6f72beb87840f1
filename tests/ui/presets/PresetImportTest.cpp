// Dropped presets copied into the library's Imported folder: what is refused,
// what is found already there, and the names a copy gets.
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/WorkingFolder.h"
#include "ui/common/VeskPaths.h"
#include "ui/presets/PresetImport.h"

#include <gtest/gtest.h>

namespace
{
using Status = VeskPresetImport::Result::Status;

// A null name leaves out the VeskMeta element altogether. The name goes in unescaped, so it must
// already be valid inside an XML attribute. Equal names give equal bytes, which the duplicate
// tests rely on.
juce::String presetText (const char* name)
{
    return juce::String ("<?xml version=\"1.0\"?>\n<VESK><PARAM id=\"gain\" value=\"-9\"/>")
           + (name != nullptr ? "<VeskMeta name=\"" + juce::String (name) + "\"/>" : juce::String()) + "</VESK>\n";
}

// Creates missing parent folders first, since the text cannot be written into a folder that does
// not exist. Returning the file lets the case tables write their input inside their own
// initialisers.
juce::File write (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

// Member order matters: home is constructed first, so presetsDir() is asked for its path while the
// temporary home is in place. Dropped files go to outside, apart from the library, so that a
// search of the library cannot find the dropped file itself.
struct Library
{
    vesktest::ScopedTempHome home;
    vesktest::TempFolder outside { "vesk-drop-" };
    juce::File presets = VeskPaths::presetsDir();

    // Builds a path and touches nothing on disk, so it can name a copy that is merely expected.
    juce::File imported (const juce::String& fileName) const
    {
        return presets.getChildFile (VeskPresetImport::kImportedFolder).getChildFile (fileName);
    }
    // Counts files directly inside the Imported folder, not in subfolders; a folder that was never
    // created counts as 0.
    int importedCount() const
    {
        return presets.getChildFile (VeskPresetImport::kImportedFolder).getNumberOfChildFiles (juce::File::findFiles);
    }
};
} // namespace

TEST (PresetImport, WhatIsNoPresetIsRefusedAndNothingIsWritten)
{
    Library lib;
    // A directory with a preset's extension, to show that the name alone is not enough.
    const auto folder = lib.outside.folder().getChildFile ("loops.xml");
    folder.createDirectory();
    // The two messages separate two stages. The one with (.xml) is for what is not an existing
    // file of that type; the shorter one is for files that were read but hold cut-off XML, another
    // root element or no parameter with a lower-case id attribute.
    const struct
    {
        juce::File file;
        const char* message;
    } cases[] = {
        { write (lib.outside.folder().getChildFile ("Bass.txt"), presetText ("Bass")), "That file is not a Vesk preset (.xml)." },
        { lib.outside.folder().getChildFile ("Missing.xml"), "That file is not a Vesk preset (.xml)." },
        { folder, "That file is not a Vesk preset (.xml)." },
        { write (lib.outside.folder().getChildFile ("Cut.xml"), "<VESK><PARAM id=\"gain\""), "That file is not a Vesk preset." },
        { write (lib.outside.folder().getChildFile ("Section.xml"), "<VeskSection><PARAM id=\"gain\"/></VeskSection>"),
          "That file is not a Vesk preset." },
        { write (lib.outside.folder().getChildFile ("Caps.xml"), "<VESK><PARAM ID=\"gain\"/></VESK>"), "That file is not a Vesk preset." },
    };
    for (const auto& c : cases)
    {
        const auto result = VeskPresetImport::importPresetFile (lib.presets, c.file);
        EXPECT_EQ (result.status, Status::notAPreset) << c.file.getFileName();
        EXPECT_EQ (result.message, c.message) << c.file.getFileName();
        EXPECT_EQ (result.entry.file, juce::File());
    }
    // Has to come before the lower-case import below, which succeeds and so creates the folder.
    EXPECT_FALSE (lib.presets.getChildFile (VeskPresetImport::kImportedFolder).exists());

    // Lower-case tags are a preset all the same.
    const auto lower = write (lib.outside.folder().getChildFile ("Lower.xml"), "<vesk><param id=\"gain\"/></vesk>");
    // Case is ignored for the tags alone: the ID attribute in Caps.xml above was refused.
    EXPECT_EQ (VeskPresetImport::importPresetFile (lib.presets, lower).status, Status::imported);
}

TEST (PresetImport, AByteIdenticalCopyAnywhereInTheLibraryIsReturnedAndNothingWritten)
{
    Library lib;
    // The pack label is expected to be Factory, the top folder, although the file sits one level
    // deeper in Presets.
    const auto inPack = write (lib.presets.getChildFile ("Factory").getChildFile ("Presets").getChildFile ("Warm.xml"), presetText ("Warm"));
    // The file name differs from the library's Warm.xml, so the match can come from the contents
    // alone.
    const auto dropped = write (lib.outside.folder().getChildFile ("Copy of warm.xml"), presetText ("Warm"));

    const auto result = VeskPresetImport::importPresetFile (lib.presets, dropped);
    EXPECT_EQ (result.status, Status::alreadyInLibrary);
    EXPECT_EQ (result.entry.file, inPack);
    EXPECT_EQ (result.entry.packLabel, "Factory");
    EXPECT_FALSE (lib.presets.getChildFile (VeskPresetImport::kImportedFolder).exists());

    // One byte more and it is a preset of its own.
    write (dropped, presetText ("Warm") + " ");
    // White space after the root element is still well-formed XML, so the preset parses as before
    // while its bytes no longer match.
    EXPECT_EQ (VeskPresetImport::importPresetFile (lib.presets, dropped).status, Status::imported);
}

TEST (PresetImport, ACopyGetsANameAndFileNothingElseHas)
{
    // A null libraryName means an empty library and a null nameInFile means no metadata. With bass
    // in the library, a dropped Bass collides and becomes Bass 2, in the file name and in the
    // stored name alike. Where stem and stored name disagree, as with Growl.xml holding Sub Bass,
    // the stem wins.
    const struct
    {
        const char* label;
        const char* libraryName; // a preset already in the user folder, or none
        const char* droppedFile;
        const char* nameInFile;
        const char* expectedFile;
        const char* expectedName;
    } cases[] = {
        { "name taken ignoring case", "bass", "Bass.xml", "Bass", "Bass 2.xml", "Bass 2" },
        { "free name kept", nullptr, "Bass.xml", "Bass", "Bass.xml", "Bass" },
        { "stem differs from the name", nullptr, "Growl.xml", "Sub Bass", "Growl.xml", "Growl" },
        { "no metadata: the file's stem", nullptr, "Pluck.xml", nullptr, "Pluck.xml", "Pluck" },
    };
    for (const auto& c : cases)
    {
        // A new library for each row, otherwise copies from earlier rows would take names such as
        // Bass and shift the expected numbers.
        Library lib;
        if (c.libraryName != nullptr)
            write (lib.presets.getChildFile ("User").getChildFile (juce::String (c.libraryName) + ".xml"), presetText (c.libraryName));
        const auto dropped = write (lib.outside.folder().getChildFile (c.droppedFile), presetText (c.nameInFile));

        const auto result = VeskPresetImport::importPresetFile (lib.presets, dropped);
        ASSERT_EQ (result.status, Status::imported) << c.label;
        EXPECT_EQ (result.entry.file, lib.imported (c.expectedFile)) << c.label;
        EXPECT_EQ (result.entry.meta.name, c.expectedName) << c.label;
        EXPECT_EQ (result.entry.packLabel, "Imported") << c.label;
        EXPECT_EQ (result.entry.meta.pack, "Imported") << c.label;
        // Parsed again from disk, because the returned entry could carry the new name while the
        // file kept the old one.
        const auto copy = juce::XmlDocument::parse (result.entry.file);
        ASSERT_NE (copy, nullptr) << c.label;
        // A preset dropped without metadata is not required to gain a VeskMeta element, so the
        // lookup would risk a null pointer.
        if (c.nameInFile != nullptr)
            EXPECT_EQ (copy->getChildByName ("VeskMeta")->getStringAttribute ("name"), c.expectedName) << c.label;
        EXPECT_EQ (lib.importedCount(), 1) << c.label;
    }
}

TEST (PresetImport, DroppingTheSameFileTwice)
{
    // Copied unchanged: the second drop finds the copy.
    {
        // Name and stem agree and nothing is taken, so no rewriting is needed and the copy keeps
        // the dropped bytes.
        Library lib;
        const auto dropped = write (lib.outside.folder().getChildFile ("Lead.xml"), presetText ("Lead"));
        const auto first = VeskPresetImport::importPresetFile (lib.presets, dropped);
        ASSERT_EQ (first.status, Status::imported);
        const auto second = VeskPresetImport::importPresetFile (lib.presets, dropped);
        EXPECT_EQ (second.status, Status::alreadyInLibrary);
        EXPECT_EQ (second.entry.file, first.entry.file);
    }
    // Renamed on the way in: the copy differs, so the next drop is another copy.
    {
        Library lib;
        // The stored name is lead, not Lead, so the bytes differ and the duplicate check does not
        // match, yet the names collide ignoring case. The first drop becomes Lead 2; the second
        // finds both Lead and Lead 2 taken and becomes Lead 3.
        write (lib.presets.getChildFile ("User").getChildFile ("Lead.xml"), presetText ("lead"));
        const auto dropped = write (lib.outside.folder().getChildFile ("Lead.xml"), presetText ("Lead"));
        EXPECT_EQ (VeskPresetImport::importPresetFile (lib.presets, dropped).entry.meta.name, "Lead 2");
        const auto again = VeskPresetImport::importPresetFile (lib.presets, dropped);
        EXPECT_EQ (again.status, Status::imported);
        EXPECT_EQ (again.entry.meta.name, "Lead 3");
        EXPECT_EQ (again.entry.file, lib.imported ("Lead 3.xml"));
    }
}

TEST (PresetImport, UniqueNamesCountUpFromTwo)
{
    const juce::StringArray taken { "Pad", "Pad 2", "Pad 3" };
    // The function knows nothing about the library: it asks this predicate about each candidate,
    // so whether case matters is the caller's decision. Pad, Pad 2 and Pad 3 are refused in turn
    // and Pad 4 is returned.
    const auto isTaken = [&taken] (const juce::String& n) { return taken.contains (n); };
    EXPECT_EQ (VeskPresetImport::pickUniqueName ("Lead", isTaken), "Lead");
    EXPECT_EQ (VeskPresetImport::pickUniqueName ("Pad", isTaken), "Pad 4");
}

TEST (PresetImport, StoredNamesAndSourcesThatPointElsewhereStayInTheImportedFolder)
{
    // JUCE expands a leading ~ to a home folder and takes a leading / as an absolute path, so such
    // names used as they stand would leave the folder. A leading ~ becomes _, while /abs falls
    // back to its stem abs. The stem of ...xml is two dots, which leaves no usable name, hence
    // Preset. The last literal is split so that the f of flip is not read as part of the hex
    // escape.
    const struct
    {
        juce::String droppedFile, nameInFile, expectedFile, expectedName;
    } cases[] = {
        { "~.xml", "~", "_.xml", "_" },
        { "~vesk-no-such-user.xml", "~vesk-no-such-user", "_vesk-no-such-user.xml", "_vesk-no-such-user" },
        { "x.xml", "~", "x.xml", "x" },
        { "abs.xml", "/abs", "abs.xml", "abs" },
        { "...xml", "..", "Preset.xml", "Preset" },
        { juce::CharPointer_UTF8 ("\xe2\x80\xae" "flip.xml"), juce::CharPointer_UTF8 ("\xe2\x80\xae" "flip"), "_flip.xml", "_flip" },
    };
    for (const auto& c : cases)
    {
        Library lib;
        // Stands in as the current directory, so a copy written to a path that was resolved as
        // relative would show up here.
        vesktest::ScopedWorkingFolder work;
        // getChildFile would treat a name starting with ~ as an absolute path, so the odd names
        // are joined literally.
        const auto dropped = write (vesktest::literalChild (lib.outside.folder(), c.droppedFile), presetText (c.nameInFile.toRawUTF8()));

        const auto result = VeskPresetImport::importPresetFile (lib.presets, dropped);
        ASSERT_EQ (result.status, Status::imported) << c.nameInFile;
        EXPECT_EQ (result.entry.file, lib.imported (c.expectedFile)) << c.nameInFile;
        EXPECT_EQ (VeskPresetMeta::fastReadFromFile (result.entry.file).storedName, c.expectedName) << c.nameInFile;
        EXPECT_EQ (lib.importedCount(), 1) << c.nameInFile;
        EXPECT_TRUE (work.isEmpty()) << c.nameInFile;
    }

    // The dropped file carries no other file: a source elsewhere keeps only its name.
    Library lib;
    const auto secret = write (lib.outside.folder().getChildFile ("secret.wav"), "PRIVATE");
    // Puts the extra attributes into the existing start tag, so the preset still has a single
    // VeskMeta element.
    const auto withSource = presetText ("Lead").replace ("<VeskMeta name=\"Lead\"",
                                                         "<VeskMeta name=\"Lead\" source=\"" + secret.getFullPathName() + "\" sourceKind=\"sample\"");
    const auto result = VeskPresetImport::importPresetFile (lib.presets, write (lib.outside.folder().getChildFile ("Lead.xml"), withSource));
    ASSERT_EQ (result.status, Status::imported);
    // The full path is cut down to its file name in the returned entry and, as the next check
    // shows, in the written copy too.
    EXPECT_EQ (result.entry.meta.source, "secret.wav");
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (result.entry.file).source, "secret.wav");
    EXPECT_EQ (result.entry.meta.name, "Lead");

    // One whose readers would find different sources is not taken at all.
    const auto twoFaced = "<VESK><PARAM id=\"gain\"><VeskMeta source=\"" + secret.getFullPathName() + "\"/></PARAM><VeskMeta name=\"Two\"/></VESK>";
    const auto refused = VeskPresetImport::importPresetFile (lib.presets, write (lib.outside.folder().getChildFile ("Two.xml"), twoFaced));
    EXPECT_EQ (refused.status, Status::notAPreset);
    EXPECT_EQ (refused.message, "That file is not a Vesk preset.");
    // Still the one copy of Lead from above: the refused file added nothing.
    EXPECT_EQ (lib.importedCount(), 1);
}
