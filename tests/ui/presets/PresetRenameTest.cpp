// Renaming a preset: the file on disk (letter case only, another name, the
// same name, every failure put back), and RENAME... in the window with the
// prompt loop, the records that follow the preset to its new key and the
// editor's current preset.
#include "support/ReadOnlyFolder.h"
#include "support/TempHome.h"
#include "support/WorkingFolder.h"
#include "ui/presets/BatchRig.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetRenameOnDisk.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;

/** The file names of a folder, hidden ones included. */
names fileNamesIn (const juce::File& folder)
{
    names found;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
        found.add (f.getFileName());
    // Sorted with letter case counting, so capitals come first: "Pad.xml" stands before "bass.xml"
    // in the expected lists.
    found.sort (false);
    return found;
}

// The window appends this to the error of the disk step. renameOnDisk itself returns the bare
// sentence.
const juce::String advice ("\n\nCheck that the folder exists and is writable.");
} // namespace

// Three parts share one folder: a table of plain outcomes, a file whose name cannot be stored
// after the move, and a folder that refuses writing. A failure must leave the names and bytes as
// they were.
TEST (PresetRename, OnDiskRenamesAndRewritesTheNameOrPutsEverythingBack)
{
    vesktest::ScopedTempHome home;
    const auto folder = home.folder().getChildFile ("rename");
    const struct
    {
        const char* what;
        juce::String file, newName;
        bool ok;
        juce::String error;
        names after; // the folder's files afterwards
    } cases[] = {
        { "letter case only", "bass.xml", "Bass", true, {}, { "Bass.xml" } },
        { "another name", "bass.xml", "Deep Bass", true, {}, { "Deep Bass.xml" } },
        { "the same name", "bass.xml", "bass", true, {}, { "bass.xml" } },
        { "a name holding ;", "bass.xml", "Bass;2", true, {}, { "Bass;2.xml" } },
        { "the target exists", "bass.xml", "Pad", false, "A file named \"Pad.xml\" already exists in this folder.", { "Pad.xml", "bass.xml" } },
        { "the file is gone", "", "Bass", false, "The preset file no longer exists.", {} },
    };
    for (const auto& c : cases)
    {
        // Each row starts from an empty folder, so the file list afterwards holds only what this
        // row produced.
        folder.deleteRecursively();
        folder.createDirectory();
        // An empty file name stands for a preset that is gone: the path is made but nothing is
        // written to it.
        const auto file = c.file.isEmpty() ? folder.getChildFile ("gone.xml") : writeLibraryPreset (folder, c.file);
        // The expected error doubles as the switch that creates the file in the way.
        if (c.error.contains ("Pad.xml"))
            writeLibraryPreset (folder, "Pad.xml");
        const auto result = VeskPresetRename::renameOnDisk (file, c.newName);
        EXPECT_EQ (result.ok, c.ok) << c.what;
        EXPECT_EQ (result.error, c.error) << c.what;
        // Comparing the listed names shows a change of letter case even where the file system
        // ignores case. Asking whether "Bass.xml" exists would succeed there without any rename.
        EXPECT_EQ (fileNamesIn (folder), c.after) << c.what << ": no temporary is left";
        if (c.ok)
        {
            EXPECT_EQ (result.newFile.getFileName(), c.newName + ".xml") << c.what;
            // The name is read back from inside the file, since moving the file alone would leave
            // the old name in its metadata.
            EXPECT_EQ (VeskPresetMeta::fastReadFromFile (result.newFile).name, c.newName) << c.what;
            // The trailing Z marks a time in UTC.
            EXPECT_TRUE (VeskPresetMeta::fastReadFromFile (result.newFile).modified.endsWith ("Z")) << c.what;
        }
    }

    // The name cannot be stored (the text is no preset document): the file gets its old name back, bytes kept,
    // and a temporary name some other file holds is not taken over.
    for (const auto& newName : { juce::String ("Bass"), juce::String ("Other") })
    {
        folder.deleteRecursively();
        folder.createDirectory();
        const auto broken = folder.getChildFile ("bass.xml");
        broken.replaceWithText ("not a preset");
        // Occupies a name a temporary could take. The file must survive with its content, so the
        // rename has to get by without it.
        const auto taken = folder.getChildFile (".vesk-rename-back.tmp");
        taken.replaceWithText ("someone else's");
        const auto result = VeskPresetRename::renameOnDisk (broken, newName);
        EXPECT_FALSE (result.ok) << newName;
        EXPECT_EQ (result.error, "The preset file was renamed but its name could not be updated, so the rename was undone.") << newName;
        EXPECT_EQ (fileNamesIn (folder), names ({ ".vesk-rename-back.tmp", "bass.xml" })) << newName;
        EXPECT_EQ (broken.loadFileAsString(), "not a preset") << newName;
        EXPECT_EQ (taken.loadFileAsString(), "someone else's") << newName;
    }

    // A folder that refuses the move.
    folder.deleteRecursively();
    folder.createDirectory();
    const auto held = writeLibraryPreset (folder, "bass.xml");
    const auto before = held.loadFileAsString();
    {
        // The braces end the read-only state before the folder is checked below.
        vesktest::ScopedReadOnlyFolder readOnly (folder);
        for (const auto& newName : { juce::String ("Bass"), juce::String ("Other") })
            EXPECT_EQ (VeskPresetRename::renameOnDisk (held, newName).error,
                       "The preset file could not be renamed. It may be in use or locked by a sync service.") << newName;
        // With the name unchanged no move is needed, so the failure comes from writing the file
        // and has a different message.
        EXPECT_EQ (VeskPresetRename::renameOnDisk (held, "bass").error, "The preset file could not be written.");
    }
    EXPECT_EQ (fileNamesIn (folder), names ({ "bass.xml" }));
    EXPECT_EQ (held.loadFileAsString(), before);
}

// Calls renameOnDisk directly, without the name check of the window, so the disk step has to
// refuse these names by itself.
TEST (PresetRename, ANameTheFileLayerWouldReadAsAnotherFolderMovesNothing)
{
    vesktest::ScopedTempHome home;
    vesktest::ScopedWorkingFolder work;
    const auto folder = home.folder().getChildFile ("rename");
    folder.createDirectory();
    const auto file = writeLibraryPreset (folder, "bass.xml");
    // Taken before the loop: every refused name must leave these same bytes, including the
    // modified time in the metadata.
    const auto before = file.loadFileAsString();
    // The file layer took "~x" for a file of the working folder, "~/x" for one of the home folder.
    for (const char* name : { "~x", "~", "~/x", "~vesk-no-such-user", "../x", "/abs/x" })
    {
        const auto result = VeskPresetRename::renameOnDisk (file, name);
        EXPECT_FALSE (result.ok) << name;
        EXPECT_EQ (result.error, "The name can't be used as a file name.") << name;
        EXPECT_EQ (fileNamesIn (folder), names ({ "bass.xml" })) << name;
        EXPECT_EQ (file.loadFileAsString(), before) << name;
        // Together with the next check this covers the places where a misread name would put the
        // file: the working folder and the top of the home folder.
        EXPECT_TRUE (work.isEmpty()) << name;
        // Only files are counted, so the "rename" folder itself does not disturb the 0.
        EXPECT_EQ (home.folder().getNumberOfChildFiles (juce::File::findFiles), 0) << name;
    }
}

// Follows one preset through three renames: Pad to Pad;2, then to pad;2, then to the same name
// again. Each stage starts from the files and records the one before it left.
TEST (PresetRename, RenameFromTheListMovesTheFileItsRecordsAndTheSelection)
{
    BatchRig rig;
    // The records spell the old key in different letter cases, such as "user/pad.xml" and
    // "User/Pad.xml", and all must be found. A semicolon separates entries, so one inside a name
    // is stored as %3B.
    auto& s = rig.settings();
    // The new key already has a rating of its own (left from an earlier preset of that name).
    s.setValue ("presetFavorites", "User/Warm.xml;User/pad.xml;Keys/Lead.xml");
    s.setValue ("presetRatings", "Keys/Lead.xml=2;User/Pad%3B2.xml=5;user/pad.xml=4;");
    s.setValue ("presetRecent", "Keys/Lead.xml;User/Pad.xml;User/Warm.xml");
    // Makes Pad the editor's current preset, so that its rename has to be reported in rig.moves.
    rig.content().setCurrentFile (rig.pad);

    rig.select ({ "Pad" });
    rig.rightClickRow ("Pad");
    // Item 6 of the row's menu opens the rename prompt.
    rig.choose (6);
    rig.expectPrompt ("RENAME PRESET", "New name for \"Pad\":", { "name" }, { "RENAME", "CANCEL" });
    EXPECT_EQ (rig.script.alerts.back().textFieldTexts, names ({ "Pad" }));

    // Refused names come back in the prompt as typed.
    const struct
    {
        juce::String typed, message;
    } refused[] = {
        { "warm", "A preset named \"warm\" already exists in this folder." },
        { " a/b", "The name can't contain any of these characters: < > : \" / \\ | ? *" },
        { "  ", "The name can't be empty." },
        { "~x", "The name can't start with a tilde (~)." },
        { "~", "The name can't start with a tilde (~)." },
        { juce::CharPointer_UTF8 ("Pad\xe2\x80\xaegnp"), "The name can't contain characters that change the direction of the text." },
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb9"), 64),
          "The name is too long for a file name (237 bytes at most; a letter outside ASCII takes 2 to 4)." },
    };
    for (const auto& r : refused)
    {
        // Each answer goes to the prompt that the refusal before it opened again, so the rows
        // depend on each other. The message has to be taken before the prompt is looked at.
        rig.answer ({ r.typed }, "RENAME");
        EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("INVALID NAME"), r.message)) << r.typed;
        ASSERT_TRUE (rig.script.alertOpen()) << r.typed;
        EXPECT_EQ (rig.script.alerts.back().title, "RENAME PRESET");
        EXPECT_EQ (rig.script.alerts.back().textFieldTexts, names ({ r.typed }));
    }
    // The blanks at both ends are trimmed, which gives the file "Pad;2.xml" checked below.
    rig.answer ({ " Pad;2 " }, "RENAME");
    EXPECT_FALSE (rig.script.alertOpen());

    const auto renamed = rig.pad.getSiblingFile ("Pad;2.xml");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (rig.pad.existsAsFile());
    EXPECT_EQ (VeskPresetMeta::fastReadFromFile (renamed).name, "Pad;2");
    EXPECT_EQ (s.getText ("presetFavorites"), "User/Warm.xml;User/Pad%3B2.xml;Keys/Lead.xml") << "in its place, ; escaped";
    // Read through the library the key has its plain semicolon again. Index 1 is the place Pad had
    // before.
    EXPECT_EQ (VeskPresetLib::readFavorites (s)[1], "User/Pad;2.xml");
    // The moved preset had 4 and the new key already had 5. One entry remains, with 5, and the
    // entry for the old key is gone.
    EXPECT_EQ (s.getText ("presetRatings"), "Keys/Lead.xml=2;User/Pad%3B2.xml=5;") << "the new key's own rating wins";
    EXPECT_EQ (s.getText ("presetRecent"), "Keys/Lead.xml;User/Pad%3B2.xml;User/Warm.xml");
    EXPECT_EQ (rig.selectedNames(), names ({ "Pad;2.xml" }));
    // One move for the one successful rename: the refused names before it must have reported
    // nothing.
    ASSERT_EQ (rig.moves.size(), 1u);
    EXPECT_EQ (rig.moves[0], std::make_pair (rig.pad, renamed)) << "the editor follows its current preset";
    EXPECT_GE (rig.favoritesChanged, 1);

    // Back to a letter-case change of the same file, then the unchanged name: no record is written.
    rig.rightClickRow ("Pad;2");
    rig.choose (6);
    rig.answer ({ "pad;2" }, "RENAME");
    // The listed names are compared because a check for existence could not tell "Pad;2.xml" from
    // "pad;2.xml" on a file system that ignores case.
    EXPECT_EQ (fileNamesIn (rig.pad.getParentDirectory()), names ({ "Other.xml", "Warm.xml", "pad;2.xml" }));
    EXPECT_EQ (VeskPresetLib::readFavorites (s)[1], "User/pad;2.xml");
    // Stored texts a write would tidy: they stay as they are.
    s.setValue ("presetRatings", "User/pad%3B2.xml=3;junk");
    // The empty entry and the duplicate would go if the list were read and written back, and so
    // would "junk" in the ratings. Finding the texts unchanged therefore proves that nothing was
    // written.
    s.setValue ("presetRecent", "User/pad%3B2.xml;;User/pad%3B2.xml");
    rig.rightClickRow ("pad;2");
    rig.choose (6);
    rig.answer ({ "pad;2" }, "RENAME");
    EXPECT_EQ (s.getText ("presetRatings"), "User/pad%3B2.xml=3;junk");
    EXPECT_EQ (s.getText ("presetRecent"), "User/pad%3B2.xml;;User/pad%3B2.xml");
    EXPECT_EQ (rig.selectedNames(), names ({ "pad;2.xml" }));
}

TEST (PresetRename, AFileGoneSinceTheScanFailsWithTheFolderAdvice)
{
    BatchRig rig;
    rig.settings().setValue ("presetFavorites", "User/Other.xml");
    rig.select ({ "Other" });
    rig.rightClickRow ("Other");
    rig.choose (6);
    // Deleted after the prompt has opened and before it is answered, so the rename meets a missing
    // file only when it goes to the disk.
    ASSERT_TRUE (rig.other.deleteFile());
    rig.answer ({ "Gone" }, "RENAME");
    EXPECT_EQ (rig.takeMessage(), std::make_pair (juce::String ("RENAME FAILED"), "The preset file no longer exists." + advice));
    EXPECT_FALSE (rig.script.alertOpen()) << "the prompt does not come back";
    // A failed rename leaves the records alone, even though the file is gone.
    EXPECT_EQ (rig.settings().getText ("presetFavorites"), "User/Other.xml");
    EXPECT_FALSE (rig.other.getSiblingFile ("Gone.xml").exists());
}
