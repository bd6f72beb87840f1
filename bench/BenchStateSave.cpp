// Host-state save and restore of a prepared processor, as a host's autosave,
// undo or project save calls them on the message thread. Arg 0: the default
// patch; arg 1: a busy one (every PLAY slot holding a 64-step pattern with
// lanes of fractional values, four MOD slots with eight routings each).
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** Lane values that need all six decimals, negatives among them. */
void fillLiveLanes (VeskAudioProcessor& p)
{
    auto lanes = p.getLiveLanes();
    for (int step = 0; step < VeskPlay::maxSteps; ++step)
    {
        const auto i = (size_t) step;
        lanes.vel.v[i] = 0.2f + 0.0173f * (float) step;
        lanes.gate.v[i] = 1.9f - 0.0231f * (float) step;
        lanes.chance.v[i] = (float) ((step * 37) % 100) / 99.0f;
        lanes.timbreA.v[i] = std::sin (0.37f * (float) step);
        lanes.timbreB.v[i] = -std::cos (0.21f * (float) step);
        lanes.oct.v[i] = step % 7 - 3;
        lanes.ratchet.v[i] = 1 + step % 8;
        lanes.tie.v[i] = step % 3 == 0;
    }
    for (auto* length : { &lanes.vel.length, &lanes.gate.length, &lanes.chance.length, &lanes.timbreA.length })
        *length = VeskPlay::maxSteps;
    p.setLiveContent (p.getLivePattern(), lanes);
}

void makeBusy (VeskAudioProcessor& p)
{
    fillLiveLanes (p);
    veskbench::fillPlaySlots (p);
    for (int slot = 0; slot < 4; ++slot)
    {
        p.setLfoActive (slot, true, nullptr);
        for (int r = 0; r < 8; ++r)
            p.setRouting (slot, (slot * 41 + r * 13) % VeskAudioProcessor::numTargets, 0.05f + 0.1f * (float) r);
    }
}

std::unique_ptr<VeskAudioProcessor> preparedProcessor (bool busy)
{
    auto p = std::make_unique<VeskAudioProcessor>();
    p->prepareToPlay (48000.0, 512);
    if (busy)
        makeBusy (*p);
    return p;
}

void BM_StateSave (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = preparedProcessor (state.range (0) != 0);
    size_t bytes = 0;
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        p->getStateInformation (block);
        bytes = block.getSize();
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["block_bytes"] = (double) bytes;
}

void BM_StateLoad (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock block;
    preparedProcessor (state.range (0) != 0)->getStateInformation (block);
    auto p = preparedProcessor (false);
    for (auto _ : state)
        p->setStateInformation (block.getData(), (int) block.getSize());
    p->releaseResources();
}
} // namespace

BENCHMARK (BM_StateSave)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->MinTime (1.0);
BENCHMARK (BM_StateLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->MinTime (1.0);
