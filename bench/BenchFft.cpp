// Our FFT against the framework's at the sizes the audio-thread effects use:
// complex 2^10..2^12 (resonator, follower), real 2^10..2^14 (smear).
#include "engine/wavetable/Fft.h"
#include "engine/wavetable/RealFft.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{
// Fixed sines without randomness, so both complex transforms start from identical data.
std::vector<std::complex<float>> testSignal (int n)
{
    std::vector<std::complex<float>> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = { std::sin (0.37f * (float) i), std::cos (0.11f * (float) i) };
    return x;
}

// The argument is the power of two, so 10 means 1024 points. The transform is built before the
// loop, which keeps its set-up out of the time. Each inverse writes back into the next round's
// input, so the pair must preserve scale: a gain of 1024 per round would overflow a float after
// about 13 rounds.
void BM_FftComplexOurs (benchmark::State& state)
{
    const vesktable::Fft fft ((int) state.range (0));
    auto in = testSignal (fft.size());
    std::vector<std::complex<float>> out (in.size());
    for (auto _ : state)
    {
        fft.forward (in.data(), out.data());
        fft.inverse (out.data(), in.data());
        benchmark::DoNotOptimize (in[1]);
    }
}

// The last argument of perform selects the inverse. Otherwise the steps match the benchmark above,
// so the two rows compare directly.
void BM_FftComplexJuce (benchmark::State& state)
{
    const juce::dsp::FFT fft ((int) state.range (0));
    auto in = testSignal (fft.getSize());
    std::vector<std::complex<float>> out (in.size());
    for (auto _ : state)
    {
        fft.perform (in.data(), out.data(), false);
        fft.perform (out.data(), in.data(), true);
        benchmark::DoNotOptimize (in[1]);
    }
}

// The framework's real-only transform works in place and needs 2n floats, 2048 for n = 1024, to
// hold the complex spectrum. Only the first n carry signal.
std::vector<float> realBuffer (int n)
{
    std::vector<float> data ((size_t) (2 * n), 0.0f);
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = std::sin (0.37f * (float) i);
    return data;
}

// Uses the same double-length buffer as the framework's run, so both see equal input.
void BM_FftRealOurs (benchmark::State& state)
{
    const vesktable::RealFft fft ((int) state.range (0));
    auto data = realBuffer (fft.size());
    for (auto _ : state)
    {
        fft.forward (data.data());
        fft.inverse (data.data());
        benchmark::DoNotOptimize (data[1]);
    }
}

void BM_FftRealJuce (benchmark::State& state)
{
    const juce::dsp::FFT fft ((int) state.range (0));
    auto data = realBuffer (fft.getSize());
    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (data.data());
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data[1]);
    }
}
} // namespace

// Each iteration is one forward and one inverse transform.
BENCHMARK (BM_FftComplexOurs)->DenseRange (10, 12)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FftComplexJuce)->DenseRange (10, 12)->Unit (benchmark::kMicrosecond);
// Five sizes, 1024 to 16384 points; keep this range equal to the framework's below, or rows lose
// their partner.
BENCHMARK (BM_FftRealOurs)->DenseRange (10, 14)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FftRealJuce)->DenseRange (10, 14)->Unit (benchmark::kMicrosecond);
