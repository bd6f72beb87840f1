#pragma once

#include <array>

namespace veskpost
{
/** The per-block settings of COMP, the EQ output gain, IMAGE and the limiter. */
struct PostRackParams
{
    float depth = 0.5f, time = 1.0f, in = 0.0f, out = 0.0f, low = 0.0f, mid = 0.0f, high = 0.0f, mix = 1.0f;
    float xlo = 90.0f, xhi = 2500.0f;
    float eqOut = 0.0f;
    float width = 1.0f, space = 0.0f, bassmono = 0.0f;
    float drive = 0.0f, ceiling = -0.3f, release = 80.0f, link = 1.0f;
    int style = 0; ///< 0 CLEAN, 1 PUNCH, 2 CLIP
    bool autoGain = true;
    bool truePeak = true;

    static constexpr int modulatedBands = 8;
    /** Modulation of EQ bands 0..7: frequency and Q in octaves, gain in dB. */
    std::array<float, modulatedBands> bandFreqOct {}, bandGainDb {}, bandQOct {};
};
} // namespace veskpost
