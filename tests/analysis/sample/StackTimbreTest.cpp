// The level each harmonic holds over a note's hold, against the analysed
// moment: read where a sub-octave sounds its own partials between the
// harmonics and fades on its own while the harmonics hold, and where a
// stack's copies beat.
#include "analysis/sample/StackTimbre.h"

#include <juce_dsp/juce_dsp.h>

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

namespace
{
/** How the copies of a stack stand: `voices` of them `stepCents` apart,
    centred on the note, the middle one at full level and the others falling
    in a straight line to `outerLevel` at the outermost (as a blend plays
    them); with `ownDrift`, each also wandering a few cents on its own, so
    that they keep to no step. */
struct Copies
{
    int voices = 7;
    double stepCents = 5.0;
    double outerLevel = 1.0;
    bool ownDrift = false;
};

/** Copies of harmonics 1..8 at 1/k about `hz`, neighbours `phaseStep`
    periods apart at the start, held steady. */
std::vector<float> stackOfCopies (double hz, double phaseStep, Copies copies = {})
{
    const double twoPi = 2.0 * 3.14159265358979323846;
    std::vector<float> x ((size_t) (seconds * rate));
    for (int v = 0; v < copies.voices; ++v)
    {
        const double spread = std::abs (2.0 * v / (copies.voices - 1) - 1.0);
        const double level = 1.0 - (1.0 - copies.outerLevel) * spread;
        const double copyHz = hz * std::exp2 ((v - 0.5 * (copies.voices - 1)) * copies.stepCents / 1200.0);
        double phase = phaseStep * v;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / rate;
            const double drift
                = copies.ownDrift ? std::exp2 (6.0 * std::sin (twoPi * (0.7 + 0.31 * v) * t + v) / 1200.0) : 1.0;
            phase += copyHz * drift / rate;
            double s = 0.0;
            for (int k = 1; k <= 8; ++k)
                s += std::sin (twoPi * k * phase) / k;
            x[i] += (float) (0.03 * level * s);
        }
    }
    return x;
}

/** What a Hann window of `window` samples centred on `centre` hears of
    each harmonic's band (halfway to its neighbours), index k for harmonic k. */
std::vector<double> bandAmplitudes (const std::vector<float>& x, int centre, int window, double hz, int count)
{
    const int order = (int) std::ceil (std::log2 ((double) window));
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) 2 << order, 0.0f);
    for (int i = 0; i < window; ++i)
        if (const int n = centre - window / 2 + i; n >= 0 && n < (int) x.size())
            data[(size_t) i] = x[(size_t) n] * (float) (0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * (i + 0.5) / window));
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    const double binHz = rate / (double) (1 << order);
    std::vector<double> bands ((size_t) count + 1, 0.0);
    for (int k = 1; k <= count; ++k)
    {
        double power = 0.0;
        for (int b = (int) std::ceil ((k - 0.5) * hz / binHz); b <= (int) std::floor ((k + 0.5) * hz / binHz); ++b)
            power += (double) data[(size_t) b] * data[(size_t) b];
        bands[(size_t) k] = std::sqrt (power);
    }
    return bands;
}
} // namespace

TEST (StackHeldHarmonicGains, AMomentInACancellationComesBackAtTheCopiesLevels)
{
    // Seven copies 5 cents apart on a low key drift a period apart every
    // 2.35 s, longer than the note: the fundamental's copies cancel for a
    // stretch of the hold, and a moment read there hears it 20 dB and more
    // under its level, deeper than the beat at that moment alone can mend.
    // Over the hold, the gains bring every harmonic the moment heard back
    // to the copies' own levels (1/k), wherever the moment stands.
    const double hz = 146.83, step = 0.37, beatSeconds = 1.0 / (hz * (std::exp2 (5.0 / 1200.0) - 1.0));
    const auto x = stackOfCopies (hz, step);
    const int window = 16384, from = (int) (0.2 * rate), to = (int) (1.55 * rate);
    const StackBeat beat { step, 0, beatSeconds, 7 };
    for (const double cancelledAt : { 4.0 / 7.0, 5.0 / 7.0, 0.5, 0.65 })
    {
        const int centre = (int) std::lround ((cancelledAt - step) * beatSeconds * rate);
        SCOPED_TRACE (centre / rate);
        const auto gains = stackHeldHarmonicGains (x, rate, hz, centre, window, from, to, 8, beat);
        ASSERT_EQ (gains.size(), 8u);
        const auto heard = bandAmplitudes (x, centre, window, hz, 8);
        const double first = heard[1] * gains[0];
        for (int k = 2; k <= 8; ++k)
            EXPECT_NEAR (20.0 * std::log10 (heard[(size_t) k] * gains[(size_t) k - 1] / first), 20.0 * std::log10 (1.0 / k), 1.0)
                << "harmonic " << k;
    }
}

TEST (StackHeldHarmonicGains, CopiesThatKeepToNoStepAreNotReadByOne)
{
    const double hz = 146.83, beatSeconds = 1.0 / (hz * (std::exp2 (5.0 / 1200.0) - 1.0));
    const auto x = stackOfCopies (hz, 0.37, { .ownDrift = true });
    const auto gains = stackHeldHarmonicGains (x, rate, hz, (int) (0.6 * rate), 16384, (int) (0.2 * rate), (int) (1.55 * rate), 8,
                                               { 0.37, 0, beatSeconds, 7 });
    EXPECT_TRUE (gains.empty());
}

TEST (StackHarmonicGains, CopiesPlayedWithABlendAreMendedByTheirOwnShallowerBeat)
{
    // Three copies 6 cents apart, the outer two at 0.3 of the middle one's
    // level, as a bright lead is stacked: their fundamental never cancels
    // deeper than 0.4 of its line-up. Read at moments where it stands
    // partly cancelled, the gains of the blend's own beat bring every
    // harmonic the moment heard back to the copies' levels (1/k); taken for
    // copies of one level, the same moments read as deep cancellations and
    // the fundamental came back lifted far over the rest.
    const double hz = 110.0, step = 0.0, beatSeconds = 1.0 / (hz * (std::exp2 (6.0 / 1200.0) - 1.0));
    const Copies blend { .voices = 3, .stepCents = 6.0, .outerLevel = 0.3 };
    const auto x = stackOfCopies (hz, step, blend);
    const int window = 16384;
    for (const double apart : { 0.3, 0.35, 0.4, 0.45 })
    {
        const int centre = (int) std::lround ((apart - step) * beatSeconds * rate);
        SCOPED_TRACE (centre / rate);
        const auto heard = bandAmplitudes (x, centre, window, hz, 8);
        const auto levelsAfter = [&] (double outerLevel) {
            const auto gains
                = stackHarmonicGains (step, centre / rate, window / rate, beatSeconds, blend.voices, outerLevel, 8);
            std::vector<double> db (gains.size(), 0.0);
            for (size_t k = 1; k <= gains.size(); ++k)
                db[k - 1] = 20.0 * std::log10 (heard[k] * gains[k - 1] / (heard[1] * gains[0]) * (double) k);
            return db;
        };
        const auto blended = levelsAfter (blend.outerLevel), equal = levelsAfter (1.0);
        ASSERT_EQ (blended.size(), 8u);
        double worstEqual = 0.0;
        for (size_t k = 1; k < blended.size(); ++k)
        {
            EXPECT_NEAR (blended[k], 0.0, 0.5) << "harmonic " << k + 1 << ", dB off 1/k against the fundamental";
            worstEqual = std::max (worstEqual, std::abs (equal[k]));
        }
        EXPECT_GT (worstEqual, 3.0) << "read as copies of one level, the moment should stray";
    }
}
