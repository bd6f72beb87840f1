// Period detection on the calls the analysis makes: 2048, 4096 and 8192
// samples at 48 kHz with the default lags (the fundamental probe, the listen
// worker), and narrow ranges round an expected period (the pitch envelope's
// short windows, the vibrato track's longer ones). Then the lag sums alone,
// each way, over ranges round where the two cost the same: what the cost
// estimate that chooses between them is fitted to.
#include "analysis/cycle/LagProducts.h"
#include "analysis/cycle/PeriodDetect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

/** A 220 Hz saw-like tone, 30 partials falling as 1/k. */
std::vector<float> tone (int n)
{
    std::vector<float> x ((size_t) n, 0.0f);
    for (int k = 1; k <= 30; ++k)
        for (int i = 0; i < n; ++i)
            x[(size_t) i] += (float) (0.4 / k * std::sin (6.283185307179586 * 220.0 * k * i / rate));
    return x;
}

void BM_DetectPeriodDefaultLags (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto x = tone (n);
    for (auto _ : state)
    {
        float confidence = 0.0f;
        benchmark::DoNotOptimize (VeskSampleImport::detectPeriod (x.data(), n, rate, confidence));
    }
}

/** n samples, lags minLag..maxLag. */
void BM_DetectPeriodNarrowLags (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto x = tone (n);
    for (auto _ : state)
    {
        float confidence = 0.0f;
        benchmark::DoNotOptimize (VeskSampleImport::detectPeriod (x.data(), n, rate, confidence, (int) state.range (1), (int) state.range (2)));
    }
}

/** The lag sums of n samples over minLag..maxLag, directly (range 3 = 0) or
    through the transform (1); reports the direct sums' multiply-adds and the
    transform's points times passes, to fit the cost estimate against. */
void BM_LagSums (benchmark::State& state)
{
    const int n = (int) state.range (0), minLag = (int) state.range (1), maxLag = (int) state.range (2);
    const auto method = state.range (3) == 0 ? VeskSampleImport::LagSums::direct : VeskSampleImport::LagSums::transform;
    const auto x = tone (n);
    std::vector<double> sums ((size_t) (maxLag - minLag + 1));
    for (auto _ : state)
    {
        VeskSampleImport::lagProducts (x.data(), n, minLag, maxLag, sums.data(), method);
        benchmark::DoNotOptimize (sums[0]);
    }
    int order = 1;
    while ((1 << order) < n + maxLag)
        ++order;
    state.counters["directMacs"] = (maxLag - minLag + 1) * (n - 0.5 * (minLag + maxLag));
    state.counters["pointPasses"] = (double) (1 << order) * order;
}

void lagSumCases (benchmark::internal::Benchmark* b)
{
    for (const auto& c : std::vector<std::vector<int64_t>> { { 768, 164, 291 }, { 768, 200, 260 }, { 2048, 130, 306 }, { 2048, 200, 240 },
                                                            { 4096, 400, 440 }, { 8192, 40, 100 }, { 8192, 400, 420 } })
        for (int64_t method : { 0, 1 })
            b->Args ({ c[0], c[1], c[2], method });
}
} // namespace

BENCHMARK (BM_DetectPeriodDefaultLags)->Arg (2048)->Arg (4096)->Arg (8192)->Unit (benchmark::kMicrosecond);
// The pitch envelope's first window at 220 Hz, and the vibrato track's.
BENCHMARK (BM_DetectPeriodNarrowLags)->Args ({ 768, 164, 291 })->Args ({ 2048, 130, 306 })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LagSums)->Apply (lagSumCases)->Unit (benchmark::kMicrosecond);
