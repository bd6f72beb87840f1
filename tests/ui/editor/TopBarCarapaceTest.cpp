// The top bar under the animated skin: the top of the panel's texture (or a
// flat strip before the first frame), its edge lines, the accent line at the
// skin's ink alpha, and the title and maker artwork.
#include "EditorOnDesktop.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
struct CarapaceMode
{
    CarapaceMode() { veskcarapace::globalSkinMode() = 1; }
    ~CarapaceMode() { veskcarapace::globalSkinMode() = -1; }
};

/** A frame of one flat colour, as if the field had just rendered it. */
void pinFlatFrame (veskcarapace::Field& field, juce::Colour colour)
{
    using F = veskcarapace::Field;
    field.fullImage = juce::Image (juce::Image::ARGB, F::fullWidth, F::fullHeight, false);
    field.fullImage.clear (field.fullImage.getBounds(), colour);
    field.halfImage = juce::Image (juce::Image::ARGB, F::halfWidth, F::halfHeight, false);
    field.halfImage.clear (field.halfImage.getBounds(), colour);
    field.hasFrame = true;
    ++field.frameCount;
}

juce::Colour over (juce::Colour ground, juce::Colour ink, int alpha)
{
    return ground.interpolatedWith (ink.withAlpha (1.0f), (float) alpha / 255.0f);
}
} // namespace

TEST (TopBarCarapace, StripLinesAccentAndArtworkOverTheTexture)
{
    const struct
    {
        const char* name;
        bool frame;
        juce::Colour ground; // what the strip shows between the controls
    } cases[] = {
        { "carapace_no_frame", false, vkBgMid },
        { "carapace_flat_frame", true, juce::Colour (0xFF203040) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CarapaceMode carapace;
        EditorOnDesktop rig;
        auto& panel = rig.open();
        auto& bar = rig.editor->bar();
        ASSERT_TRUE (bar.carapaceActive());
        ASSERT_FLOAT_EQ (bar.carapaceInkAlpha(), 0.8f);
        if (c.frame)
            pinFlatFrame (panel.fieldRef->get(), c.ground);

        const auto image = vesktest::ui::renderComponent (bar);
        vesktest::ui::writeSnapshot (image, "TopBarCarapace", c.name);

        // Between DEL and EXPORT nothing covers the strip.
        const int x = 380;
        EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (x, 20), c.ground, 3));
        EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (x, 0), over (c.ground, juce::Colours::white, 0x29), 3));
        EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (x, 51), over (c.ground, juce::Colours::black, 0x88), 3));

        // The accent line's ends at the ink alpha 0.8: alpha 204.
        EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (5, 42), over (c.ground, juce::Colour (0xFF88BC4E), 204), 4));
        EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (894, 42), over (c.ground, juce::Colour (0xFF9B5ABC), 204), 4));
        EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (450, 42), over (c.ground, juce::Colour (0xFF96779A), 204), 4));
        EXPECT_TRUE (vesktest::ui::coloursNear (image.getPixelAt (x, 45), c.ground, 3));

        // The title and the maker's logo draw inside their places.
        EXPECT_GT (vesktest::ui::countInk (image, { 10, 8, 64, 18 }, c.ground, 24), 40);
        const auto logo = vesktest::ui::inkBounds (image, { 815, 4, 85, 34 }, c.ground, 24);
        EXPECT_NEAR (logo.getX(), 821, 1);
        EXPECT_NEAR (logo.getY(), 10, 1);
    }
}
