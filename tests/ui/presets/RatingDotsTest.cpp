// The info card's rating dots: their geometry and hit bands, what a click
// asks for, and the content storing it (and re-sorting a RATING-sorted table).
#include "support/ui/MouseEvents.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/RatingDots.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

TEST (RatingDots, SizeAndHitBandsFollowTheComponent)
{
    // The three sizes fit one rule: the smaller of the height and a fifth of the width, less 4,
    // but at least 6. So 14 - 4 gives 10, 30 / 5 - 4 gives 2 and is raised to 6, and 30 - 4 gives
    // 26.
    EXPECT_EQ (VeskRatingDots::dotSize (100, 14), 10.0f);
    EXPECT_EQ (VeskRatingDots::dotSize (30, 40), 6.0f) << "at least 6, not 2";
    EXPECT_EQ (VeskRatingDots::dotSize (200, 30), 26.0f);

    struct Case
    {
        float x, y;
        int dot;
    };
    // 100 × 14: d 10, pitch 14; columns from -2 to below 12, rows from 0 to below 14
    const Case cases[] = {
        { -2.0f, 7.0f, 1 }, { 11.9f, 7.0f, 1 }, { 12.0f, 7.0f, 2 }, { 54.0f, 7.0f, 5 }, { 67.9f, 7.0f, 5 },
        { 68.0f, 7.0f, 0 }, { 80.0f, 7.0f, 0 }, { -2.1f, 7.0f, 0 }, { 5.0f, 0.0f, 1 }, { 5.0f, -0.1f, 0 },
        { 5.0f, 13.9f, 1 }, { 5.0f, 14.0f, 0 },
    };
    // Bands touch without overlapping, each open at its far end: dot 5 starts at 4 × 14 - 2 = 54
    // and ends just below 68. From there to the right edge at 100 nothing is hit.
    for (const auto& c : cases)
        EXPECT_EQ (VeskRatingDots::dotAt (100, 14, c.x, c.y), c.dot) << "x " << c.x << " y " << c.y;
}

TEST (RatingDots, ClickAsksForTheDotOrZeroForTheCurrentRatingAndPaintsIt)
{
    VeskRatingDots dots;
    dots.setSize (100, 14);
    dots.rating = 3;
    std::vector<int> asked;
    dots.onRatingChanged = [&asked] (int r) { asked.push_back (r); };

    // At this size x = 33 lies in the third band (26 to below 40) and 47 in the fourth (40 to
    // below 54). The rating stays 3 between the clicks, so the second one is still measured
    // against 3.
    for (float x : { 33.0f, 47.0f, 80.0f })
        dots.mouseUp (vesktest::ui::mouseAt (dots, { x, 7.0f }));
    EXPECT_EQ (asked, (std::vector<int> { 0, 4 })) << "third dot clears, fourth asks 4, x = 80 nothing";
    EXPECT_EQ (dots.rating, 3) << "the dots never rate by themselves";

    dots.interactive = false;
    // This is on the first dot, which would ask for 1 if the dots were interactive.
    dots.mouseUp (vesktest::ui::mouseAt (dots, { 5.0f, 7.0f }));
    EXPECT_EQ (asked.size(), 2u);

    const auto img = dots.createComponentSnapshot (dots.getLocalBounds(), true, 1.0f);
    // Dot i begins at i × 14 and is 10 wide, so this is the middle of its fill. Rating 3 lights
    // indexes 0 to 2, which makes 3 the first unlit one.
    const auto centre = [&img] (int i) { return img.getPixelAt (i * 14 + 5, 7); };
    EXPECT_EQ (centre (0).getARGB(), vkAcid.getARGB());
    EXPECT_EQ (centre (2).getARGB(), vkAcid.getARGB());
    EXPECT_EQ (centre (3).getARGB(), vkBgMid.getARGB()) << "unlit dots are filled with the background without a skin";
}

TEST (RatingDots, ContentStoresTheRatingAndKeepsARatingSortedRowSelected)
{
    PresetLibraryFixture lib;
    lib.preset ("User/Alpha.xml");
    lib.preset ("User/Beta.xml");
    lib.preset ("User/Gamma.xml");
    // Ratings are keyed by the path below the presets folder; Gamma has no entry and counts as 0.
    lib.settings().setValue ("presetRatings", "User/Alpha.xml=4;User/Beta.xml=2;");
    lib.rescan();
    auto& c = lib.content;
    c.setSize (1100, 700); // the action row places the dots
    c.sortKey = 5; // RATING
    c.applyFiltersPreset();
    ASSERT_EQ (lib.shown(), juce::StringArray ({ "Alpha", "Beta", "Gamma" }));

    c.presetTable.selectRow (2);
    ASSERT_EQ (c.selectedPresetRow, 2);
    EXPECT_TRUE (c.ratingDots.interactive);
    EXPECT_EQ (c.ratingDots.rating, 0);

    // Rated above every other row, it moves to the top and stays selected.
    const auto fifthDot = [&c] {
        // The layout chooses the dots' size, so x is tried pixel by pixel at mid height until
        // dotAt answers 5.
        const auto& d = c.ratingDots;
        for (float x = 0.0f; x < (float) d.getWidth(); x += 1.0f)
            if (VeskRatingDots::dotAt (d.getWidth(), d.getHeight(), x, d.getHeight() / 2.0f) == 5)
                return vesktest::ui::mouseAt (c.ratingDots, { x, d.getHeight() / 2.0f });
        ADD_FAILURE() << "no fifth dot";
        return vesktest::ui::mouseAt (c.ratingDots, {});
    };
    c.ratingDots.mouseUp (fifthDot());
    EXPECT_EQ (VeskPresetLib::readRatings (lib.settings()).at ("User/Gamma.xml"), 5);
    EXPECT_EQ (lib.shown(), juce::StringArray ({ "Gamma", "Alpha", "Beta" }));
    EXPECT_EQ (c.selectedPresetRow, 0);
    EXPECT_EQ (c.presetTable.getSelectedRow(), 0);
    EXPECT_EQ (c.ratingDots.rating, 5);

    // Clicking the current rating clears it; the row sinks to the unrated.
    c.ratingDots.mouseUp (fifthDot());
    // Clearing removes the key instead of storing 0, so Gamma is again as it was before it was
    // rated.
    EXPECT_EQ (VeskPresetLib::readRatings (lib.settings()).count ("User/Gamma.xml"), 0u);
    EXPECT_EQ (lib.shown(), juce::StringArray ({ "Alpha", "Beta", "Gamma" }));
    EXPECT_EQ (c.selectedPresetRow, 2);

    c.presetTable.deselectAllRows();
    EXPECT_FALSE (c.ratingDots.interactive) << "nothing selected: the dots are inert";
}
