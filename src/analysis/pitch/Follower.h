#pragma once

#include <algorithm>
#include <cmath>

namespace veskpitch
{
/** One follower input: a detected pitch with its confidence and level. */
struct Reading
{
    float frequency = 0.0f; ///< Hz; 0 or less when there is no pitch
    float confidence = 0.0f;
    float level = -120.0f;  ///< input level in dB
    bool voiced = false;
};

/** Follows one side-chain pitch from block to block: accepts a reading
    when it is clear and loud enough for the sensitivity, holds the last
    accepted pitch while the input is unclear, snaps it to notes the
    context allows (with 0.66-semitone hysteresis) and glides towards it in
    log frequency.

    The context supplies mode() (0 OFF, 1 SEMI, 2 SCALE, 3 CHORD),
    fraction() (the offset added to every candidate note), allows (note)
    and noteHz (fractional note). */
struct Follower
{
    float heldHz = 0.0f;
    float outHz = 0.0f;
    float smoothedLog2 = 0.0f;
    bool initialised = false;
    bool accepted = false;
    int snappedNote = -1;
    int status = 0;

    void reset() noexcept { *this = Follower {}; }

    template <typename Context>
    void step (const Reading& est, bool valid, float sens, float glide, int numSamples, double sampleRate,
               const Context& ctx) noexcept
    {
        const float cMin = sens < 0.0f ? 0.97f : 0.97f - 0.4f * std::min (1.0f, sens);
        const float lMin = sens < 0.0f ? -30.0f : -30.0f - 40.0f * std::min (1.0f, sens);
        accepted = false;
        if (valid && est.voiced && est.frequency > 0.0f && est.confidence >= cMin)
        {
            accepted = est.level >= lMin;
            if (accepted)
                heldHz = est.frequency;
        }

        float a = heldHz;
        if (a <= 0.0f)
        {
            status = valid ? 1 : 0;
            return;
        }

        const int mode = ctx.mode();
        if (mode == 0)
            snappedNote = -1;
        else if (a <= 1.0f)
            snappedNote = -1;
        else
            a = snap (a, ctx);

        outHz = a;
        const float c = std::log2 (std::max (a, 1.0f));
        if (glide < 0.001f || ! initialised)
        {
            smoothedLog2 = c;
            initialised = true;
        }
        else
        {
            smoothedLog2 += (c - smoothedLog2) * (float) (1.0 - std::exp (-numSamples / (glide * sampleRate)));
        }
        status = 2 + (accepted ? 1 : 0);
    }

private:
    template <typename Context>
    float snap (float a, const Context& ctx) noexcept
    {
        const float frac = ctx.fraction();
        const float m = 12.0f * std::log2 (a / 440.0f) + 69.0f;
        const int lo = std::clamp ((int) std::floor (m) - 14, 0, 127);
        const int hi = std::clamp ((int) std::ceil (m) + 14, 0, 127);
        int best = -1;
        float bestDistance = 0.0f, keptDistance = 1.0e9f;
        for (int i = lo; i <= hi; ++i)
        {
            if (! ctx.allows (i))
                continue;
            const float p = ctx.noteHz ((float) i + frac);
            if (p <= 1.0f)
                continue;
            const float distance = std::abs (12.0f * std::log2 (a / p));
            if (i == snappedNote)
                keptDistance = distance;
            if (best < 0 || distance < bestDistance)
            {
                best = i;
                bestDistance = distance;
            }
        }
        if (best < 0)
            return a;
        if (! (snappedNote >= 0 && keptDistance <= 0.66f))
            snappedNote = best;
        return ctx.noteHz ((float) snappedNote + frac);
    }
};
} // namespace veskpitch
