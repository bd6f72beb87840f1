/*
 * Checks the transform against hand-known bins first, then against the slow direct DFT from
 * fftcheck on seeded noise. Both tests feed the forward result straight into the inverse, so the
 * inverse has to carry the 1/n scaling for the input to come back.
 */
#include "engine/wavetable/Fft.h"
#include "engine/wavetable/FftCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (WavetableFft, ForwardIsUnnormalisedAndRoundTripRestoresInput)
{
    for (int order : { 4, 8, 11, 12 })
    {
        vesktable::Fft fft (order);
        const int n = fft.size();
        std::vector<vesktable::Complex> x ((size_t) n), spec ((size_t) n), back ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = { std::cos (2.0f * 3.14159265f * 3.0f * (float) i / (float) n) + 0.25f, 0.0f };

        fft.forward (x.data(), spec.data());
        // A unit cosine at bin 3 gives n / 2 there; a DC of 0.25 gives n / 4.
        EXPECT_NEAR (spec[3].real(), n * 0.5f, n * 1.0e-4f) << "order " << order;
        EXPECT_NEAR (spec[0].real(), n * 0.25f, n * 1.0e-3f) << "order " << order;

        // The imaginary part comes in only after the bin checks, because it would shift the real
        // part of bin 3; it makes the round trip cover complex input.
        for (int i = 0; i < n; ++i)
            x[(size_t) i].imag (0.1f * std::sin ((float) i));
        fft.forward (x.data(), spec.data());
        fft.inverse (spec.data(), back.data());
        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR (back[(size_t) i].real(), x[(size_t) i].real(), 1.0e-4f) << "order " << order;
            ASSERT_NEAR (back[(size_t) i].imag(), x[(size_t) i].imag(), 1.0e-4f) << "order " << order;
        }
    }
}

// Every size from 1 to 2^16 (the effects use 2^10..2^12, the analysers up to
// 2^16), odd and even orders alike since they take different first passes.
TEST (WavetableFft, EverySizeMatchesDirectDftBothWaysAndRoundTrips)
{
    // Order 0 is a single point: the one probe is index 0, and the order + 1 factor keeps its
    // tolerance above zero.
    for (int order = 0; order <= 16; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const vesktable::Fft fft (order);
        const int n = fft.size();
        const auto x = fftcheck::randomComplex (n, (unsigned) order);
        std::vector<vesktable::Complex> spectrum ((size_t) n), back ((size_t) n);

        fft.forward (x.data(), spectrum.data());
        // Taken from the output's rms, which is sqrt(n) times the input's, so 256 times at order
        // 16.
        const double tolerance = fftcheck::tolerance (order, fftcheck::rms (spectrum));
        for (int k : fftcheck::probeIndices (n))
        {
            const auto expected = fftcheck::directDft (x, k, -1.0);
            ASSERT_LT (std::abs (std::complex<double> (spectrum[(size_t) k]) - expected), tolerance) << "bin " << k;
        }

        fft.inverse (spectrum.data(), back.data());
        const double sampleTolerance = fftcheck::tolerance (order, fftcheck::rms (x));
        for (int t : fftcheck::probeIndices (n))
        {
            // Starts from the computed spectrum, not from x, so the forward pass's rounding isn't
            // charged to the inverse.
            const auto expected = fftcheck::directDft (spectrum, t, 1.0) / (double) n;
            ASSERT_LT (std::abs (std::complex<double> (back[(size_t) t]) - expected), sampleTolerance) << "sample " << t;
        }
        // Errors of both passes add up here, hence twice the bound.
        for (int t = 0; t < n; ++t)
            ASSERT_LT (std::abs (back[(size_t) t] - x[(size_t) t]), 2.0 * sampleTolerance) << "sample " << t;
    }
}
