// Cost of the whole output path: 64 voices through all seven rack modules,
// COMP, EQ and IMAGE and the limiter, block by block at 48 kHz, block 256.
#include "BenchSupport.h"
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

/** Arg: 0 rack and post modules off, 1 all on. */
void BM_OutputChain (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<VeskAudioProcessor>();
    const bool allOn = state.range (0) != 0;

    veskbench::switchEffects (*p, allOn);
    p->prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> buffer (juce::jmax (2, p->getTotalNumInputChannels()), kBlock);
    juce::MidiBuffer midi;
    for (int n = 0; n < 64; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1 + n % 16, 30 + n, 0.7f), n);
    p->processBlock (buffer, midi);
    midi.clear();

    veskbench::timeBlocks (state, *p, kBlock, kRate, [&] {
        buffer.clear();
        p->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[kBlock - 1]);
    });
}
} // namespace

BENCHMARK (BM_OutputChain)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->MinTime (0.5);
