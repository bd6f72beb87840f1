// Cost of the pattern player's step of the block: 32 held notes, a 64-step
// pattern, ratchets of 8 on every step and 1/64 steps at 200 BPM, timed
// by the thread's CPU clock.
#include "BenchSupport.h"
#include "play/PlayEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double kRate = 48000.0;

/** Arg: block size. */
void BM_PlayStep (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    auto engine = std::make_unique<VeskPlay::PlayEngine>();
    auto pattern = std::make_unique<VeskPlay::Pattern>();
    auto lanes = std::make_unique<VeskPlay::Lanes>();
    pattern->length = 64;
    lanes->ratchet.v.fill (8);
    VeskPlay::Params params;
    params.on = true;
    params.stepLenQuarters = 4.0f / 64.0f;
    engine->tempo = 200.0;

    juce::MidiBuffer midi, out;
    midi.ensureSize (65536);
    out.ensureSize (65536);
    for (int n = 0; n < 32; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n, (juce::uint8) 90), 0);

    veskbench::BlockTimes times;
    double ppq = 0.0;
    for (auto _ : state)
    {
        times.time ([&] {
            engine->renderInto (midi, blockSize, kRate, true, ppq, 0.0, 4, 4, params, *pattern, *lanes, nullptr, &out);
        });
        midi.clear();
        out.clear();
        ppq += blockSize / kRate * 200.0 / 60.0;
    }
    const double budget = blockSize / kRate;
    state.counters["mean_us"] = times.meanSeconds() * 1.0e6;
    state.counters["worst_us"] = times.worst * 1.0e6;
    state.counters["budget_us"] = budget * 1.0e6;
    state.counters["share_of_budget"] = times.meanSeconds() / budget;
}
} // namespace

BENCHMARK (BM_PlayStep)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond)->MinTime (0.5);
