// Host-state save and restore of a heavy patch: literal table, four drawn
// cycles, 200 routings, 96 remaps, 12 MSEGs and 50 response curves.
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"
#include "processor/params/ModTargets.h"
#include "state/SampleBlockText.h"
#include "state/StateBlock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
const juce::String curve = "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1";
const juce::String mseg = "N 0,0 0.25,1 1,0 | 0 0 | 1 1 | L 0.25 1";

void loadHeavyPatch (VeskAudioProcessor& p)
{
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    auto xml = veskstate::readStateBlock (saved.getData(), (int) saved.getSize());
    auto tree = juce::ValueTree::fromXml (*xml);
    tree.setProperty ("filter2Active", true, nullptr);
    for (int s = 0; s < 12; ++s)
        tree.setProperty (VeskAudioProcessor::lfoActivePropId (s), true, nullptr);

    juce::ValueTree routings ("modRoutings"), remaps ("modRemaps"), msegs ("modMsegs");
    for (int i = 0; i < 200; ++i)
    {
        const int slot = i % 12;
        const juce::String id = kAllTargetsVec[(size_t) (i * 2 + 1)].id;
        routings.appendChild (juce::ValueTree ("r", { { "lfo", slot }, { "tgt", id }, { "depth", 0.1 + 0.004 * i } }), nullptr);
        if (i < 96)
            remaps.appendChild (juce::ValueTree ("r", { { "lfo", slot }, { "tgt", id }, { "m", curve } }), nullptr);
    }
    for (int s = 0; s < 12; ++s)
        msegs.appendChild (juce::ValueTree ("m", { { "lfo", s }, { "model", mseg } }), nullptr);
    for (auto child : { routings, remaps, msegs })
    {
        tree.removeChild (tree.getChildWithName (child.getType()), nullptr);
        tree.appendChild (child, nullptr);
    }

    std::vector<float> frames ((size_t) VeskAudioProcessor::literalSampleCount);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = (float) std::sin (0.001 * (double) i * (double) (1 + i / 2048));
    tree.appendChild (juce::ValueTree ("VeskLiteralTable", { { "data", veskstate::encodeSamples (frames.data(), (int) frames.size()) } }),
                      nullptr);
    juce::ValueTree drawn ("VeskDrawnCycles");
    for (int c = 0; c < 4; ++c)
        drawn.setProperty ("s" + juce::String (c), veskstate::encodeSamples (frames.data() + c * 2048, 2048), nullptr);
    tree.appendChild (drawn, nullptr);
    if (auto param = tree.getChildWithProperty ("id", "shape"); param.isValid())
        param.setProperty ("value", 7, nullptr);

    juce::MemoryBlock block;
    veskstate::writeStateBlock (*tree.createXml(), block);
    p.setStateInformation (block.getData(), (int) block.getSize());

    int curves = 0;
    for (auto* param : p.getParameters())
        if (auto* curved = dynamic_cast<veskcurve::Param*> (param); curved != nullptr && curves < 50)
            curves += p.setParamCurve (curved->getParameterID(), curve, false).wasOk() ? 1 : 0;
}

double msSince (std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count();
}

void BM_HostStateHeavyPatch (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto source = std::make_unique<VeskAudioProcessor>();
    auto target = std::make_unique<VeskAudioProcessor>();
    loadHeavyPatch (*source);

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
