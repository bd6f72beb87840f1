// What a block costs whatever the voices: one held note through the whole
// audio block at 48 kHz and blocks of 32, 64 and 256 samples, timed by the
// audio thread's CPU clock. The cost per sample at a small block against a
// large one shows the work every block does once; silence (no note) shows
// it alone. Blocks are timed in runs of sixteen: reading the thread's CPU
// clock is a system call of about 0.2 µs, a fair share of what a block's
// fixed work costs, and timing each block alone would count it as the
// processor's.
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double kRate = 48000.0;

/** Args: block size, held notes (0 or 1). */
void BM_BlockCost (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<VeskAudioProcessor>();
    const int blockSize = (int) state.range (0);
    p->prepareToPlay (kRate, blockSize);
    p->setVoiceRandomSeed (1);
    if (state.range (1) > 0)
        p->noteOn (60, 0.8f, 1, -1);

    juce::AudioBuffer<float> buffer (juce::jmax (2, p->getTotalNumInputChannels(), p->getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    constexpr int blocksPerRun = 16;
    veskbench::BlockTimes runs;
    for (auto _ : state)
        runs.time ([&] {
            for (int b = 0; b < blocksPerRun; ++b)
            {
                buffer.clear();
                p->processBlock (buffer, midi);
                benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
            }
        });
    const double meanBlock = runs.meanSeconds() / blocksPerRun;
    state.counters["voices"] = veskbench::soundingVoices (*p);
    state.counters["block_us"] = meanBlock * 1.0e6;
    state.counters["ns_per_sample"] = meanBlock * 1.0e9 / blockSize;
    state.counters["worst_run_pct"] = 100.0 * runs.worst / (blocksPerRun * blockSize / kRate);
}
} // namespace

BENCHMARK (BM_BlockCost)
    ->ArgNames ({ "block", "notes" })
    ->ArgsProduct ({ { 32, 64, 256 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (0.5);
