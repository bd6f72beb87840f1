/*
 * Checks where section presets live on disk and which names may become files there. Each test
 * works in a temporary home and looks at the paths that familyFolder and sectionPresetFile return
 * below its presets folder. An accepted name also creates the family folder, while a refused one
 * gives an error text, an empty file and no folder.
 */
#include "platform/UserFolders.h"
#include "support/TempHome.h"
#include "ui/presets/SectionFolders.h"

#include <gtest/gtest.h>

using namespace vesksections;

TEST (SectionFolders, OneFolderPerFamilyUnderTheUsersPresets)
{
    vesktest::ScopedTempHome home;
    const auto presets = veskplatform::folders::productDataFolder().getChildFile ("Presets");
    // Ends the test here if the product folder does not resolve inside the temporary home.
    ASSERT_TRUE (presets.isAChildOf (home.folder()));

    // Listed in the order of the Family values, since f indexes both.
    const char* names[] = { "Engines", "Envelopes", "Effects", "Post", "Modulation", "Play", "Curves" };
    for (int f = 0; f < numFamilies; ++f)
        EXPECT_EQ (familyFolder ((Family) f), presets.getChildFile ("Sections").getChildFile (names[f]));

    // Read in this order; the older MODULATION folder is read, never written.
    const auto folders = sectionFoldersToRead();
    // Seven family folders and the older one make 8; sitting at index 5, it pushes the play folder
    // on to 6.
    ASSERT_EQ (folders.size(), 8u);
    EXPECT_EQ (folders[5].folder, presets.getChildFile ("Modulation"));
    EXPECT_EQ (folders[5].family, modulation);
    EXPECT_EQ (folders[6].family, play);
    EXPECT_EQ (sectionPresetFile (modulation, "Wobble").file.getParentDirectory(), familyFolder (modulation));
}

TEST (SectionFolders, NamesAreCheckedBeforeTheyBecomeFiles)
{
    vesktest::ScopedTempHome home;
    const juce::String forbidden ("The name can't contain any of these characters: < > : \" / \\ | ? *");
    const struct
    {
        juce::String name, error;
    } refused[] = {
        { "../x", forbidden },
        { "a/b", forbidden },
        { "a\\b", forbidden },
        { "CON", "\"CON\" is a reserved name on Windows. Please choose another." },
        { "lpt9", "\"lpt9\" is a reserved name on Windows. Please choose another." },
        { ".hidden", "The name can't start with a period." },
        { "name.", "The name can't end with a period." },
        { "a\tb", "The name can't contain control characters." },
        { "", "The name can't be empty." },
    };
    for (const auto& c : refused)
    {
        const auto choice = sectionPresetFile (effects, c.name);
        EXPECT_EQ (choice.error, c.error) << c.name;
        EXPECT_EQ (choice.file, juce::File()) << c.name;
    }
    EXPECT_FALSE (familyFolder (effects).exists()) << "a refused name creates nothing";

    juce::String accented;
    // Runs through U+00E0 to U+00EF, two bytes each in UTF-8: 100 letters and ".xml" make 204
    // bytes, a long name that is still accepted.
    for (int i = 0; i < 100; ++i)
        accented += juce::String::charToString ((juce::juce_wchar) (0xE0 + i % 16));
    for (const auto& name : { accented, juce::String ("  Dub Delay  "), juce::String ("v1.2 wide") })
    {
        const auto choice = sectionPresetFile (effects, name);
        ASSERT_TRUE (choice.error.isEmpty()) << name;
        EXPECT_EQ (choice.file.getParentDirectory(), familyFolder (effects)) << name;
        // Only the outer spaces go, and the period in "v1.2 wide" is not taken for the start of an
        // extension.
        EXPECT_EQ (choice.file.getFileName(), name.trim() + ".xml");
        EXPECT_TRUE (familyFolder (effects).isDirectory()) << "the family folder is made for the save";
    }
}
