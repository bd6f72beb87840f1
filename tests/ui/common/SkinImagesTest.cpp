/*
 * Covers the way from a skin file name to a face on a component. Names become resource names,
 * loadSkinImage prefers a file in the override folder to the embedded sheet, fillSlots puts the
 * sheets into static images of VeskLookAndFeel, and skinFor picks one of these by the component's
 * winSkin property. The slots and the override folder are shared by the whole process, so tests
 * that change them use guard objects or clear them first. The knob strip is cut separately, by
 * cutKnobFrames.
 */
#include "support/TempHome.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** Fills the class-wide slots for one test and empties them after, as the
    main panel does over its life. */
struct FilledSlots
{
    FilledSlots() { veskskin::fillSlots(); }
    // Runs on a failed assertion too, so the next test does not inherit filled slots.
    ~FilledSlots() { veskskin::clearSlots(); }
};

/** Points the skin override at a folder for one test. */
struct OverrideFolder
{
    // The old folder is saved in the initialiser list, before the body replaces it.
    explicit OverrideFolder (const juce::File& f) : previous (veskskin::overrideFolder()) { veskskin::setOverrideFolder (f); }
    ~OverrideFolder() { veskskin::setOverrideFolder (previous); }
    juce::File previous;
};

juce::Image plainImage (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}
} // namespace

TEST (SkinImages, ResourceNamesFromFileNames)
{
    struct Case { const char* file; const char* resource; };
    // Spaces and dots become underscores, while hyphens, plus signs and brackets are dropped:
    // a+b(c).png gives abc_png.
    const Case cases[] = {
        { "Vesk_13_PLAY-2.png", "Vesk_13_PLAY2_png" }, { "Vesk_VALUEWINDOW.png", "Vesk_VALUEWINDOW_png" },
        { "my skin.v2.png", "my_skin_v2_png" }, { "a+b(c).png", "abc_png" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (veskSkinResourceName (c.file), juce::String (c.resource)) << c.file;

    const auto play = loadSkinImage ("Vesk_13_PLAY-2.png");
    EXPECT_TRUE (play.isValid());
    EXPECT_TRUE (loadSkinImage ("Vesk_NOT_THERE.png").isNull());
    EXPECT_TRUE (loadSkinImage ("").isNull());
}

TEST (SkinImages, EveryWinSkinNameFindsItsFaceAndCaseMatters)
{
    FilledSlots slots;
    struct Case { const char* name; juce::Image* slot; int w, h; };
    using L = VeskLookAndFeel;
    // Several sheets share a size, such as seed and steps in neither but dir and fxcombo only in
    // height, so the slot's address is compared as well as its measurements.
    const Case cases[] = {
        { "value", &L::valueWindow, 208, 64 },      { "button", &L::winButton, 176, 96 },
        { "preset", &L::winPreset, 520, 96 },       { "square", &L::winSquare, 96, 96 },
        { "seed", &L::winSeed, 368, 88 },           { "randomize", &L::winRandomize, 400, 88 },
        { "steps", &L::winSteps, 256, 96 },         { "dir", &L::winDir, 352, 88 },
        { "wide", &L::winWide, 440, 88 },           { "modcombo", &L::winModCombo, 336, 88 },
        { "filtcombo", &L::winFiltCombo, 264, 88 }, { "polarity", &L::winPolarity, 160, 88 },
        { "engkey", &L::winEngKey, 160, 56 },       { "fxtype", &L::winFxType, 304, 88 },
        { "fxtoggle", &L::winFxToggle, 240, 88 },   { "fxcombo", &L::winFxCombo, 400, 88 },
        { "modsavedel", &L::winModSaveDel, 145, 66 }, { "showall", &L::winShowAll, 340, 66 },
    };
    juce::Component c;
    for (const auto& k : cases)
    {
        c.getProperties().set ("winSkin", k.name);
        EXPECT_EQ (VeskLookAndFeel::skinFor (c), k.slot) << k.name;
        EXPECT_EQ (k.slot->getWidth(), k.w) << k.name;
        EXPECT_EQ (k.slot->getHeight(), k.h) << k.name;
    }
    // Matching is exact: another case or an extra letter finds nothing. The two engine slot names
    // give no face here either, although the engineSlot image is filled.
    for (auto* other : { "Button", "engineslot", "engineslotv", "", "buttons" })
    {
        c.getProperties().set ("winSkin", other);
        EXPECT_EQ (VeskLookAndFeel::skinFor (c), nullptr) << other;
    }
    c.getProperties().remove ("winSkin");
    EXPECT_EQ (VeskLookAndFeel::skinFor (c), nullptr);
    EXPECT_TRUE (VeskLookAndFeel::engineSlot.isValid());
    EXPECT_TRUE (VeskLookAndFeel::winStepSeq.isValid());
}

TEST (SkinImages, EmptySlotsGiveNoFace)
{
    // Cleared explicitly, so the result does not depend on which test ran before.
    veskskin::clearSlots();
    juce::Component c;
    c.getProperties().set ("winSkin", "button");
    EXPECT_EQ (VeskLookAndFeel::skinFor (c), nullptr);
}

TEST (SkinImages, OverrideFolderReplacesFilesButNotWithFolders)
{
    vesktest::ScopedTempHome home;
    const auto folder = home.folder().getChildFile ("skins");
    folder.createDirectory();
    // Declared after home, so it is destroyed first and the override is put back before the
    // temporary home goes.
    OverrideFolder useIt (folder);

    // a folder named like a sheet is ignored: the embedded sheet loads
    folder.getChildFile ("Vesk_WIN_BUTTON.png").createDirectory();
    EXPECT_EQ (loadSkinImage ("Vesk_WIN_BUTTON.png").getWidth(), 176);

    // a file replaces the embedded sheet
    juce::FileOutputStream out (folder.getChildFile ("Vesk_WIN_SQUARE.png"));
    juce::PNGImageFormat().writeImageToStream (plainImage (5, 7, juce::Colours::red), out);
    // The stream is still open when the file is read back, so buffered bytes must be written out
    // now.
    out.flush();
    const auto replaced = loadSkinImage ("Vesk_WIN_SQUARE.png");
    EXPECT_EQ (replaced.getWidth(), 5);
    EXPECT_EQ (replaced.getHeight(), 7);

    // an unreadable file is a null image, not the embedded one
    folder.getChildFile ("Vesk_WIN_DIR.png").replaceWithText ("not an image");
    EXPECT_TRUE (loadSkinImage ("Vesk_WIN_DIR.png").isNull());
}

TEST (SkinImages, ReleaseBuildsHaveNoOverrideFolderOfTheirOwn)
{
#if ! JUCE_DEBUG
    EXPECT_EQ (veskskin::overrideFolder(), juce::File());
#else
    EXPECT_NE (veskskin::overrideFolder(), juce::File());
#endif
}

TEST (SkinImages, KnobStripCutIntoWholeSquareFrames)
{
    const auto strip = loadSkinImage ("Vesk_KNOB_STRIP.png");
    const auto frames = veskskin::cutKnobFrames (strip);
    // Frames are as wide as the strip, so 61 frames of 312 need a height of at least 61 * 312 =
    // 19032.
    ASSERT_EQ (frames.size(), 61u);
    EXPECT_EQ (frames[60].getBounds(), juce::Rectangle<int> (0, 0, 312, 312));

    // rows below the last whole frame are ignored; frames are deep copies
    auto uneven = plainImage (4, 10, juce::Colours::blue);
    // A strip 4 wide and 10 high holds 10 / 4 = 2 whole frames and two spare rows. Row 4 is the
    // first row of the second frame, so this pixel turns up at its top left.
    uneven.setPixelAt (0, 4, juce::Colours::red);
    const auto cut = veskskin::cutKnobFrames (uneven);
    ASSERT_EQ (cut.size(), 2u);
    EXPECT_EQ (cut[1].getPixelAt (0, 0), juce::Colours::red);
    // A juce::Image shares its pixels when copied or clipped; a frame that was only a view of the
    // strip would turn green here.
    uneven.setPixelAt (0, 4, juce::Colours::green);
    EXPECT_EQ (cut[1].getPixelAt (0, 0), juce::Colours::red);
    EXPECT_TRUE (veskskin::cutKnobFrames ({}).empty());
}
