// Speed of the voices through the whole audio block at 48 kHz, block 256,
// timed by the audio thread's CPU clock. Each round strikes the notes (the
// struck block), holds them (held blocks), releases them all together
// (releasing blocks, the release long enough that every voice still sounds
// in each of them) and lets them ring out untimed. Prints the mean and
// worst block of each kind, the held blocks' speed against real time and
// the voices sounding while held. A new processor's first strike is
// printed on its own (first_struck): it also pays once for what no later
// strike does (the voices' memory, last written when the pool was built,
// and the tables' reads all out of the cache), and among the few struck
// blocks of a run it would weigh as much as a tenth of their mean. The voice cap is an argument: at 64 the
// default cap steals what does not fit, at 256 every unison copy sounds.
// Chains: the default patch (only the releases lengthened); filter 1; both
// filters (a ladder in parallel with the modal resonator); and that with
// every rack and post module on.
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
constexpr int kHeldBlocks = 63, kReleasingBlocks = 40;

using Settings = std::vector<std::pair<const char*, float>>;

enum Chain
{
    filterOne = 0,
    bothFiltersReso,
    fullChain,
    defaultPatch
};

const char* labelOf (Chain chain)
{
    switch (chain)
    {
        case filterOne: return "filter 1";
        case bothFiltersReso: return "ladder parallel RESO";
        case fullChain: return "full chain";
        default: return "default patch";
    }
}

/** Args: notes, unison voices per note, chain (see Chain), voice cap. */
void BM_VoiceSpeed (benchmark::State& state)
{
    veskbench::keepOutOfRealHome();
    juce::ScopedJuceInitialiser_GUI juce;
    veskbench::setVoiceCap ((int) state.range (3));
    auto p = std::make_unique<VeskAudioProcessor>();
    const int notes = (int) state.range (0), unison = (int) state.range (1);
    const auto chain = (Chain) state.range (2);

    const Settings filter1 { { "filttype", 0 }, { "filtslope", 1 }, { "cutoff", 0.6f }, { "resonance", 0.4f } };
    const Settings both { { "filttype", 4 },      { "cutoff", 0.6f },   { "resonance", 0.5f },
                          { "f2_filttype", 9 },   { "filt2route", 1 },  { "f2_resonance", 0.6f },
                          { "f2_filtreso_modes", 32 }, { "f2_filtreso_excite", 0.5f }, { "f2_keytrack", 1 } };
    if (chain != defaultPatch)
    {
        p->getParameterState().state.setProperty ("filter2Active", chain != filterOne, nullptr);
        for (const auto& [id, plain] : (chain == filterOne ? filter1 : both))
            veskbench::setPlain (*p, id, plain);
    }
    veskbench::setPlain (*p, "univoices", (float) unison);
    veskbench::setPlain (*p, "arelease", 0.5f);
    veskbench::setPlain (*p, "frelease", 0.5f);
    if (chain != defaultPatch)
        veskbench::switchEffects (*p, chain == fullChain);

    p->prepareToPlay (kRate, kBlock);
    p->setVoiceRandomSeed (1);
    juce::AudioBuffer<float> buffer (juce::jmax (2, p->getTotalNumInputChannels(), p->getTotalNumOutputChannels()), kBlock);
    juce::MidiBuffer midi, none;
    const auto block = [&] (juce::MidiBuffer& events) {
        buffer.clear();
        p->processBlock (buffer, events);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[kBlock - 1]);
    };
    const auto notesOf = [&] (bool on) {
        midi.clear();
        for (int n = 0; n < notes; ++n)
        {
            const int key = 36 + (n * 7) % 60;
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, key, 0.8f) : juce::MidiMessage::noteOff (1, key), 0);
        }
        return midi;
    };

    veskbench::BlockTimes firstStruck, struck, held, releasing;
    int heldVoices = 0;
    for (auto _ : state)
    {
        auto on = notesOf (true);
        (firstStruck.blocks == 0 ? firstStruck : struck).time ([&] { block (on); });
        for (int b = 0; b < kHeldBlocks; ++b)
            held.time ([&] { block (none); });
        heldVoices = veskbench::soundingVoices (*p);
        auto off = notesOf (false);
        releasing.time ([&] { block (off); });
        for (int b = 1; b < kReleasingBlocks; ++b)
            releasing.time ([&] { block (none); });
        for (int b = 0; b < 1000 && veskbench::soundingVoices (*p) > 0; ++b)
            block (none);
    }

    const double budget = kBlock / kRate;
    state.counters["voices"] = heldVoices;
    state.counters["realtime_x"] = held.total > 0.0 ? (double) held.blocks * budget / held.total : 0.0;
    state.counters["budget_us"] = budget * 1.0e6;
    firstStruck.report (state, "first_struck", budget);
    struck.report (state, "struck", budget);
    held.report (state, "held", budget);
    releasing.report (state, "release", budget);
    state.counters["release_per_held"] = held.meanSeconds() > 0.0 ? releasing.meanSeconds() / held.meanSeconds() : 0.0;
    state.counters["struck_per_held"] = held.meanSeconds() > 0.0 ? struck.meanSeconds() / held.meanSeconds() : 0.0;
    state.SetLabel (labelOf (chain));
    veskbench::setVoiceCap (64);
}
} // namespace

BENCHMARK (BM_VoiceSpeed)
    ->ArgNames ({ "notes", "unison", "chain", "cap" })
    ->Args ({ 1, 1, filterOne, 64 })
    ->Args ({ 16, 1, filterOne, 64 })
    ->Args ({ 64, 1, filterOne, 64 })
    ->Args ({ 16, 8, filterOne, 64 })
    ->Args ({ 64, 8, filterOne, 64 })
    ->Args ({ 16, 8, filterOne, 256 })
    ->Args ({ 32, 8, filterOne, 256 })
    ->Args ({ 1, 1, bothFiltersReso, 64 })
    ->Args ({ 16, 1, bothFiltersReso, 64 })
    ->Args ({ 16, 8, bothFiltersReso, 256 })
    ->Args ({ 1, 1, fullChain, 64 })
    ->Args ({ 16, 1, fullChain, 64 })
    ->Args ({ 16, 8, fullChain, 256 })
    ->Args ({ 1, 1, defaultPatch, 64 })
    ->Args ({ 16, 1, defaultPatch, 64 })
    ->Args ({ 32, 1, defaultPatch, 64 })
    ->Args ({ 1, 8, defaultPatch, 64 })
    ->Args ({ 16, 8, defaultPatch, 256 })
    ->Args ({ 32, 8, defaultPatch, 256 })
    ->Unit (benchmark::kMillisecond)
    ->MinTime (0.5);
