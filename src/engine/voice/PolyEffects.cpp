/*
 * Runs a voice's private copies of the four rack effects over its two collection buffers. A
 * segment starts with beginSegment, the voice's sound is then added to the buffers, and
 * processVoices takes each active module in rack order across the voices. For each voice,
 * enterModule decides whether the copy runs and prepares it, runModule or the shared lanes do the
 * work, and leaveModule applies the bypass crossfade. The resetDone flags and the shaper histories
 * carry a module's on or off state from one stretch to the next.
 */
#include "engine/voice/PolyEffects.h"

#include "engine/effects/FxRack.h"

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
    // Freshly prepared copies count as already reset, so a shaper's first active stretch goes
    // through warmUp, reading the history cleared below.
    resetDone.fill (true);
    quietSamples = 0;
    for (auto& b : buffer)
        b.fill (0.0f);
    shaperHistory = {};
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
    // A peak under 1.0e-5 (-100 dB) extends the quiet run and anything louder restarts it. With a
    // gap of 1000 and segments of 512, the first quiet segment gives 512 and the second 1024,
    // which ends the tail.
    quietSamples = peak (length) < 1.0e-5f ? quietSamples + length : 0;
    return quietSamples > gapSamples;
}

float delayKeyFactor (double noteHz) noexcept
{
    // One octave above middle C halves the delay: 261.63 / 523.26 = 0.5. The floor of 20 Hz also
    // keeps a zero frequency from dividing by zero and caps the factor near 13.
    return (float) std::clamp (261.63 / std::max (noteHz, 20.0), 0.05, 20.0);
}

void PolyEffects::processVoices (PolyEffects* const* voices, const float* noteHz, int count, const PolyEffectsRun& run,
                                 int length, veskfx::SaturateLanesWork* lanes) noexcept
{
    // Each copy follows its rack module: it fades in and out with it, is reset
    // once faded out and, for SATURATE and GRIND, is warmed up from its recent
    // input when it comes back; a shaper whose on switch is closed still
    // delays the sound by its latency, so the timing holds. Module by module
    // across the voices: each voice's copies still run in rack order.
    constexpr int batch = 16;
    veskfx::SaturateModule* modules[batch];
    float* lefts[batch];
    float* rights[batch];
    PolyEffects* owners[batch];
    for (int k = 0; k < run.count; ++k)
    {
        const int m = run.order[(size_t) k];
        if (m < 0 || m > 3 || ! run.poly[(size_t) m])
            continue;
        const bool inLanes = m == veskfx::saturate && lanes != nullptr;
        int gathered = 0;
        // Runs a batch once every voice in it has been through enterModule, then empties it.
        // Twenty voices go as sixteen and then four.
        const auto runGathered = [&]
        {
            veskfx::processSaturateLanes (modules, lefts, rights, gathered, length, run.params->saturate, *lanes);
            for (int i = 0; i < gathered; ++i)
                owners[i]->leaveModule (run, m, length);
            gathered = 0;
        };
        for (int v = 0; v < count; ++v)
        {
            auto& fx = *voices[v];
            if (! fx.enterModule (run, m, length, noteHz[v]))
                continue;
            if (inLanes)
            {
                modules[gathered] = &fx.saturate;
                lefts[gathered] = fx.buffer[0].data();
                rights[gathered] = fx.buffer[1].data();
                owners[gathered++] = &fx;
                if (gathered == batch)
                    runGathered();
                continue;
            }
            fx.runModule (m, fx.buffer[0].data(), fx.buffer[1].data(), length, run, noteHz[v]);
            fx.leaveModule (run, m, length);
        }
        if (gathered > 0)
            runGathered();
    }
}

bool PolyEffects::enterModule (const PolyEffectsRun& run, int m, int length, float noteHz) noexcept
{
    const auto mm = (size_t) m;
    const bool shaper = m <= veskfx::grind;
    const int latency = veskfx::FxRack::latencyOf (m, *run.params);
    auto& done = resetDone[mm];
    if (run.switchedOff[mm] || run.gateClosed[mm])
    {
        if (! done)
        {
            resetModule (m);
            done = true;
        }
        // The history is fed even while the copy is off, so a later warmUp has recent input to
        // read. Only a closed gate delays the sound; a switched-off module passes it with no
        // latency.
        if (shaper)
            throughHistory (m, run.switchedOff[mm] ? 0 : latency, length);
        return false;
    }
    // This must come before the two steps below: warmUp uses dry as its scratch, which the copy of
    // the input then overwrites, and it needs the history to end just before this stretch.
    if (done && shaper)
        warmUp (m, latency, run, noteHz);
    done = false;

    if (run.fade[mm] != nullptr)
    {
        for (size_t c = 0; c < 2; ++c)
            std::copy (buffer[c].begin(), buffer[c].begin() + length, dry[c].begin());
        if (shaper)
            throughHistory (m, 0, length);
    }
    return true;
}

void PolyEffects::leaveModule (const PolyEffectsRun& run, int m, int length) noexcept
{
    if (const float* fade = run.fade[(size_t) m])
        crossfade (fade, run.fadeLength, length);
}

void PolyEffects::runModule (int m, float* left, float* right, int length, const PolyEffectsRun& run,
                             float noteHz) noexcept
{
    const auto& p = *run.params;
    switch (m)
    {
        case veskfx::saturate: saturate.process (left, right, length, p.saturate); break;
        case veskfx::grind: grind.process (left, right, length, p.grind, noteHz); break;
        case veskfx::chorus: chorus.process (left, right, length, p.chorus, run.bpm); break;
        default:
        {
            // The settings are shared by all voices, so the per-voice limits and key ratio go into
            // a local copy.
            auto d = p.delay;
            d.taps = std::min (d.taps, 16);
            d.time = std::clamp (d.time, 0.001f, (float) maxDelaySeconds);
            d.keyRatio = d.key ? delayKeyFactor (noteHz) : 1.0f;
            d.gate = nullptr;
            delay.process (left, right, length, d, run.bpm);
            break;
        }
    }
}

void PolyEffects::resetModule (int m) noexcept
{
    switch (m)
    {
        case veskfx::saturate: saturate.reset(); break;
        case veskfx::grind: grind.reset(); break;
        case veskfx::chorus: chorus.reset(); break;
        default: delay.reset(); break;
    }
}

void PolyEffects::warmUp (int m, int latency, const PolyEffectsRun& run, float noteHz) noexcept
{
    // As the rack does for its own copy: the module runs over the samples
    // that preceded this stretch and its output is thrown away.
    const int count = latency + 32;
    // The scratch holds chunk samples, so latency + 32 must not exceed 512.
    for (int c = 0; c < 2; ++c)
        shaperHistory[(size_t) m].latest (c, count, dry[(size_t) c].data());
    runModule (m, dry[0].data(), dry[1].data(), count, run, noteHz);
}

void PolyEffects::throughHistory (int m, int latency, int length) noexcept
{
    auto& history = shaperHistory[(size_t) m];
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            float& x = buffer[(size_t) c][(size_t) i];
            x = history.through (c, x, latency);
        }
}

void PolyEffects::crossfade (const float* fade, int fadeLength, int length) noexcept
{
    for (size_t c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const auto ii = (size_t) i;
            // fadeLength must be at least 1, or the index becomes -1. With dry 0.2, wet 0.6 and a
            // gain of 0.25 the result is 0.2 + 0.25 * 0.4 = 0.3.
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
