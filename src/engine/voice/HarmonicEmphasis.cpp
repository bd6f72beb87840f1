/*
 * Boosts one overtone of a voice with a peaking filter whose frequency and gain glide towards the
 * block's targets. Coefficients are recomputed on every sample from the glided pair, and each
 * channel keeps its own glide and filter memories.
 */
#include "engine/voice/HarmonicEmphasis.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
void HarmonicEmphasis::process (float* x, int channels, const HarmonicEmphasisBlock& block, float noteHz,
                                double sampleRate, float coef30ms) noexcept
{
    const auto sr = (float) sampleRate;
    const bool hasTarget = block.harmonic >= 1;
    // The 20 Hz floor keeps the logarithm below finite when the harmonic is 0.
    const float targetHz = std::max (20.0f, noteHz * (float) block.harmonic);
    float targetAmount = 0.0f;
    if (hasTarget)
    {
        // Fade the band out as its overtone nears the top of the spectrum.
        const float lo = 0.35f * sr, hi = 0.45f * sr;
        // At 48 kHz the fade runs from 16800 to 21600 Hz, so an overtone at 19200 Hz gets half the
        // amount.
        const float fade = targetHz >= lo ? std::clamp ((targetHz - lo) / std::max (hi - lo, 1.0f), 0.0f, 1.0f) : 0.0f;
        targetAmount = std::clamp (block.amount, 0.0f, 1.0f) * (1.0f - fade);
    }
    const float targetLog2 = std::log2 (targetHz);

    for (int c = 0; c < channels; ++c)
    {
        auto& ch = channel[(size_t) c];
        if (! ch.started)
        {
            ch.log2Hz = targetLog2;
            ch.amount = targetAmount;
            ch.started = true;
        }
        else
        {
            // Without a target only the amount moves, so the band fades out where it stands
            // instead of sweeping down.
            if (hasTarget)
                ch.log2Hz += (targetLog2 - ch.log2Hz) * coef30ms;
            ch.amount += (targetAmount - ch.amount) * coef30ms;
        }
        if (ch.amount <= 1.0e-4f)
        {
            // Below this amount the sample passes unchanged, and cleared memories keep old signal
            // out of the band's next entry.
            ch.s1 = ch.s2 = 0.0f;
            continue;
        }
        const float f = std::min (std::exp2 (ch.log2Hz), 0.4999f * sr);
        const float w = 6.283185307f * f / sr;
        const float alpha = std::sin (w) / (2.0f * std::max (block.q, 0.05f));
        const float A = std::pow (10.0f, 18.0f * ch.amount / 40.0f);
        const float a0 = 1.0f + alpha / A;
        const float b0 = (1.0f + alpha * A) / a0, b1 = -2.0f * std::cos (w) / a0, b2 = (1.0f - alpha * A) / a0;
        const float a1 = b1, a2 = (1.0f - alpha / A) / a0;
        const float in = x[c];
        const float y = b0 * in + ch.s1;
        ch.s1 = b1 * in - a1 * y + ch.s2;
        ch.s2 = b2 * in - a2 * y;
        x[c] = y;
    }
}
} // namespace veskvoice
