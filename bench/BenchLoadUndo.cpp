// Load undo on a heavy state (literal table, four drawn cycles, 12 PLAY slots
// with 64-step patterns, 500 routings, 96 remaps): snapshot packing, its
// compressed size, the undo and redo of a load, and how many of a chain of
// 50 loads the 24,000,000-unit history keeps.
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"
#include "state/SnapshotPack.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using veskbench::msSince;

VeskAudioProcessor::LoadRequest requestFor (const juce::XmlElement& document, const juce::String& name)
{
    VeskAudioProcessor::LoadRequest request;
    request.document = &document;
    request.undoName = "Load Preset: " + name;
    request.metaAfter.name = name;
    return request;
}

void BM_LoadUndoHeavyState (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<VeskAudioProcessor>();
    veskbench::loadHeavyPatch (*p, 500);
    veskbench::fillPlaySlots (*p);
    const auto heavy = p->captureFullState();

    using clock = std::chrono::steady_clock;
    double packMs = 0.0, undoMs = 0.0, redoMs = 0.0;
    size_t packedBytes = 0;
    auto& undo = p->getUndoManager();
    for (auto _ : state)
    {
        auto t0 = clock::now();
        const auto packed = vesksnap::pack (heavy);
        packMs += msSince (t0);
        packedBytes = packed->bytes.getSize();

        // A load of another sound, then its undo (back to the heavy state) and redo.
        auto other = heavy.createCopy();
        other.getChildWithProperty ("id", "gain").setProperty ("value", -12.0, nullptr);
        const auto xml = other.createXml();
        p->loadAsUndoStep (requestFor (*xml, "Other"));
        t0 = clock::now();
        undo.undo();
        undoMs += msSince (t0);
        t0 = clock::now();
        undo.redo();
        redoMs += msSince (t0);
    }
    const double rounds = (double) state.iterations();
    state.counters["pack_ms"] = packMs / rounds;
    state.counters["packed_bytes"] = (double) packedBytes;
    state.counters["undo_ms"] = undoMs / rounds;
    state.counters["redo_ms"] = redoMs / rounds;

    // A chain of 50 loads, each a slightly different heavy preset.
    undo.clearUndoHistory();
    for (int i = 0; i < 50; ++i)
    {
        auto next = heavy.createCopy();
        next.getChildWithProperty ("id", "gain").setProperty ("value", -0.2 * i, nullptr);
        const auto xml = next.createXml();
        p->loadAsUndoStep (requestFor (*xml, "Chain " + juce::String (i)));
    }
    state.counters["chain_units"] = (double) undo.getNumberOfUnitsTakenUpByStoredCommands();
    state.counters["chain_steps_kept"] = (double) undo.getUndoDescriptions().size();
}
} // namespace

BENCHMARK (BM_LoadUndoHeavyState)->Unit (benchmark::kMillisecond)->Iterations (5);
