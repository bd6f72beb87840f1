// Cost of the effects rack with all seven modules on, stereo, 48 kHz, block 256.
#include "engine/effects/FxRack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;
// At 48 kHz a block of 256 samples lasts 256 / 48000 s, about 5.33 ms, which is the budget each
// timed block is held against.
constexpr int kBlock = 256;

// Every module gets a mix above zero, so its output is part of the sound. The reverb is filled by
// position, so its values must keep the order of the struct's fields.
veskfx::FxRackParams everyModuleAudible (int rezNotes)
{
    veskfx::FxRackParams p;
    p.saturate.drive = 0.4f;
    p.saturate.tone = 0.5f;
    p.saturate.mix = 1.0f;
    p.saturate.os = 1;
    p.grind.grind = 0.4f;
    p.grind.tone = 0.5f;
    p.grind.mix = 0.5f;
    p.grind.bits = 8.0f;
    p.grind.downsample = 1.0f;
    p.grind.srate = 20000.0f;
    p.grind.ratio = 1.0f;
    p.chorus.rate = 0.5f;
    p.chorus.depth = 0.5f;
    p.chorus.center = 0.5f;
    p.chorus.mix = 0.5f;
    p.delay.time = 0.3f;
    p.delay.taps = 2;
    p.delay.feedback = 0.4f;
    p.delay.tone = 0.5f;
    p.delay.mix = 0.3f;
    p.delay.keyRatio = 1.0f;
    p.reverb = { 2, 0.8f, 20.0f, 0.3f, 80.0f, 12000.0f, 1.0f, 0.3f, 0.5f, false, nullptr };
    p.smear.smear = 0.7f;
    p.smear.size = 0.75f;
    p.smear.density = 40.0f;
    p.smear.feedback = 0.3f;
    p.smear.tone = 0.5f;
    p.smear.mix = 0.3f;
    auto& z = p.rez;
    for (int i = 0; i < rezNotes; ++i)
    {
        // Notes climb from 110 Hz in steps of three semitones: i = 4 gives 220 Hz and i = 7 about
        // 370 Hz. The index is not checked here, so rezNotes must fit the note arrays.
        z.noteHz[(size_t) i] = 110.0f * std::exp2 ((float) (i * 3) / 12.0f);
        z.noteId[(size_t) i] = i;
    }
    z.noteCount = rezNotes;
    z.decay = 3.0f;
    z.partials = 32;
    z.unison = 2;
    z.drift = 0.3f;
    z.driftrate = 0.5f;
    z.spread = 0.5f;
    z.width = 0.35f;
    z.detune = 10.0f;
    z.gate = -80.0f;
    z.mix = 0.4f;
    z.size = 1;
    return p;
}

/** Arg: RERE8R notes ringing. */
void BM_RackAllSevenModules (benchmark::State& state)
{
    veskfx::FxRack rack;
    rack.bypass.fill (false);
    rack.publish();
    rack.prepare (kRate, kBlock);
    const auto params = everyModuleAudible ((int) state.range (0));
    std::array<bool, veskfx::numModules> on {};
    on.fill (true);

    juce::AudioBuffer<float> buffer (2, kBlock);
    // A fixed seed feeds every run the same noise.
    juce::Random noise (3);
    using clock = std::chrono::steady_clock;
    double worst = 0.0, total = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        // The rack writes its output over its input, so each block needs new noise, between -0.1
        // and 0.1. Filling happens before the clock starts: the counters leave it out, while the
        // benchmark's own time column includes it.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (ch, i, 0.2f * (noise.nextFloat() - 0.5f));
        const auto t0 = clock::now();
        rack.updateGates (on, kBlock, kRate);
        rack.process (buffer.getWritePointer (0), buffer.getWritePointer (1), kBlock, params, kRate, 120.0, 220.0f);
        const double s = std::chrono::duration<double> (clock::now() - t0).count();
        // This is wall time from a freshly prepared rack with no warm-up, so the first blocks and
        // any preemption count towards the worst.
        worst = juce::jmax (worst, s);
        total += s;
        ++blocks;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[kBlock - 1]);
    }
    const double budget = kBlock / kRate;
    state.counters["rez_notes"] = (double) state.range (0);
    // Seconds of audio made per second of work: 1000 blocks hold 5.33 s, so a total of 0.533 s
    // gives 10. Below 1 the rack cannot keep up.
    state.counters["realtime_x"] = total > 0.0 ? (double) blocks * budget / total : 0.0;
    state.counters["worst_block_us"] = worst * 1.0e6;
    state.counters["budget_us"] = budget * 1.0e6;
}
} // namespace

BENCHMARK (BM_RackAllSevenModules)->Arg (1)->Arg (8)->Unit (benchmark::kMicrosecond)->MinTime (0.5);
