// The level each harmonic holds over a note's hold, against the analysed
// moment, read where a sub-octave sounds its own partials between the
// harmonics and fades on its own while the harmonics hold.
#include "analysis/sample/StackTimbre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0, f0 = 196.0, seconds = 1.6;

/** Harmonics 1..6 at 1/k, the third swelling by `thirdSwell` over the
    note, under a sub-octave of level `subOctave` (half the fundamental and
    1.5 times it) that fades to a tenth of its start over the first half
    second. */
std::vector<float> overFadingSubOctave (double thirdSwell, double subOctave)
{
    const double twoPi = 2.0 * 3.14159265358979323846;
    std::vector<float> x ((size_t) (seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / rate, sub = subOctave * (0.1 + 0.9 * std::exp (-t / 0.2));
        double v = 1.8 * sub * std::sin (twoPi * 0.5 * f0 * t) + 0.3 * sub * std::sin (twoPi * 1.5 * f0 * t + 1.0);
        for (int k = 1; k <= 6; ++k)
            v += (k == 3 ? 1.0 + (thirdSwell - 1.0) * t / seconds : 1.0) / k * std::sin (twoPi * k * f0 * t + 0.4 * k);
        x[i] = (float) (0.2 * v);
    }
    return x;
}
} // namespace

TEST (HeldHarmonicGains, ASubOctaveFadingBetweenTheHarmonicsLeavesTheirHeldLevelsAsWithoutIt)
{
    // The moment is read early, where the sub-octave is loud; over the hold
    // it fades. Its partials are none of the harmonics', so the harmonics
    // are read over the hold as they would be without it: steady, or one of
    // them swelling.
    const int window = 4096, centre = (int) (0.1 * rate), from = centre, to = (int) (1.5 * rate);
    for (double thirdSwell : { 1.0, 3.0 })
    {
        SCOPED_TRACE (thirdSwell);
        const auto alone = heldHarmonicGains (overFadingSubOctave (thirdSwell, 0.0), rate, f0, centre, window, from, to, 6, false);
        const auto under = heldHarmonicGains (overFadingSubOctave (thirdSwell, 1.0), rate, f0, centre, window, from, to, 6, true);
        ASSERT_EQ (alone.size(), 6u);
        ASSERT_EQ (under.size(), 6u);
        for (size_t k = 0; k < alone.size(); ++k)
            EXPECT_NEAR (under[k], alone[k], 0.05 * alone[k]) << "harmonic " << k + 1;
    }
}
