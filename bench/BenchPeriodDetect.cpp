// Period detection on the calls the analysis makes: 2048, 4096 and 8192
// samples at 48 kHz with the default lags (the fundamental probe, the listen
// worker), and narrow ranges round an expected period (the pitch envelope's
// short windows, the vibrato track's longer ones).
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
} // namespace

BENCHMARK (BM_DetectPeriodDefaultLags)->Arg (2048)->Arg (4096)->Arg (8192)->Unit (benchmark::kMicrosecond);
// The pitch envelope's first window at 220 Hz, and the vibrato track's.
BENCHMARK (BM_DetectPeriodNarrowLags)->Args ({ 768, 164, 291 })->Args ({ 2048, 130, 306 })->Unit (benchmark::kMicrosecond);
