#pragma once

#include "ui/presets/GlyphData.h"

#include <array>
#include <vector>

/** The preset fingerprint: 110 values in 0..1 that summarise how a preset
    sounds (both engines, filter, envelopes, unison, body, effects, post
    chain and four statistics of its glyph spectrum), in the order the
    fingerprint schema weights them. */
namespace veskfp
{
inline constexpr int numDimensions = 110;

/** A fingerprint under construction. */
struct Builder
{
    std::vector<float> values;

    /** Appends v clamped to 0..1; a value that is not a finite number counts as 0. */
    void add (float v);
};

/** The fingerprint of a preset from its stored values, the parameters'
    defaults and ranges, its seven effect bypass flags (rack order) and the
    24 spectrum bins of its glyph. Always exactly 110 values. */
Builder computeFingerprintBuilder (const VeskXmlParamMap& map, juce::AudioProcessorValueTreeState& state,
                                   const std::array<bool, 7>& bypassed,
                                   const std::array<VeskGlyphData::SpecBin, VeskGlyphData::numBins>& bins);

/** One label per dimension, naming the direction in which it grows. */
const std::vector<juce::String>& veskFingerprintDimLabels();
} // namespace veskfp
