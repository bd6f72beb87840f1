// Stretched rows worked out column by column give the picture the framework's
// high-quality resampling paints, pixel for pixel.
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceStretch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace
{
// Noise gives neighbouring pixels unrelated colours, so a sample taken from the wrong place or
// weighted wrongly shows up. The generator's sequence is fixed by the C++ standard, so a seed
// yields the same picture on each run.
juce::Image noisePicture (int w, int h, unsigned seed)
{
    // Left uncleared because the loop writes every pixel. The software type keeps the pixels in
    // plain memory whatever the platform's default image type is.
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    std::mt19937 random (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random() | 0xff000000u));
    return image;
}

/** The framework's own stretch of the whole picture to (0, -top, width, height), rows 0 .. rows - 1. */
juce::Image frameworkStretch (const juce::Image& source, int width, int height, int top, int rows, float scale = 1.0f,
                              int spareColumns = 0)
{
    // Spare columns widen the target to the right of the stretch, so that its last column no
    // longer lies on the clip edge.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) (width + spareColumns) * scale),
                       juce::roundToInt ((float) rows * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black); // as the panel fills under its field
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Drawing the whole picture at -top puts stretched row `top` on image row 0; what falls
    // outside the image is clipped.
    g.drawImage (source, 0, -top, width, height, 0, 0, source.getWidth(), source.getHeight());
    return image;
}

/** Two pictures of one size the same to the bit but for their last column,
    which may lie up to 2 levels apart: the framework blends its own stretch's
    last column at 254/255 over what lies under it, the band draws it opaque. */
::testing::AssertionResult sameButTheLastColumn (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return ::testing::AssertionFailure() << "sizes differ";
    int pixels = 0, largestInEdge = 0;
    juce::String first;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Compares all four channels at once, alpha included, so a pixel that is merely
            // see-through also counts as different.
            const auto p = a.getPixelAt (x, y).getARGB(), q = b.getPixelAt (x, y).getARGB();
            if (p == q)
                continue;
            if (x == a.getWidth() - 1)
            {
                // Takes the channels apart a byte at a time and keeps the largest gap. The column
                // is then skipped, so its pixels never enter the count of differing ones.
                for (int shift = 0; shift < 32; shift += 8)
                    largestInEdge = juce::jmax (largestInEdge,
                                                std::abs ((int) ((p >> shift) & 255) - (int) ((q >> shift) & 255)));
                continue;
            }
            if (pixels++ == 0)
                first << x << ", " << y;
        }
    // One differing pixel elsewhere is enough to fail, whereas the last column fails from a gap of
    // 3 levels.
    if (pixels > 0 || largestInEdge > 2)
        return ::testing::AssertionFailure() << pixels << " pixels differ, the first at " << first
                                             << "; the last column by up to " << largestInEdge;
    return ::testing::AssertionSuccess();
}

// `width` and `height` are the size of the whole stretched picture, of which `rows` rows from
// `top` on are worked out. `atClipEdge` says whether its right edge is also the edge of the
// target, which decides how strict the comparison is.
struct StretchCase
{
    const char* name;
    int sourceWidth, sourceHeight, width, height, top, rows;
    bool atClipEdge;
};

// The second case ends exactly at the bottom, 2100 + 460 = 2560. Tops of 611 and 95 start inside a
// source row: at eight times, 611 is 76 * 8 + 3, and at sixteen times, 95 is 5 * 16 + 15. The
// sheet is an exact doubling, while 113 to 900 is not a whole factor.
const StretchCase stretchCases[] = {
    { "field, top of the panel", 113, 320, 900, 2560, 0, 420, true },
    { "field, scrolled to its bottom edge", 113, 320, 900, 2560, 2100, 460, true },
    { "field, a wider window", 113, 320, 1237, 2560, 611, 90, true },
    { "half field, sixteen times", 57, 160, 900, 2560, 95, 130, true },
    { "tiny picture, every pixel an edge", 3, 2, 17, 13, 0, 13, true },
    { "a sheet inside the panel", 440, 62, 880, 124, 0, 124, false },
    { "tiny picture inside the panel", 3, 2, 17, 13, 0, 13, false },
};
} // namespace

TEST (CarapaceStretch, RowsWorkedOutByColumnAreTheFrameworksStretchPixelForPixel)
{
    for (const auto& c : stretchCases)
    {
        SCOPED_TRACE (c.name);
        const auto source = noisePicture (c.sourceWidth, c.sourceHeight, (unsigned) c.width);
        // The band starts uncleared, so stretchRows has to write each of its pixels for the
        // pictures to match. Its own size supplies the width and row count, which are not passed
        // separately.
        juce::Image band (juce::Image::ARGB, c.width, c.rows, false, juce::SoftwareImageType());
        veskcarapace::stretchRows (source, c.height, c.top, band, c.atClipEdge);
        // On the clip edge the last column gets its small tolerance. Otherwise the reference is
        // drawn with 5 spare columns and cropped back, and every pixel must agree.
        if (c.atClipEdge)
            EXPECT_TRUE (sameButTheLastColumn (band, frameworkStretch (source, c.width, c.height, c.top, c.rows)));
        else
            EXPECT_TRUE (vesktest::ui::identical (
                band, frameworkStretch (source, c.width, c.height, c.top, c.rows, 1.0f, 5)
                          .getClippedImage ({ 0, 0, c.width, c.rows })));
    }
}

TEST (CarapaceStretch, ABandShowsEachNewPictureAndEachScrollAndDefersToAScaledContext)
{
    auto picture = noisePicture (113, 320, 1);
    veskcarapace::StretchedBand band { true };
    // One band serves all the draws below, so whatever it keeps from an earlier draw must not show
    // in a later one. Each draw gets a fresh image: 900 by 300, or 1350 by 450 at scale 1.5.
    const auto drawn = [&band] (const juce::Image& source, juce::uint32 version, int top, float scale = 1.0f) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (900 * scale), juce::roundToInt (300 * scale), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.addTransform (juce::AffineTransform::scale (scale));
        band.draw (g, source, version, 900, 2560, top, 300);
        return image;
    };
    EXPECT_TRUE (sameButTheLastColumn (drawn (picture, 1, 0), frameworkStretch (picture, 900, 2560, 0, 300)));
    // The version is unchanged and only the scroll moves, so the band must notice a new top by
    // itself.
    EXPECT_TRUE (sameButTheLastColumn (drawn (picture, 1, 400), frameworkStretch (picture, 900, 2560, 400, 300)));

    // A new frame rendered into the same image is told apart by its version.
    picture.setPixelAt (40, 60, juce::Colours::white);
    // The changed pixel lands near x 40 * 900 / 113 = 318 and y 60 * 8 = 480, which is row 80 of a
    // band starting at 400. A band still showing version 1 would differ there.
    EXPECT_TRUE (sameButTheLastColumn (drawn (picture, 2, 400), frameworkStretch (picture, 900, 2560, 400, 300)));

    // Rows past the picture's bottom stay as they were.
    const auto pastTheEnd = drawn (picture, 2, 2400);
    // From 2400 the picture has 2560 - 2400 = 160 rows left. Row 250 lies beyond them and keeps
    // the black fill.
    EXPECT_TRUE (sameButTheLastColumn (pastTheEnd, frameworkStretch (picture, 900, 2560, 2400, 300)));
    EXPECT_EQ (pastTheEnd.getPixelAt (10, 250), juce::Colours::black);

    // A scaled context gets the framework's own resampling at its pixels.
    EXPECT_TRUE (vesktest::ui::identical (drawn (picture, 2, 400, 1.5f),
                                          frameworkStretch (picture, 900, 2560, 400, 300, 1.5f)));
}

TEST (CarapaceStretch, ABandInsideThePanelDrawsWhereTheFrameworkDrawsTheSheet)
{
    const auto sheet = noisePicture (440, 62, 7);
    // The sheet doubles from 440 by 62 to 880 by 124 and ends at x 890, 10 columns short of the
    // image's edge. No column lies on the clip edge, so the match can be exact.
    const juce::Rectangle<int> body (10, 57, 880, 124);
    juce::Image expected (juce::Image::ARGB, 900, 200, true, juce::SoftwareImageType());
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colours::black);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (sheet, body.getX(), body.getY(), body.getWidth(), body.getHeight(), 0, 0, 440, 62);
    }
    juce::Image shown (juce::Image::ARGB, 900, 200, true, juce::SoftwareImageType());
    {
        juce::Graphics g (shown);
        g.fillAll (juce::Colours::black);
        veskcarapace::StretchedBand band { false };
        // The band takes no position of its own and draws from the context's origin, so moving the
        // origin must land it on the same pixels as the framework's call with the body's
        // coordinates.
        g.setOrigin (body.getPosition());
        band.draw (g, sheet, 0, body.getWidth(), body.getHeight(), 0, body.getHeight());
    }
    EXPECT_TRUE (vesktest::ui::identical (shown, expected));
}
