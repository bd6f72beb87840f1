#include "engine/wavetable/Fft.h"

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
