/*
 * Holds the palette as globals and the switch that rewrites its live part. Drawing code reads the
 * live colours directly, so a switch shows only when something repaints, and a colour copied
 * earlier keeps its old value.
 */
#include "ui/common/HouseColours.h"

#include <cmath>

// Definition order matters: the live colours copy their bases, and the FX
// accents copy the live colours, all during this unit's static initialisation.
const juce::Colour vkTextBase { 0xFFF7F7F7 };
const juce::Colour vkDimBase { 0xFFB4B4B4 };
const juce::Colour vkAcidBase { 0xFFB4FF61 };
const juce::Colour vkVioletBase { 0xFFCF70FF };
juce::Colour vkText = vkTextBase;
juce::Colour vkDim = vkDimBase;
juce::Colour vkAcid = vkAcidBase;
juce::Colour vkViolet = vkVioletBase;
const juce::Colour vkBypassRed { 0xFFB0282C };
const juce::Colour vkBgDark { 0xFF080808 };
const juce::Colour vkBgMid { 0xFF141414 };
const juce::Colour vkBgPanel { 0xFF1E1E1E };

const std::array<juce::Colour, 7> kFxAccent { vkAcid,
                                              juce::Colour (0xFFFF6A6A),
                                              vkViolet,
                                              juce::Colour (0xFF17D3FF),
                                              juce::Colour (0xFFFFB145),
                                              juce::Colour (0xFF88FFB7),
                                              juce::Colour (0xFFBA438D) };

bool vkHighContrastOn = false;

// Returns a reference so that callers can write the scale through it. The stored value is not
// limited; only vkClampedAlertScale narrows it on reading, so a stored 3.0 is read there as 2.0.
float& vkAlertScale()
{
    static float scale = 1.0f;
    return scale;
}

float vkClampedAlertScale() { return juce::jlimit (0.75f, 2.0f, vkAlertScale()); }

namespace
{
/** Moves each channel toward white: c becomes trunc(255 - (255 - c) * keep). */
juce::Colour towardWhite (juce::Colour c, float keep)
{
    // A channel at 255 stays put. The acid base's red, 180, with keep 0.689655 becomes 255 - 75 *
    // 0.689655 = 203.27, cut to 203.
    auto move = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * keep); };
    return juce::Colour (move (c.getRed()), move (c.getGreen()), move (c.getBlue()), c.getAlpha());
}
} // namespace

// Starts from the bases rather than the current colours, so switching on twice does not brighten
// them twice.
void veskSetContrastColours (bool on)
{
    vkHighContrastOn = on;
    if (on)
    {
        vkText = juce::Colours::white;
        vkDim = juce::Colour (0xFFF6F6F6);
        vkAcid = towardWhite (vkAcidBase, 0.689655f).withMultipliedSaturation (1.1f);
        vkViolet = towardWhite (vkVioletBase, 0.540541f).withMultipliedSaturation (1.3f);
    }
    else
    {
        vkText = vkTextBase;
        vkDim = vkDimBase;
        vkAcid = vkAcidBase;
        vkViolet = vkVioletBase;
    }
}

juce::Colour veskScaleAlpha (juce::Colour colour, float factor)
{
    // Alpha 128 at factor 0.8 gives 102.4 and so 102; 200 at factor 2 stops at 255, and a negative
    // factor gives 0.
    const auto a = std::lround ((double) colour.getAlpha() * (double) factor);
    return colour.withAlpha ((juce::uint8) juce::jlimit (0L, 255L, a));
}

