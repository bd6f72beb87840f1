// Cost of the voices: held notes rendered block by block at 48 kHz, block 256.
#include "BenchHome.h"
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

/** Args: sounding voices, unison voices per note. */
void BM_HeldVoices (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<VeskAudioProcessor>();
    p->prepareToPlay (kRate, kBlock);
    p->setVoiceRandomSeed (1);

    const int voices = (int) state.range (0), unison = (int) state.range (1);
    auto* uni = p->getParameterState().getParameter ("univoices");
    uni->setValueNotifyingHost (uni->convertTo0to1 ((float) unison));
    for (int n = 0; n < juce::jmax (1, voices / unison); ++n)
        p->noteOn (36 + (n * 7) % 60, 0.8f, 1, -1);

    juce::AudioBuffer<float> buffer (2, kBlock);
    using clock = std::chrono::steady_clock;
    double worst = 0.0, total = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        buffer.clear();
        const auto t0 = clock::now();
        p->renderSegment (buffer, 0, kBlock);
        const double s = std::chrono::duration<double> (clock::now() - t0).count();
        worst = juce::jmax (worst, s);
        total += s;
        ++blocks;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[kBlock - 1]);
    }

    int sounding = 0;
    for (int i = 0; i < p->numConstructedVoices(); ++i)
        sounding += p->voiceAt (i).isActive() ? 1 : 0;
    const double budget = kBlock / kRate;
    state.counters["voices"] = sounding;
    state.counters["realtime_x"] = total > 0.0 ? (double) blocks * budget / total : 0.0;
    state.counters["worst_block_us"] = worst * 1.0e6;
    state.counters["budget_us"] = budget * 1.0e6;
}
} // namespace

BENCHMARK (BM_HeldVoices)->ArgsProduct ({ { 1, 16, 64 }, { 1, 8 } })->Unit (benchmark::kMicrosecond)->MinTime (0.5);
