// Cost of the sharp table read through a steady position's blended record:
// a group of 64 voices (8 chord notes, 8 detuned copies each) through a run
// of 32 samples, read voice by voice (each voice's span in turn) or side
// by side (the voices of each sample at once). Per read, in nanoseconds.
#include "engine/voice/MipChoice.h"
#include "engine/voice/OscillatorRead.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kVoices = 64, kRun = 32;
constexpr double kRate = 48000.0;

/** Arg: 0 voice by voice, 1 side by side. */
void BM_TableRead (benchmark::State& state)
{
    auto set = std::make_unique<VeskTableSet> (1);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    for (int f = 0; f < VeskTable::numFrames; ++f)
        for (int k = 0; k < VeskTable::numMips; ++k)
            for (int i = 0; i < VeskTable::mipLength (k); ++i)
                set->tables[0].mip (f, k)[i] = sample (random);
    const auto ctx = veskvoice::contextForPosition (0.3f);
    auto record = std::make_unique<veskvoice::BlendedRecord>();
    record->readyFor (*set, ctx);
    record->readyFor (*set, ctx);

    std::vector<veskvoice::VoiceMips> mips (kVoices);
    std::vector<double> step (kVoices), phases ((size_t) (kVoices * kRun));
    std::uniform_real_distribution<double> phase (0.0, 4096.0);
    for (int k = 0; k < kVoices; ++k)
    {
        const int key = 36 + ((k / 8) * 7) % 60;
        const double hz = 440.0 * std::pow (2.0, (key - 69) / 12.0 + ((k % 8) - 3.5) * 0.003);
        const auto m = veskvoice::MipPair::forHarmonicLimit (0.5 * kRate / hz);
        mips[(size_t) k] = { m.lower, m.upper, m.frac };
        record->blendMips (m.lower, m.upper, m.frac);
        step[(size_t) k] = hz * 2048.0 / kRate;
        double p = phase (random);
        for (int j = 0; j < kRun; ++j, p = std::fmod (p + step[(size_t) k], 4096.0))
            phases[(size_t) (j * kVoices + k)] = p;
    }
    std::vector<float> out ((size_t) (kVoices * kRun));
    const bool across = state.range (0) == 1;
    for (auto _ : state)
    {
        if (across)
            veskvoice::readSharpAcross (*record, mips.data(), kVoices, phases.data(), kRun, out.data(), kVoices);
        else
            for (int k = 0; k < kVoices; ++k)
                veskvoice::readSharpSpan (*record, mips[(size_t) k].lower, mips[(size_t) k].upper, mips[(size_t) k].frac,
                                          phases.data() + k, kVoices, kRun, out.data() + k, kVoices);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_read"] = benchmark::Counter ((double) state.iterations() * kVoices * kRun,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (across ? "side by side" : "voice by voice");
}
} // namespace

BENCHMARK (BM_TableRead)->ArgName ("across")->Arg (0)->Arg (1);
