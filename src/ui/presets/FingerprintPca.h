#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace veskfp
{
/** One finished timbre map layout, carried from the glyph worker to the browser. */
struct VeskPcaResult
{
    int64_t requestId = 0;             ///< the browser's map request number
    std::vector<juce::File> files;     ///< presets that took part, in request order
    std::vector<std::pair<float, float>> points; ///< one (x, y) per file
    std::vector<float> loadingsX;      ///< first axis, one weight per dimension
    std::vector<float> loadingsY;      ///< second axis
    std::vector<float> brightness;     ///< one descriptor per file
    std::vector<float> weight;
    std::vector<float> fxAmount;
};

/** The two directions along which the standardised fingerprints vary most,
    and every row projected onto them. Rows hold as many values as the
    fingerprint weight vector. Deterministic: the same rows give the same
    bits. With no rows the axes stay empty. */
std::vector<std::pair<float, float>> veskComputePCA2D (const std::vector<std::vector<float>>& rows,
                                                       std::vector<float>* axisX, std::vector<float>* axisY);
} // namespace veskfp
