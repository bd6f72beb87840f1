#pragma once

#include "engine/wavetable/Fft.h"
#include "engine/wavetable/TableParams.h"

#include <array>
#include <cstdint>
#include <memory>

/** Renders, off-line and without a voice, the frame one wavetable engine
    would play for a timbre record: 4096 samples holding two periods,
    harmonics 1..256 at bins 2n of a 4096-point transform, peak 0.9.

    It computes what the wavetable generator's frame synthesis computes, with
    two differences: SHAPE 2 and BLEND take part only when both shapes are
    DRAW (a plain complex blend of the two drawn cycles, no loudness match),
    and the harmonic body bank is not applied. WAVE renders as SAW, since no
    imported table exists here.

    About 100 KB: instances live on the heap (create()), one per thread. */
class VeskFrameRenderer
{
public:
    static std::unique_ptr<VeskFrameRenderer> create();

    /** Writes all 4096 samples of out. random is the RANDOM amount, seed
        picks the jitter and the NOISE spectrum. Allocates nothing. */
    void renderFrame (const VeskEngineParams& params, float* out, float random, int32_t seed) noexcept;

    /** Spectra of the four drawn cycles (A's SHAPE and SHAPE 2, B's SHAPE and
        SHAPE 2), index n = harmonic n: magnitude relative to the strongest of
        harmonics 1..256 and phase in radians of a forward transform of the
        drawn 2048-sample cycle. Zero unless the owner fills them. */
    std::array<std::array<float, 257>, 4> drawMag {}, drawPhase {};

private:
    friend class VeskRefiner;
    VeskFrameRenderer();

    /** Base magnitude and phase of harmonic n, before the timbre formulas. */
    void baseHarmonic (const VeskEngineParams& params, int shape, int n, int32_t seed, float& m, float& ph) const noexcept;

    const vesktable::Fft& frameFft;
    const vesktable::Fft& cycleFft;
    std::array<vesktable::Complex, 4096> frameIn {}, frameOut {};
    std::array<vesktable::Complex, 2048> cycleIn {}, cycleOut {};
};
