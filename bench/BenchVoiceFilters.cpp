// Cost of the voice filter section: 64 held voices through the whole audio
// block at 48 kHz, block 256, with the filters open, with both filters in
// series, and with a ladder in parallel with the modal resonator.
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
constexpr int kVoices = 64;

using Settings = std::vector<std::pair<const char*, float>>;

/** Arg 0: filters open (filter 1 only); 1: LADDER into LP 24 dB; 2: LADDER parallel with RESO, 32 modes. */
void BM_VoiceFilters (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = std::make_unique<VeskAudioProcessor>();

    const std::vector<Settings> scenarios {
        {},
        { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "f2_filttype", 0 }, { "f2_filtslope", 1 },
          { "f2_cutoff", 0.7f }, { "f2_resonance", 0.3f } },
        { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "f2_filttype", 9 }, { "filt2route", 1 },
          { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 32 }, { "f2_filtreso_excite", 0.5f }, { "f2_keytrack", 1 } },
    };
    const auto scenario = (size_t) state.range (0);
    p->getParameterState().state.setProperty ("filter2Active", scenario > 0, nullptr);
    for (const auto& [id, plain] : scenarios[scenario])
        veskbench::setPlain (*p, id, plain);

    veskbench::timeHeldNotes (state, *p, kVoices, kBlock, kRate);
    state.SetLabel (scenario == 0 ? "open" : (scenario == 1 ? "ladder into LP24" : "ladder parallel RESO 32 modes"));
}
} // namespace

BENCHMARK (BM_VoiceFilters)->DenseRange (0, 2)->Unit (benchmark::kMicrosecond)->MinTime (0.5);
