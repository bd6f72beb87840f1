#pragma once

#include <array>

namespace veskvoice
{
/** The block's PLAY harmonic emphasis: a peaking band on the overtone the
    pattern player's HARMONIC lane names, for the voices it started. */
struct HarmonicEmphasisBlock
{
    bool on = false;      ///< amount above 1e-4
    float amount = 0.0f;  ///< 0..1, up to +18 dB
    float q = 2.0f;       ///< 2 + 38 x width
    int harmonic = 0;     ///< overtone number; below 1 fades the band out
};

/** One voice's emphasis: per channel the gliding (log2 frequency, amount)
    pair and the peaking filter's memories. */
class HarmonicEmphasis
{
public:
    /** A new note: the first sample takes the targets at once. */
    void reset() noexcept { *this = HarmonicEmphasis {}; }

    /** Filters `channels` samples of x in place. coef30ms is 1 - exp(-1 / (0.03 sr)). */
    void process (float* x, int channels, const HarmonicEmphasisBlock& block, float noteHz, double sampleRate,
                  float coef30ms) noexcept;

private:
    struct Channel
    {
        bool started = false;
        float log2Hz = 0.0f, amount = 0.0f;
        float s1 = 0.0f, s2 = 0.0f;
    };
    std::array<Channel, 2> channel {};
};
} // namespace veskvoice
