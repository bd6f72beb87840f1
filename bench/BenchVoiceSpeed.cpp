// Speed of the voices through the whole audio block at 48 kHz, block 256:
// 1, 16 and 64 held notes, unison 1 and 8, with filter 1 on; with both
// filters (a ladder in parallel with the modal resonator); and with that and
// every rack and post module on. Prints the real-time factor and the worst
// block against the block's budget.
#include "BenchSupport.h"
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

using Settings = std::vector<std::pair<const char*, float>>;

enum Chain
{
    filterOne = 0,
    bothFiltersReso,
    fullChain
};

/** Args: notes, unison voices per note, chain (see Chain). */
void BM_VoiceSpeed (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<VeskAudioProcessor>();
    const int notes = (int) state.range (0), unison = (int) state.range (1);
    const auto chain = (Chain) state.range (2);

    const Settings filter1 { { "filttype", 0 }, { "filtslope", 1 }, { "cutoff", 0.6f }, { "resonance", 0.4f } };
    const Settings both { { "filttype", 4 },      { "cutoff", 0.6f },   { "resonance", 0.5f },
                          { "f2_filttype", 9 },   { "filt2route", 1 },  { "f2_resonance", 0.6f },
                          { "f2_filtreso_modes", 32 }, { "f2_filtreso_excite", 0.5f }, { "f2_keytrack", 1 } };
    p->getParameterState().state.setProperty ("filter2Active", chain != filterOne, nullptr);
    for (const auto& [id, plain] : (chain == filterOne ? filter1 : both))
        veskbench::setPlain (*p, id, plain);
    veskbench::setPlain (*p, "univoices", (float) unison);
    veskbench::switchEffects (*p, chain == fullChain);

    veskbench::timeHeldNotes (state, *p, notes, kBlock, kRate);
    state.SetLabel (chain == filterOne ? "filter 1" : (chain == bothFiltersReso ? "ladder parallel RESO" : "full chain"));
}
} // namespace

BENCHMARK (BM_VoiceSpeed)
    ->ArgsProduct ({ { 1, 16, 64 }, { 1, 8 }, { filterOne, bothFiltersReso, fullChain } })
    ->ArgNames ({ "notes", "unison", "chain" })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (0.5);
