// Cost of the voices: held notes rendered block by block at 48 kHz, block
// 256, timed by the thread's CPU clock.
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
    veskbench::timeBlocks (state, *p, kBlock, kRate, [&] {
        buffer.clear();
        p->renderSegment (buffer, 0, kBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[kBlock - 1]);
    });
}
} // namespace

BENCHMARK (BM_HeldVoices)->ArgsProduct ({ { 1, 16, 64 }, { 1, 8 } })->Unit (benchmark::kMicrosecond)->MinTime (0.5);
