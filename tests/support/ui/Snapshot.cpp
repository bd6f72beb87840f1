/*
 * Renders components to images and measures the pixels, so tests can check what was painted. The
 * counting and bounding probes share coloursNear as their one rule for matching colours, while
 * arcFraction takes the caller's test and identical allows no difference. Regions and points are
 * in image pixels, so they must be scaled along with a render at any scale but 1.
 */
#include "support/ui/Snapshot.h"

#include <cmath>

namespace vesktest::ui
{
juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::File writeSnapshot (const juce::Image& image, const juce::String& suite, const juce::String& name)
{
    // Two levels up from the program: build/tests/app gives build.
    const auto build = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    auto file = build.getChildFile ("ui-snapshots").getChildFile (suite).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream data;
    juce::PNGImageFormat().writeImageToStream (image, data);
    // The PNG is written whole under a neighbouring name (editor.png.part) and then moved into
    // place, so nobody opens a half-written image. The path is returned even if the write fails.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".part");
    if (temporary.replaceWithData (data.getData(), data.getDataSize()))
        temporary.moveFileTo (file);
    return file;
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // The tolerance is inclusive: at 3, channel values 100 and 103 match and 100 and 104 don't.
    // Alpha counts like the other channels.
    auto near = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue())
           && near (a.getAlpha(), b.getAlpha());
}

// The region is not clipped here: JUCE reads a point outside the image as transparent black, which
// counts only if the colour is near that.
int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            n += coloursNear (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

int countInk (const juce::Image& image, juce::Rectangle<int> region, juce::Colour background, int tolerance)
{
    int count = 0;
    // Without the clip, points outside the image would read as transparent black and count as ink
    // against an opaque background.
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (! coloursNear (image.getPixelAt (x, y), background, tolerance))
                ++count;
    return count;
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> region, juce::Colour background, int tolerance)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (! coloursNear (image.getPixelAt (x, y), background, tolerance))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                // Grows by one-pixel boxes: ink at (3, 4) and (7, 5) gives x 3, y 4, width 5,
                // height 2.
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}

float arcFraction (const juce::Image& image, juce::Point<float> centre, float radius, float fromAngle, float toAngle,
                   const std::function<bool (juce::Colour)>& test, int samples)
{
    int hits = 0;
    for (int i = 0; i < samples; ++i)
    {
        // Samples the middle of equal slices, never the ends, where antialiasing blurs the arc: 0
        // to 1 in 4 samples gives 0.125, 0.375, 0.625, 0.875.
        const float a = fromAngle + (toAngle - fromAngle) * ((float) i + 0.5f) / (float) samples;
        const int x = juce::roundToInt (centre.x + radius * std::sin (a));
        // Minus, as y grows downwards: around (20, 20) at radius 10, angle 0 is (20, 10) and a
        // quarter turn is (30, 20).
        const int y = juce::roundToInt (centre.y - radius * std::cos (a));
        if (image.getBounds().contains (x, y) && test (image.getPixelAt (x, y)))
            ++hits;
    }
    // Points outside the image count as misses, and samples must be above zero.
    return (float) hits / (float) samples;
}

bool identical (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace vesktest::ui
