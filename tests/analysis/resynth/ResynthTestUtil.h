/*
 * Renders timbres to frames and measures or alters them per harmonic, every helper sharing one
 * frame length that spans two 2048-sample cycles.
 */
#pragma once

#include "analysis/resynth/FrameRenderer.h"
#include "engine/wavetable/Fft.h"

#include <cmath>
#include <map>
#include <vector>

namespace resynthtest
{
// Tied to the literal 12 given to each Fft below, as 2^12 = 4096; change them together.
constexpr int frameLength = 4096;

/** The renderer's frame of e (no RANDOM, seed 0). */
inline std::vector<float> rendered (const VeskEngineParams& e)
{
    std::vector<float> out (frameLength);
    VeskFrameRenderer::create()->renderFrame (e, out.data(), 0.0f, 0);
    return out;
}

/** |X[k]| of a 4096-sample frame, k = 0..2048 (harmonic h at k = 2h). */
inline std::vector<float> binMagnitudes (const std::vector<float>& frame)
{
    vesktable::Fft fft (12);
    std::vector<vesktable::Complex> in (frameLength), out (frameLength);
    for (int i = 0; i < frameLength; ++i)
        in[(size_t) i] = { frame[(size_t) i], 0.0f };
    fft.forward (in.data(), out.data());
    // Real input mirrors its spectrum, so bins 0 to 2048 hold every magnitude.
    std::vector<float> mags (frameLength / 2 + 1);
    for (size_t k = 0; k < mags.size(); ++k)
        mags[k] = std::abs (out[k]);
    return mags;
}

/** The frame with the named harmonics changed by the given dB. */
inline std::vector<float> withHarmonicsChanged (const std::vector<float>& frame, const std::map<int, double>& db)
{
    vesktable::Fft fft (12);
    std::vector<vesktable::Complex> in (frameLength), out (frameLength);
    for (int i = 0; i < frameLength; ++i)
        in[(size_t) i] = { frame[(size_t) i], 0.0f };
    fft.forward (in.data(), out.data());
    for (const auto& [h, change] : db)
    {
        // Amplitude ratio: +20 dB gives 10, -20 dB gives 0.1.
        const auto g = (float) std::pow (10.0, change / 20.0);
        out[(size_t) (2 * h)] *= g;
        // The mirror bin takes the same gain to keep the signal real: harmonic 3 is bins 6 and
        // 4090. Keep h within 1 to 1023, since 0 indexes past the end and 1024 scales bin 2048
        // twice.
        out[(size_t) (frameLength - 2 * h)] *= g;
    }
    fft.inverse (out.data(), in.data());
    std::vector<float> result (frameLength);
    for (int i = 0; i < frameLength; ++i)
        result[(size_t) i] = in[(size_t) i].real();
    return result;
}
} // namespace resynthtest
