/*
 * Runs the one-time copy of an old data folder into a new one inside a temporary home, and checks
 * both the returned counts and the marker file left in the destination. The marker decides whether
 * a later run does anything, so each scenario starts from a fresh pair of folders. What the
 * destination already holds then settles whether files are copied, skipped one by one or left
 * alone altogether.
 */
#include "processor/settings/DataMigration.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace VeskPaths;

namespace
{
struct Folders
{
    // Must stay the first member: source and dest are built from it, and members are initialised
    // in declaration order.
    vesktest::ScopedTempHome home;
    juce::File source = home.folder().getChildFile ("Documents/Vesk");
    juce::File dest = home.folder().getChildFile ("data/TARVOL/Vesk");

    juce::String marker() const { return dest.getChildFile (detail::markerName).loadFileAsString(); }
};

void put (const juce::File& f, const juce::String& text)
{
    f.getParentDirectory().createDirectory();
    ASSERT_TRUE (f.replaceWithText (text));
}
} // namespace

TEST (DataMigration, CopiesTheOldFolderOnceAndLeavesItUntouched)
{
    Folders f;
    put (f.source.getChildFile ("Vesk.settings"), "<PROPERTIES/>");
    put (f.source.getChildFile ("Presets/Mine/lead.vesk"), "lead");
    put (f.dest.getChildFile ("Presets/Factory/shipped.vesk"), "factory");
    ASSERT_TRUE (f.source.getChildFile ("Presets").createSymbolicLink (f.source.getChildFile ("link"), true));

    const auto r = detail::migrate (f.source, f.dest);
    EXPECT_TRUE (r.attempted && r.sourceFound && r.markerWritten);
    EXPECT_FALSE (r.destinationHadData) << "factory presets are not user data";
    // The settings file and lead.vesk make two. Following the symbolic link back into Presets
    // would copy lead.vesk a second time and raise the count.
    EXPECT_EQ (r.copied, 2);
    EXPECT_EQ (f.dest.getChildFile ("Presets/Mine/lead.vesk").loadFileAsString(), "lead");
    EXPECT_FALSE (f.dest.getChildFile ("link").exists());
    EXPECT_EQ (f.marker(), "Vesk data copied from Documents/Vesk (the old folder was left untouched).\r\n");
    EXPECT_TRUE (f.source.getChildFile ("Presets/Mine/lead.vesk").existsAsFile());

    put (f.source.getChildFile ("Presets/late.vesk"), "late");
    // The marker from the first run stops this one before it looks for files, so late.vesk stays
    // behind although the destination lacks it.
    EXPECT_FALSE (detail::migrate (f.source, f.dest).attempted);
    EXPECT_FALSE (f.dest.getChildFile ("Presets/late.vesk").exists());
}

TEST (DataMigration, MarkerTexts)
{
    {
        Folders f;
        put (f.source.getChildFile ("Presets/a.vesk"), "old");
        put (f.dest.getChildFile ("Vesk.settings"), "<PROPERTIES/>");
        const auto r = detail::migrate (f.source, f.dest);
        EXPECT_TRUE (r.destinationHadData);
        // a.vesk is missing from the destination, yet it is not copied: one settings file there
        // calls off the whole run, not just the clashing files.
        EXPECT_EQ (r.copied, 0);
        EXPECT_EQ (f.marker(), "Skipped: this folder already had Vesk presets/settings.\r\n");
    }
    {
        Folders f;
        f.dest.getChildFile (detail::markerName).createDirectory();
        const auto r = detail::migrate (f.source, f.dest);
        EXPECT_TRUE (r.attempted) << "a folder named like the marker does not count";
        EXPECT_TRUE (r.markerWritten);
        EXPECT_TRUE (f.dest.getChildFile (detail::markerName).existsAsFile());
    }
    {
        Folders f;
        const auto r = detail::migrate (f.source, f.dest);
        EXPECT_FALSE (r.sourceFound);
        EXPECT_EQ (f.marker(), "No Documents/Vesk folder found; nothing to copy.\r\n");
    }
}

TEST (DataMigration, ExistingFilesKeepTheDataFoldersVersion)
{
    Folders f;
    put (f.source.getChildFile ("Presets/Factory/x.vesk"), "old");
    put (f.dest.getChildFile ("Presets/Factory/x.vesk"), "new");
    const auto r = detail::migrate (f.source, f.dest);
    // A factory preset in the destination does not call off the run, so the clash is settled per
    // file: the existing one wins and is counted as skipped.
    EXPECT_EQ (r.skipped, 1);
    EXPECT_EQ (f.dest.getChildFile ("Presets/Factory/x.vesk").loadFileAsString(), "new");
}
