/*
 * Checks the remembered browse folders inside a temporary home. A kind with no usable entry
 * answers the product folder, a remembered file is reduced to the folder that holds it, and the
 * entries live in their own file, apart from the global settings.
 */
#include "processor/settings/DataMigration.h"
#include "processor/settings/GlobalUiSettings.h"
#include "ui/settings/FolderMemory.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST (FolderMemory, RemembersEachKindAndFallsBackToTheDataFolder)
{
    vesktest::ScopedTempHome home;
    const auto product = VeskPaths::productDir();

    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("tuningDir"), product);
    EXPECT_TRUE (product.getChildFile ("Presets").isDirectory());

    const auto scales = home.folder().getChildFile ("Scales");
    ASSERT_TRUE (scales.createDirectory());
    // just.scl is never created: only its parent folder has to exist for the later lookup.
    VeskFolderMemory::rememberBrowseDir ("tuningDir", scales.getChildFile ("just.scl"));
    VeskFolderMemory::rememberBrowseDir ("exportDir", home.folder());
    // An empty File leaves importDir on the fallback.
    VeskFolderMemory::rememberBrowseDir ("importDir", juce::File());

    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("tuningDir"), scales);
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("exportDir"), home.folder());
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("importDir"), product);
    EXPECT_EQ (VeskFolderMemory::memoryFile().getParentDirectory(), product);
    EXPECT_NE (VeskFolderMemory::memoryFile(), GlobalUiSettings::settingsFile());
    EXPECT_FALSE (GlobalUiSettings::readFile (GlobalUiSettings::settingsFile()).containsKey ("tuningDir"));

    // The entry was valid until now, so the lookup has to test the folder again.
    ASSERT_TRUE (scales.deleteRecursively());
    EXPECT_EQ (VeskFolderMemory::lastBrowseDir ("tuningDir"), product);
}
