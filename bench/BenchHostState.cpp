// Host-state save and restore of a heavy patch: literal table, four drawn
// cycles, 200 routings, 96 remaps, 12 MSEGs and 50 response curves.
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
using veskbench::msSince;

void BM_HostStateHeavyPatch (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto source = std::make_unique<VeskAudioProcessor>();
    auto target = std::make_unique<VeskAudioProcessor>();
    veskbench::loadHeavyPatch (*source, 200);

    // Each round: a save right after a restore (the literal text must be made
    // again), a second save (it comes from the cache), and a restore.
    using clock = std::chrono::steady_clock;
    double save = 0.0, secondSave = 0.0, restore = 0.0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        juce::MemoryBlock first, second;
        auto t0 = clock::now();
        source->getStateInformation (first);
        save += msSince (t0);
        t0 = clock::now();
        source->getStateInformation (second);
        secondSave += msSince (t0);
        bytes = first.getSize();

        t0 = clock::now();
        target->setStateInformation (first.getData(), (int) first.getSize());
        restore += msSince (t0);
        source.swap (target);
    }
    const double rounds = (double) state.iterations();
    state.counters["save_ms"] = save / rounds;
    state.counters["second_save_ms"] = secondSave / rounds;
    state.counters["restore_ms"] = restore / rounds;
    state.counters["block_bytes"] = (double) bytes;
}
} // namespace

BENCHMARK (BM_HostStateHeavyPatch)->Unit (benchmark::kMillisecond)->Iterations (20);
