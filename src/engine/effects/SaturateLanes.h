#pragma once

#include "engine/effects/SaturateModule.h"

#include <array>

namespace veskfx
{
/** Where the lane runs of SATURATE keep their half-band rows, dry and wet
    samples and per-sample settings: made off the audio thread, reused. */
struct SaturateLanesWork
{
    static constexpr int lanes = 16;   ///< the widest group: eight voices' two channels
    static constexpr int samples = 32; ///< the most samples one pass takes; longer blocks go in passes
    static constexpr int history = Halfband2x::History::size;
    static constexpr int fields = 13; ///< a lane's settings at one sample
    /** The 1x streams (the first upsampler's input, the last decimator's pairs), then the 2x ones. */
    std::array<float, (history + samples) * lanes> slowIn, slowFirsts, slowSeconds;
    std::array<float, (history + 2 * samples) * lanes> fastIn, fastFirsts, fastSeconds;
    std::array<float, samples * lanes> dry, wet;
    std::array<float, samples * fields * lanes> settings;
};

/** SATURATE on `count` copies of the module (one per voice, prepared at one
    rate), each over its own two buffers of `length` samples: exactly what
    modules[k]->process (lefts[k], rights[k], length, params) gives each,
    with the copies' channels side by side in SIMD lanes (eight voices a
    register where AVX-512 runs, four in AVX, two in SSE). */
void processSaturateLanes (SaturateModule* const* modules, float* const* lefts, float* const* rights, int count,
                           int length, const SaturateParams& params, SaturateLanesWork& work) noexcept;
} // namespace veskfx
