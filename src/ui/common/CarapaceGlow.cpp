/*
 * Turns each stored light into a radial gradient whose strength comes from its age and level and
 * whose hue comes from the picture beneath it. Lights that are dark or outside the area are
 * dropped before the hue lookup and the gradient are made. Nothing is kept between calls: the
 * caller's `nowMs` alone drives the animation.
 */
#include "ui/common/CarapaceGlow.h"

#include "ui/common/CarapaceNoise.h"

namespace veskcarapace::glow
{
namespace
{
juce::uint8 alphaByte (float alpha)
{
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f));
}

float hueUnder (const GlowLayer::Spot& spot, const juce::Image& fieldImage)
{
    // One picture pixel covers 8 canvas units, so x = 450 reads column 56. The clamp keeps a
    // centre beyond the canvas on the edge pixel.
    if (! fieldImage.isValid())
        return 0.55f;
    const int column = juce::jlimit (0, fieldImage.getWidth() - 1, (int) (spot.x * 0.125f));
    const int row = juce::jlimit (0, fieldImage.getHeight() - 1, (int) (spot.y * 0.125f));
    return fieldImage.getPixelAt (column, row).getHue();
}
} // namespace

float envelope (double age) noexcept
{
    using detail::clamp01;
    using detail::smooth;
    if (age <= 0.0)
        return 0.0f;
    float e = 1.0f;
    if (age < 0.35)
        e = smooth (clamp01 ((float) (age / 0.35)));
    else if (age >= 0.75)
    {
        // The fade takes 2.75 s: at age 2.125 s `t` is 0.5 and the brightness is 0.5.
        const float t = (float) ((age - 0.75) / 2.75);
        if (t >= 1.0f)
            return 0.0f;
        e = 1.0f - smooth (clamp01 (t));
    }
    // Cuts the faint ends of the curve to exactly 0, which `paint` tests to skip a light.
    return e > 0.002f ? e : 0.0f;
}

void GlowLayer::paint (juce::Graphics& g, float originX, float originY, juce::Rectangle<int> area, float strength,
                       const juce::Image& fieldImage, double nowMs) const
{
    if (area.isEmpty() || count <= 0)
        return;
    for (int i = 0; i < juce::jmin (count, (int) spots.size()); ++i)
    {
        const auto& spot = spots[(size_t) i];
        const float e = envelope ((nowMs - spot.startMs) * 0.001);
        if (e <= 0.0f)
            continue;
        const float cx = originX + spot.x, cy = originY + spot.y, r = spot.radius;
        const juce::Rectangle<float> square (cx - r, cy - r, 2.0f * r, 2.0f * r);
        // Written as a negated comparison so that a NaN radius is rejected along with zero and
        // negative ones.
        if (! (2.0f * r > 0.0f) || ! square.intersects (area.toFloat()))
            continue;

        // Even the quietest light stays visible: level 0 gives 0.084 and level 1 gives 0.14.
        const float q = (0.6f + 0.4f * spot.level) * 0.14f;
        const auto base = juce::Colour::fromHSV (hueUnder (spot, fieldImage), 0.5f, 1.0f, 1.0f);
        const float a = e * q * strength;
        // The gradient reaches zero alpha at distance `r`, exactly where the ellipse ends, so no
        // rim shows.
        juce::ColourGradient gradient (base.withAlpha (alphaByte (a)), cx, cy, base.withAlpha ((juce::uint8) 0),
                                       cx + r, cy, true);
        gradient.addColour (0.25, base.withAlpha (alphaByte (0.8f * a)));
        gradient.addColour (0.5, base.withAlpha (alphaByte (0.42f * a)));
        gradient.addColour (0.75, base.withAlpha (alphaByte (0.14f * a)));

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        g.setOpacity (1.0f);
        g.setGradientFill (gradient);
        g.fillEllipse (square);
    }
}
} // namespace veskcarapace::glow
