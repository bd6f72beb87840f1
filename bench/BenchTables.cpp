// Wavetable generation cost and the memory one processor holds.
#include "BenchSupport.h"
#include "engine/wavetable/TableGenerator.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <cstdlib>
#include <unistd.h>

namespace
{
VeskTableParams defaultPatch()
{
    VeskTableParams p;
    p.engineA.shape = shapeSquare; // the host parameter defaults
    p.engineB.shape = shapeSine;
    p.glide = 1.0f;
    return p;
}

// Starts from the default patch, so the two table benchmarks differ only by the settings changed
// here.
VeskTableParams heavyPatch()
{
    auto p = defaultPatch();
    p.detail = 0.5f;
    p.engineA.crush = 0.6f;
    p.engineB.drive = 0.7f;
    p.engineB.weight = 0.3f;
    p.blurOn = p.smearOn = true;
    return p;
}

void renderSet (benchmark::State& state, const VeskTableParams& p)
{
    // Generator and set are made once outside the timed loop, so each iteration renders into the
    // same set and its allocation is not measured.
    VeskTableGenerator gen;
    auto set = gen.obtainSet (p.layout);
    for (auto _ : state)
    {
        gen.renderSet (p, *set);
        benchmark::DoNotOptimize (set->tables[0].frame (63)[0]);
    }
}

void BM_TableSetDefaultPatch (benchmark::State& state) { renderSet (state, defaultPatch()); }
void BM_TableSetHeavyBlurSmear (benchmark::State& state) { renderSet (state, heavyPatch()); }

// Multiplies the resident page count by the page size: 25600 pages of 4096 bytes give 100 MiB. If
// the file cannot be opened, both counts stay 0 and so does the result.
double residentMiB()
{
    long pages = 0, resident = 0;
    std::ifstream statm ("/proc/self/statm");
    // The first field, total program size, is read only to reach the second.
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void BM_ProcessorResidentMemory (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        // Taken after JUCE is initialised, so its start-up memory stays out of the difference.
        const double before = residentMiB();
        auto processor = std::make_unique<VeskAudioProcessor>();
        const double after = residentMiB();
        // Counts only newly resident pages: memory reserved but untouched, or reused from the
        // heap, does not show.
        state.counters["processor_MiB"] = after - before;
        state.counters["process_MiB"] = after;
        benchmark::DoNotOptimize (processor.get());
    }
}
} // namespace

// Memory first, before the table benchmarks leave freed sets in the heap.
BENCHMARK (BM_ProcessorResidentMemory)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_TableSetDefaultPatch)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TableSetHeavyBlurSmear)->Unit (benchmark::kMillisecond);
