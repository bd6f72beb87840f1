#include "engine/voice/PolyEffects.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
void PolyEffects::prepare (double sampleRate, int blockSize)
{
    saturate.prepare (sampleRate);
    grind.prepare (sampleRate);
    chorus.prepare (sampleRate);
    delay.prepare (sampleRate, maxDelaySeconds);
    (void) blockSize;
    resetDone.fill (true);
    quietSamples = 0;
    for (auto& b : buffer)
        b.fill (0.0f);
    rendered = false;
}

void PolyEffects::beginSegment (int length) noexcept
{
    for (auto& b : buffer)
        std::fill (b.begin(), b.begin() + std::min (length, chunk), 0.0f);
    rendered = false;
}

bool PolyEffects::fallenSilent (int length, int gapSamples) noexcept
{
    quietSamples = peak (length) < 1.0e-5f ? quietSamples + length : 0;
    return quietSamples > gapSamples;
}

float delayKeyFactor (double noteHz) noexcept
{
    return (float) std::clamp (261.63 / std::max (noteHz, 20.0), 0.05, 20.0);
}

void PolyEffects::process (const PolyEffectsRun& run, int length, float noteHz) noexcept
{
    float* left = buffer[0].data();
    float* right = buffer[1].data();
    const auto& p = *run.params;
    for (int k = 0; k < run.count; ++k)
    {
        const int m = run.order[(size_t) k];
        if (m < 0 || m > 3 || ! run.poly[(size_t) m])
            continue;
        auto& done = resetDone[(size_t) m];
        if (run.switchedOff[(size_t) m])
        {
            if (! done)
            {
                switch (m)
                {
                    case 0: saturate.reset(); break;
                    case 1: grind.reset(); break;
                    case 2: chorus.reset(); break;
                    default: delay.reset(); break;
                }
                done = true;
            }
            continue;
        }
        done = false;
        const float* fade = run.fade[(size_t) m];
        if (fade != nullptr)
            for (size_t c = 0; c < 2; ++c)
                std::copy (buffer[c].begin(), buffer[c].begin() + length, dry[c].begin());
        switch (m)
        {
            case 0: saturate.process (left, right, length, p.saturate); break;
            case 1: grind.process (left, right, length, p.grind, noteHz); break;
            case 2: chorus.process (left, right, length, p.chorus, run.bpm); break;
            default:
            {
                auto d = p.delay;
                d.taps = std::min (d.taps, 16);
                d.time = std::clamp (d.time, 0.001f, (float) maxDelaySeconds);
                d.keyRatio = d.key ? delayKeyFactor (noteHz) : 1.0f;
                d.gate = nullptr;
                delay.process (left, right, length, d, run.bpm);
                break;
            }
        }
        if (fade != nullptr)
            crossfade (fade, run.fadeLength, length);
    }
}

void PolyEffects::crossfade (const float* fade, int fadeLength, int length) noexcept
{
    for (size_t c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const auto ii = (size_t) i;
            const float x = dry[c][ii], k = fade[std::min (i, fadeLength - 1)];
            buffer[c][ii] = x + k * (buffer[c][ii] - x);
        }
}

float PolyEffects::peak (int length) const noexcept
{
    float m = 0.0f;
    for (const auto& b : buffer)
        for (int i = 0; i < std::min (length, chunk); ++i)
            m = std::max (m, std::abs (b[(size_t) i]));
    return m;
}
} // namespace veskvoice
