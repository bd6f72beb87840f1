/*
 * Checks the resources that JUCE's BinaryData embeds: their order, their lookup by name, and that
 * images, fonts and icons can be decoded from the raw bytes. The last two tests turn to constants
 * compiled into the program, the pan law table and the lists and colours of the interface.
 */
#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

TEST (EmbeddedResources, FiftyEightArtResourcesInListOrderThenTheFactoryPresets)
{
    // Strictly greater, so that at least one preset follows the art; as an ASSERT it also stops
    // the test before the fixed indices below could run past the list.
    ASSERT_GT (BinaryData::namedResourceListSize, 58);
    EXPECT_STREQ (BinaryData::namedResourceList[0], "Jost500Medium_ttf");
    EXPECT_STREQ (BinaryData::namedResourceList[5], "LockOpen_svg");
    EXPECT_STREQ (BinaryData::namedResourceList[10], "DejaVuSans_ttf");
    EXPECT_STREQ (BinaryData::namedResourceList[57], "Vesk_WIN_XY_png");
    for (int i = 58; i < BinaryData::namedResourceListSize; ++i)
        EXPECT_TRUE (juce::String (BinaryData::originalFilenames[i]).endsWith (".xml")) << BinaryData::originalFilenames[i];
}

TEST (EmbeddedResources, LookupByGeneratedNameOnly)
{
    // Set to -1 before each lookup to show that the size is written every time, with 0 when
    // nothing is found.
    int size = -1;
    const char* lock = BinaryData::getNamedResource ("Lock_svg", size);
    ASSERT_NE (lock, nullptr);
    // The exact byte count ties this test to the icon's contents, so editing the icon means
    // updating the number.
    EXPECT_EQ (size, 935);
    EXPECT_TRUE (juce::String (lock, 5) == "<?xml");

    size = -1;
    // The file name is not a key: the generated name has an underscore where the file name has its
    // dot.
    EXPECT_EQ (BinaryData::getNamedResource ("Lock.svg", size), nullptr);
    EXPECT_EQ (size, 0);

    size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // The dash of PLAY-2 is missing from the generated name, so the file name cannot be worked out
    // from it and has to be looked up.
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Vesk_13_PLAY2_png"), "Vesk_13_PLAY-2.png");
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("nothing"), nullptr);
}

TEST (EmbeddedResources, ImagesDecodeAtTheirSlicedSizes)
{
    struct Case { const char* name; int w, h; };
    // Width and height in pixels. The knob strip's height of 19032 is exactly 61 times its width
    // of 312.
    const Case cases[] = {
        { "VeskBpm_png", 77, 39 }, { "VeskTap_png", 67, 68 }, { "Vesk_00_TOPBAR_png", 3600, 208 },
        { "Vesk_02_ENGINES_2_png", 3600, 1580 }, { "Vesk_09_GLASS_png", 3472, 680 },
        { "Vesk_KNOB_STRIP_png", 312, 19032 }, { "Vesk_KNOB_WELL_png", 312, 312 },
        { "Vesk_SLIDERKNOB_V_png", 72, 43 }, { "Vesk_WIN_FILTDISP_png", 584, 373 }, { "Vesk_WIN_XY_png", 584, 584 },
    };
    for (const auto& c : cases)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (c.name, size);
        ASSERT_NE (data, nullptr) << c.name;
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.w) << c.name;
        EXPECT_EQ (image.getHeight(), c.h) << c.name;
    }
}

TEST (EmbeddedResources, FontsAndIconsLoad)
{
    for (auto* name : { "Jost500Medium_ttf", "DejaVuSans_ttf", "DejaVuSansBold_ttf" })
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_NE (juce::Typeface::createSystemTypefaceFor (data, (size_t) size), nullptr) << name;
    }
    for (auto* name : { "Undo_svg", "SettingsGear_svg", "Lock_svg", "LockOpen_svg", "PopOut_svg", "VeskTitle_svg", "tarvol_logo_svg" })
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr) << name;
        // Shows that the icon is well-formed XML, not that it can be drawn.
        EXPECT_NE (juce::XmlDocument::parse (juce::String::fromUTF8 (data, size)), nullptr) << name;
    }
}

#include "processor/StaticTables.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskLookAndFeel.h"

TEST (StaticTables, PanLawIsConstantPowerWithUnityCentre)
{
    struct Case { float pan, left, right; };
    // The centre gives 1 on both sides and a hard side gives the square root of 2, so the squares
    // add up to 2 in each case. Positions outside -1 to 1, here -3 and 7, are clamped to the
    // nearer end.
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0f }, { -1.0f, 1.4142135f, 0.0f }, { 1.0f, 8.66e-17f, 1.4142135f },
        { -3.0f, 1.4142135f, 0.0f }, { 7.0f, 8.66e-17f, 1.4142135f },
    };
    for (const auto& c : cases)
    {
        float l = -1.0f, r = -1.0f;
        kPanLaw.gains (c.pan, l, r);
        EXPECT_NEAR (l, c.left, 1e-6f) << c.pan;
        EXPECT_NEAR (r, c.right, 1e-6f) << c.pan;
    }
    // Entry 1025 lies one step past hard right, where the cosine has just crossed zero, so the
    // left gain is slightly negative: sqrt(2) * cos(pi/2 * 1025/1024).
    EXPECT_NEAR (kPanLaw.gainL[1025], -0.0021693755f, 1e-8f);
    EXPECT_NEAR (kPanLaw.gainR[1025], 1.4142119f, 1e-6f);
    // Adding 0.01f gathers rounding error, so the loop may not land on exactly 1; hard right is
    // covered by the cases above.
    for (float pan = -1.0f; pan <= 1.0f; pan += 0.01f)
    {
        float l, r;
        kPanLaw.gains (pan, l, r);
        EXPECT_NEAR (l * l + r * r, 2.0f, 1e-3f) << pan;
    }
}

TEST (StaticTables, InterfaceOnlyPropertiesAndHouseColours)
{
    // Adding or removing a property means changing this count as well.
    EXPECT_EQ (kUiOnlyPresetProps.size(), 19);
    EXPECT_TRUE (kUiOnlyPresetProps.contains ("presetLockMask"));
    EXPECT_TRUE (kUiOnlyPresetProps.contains ("tuningIgnoreMts"));
    EXPECT_STREQ (kFxNames[6], "RERE8R");
    EXPECT_EQ (vkText, vkTextBase);
    // Alpha is the top byte, so FF here means opaque.
    EXPECT_EQ (vkAcid.getARGB(), 0xFFB4FF61u);
    EXPECT_TRUE (VeskLookAndFeel::valueWindow.isNull());
}
