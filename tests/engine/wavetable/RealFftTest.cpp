#include "engine/wavetable/FftCheck.h"
#include "engine/wavetable/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> randomSamples (int n, unsigned seed)
{
    std::vector<float> data ((size_t) (2 * n), 0.0f);
    const auto values = fftcheck::randomComplex (n, seed);
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = values[(size_t) i].real();
    return data;
}
} // namespace

// The smearing effect keeps the framework's real-only buffer layout: all N
// bins interleaved after a forward pass, samples divided by N in the first
// half after an inverse one. Orders 1..15 cover its 2^10..2^14 frames.
TEST (WavetableRealFft, MatchesFrameworkLayoutAndDirectDftBothWays)
{
    for (int order = 1; order <= 15; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const vesktable::RealFft ours (order);
        const juce::dsp::FFT theirs (order);
        const int n = ours.size();
        const auto input = randomSamples (n, (unsigned) order + 100u);

        auto spectrum = input, reference = input;
        ours.forward (spectrum.data());
        theirs.performRealOnlyForwardTransform (reference.data());
        std::vector<std::complex<float>> bins ((size_t) n);
        for (int k = 0; k < n; ++k)
            bins[(size_t) k] = { spectrum[(size_t) (2 * k)], spectrum[(size_t) (2 * k + 1)] };
        const double tolerance = fftcheck::tolerance (order, fftcheck::rms (bins));
        for (int i = 0; i < 2 * n; ++i)
            ASSERT_NEAR (spectrum[(size_t) i], reference[(size_t) i], tolerance) << "float " << i;
        const std::vector<float> samples (input.begin(), input.begin() + n);
        for (int k : fftcheck::probeIndices (n))
            ASSERT_LT (std::abs (std::complex<double> (bins[(size_t) k]) - fftcheck::directDft (samples, k, -1.0)),
                       tolerance)
                << "bin " << k;

        // Imaginary parts at DC and Nyquist, which a real signal cannot have,
        // must not reach the samples, as in the framework's inverse.
        spectrum[1] = 3.0f;
        spectrum[(size_t) n + 1] = -2.0f;
        reference = spectrum;
        ours.inverse (spectrum.data());
        theirs.performRealOnlyInverseTransform (reference.data());
        const double sampleTolerance = fftcheck::tolerance (order, fftcheck::rms (samples));
        for (int t = 0; t < n; ++t)
        {
            ASSERT_NEAR (spectrum[(size_t) t], reference[(size_t) t], sampleTolerance) << "sample " << t;
            ASSERT_NEAR (spectrum[(size_t) t], input[(size_t) t], 2.0 * sampleTolerance) << "sample " << t;
            ASSERT_EQ (spectrum[(size_t) (n + t)], 0.0f) << "float " << n + t;
        }
    }
}
