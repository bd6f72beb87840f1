#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace veskcarapace::glow
{
/** Soft lights in the main panel's texture, born when the sound has an
    onset: each rises over 0.35 s, holds until 0.75 s and fades out by 3.5 s.
    The main panel adds and retires spots; this only stores and paints them.
    Message thread. */
struct GlowLayer
{
    struct Spot
    {
        float x = 0.0f, y = 0.0f; // centre in design-canvas units (unscrolled)
        float radius = 0.0f;      // design units
        float level = 0.0f;       // 0 at -40 dB .. 1 at 0 dB
        double startMs = 0.0;     // hi-res millisecond counter at birth
    };

    std::array<Spot, 2> spots {};
    int count = 0;

    /** Paints the live spots over the area. (originX, originY) is where the
        design canvas's (0, 0) lies in the painted component; the spot's hue
        comes from the field picture under its centre. */
    void paint (juce::Graphics&, float originX, float originY, juce::Rectangle<int> area, float strength,
                const juce::Image& fieldImage, double nowMs) const;
};

/** A spot's brightness at an age in seconds; 0 when it is not drawn. */
float envelope (double ageSeconds) noexcept;
} // namespace veskcarapace::glow
