/*
 * Checks how user interface settings travel between memory, a shared XML file and the state tree
 * of a new processor. Several instances may use the same file, so a save has to bring in its own
 * changes without undoing another's. Unreadable files count as empty and stay as they are until
 * something is changed. Each test redirects the home folder first, because the default settings
 * path is resolved from there.
 */
#include "processor/PluginProcessor.h"
#include "processor/settings/GlobalUiSettings.h"
#include "ui/settings/FolderMemory.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace
{
// Writes a whole settings file of VALUE elements under PROPERTIES, replacing what was there.
// Values go in as text whatever their type. A failed assertion ends only this helper, not the
// calling test.
void writeSettings (const juce::File& f, std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [k, v] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", k);
        e->setAttribute ("val", v);
    }
    f.getParentDirectory().createDirectory();
    ASSERT_TRUE (root.writeTo (f));
}
} // namespace

TEST (GlobalUiSettings, TwoInstancesSavingKeepBothChanges)
{
    vesktest::ScopedTempHome home;
    const auto file = GlobalUiSettings::settingsFile();
    writeSettings (file, { { "zebra", "0" }, { "highContrast", "0" }, { "skin", "dark" } });

    // Both instances exist before the first save. When b saves, it must merge its two changes into
    // what a has just written; writing back the old values would return highContrast to 0.
    GlobalUiSettings a, b;
    a.setValue ("highContrast", 1);
    ASSERT_TRUE (a.saveNow());
    b.setValue ("zebra", 1);
    b.removeValue ("skin");
    ASSERT_TRUE (b.saveNow());

    const auto onDisk = GlobalUiSettings::readFile (file);
    EXPECT_EQ (onDisk["highContrast"], "1");
    EXPECT_EQ (onDisk["zebra"], "1");
    EXPECT_FALSE (onDisk.containsKey ("skin"));
}

TEST (GlobalUiSettings, MalformedFileReadsEmptyAndIsKeptUntilAChange)
{
    vesktest::ScopedTempHome home;
    const auto file = GlobalUiSettings::settingsFile();
    file.getParentDirectory().createDirectory();
    // In turn: cut off inside an attribute, not XML at all, a wrong root, and a right root with a
    // processing instruction and loose text. The last one does hold polyphony 8, but the whole
    // file is refused, so the reader below gets its default of 64.
    for (const char* junk : { "<PROPERTIES><VALUE name=\"polyphony\" val=\"", "\x01\x02 not xml", "<OTHER/>",
                             "<PROPERTIES><VALUE name=\"polyphony\" val=\"8\"/><?pi?>text</PROPERTIES>" })
    {
        ASSERT_TRUE (file.replaceWithText (junk));
        {
            // The inner scope destroys the instance before the file is compared, so a write on
            // destruction would show up too.
            GlobalUiSettings s;
            EXPECT_FALSE (s.containsKey ("polyphony"));
            EXPECT_EQ (s.getInt ("polyphony", 64), 64);
        }
        EXPECT_EQ (file.loadFileAsString(), juce::String (junk)) << "left alone without a change";
    }

    GlobalUiSettings s;
    // One real change is enough to replace the junk, which is still the last text from the loop.
    s.setValue ("uiScale", 1.5);
    ASSERT_TRUE (s.saveNow());
    EXPECT_EQ (GlobalUiSettings::readFile (file)["uiScale"], "1.5");
}

TEST (GlobalUiSettings, HostileSettingsFilesReadEmptyAndAreLeftAlone)
{
    // Both files of the name: the settings and the folder memory beside the presets.
    vesktest::ScopedTempHome home;
    for (const auto& file : { GlobalUiSettings::settingsFile(), VeskFolderMemory::memoryFile() })
    {
        file.getParentDirectory().createDirectory();
        for (const auto& c : vesktest::hostileXmlTexts ("PROPERTIES"))
        {
            ASSERT_TRUE (file.replaceWithText (c.text));
            EXPECT_FALSE (GlobalUiSettings::readFile (file).containsKey ("k")) << c.what;
            EXPECT_EQ (file.loadFileAsString(), c.text) << c.what;
        }
    }
    // The folder memory falls back to the data folder, and a choice then replaces the file.
    const auto product = VeskFolderMemory::memoryFile().getParentDirectory();
    // The memory file still holds the last hostile text here, so this answer comes from the
    // fallback and not from a stored folder.
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("k"), product);
    VeskFolderMemory::rememberBrowseDir ("k", home.folder());
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("k"), home.folder());
}

TEST (GlobalUiSettings, FailedSaveIsReportedAndKeepsTheChangePending)
{
    vesktest::ScopedTempHome home;
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created and the save has to fail whatever rights the user has.
    const auto blocker = home.folder().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));

    GlobalUiSettings s (blocker.getChildFile ("Vesk.settings"));
    s.setValue ("zebra", 1);
    EXPECT_FALSE (s.saveNow());
    // The change must stay pending after the failure, so that a later save can still write it.
    EXPECT_TRUE (s.hasPendingChanges());
    EXPECT_EQ (blocker.loadFileAsString(), "a file where a folder should be");
}

TEST (GlobalUiSettings, KeysAreCopiedIntoANewProcessorsTree)
{
    vesktest::ScopedTempHome home;
    writeSettings (GlobalUiSettings::settingsFile(),
                   { { "uiScale", "1.25" }, { "lfoCollapsed", "1" }, { "presetLockMask", "7" }, { "zebra", "1" } });

    {
        vesktest::TestHost host;
        const auto& root = host.vesk().getParameterState().state;
        // The file holds only text, so the type has to be restored on the way in: "1.25" becomes a
        // double and "1" an int.
        EXPECT_TRUE (root.getProperty ("uiScale").isDouble());
        EXPECT_DOUBLE_EQ ((double) root.getProperty ("uiScale"), 1.25);
        EXPECT_TRUE (root.getProperty ("lfoCollapsed").isInt());
        EXPECT_EQ ((int) root.getProperty ("lfoCollapsed"), 1);
        // A key missing from the file is not filled in with a default, and zebra shows that a key
        // can be in the file without being copied to the tree.
        EXPECT_FALSE (root.hasProperty ("ampCollapsed"));
        EXPECT_FALSE (root.hasProperty ("zebra"));
        EXPECT_EQ ((int) root.getProperty ("stateVersion"), 1);
        // The file says 7, yet the processor starts with no locks.
        EXPECT_EQ (host.vesk().getPresetLockMask(), 0);
    }
    const auto onDisk = GlobalUiSettings::readFile (GlobalUiSettings::settingsFile());
    // Starting a processor also drops this key from the file, while the neighbouring zebra entry
    // survives the rewrite.
    EXPECT_FALSE (onDisk.containsKey ("presetLockMask"));
    EXPECT_EQ (onDisk["zebra"], "1");
}
