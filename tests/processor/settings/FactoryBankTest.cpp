/*
 * Installs small made-up preset banks, and the embedded one, into temporary folders and checks
 * what lands on disk against the counts in the report. The installer keeps a manifest beside the
 * presets, and comparing a file with what was recorded there tells an untouched preset from one
 * the user changed. Most cases therefore install twice and alter the folder in between, so the
 * order of the steps is the point of the test. The rest cover refused names, folders that cannot
 * be written, the install at program start and how the data migration regards an installed bank.
 */
#include "processor/PluginProcessor.h"
#include "processor/settings/DataMigration.h"
#include "processor/settings/FactoryBank.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace
{
using veskfactory::BankFile;

// Builds a bank in the order given. The size comes from strlen, so the terminating zero is not
// part of the bytes and a file on disk compares equal to its text.
std::vector<BankFile> bankOf (std::initializer_list<std::pair<const char*, const char*>> files)
{
    std::vector<BankFile> bank;
    for (const auto& [name, text] : files)
        bank.push_back ({ name, juce::MemoryBlock (text, std::strlen (text)) });
    return bank;
}

juce::String textOf (const juce::File& file) { return file.loadFileAsString(); }

struct FactoryBankInstall : ::testing::Test
{
    vesktest::TempFolder temp;
    // Only a path at this point: nothing creates the folder here, so a first install has to make
    // it. It depends on temp, which must be declared before it.
    juce::File folder = temp.file ("Presets").getChildFile ("Factory");
    const std::vector<BankFile> first = bankOf ({ { "Bass.xml", "bass 1" }, { "Lead.xml", "lead 1" }, { "Pad.xml", "pad 1" } });
    // Holds the same three names as the first bank with other bytes, plus Keys.xml, so one install
    // can show an update, a missing file and a new file together.
    const std::vector<BankFile> newer = bankOf (
        { { "Bass.xml", "bass 2" }, { "Lead.xml", "lead 2" }, { "Pad.xml", "pad 2" }, { "Keys.xml", "keys 2" } });
};
} // namespace

TEST_F (FactoryBankInstall, FirstInstallWritesEveryFileAndASecondChangesNothing)
{
    const auto report = veskfactory::install (folder, first);
    EXPECT_TRUE (report.ok()) << report.error;
    EXPECT_EQ (report.written, 3);
    for (const auto& file : first)
        EXPECT_EQ (textOf (folder.getChildFile (file.fileName)), file.bytes.toString());
    // The manifest exists, yet the child count at the end of this test is three with hidden files
    // ignored. It therefore has to be a hidden file, or that count would be four.
    EXPECT_TRUE (folder.getChildFile (veskfactory::manifestFileName).existsAsFile());

    const auto again = veskfactory::install (folder, first);
    EXPECT_TRUE (again.ok());
    // A file already identical to the bank's falls under none of the three counts, so the sum is
    // zero even though three files were looked at.
    EXPECT_EQ (again.written + again.updated + again.kept, 0);
    // No temporaries left beside the files.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 3);
}

TEST_F (FactoryBankInstall, NewerBankUpdatesUnchangedFilesAndNeverTouchesEditedOnes)
{
    ASSERT_TRUE (veskfactory::install (folder, first).ok());
    // From here Lead.xml no longer matches what the install recorded, while the deleted Pad.xml
    // has no file left to protect. The two must be treated differently.
    ASSERT_TRUE (folder.getChildFile ("Lead.xml").replaceWithText ("my own lead"));
    ASSERT_TRUE (folder.getChildFile ("Pad.xml").deleteFile());

    const auto report = veskfactory::install (folder, newer);
    EXPECT_TRUE (report.ok()) << report.error;
    EXPECT_EQ (textOf (folder.getChildFile ("Bass.xml")), "bass 2"); // unchanged since installed: updated
    EXPECT_EQ (textOf (folder.getChildFile ("Lead.xml")), "my own lead"); // the user's edit survives
    EXPECT_EQ (textOf (folder.getChildFile ("Pad.xml")), "pad 2");  // missing: written
    EXPECT_EQ (textOf (folder.getChildFile ("Keys.xml")), "keys 2"); // new in this bank
    EXPECT_EQ (report.updated, 1);
    // Pad.xml and Keys.xml. With Bass.xml updated and Lead.xml kept, the counts add up to the four
    // files of the newer bank.
    EXPECT_EQ (report.written, 2);
    EXPECT_EQ (report.kept, 1);

    // Still the user's after any number of reinstalls, of this bank or the first.
    for (const auto* bank : { &newer, &first })
    {
        // Keeping a file must not record the user's bytes as installed ones. Otherwise the next
        // install would take the edit for an unchanged preset and overwrite it.
        EXPECT_EQ (veskfactory::install (folder, *bank).kept, 1);
        EXPECT_EQ (textOf (folder.getChildFile ("Lead.xml")), "my own lead");
    }
}

TEST_F (FactoryBankInstall, AFileThereBeforeAnyInstallIsTheUsersAndStays)
{
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Bass.xml").replaceWithText ("saved by the user"));
    // A manifest that cannot be read records nothing.
    ASSERT_TRUE (folder.getChildFile (veskfactory::manifestFileName).replaceWithText ("\x01garbage"));
    const auto report = veskfactory::install (folder, first);
    EXPECT_TRUE (report.ok());
    EXPECT_EQ (report.kept, 1);
    EXPECT_EQ (textOf (folder.getChildFile ("Bass.xml")), "saved by the user");
    // The first install must not have claimed the file either: with a valid manifest now in place,
    // Bass.xml still counts as the user's.
    EXPECT_EQ (veskfactory::install (folder, newer).kept, 1);
    EXPECT_EQ (textOf (folder.getChildFile ("Bass.xml")), "saved by the user");
}

TEST_F (FactoryBankInstall, NamesThatAreNoPlainFileNameAreRefusedAndNothingLandsOutside)
{
    // One name climbs out of the folder, one points into a subfolder and one is plain, so a single
    // install shows both refusals and a normal write.
    const auto bank = bankOf ({ { "../Escape.xml", "x" }, { "Sub/Deep.xml", "y" }, { "Good.xml", "z" } });
    const auto report = veskfactory::install (folder, bank);
    EXPECT_FALSE (report.ok());
    EXPECT_TRUE (report.error.contains ("../Escape.xml"));
    // A refused name makes the report fail but does not stop the bank: Good.xml comes last and is
    // still written.
    EXPECT_EQ (textOf (folder.getChildFile ("Good.xml")), "z");
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("Escape.xml").exists());
    EXPECT_FALSE (folder.getChildFile ("Sub").exists());
}

TEST_F (FactoryBankInstall, AReadOnlyDataFolderIsReportedAndLeftAsItWas)
{
    {
        // No factory folder can be made in a read-only presets folder.
        ASSERT_TRUE (folder.getParentDirectory().createDirectory());
        // Holds for the enclosing block only. The install after the block needs the folder
        // writable again, so the braces matter.
        const vesktest::ScopedReadOnlyFolder readOnly (folder.getParentDirectory());
        const auto report = veskfactory::install (folder, first);
        EXPECT_FALSE (report.ok());
        EXPECT_TRUE (report.error.contains (folder.getFullPathName())) << report.error;
        EXPECT_FALSE (folder.exists());
    }
    ASSERT_TRUE (veskfactory::install (folder, first).ok());
    {
        const vesktest::ScopedReadOnlyFolder readOnly (folder);
        const auto report = veskfactory::install (folder, newer);
        EXPECT_FALSE (report.ok());
        // All three presets need an update here, and the error has to name a file that could not
        // be written, not just the folder.
        EXPECT_TRUE (report.error.contains ("Bass.xml")) << report.error;
    }
    for (const auto& file : first)
        EXPECT_EQ (textOf (folder.getChildFile (file.fileName)), file.bytes.toString());
    // Writable again, the newer bank goes in: the failed attempt recorded nothing wrong.
    const auto report = veskfactory::install (folder, newer);
    EXPECT_TRUE (report.ok());
    // Bass, Lead and Pad still match the digests of the first bank, so all three are updated. Had
    // the failed attempt recorded the newer digests, they would look edited and be kept. Keys.xml
    // is new and does not count as an update.
    EXPECT_EQ (report.updated, 3);
    EXPECT_EQ (textOf (folder.getChildFile ("Lead.xml")), "lead 2");
}

TEST (FactoryBankStart, AProgramStartInstallsTheBankAndAProcessorOutsideAnyWrapperDoesNot)
{
    // Redirects the home folder before any processor exists, so the bank installed at start lands
    // in the temporary home. It has to outlive both hosts.
    const vesktest::ScopedTempHome home;
    {
        vesktest::TestHost host;
        EXPECT_FALSE (host.vesk().factoryBankReport().has_value());
    }
    EXPECT_FALSE (veskfactory::factoryFolder().exists());

    // Has to come before the next host: JUCE fixes a processor's wrapper type while it is
    // constructed, so setting it later would have no effect on that processor.
    const vesktest::ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    vesktest::TestHost host;
    // The report turns up some time after construction, so messages are pumped until it is there.
    // The assertion also guards the dereference below, which needs a value.
    ASSERT_TRUE (vesktest::TestHost::pumpMessagesUntil ([&] { return host.vesk().factoryBankReport().has_value(); }, 20000));
    const auto report = *host.vesk().factoryBankReport();
    EXPECT_TRUE (report.ok()) << report.error;
    const auto bank = veskfactory::embeddedBank();
    // The factory folder was seen not to exist just before, so each file must be newly written,
    // with none updated or kept.
    EXPECT_EQ (report.written, (int) bank.size());
    for (const auto& file : bank)
    {
        // Compared as raw bytes, since going through text could hide a difference in encoding or
        // line ends.
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (veskfactory::factoryFolder().getChildFile (file.fileName).loadFileAsData (onDisk)) << file.fileName;
        EXPECT_EQ (onDisk, file.bytes) << file.fileName;
    }
}

TEST_F (FactoryBankInstall, ADataFolderHoldingOnlyTheInstalledBankCountsAsEmptyForTheMigration)
{
    const auto dataFolder = temp.file ("Data");
    const auto old = temp.file ("Documents");
    ASSERT_TRUE (old.getChildFile ("Presets/User").createDirectory());
    ASSERT_TRUE (old.getChildFile ("Presets/User/Mine.xml").replaceWithText ("<VESK/>"));
    // Puts presets and a manifest into the destination before the migration runs. Neither may be
    // taken for user data, or Mine.xml would never be copied.
    ASSERT_TRUE (veskfactory::install (dataFolder.getChildFile ("Presets/Factory"), first).ok());

    const auto result = VeskPaths::detail::migrate (old, dataFolder);
    EXPECT_FALSE (result.destinationHadData);
    EXPECT_TRUE (dataFolder.getChildFile ("Presets/User/Mine.xml").existsAsFile());
    EXPECT_EQ (textOf (dataFolder.getChildFile ("Presets/Factory/Bass.xml")), "bass 1");
}

TEST_F (FactoryBankInstall, AnOlderVersionOfABuiltInPresetIsRecordedByItsOwnBytes)
{
    // An earlier bank shipped other bytes under a built-in preset's name. The
    // manifest must hold that version's digest, not the built-in file's, so the
    // built-in bank later sees the file unchanged since install and updates it.
    const auto builtIn = veskfactory::embeddedBank();
    ASSERT_FALSE (builtIn.empty());
    const auto& shipped = builtIn.front();
    // The name is a built-in one but the bytes are not; 12 is the length of "older preset" without
    // its terminating zero.
    const std::vector<BankFile> older { { shipped.fileName, juce::MemoryBlock ("older preset", 12) } };
    ASSERT_TRUE (veskfactory::install (folder, older).ok());

    const auto report = veskfactory::install (folder, builtIn);
    EXPECT_TRUE (report.ok()) << report.error;
    // The file on disk matches the digest recorded for the older bytes, so it counts as untouched.
    // A digest of the built-in file would not match it, and the preset would be kept as a user's
    // edit.
    EXPECT_EQ (report.updated, 1);
    EXPECT_EQ (report.kept, 0);
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (folder.getChildFile (shipped.fileName).loadFileAsData (onDisk));
    EXPECT_TRUE (onDisk == shipped.bytes);
}
