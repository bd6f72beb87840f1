// The periodic modulation detector and the LFO shape fit on synthesised
// frame curves.
#include "analysis/sample/PeriodicMod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace VeskSampleImport;

namespace
{
constexpr float hop = 512.0f / 44100.0f;
constexpr double twoPi = 6.283185307179586;

/** Frames `hop` apart over `seconds`, value f(t) at frame time t. */
std::vector<float> curve (double seconds, const std::function<double (double)>& f)
{
    std::vector<float> x;
    for (int i = 0; i * (double) hop < seconds; ++i)
        x.push_back ((float) f (i * (double) hop));
    return x;
}
} // namespace

TEST (PeriodicMod, TremoloOnARisingTrendIsFoundAtItsRateAndDepth)
{
    const auto x = curve (4.0, [] (double t) { return 0.3 + 0.05 * t + 0.04 * std::sin (twoPi * 5.0 * t); });
    const auto mod = detectPeriodicMod (x, hop);
    ASSERT_TRUE (mod.found);
    EXPECT_NEAR (mod.rateHz, 5.0, 0.1);
    EXPECT_NEAR (mod.depth, 0.08, 0.008);
}

TEST (PeriodicMod, SlowShortOrTinyCurvesAreNotPeriodic)
{
    const auto wobble = [] (double hz) { return [hz] (double t) { return 0.5 + 0.1 * std::sin (twoPi * hz * t); }; };
    EXPECT_FALSE (detectPeriodicMod (curve (20.0, wobble (0.4)), hop).found) << "slower than one cycle in 2 s";
    EXPECT_FALSE (detectPeriodicMod (curve (2.2, wobble (1.2)), hop).found) << "fewer than three periods";
    EXPECT_TRUE (detectPeriodicMod (curve (2.2, wobble (1.2)), hop, 2).found) << "two periods, where two are enough";
    EXPECT_FALSE (detectPeriodicMod (curve (1.5, wobble (1.2)), hop, 2).found) << "under two periods";
    EXPECT_TRUE (detectPeriodicMod (curve (4.0, wobble (1.2)), hop).found) << "the same rate over enough periods";
    EXPECT_FALSE (detectPeriodicMod (curve (7 * hop, wobble (5.0)), hop).found) << "seven values";
    EXPECT_FALSE (detectPeriodicMod (curve (4.0, [] (double) { return 0.5; }), hop).found) << "no energy";
    EXPECT_FALSE (detectPeriodicMod (curve (4.0, wobble (5.0)), 0.0f).found) << "no frame period";
}

TEST (PeriodicMod, ASwingUnderAFasterRippleIsFoundAtItsOwnPeriodNotTwiceIt)
{
    // A 6 Hz swing, about 14.4 frames a cycle, over the ripple the frames of a
    // low note take from its period (5.78 frames): their two periods meet
    // again at 29 frames, where the curve correlates best, half the swing's rate.
    const auto x = curve (1.16, [] (double t) {
        return (1.0 + 0.1 * std::sin (twoPi * 5.98 * t)) * (1.0 + 0.04 * std::cos (twoPi * t / (5.78 * hop)));
    });
    const auto mod = detectPeriodicMod (x, hop);
    ASSERT_TRUE (mod.found);
    EXPECT_NEAR (mod.rateHz, 5.98, 0.3);
    EXPECT_NEAR (mod.depth, 0.2, 0.04);
}

TEST (PeriodicMod, AutocorrelationPeakNeedsHeightAndThreePeriods)
{
    // A periodic autocorrelation of period 20 lags with its repeat at `height`.
    const auto lags = [] (double height) {
        std::vector<double> a (42);
        a[0] = 1.0;
        for (size_t L = 1; L < a.size(); ++L)
            a[L] = height * std::cos (twoPi * (double) L / 20.0);
        return a;
    };
    EXPECT_EQ (autocorrelationPeak (lags (0.35), 4, 40, 60), 20);
    EXPECT_EQ (autocorrelationPeak (lags (0.34), 4, 40, 60), 0);
    EXPECT_EQ (autocorrelationPeak (lags (0.35), 4, 40, 59), 0) << "fewer than three periods in the curve";

    // Without a zero crossing only the last lag may be the peak.
    std::vector<double> falling (42), bump (42);
    for (size_t L = 0; L < falling.size(); ++L)
    {
        falling[L] = 1.0 - 0.01 * (double) L;
        bump[L] = L == 40 ? 0.9 : 0.5;
    }
    EXPECT_EQ (autocorrelationPeak (falling, 4, 40, 200), 0);
    EXPECT_EQ (autocorrelationPeak (bump, 4, 40, 200), 40);
}

TEST (PeriodicMod, ShapeFitNamesTheWaveformAndItsDirection)
{
    struct Case
    {
        int shape;
        double sign;
        int expectedShape;
        bool inverted;
    };
    for (const auto& c : { Case { 0, 1.0, 0, false }, Case { 1, 1.0, 1, false }, Case { 3, 1.0, 3, false },
                           Case { 2, 1.0, 2, false }, Case { 2, -1.0, 2, true } })
    {
        const double t0 = 0.3;
        const auto x = curve (3.0, [&] (double t) {
            return 0.5 + 0.1 * c.sign * lfoWaveform (c.shape, 5.0 * (t + t0) + 0.3);
        });
        const auto fit = fitLfoShape (x, hop, (float) t0, 5.1f, 0.0f, false);
        SCOPED_TRACE (c.shape * c.sign);
        ASSERT_TRUE (fit.ok);
        EXPECT_EQ (fit.shape, c.expectedShape);
        EXPECT_EQ (fit.shapeAccepted, c.expectedShape != 0);
        EXPECT_EQ (fit.inverted, c.inverted);
        EXPECT_NEAR (fit.rateHz, 5.0, 0.021);
        EXPECT_NEAR (fit.gain, 0.1, 0.01);
        EXPECT_LT (fit.misfit, 0.05f);
        EXPECT_LE (fit.misfit, fit.sineMisfit);
        EXPECT_FALSE (fit.zeroPhaseFits) << "the curve starts at phase 0.3";
    }
}

TEST (PeriodicMod, RestartAtPhaseZeroOnlyNearTheOnset)
{
    const auto sineFrom = [] (double t0) {
        return curve (3.0, [t0] (double t) { return 0.5 + 0.1 * std::sin (twoPi * 5.0 * (t + t0)); });
    };
    const auto near = fitLfoShape (sineFrom (0.3), hop, 0.3f, 5.0f, 0.0f, false);
    EXPECT_TRUE (near.zeroPhaseFits);
    EXPECT_FALSE (near.inverted);
    EXPECT_NEAR (near.phase, 0.0, 0.01);

    // Fifteen cycles after the onset the phase no longer says anything about the start.
    const auto late = fitLfoShape (sineFrom (3.0), hop, 3.0f, 5.0f, 0.0f, false);
    EXPECT_TRUE (late.ok);
    EXPECT_FALSE (late.zeroPhaseFits);
}

TEST (PeriodicMod, ARestartedShapeMeetsTheCurvesPhaseToAnEighthOfACycle)
{
    // Sines held from 0.4 s after the onset, at four points of their cycle
    // there: restarted with the note, a sine either way up and a triangle (a
    // sine a quarter cycle on) either way up meet each. A saw that won keeps
    // its shape, the way up it runs from the onset.
    struct Case
    {
        int shape;
        double sign, phase;
        int restartShape;
        bool restartInverted;
    };
    for (const auto& c : { Case { 0, 1.0, 0.05, 0, false }, Case { 0, 1.0, 0.55, 0, true },
                           Case { 0, 1.0, 0.8, 1, false }, Case { 0, 1.0, 0.3, 1, true },
                           Case { 2, -1.0, 0.0, 2, true } })
    {
        const double t0 = 0.4;
        const auto x = curve (1.0, [&] (double t) {
            return 0.5 + 0.1 * c.sign * lfoWaveform (c.shape, 5.0 * (t + t0) + c.phase);
        });
        const auto fit = fitLfoShape (x, hop, (float) t0, 5.0f, 0.0f, false);
        SCOPED_TRACE (c.phase);
        ASSERT_TRUE (fit.ok);
        EXPECT_EQ (fit.restartShape, c.restartShape);
        EXPECT_EQ (fit.restartInverted, c.restartInverted);
    }
}

TEST (PeriodicMod, ASwingThatPeaksOrDipsBrieflyIsRestartedThroughItsCrestCurve)
{
    // Levels that dwell near their trough and peak briefly each cycle (or
    // the mirror: a brief dip), at several points of their cycle, rates and
    // sizes: the restarted shape is played through the crest curve that
    // made them, as large as they swing, and started where its crest meets
    // theirs. A plain sine or triangle keeps its shape uncurved.
    struct Case
    {
        int shape;
        double crest, phase, hz, size;
        int restartShape;
        bool restartInverted;
    };
    for (const auto& c : { Case { 0, 0.6, 0.02, 5.6, 0.1, 0, false }, Case { 0, 1.0, 0.52, 4.3, 0.05, 0, true },
                           Case { 0, 0.4, 0.77, 6.8, 0.15, 1, false }, Case { 0, -0.5, 0.0, 5.0, 0.1, 0, false },
                           Case { 0, 0.0, 0.3, 5.0, 0.1, 1, true }, Case { 1, 0.0, 0.1, 6.0, 0.1, 1, false } })
    {
        const double t0 = 0.3;
        const auto x = curve (1.2, [&] (double t) {
            const double w = lfoWaveform (c.shape, c.hz * (t + t0) + c.phase);
            return 0.5 + c.size * (c.crest != 0.0 ? crestCurve (w, c.crest) : w);
        });
        const auto fit = fitLfoShape (x, hop, (float) t0, (float) c.hz, 0.0f, false);
        SCOPED_TRACE (testing::Message() << "crest " << c.crest << " at phase " << c.phase);
        ASSERT_TRUE (fit.ok);
        const auto crest = fitCrest (x, hop, (float) t0, 0.0f, fit);
        EXPECT_EQ (crest.found, c.crest != 0.0);
        EXPECT_NEAR (crest.crest, c.crest, 0.15);
        if (crest.found)
        {
            EXPECT_NEAR (crest.gain, c.size, 0.15 * c.size);
            EXPECT_EQ (crest.restartShape, c.restartShape);
            EXPECT_EQ (crest.restartInverted, c.restartInverted);
        }
        else
        {
            EXPECT_EQ (fit.restartShape, c.restartShape);
            EXPECT_EQ (fit.restartInverted, c.restartInverted);
        }
    }
}

TEST (PeriodicMod, WindowedFramesAreMatchedByTheSmoothedModel)
{
    // Frames that average a square over a 0.1 s Hann window look rounded; the
    // model smooths its waveform the same way and still names the square.
    const double window = 0.1;
    const auto x = curve (3.0, [window] (double t) {
        double sum = 0.0;
        for (int k = -4; k <= 4; ++k)
            sum += (1.0 + std::cos (twoPi * k / 9.0)) / 9.0 * lfoWaveform (3, 3.0 * (t + k * window / 9.0) + 0.2);
        return 0.5 + 0.1 * sum;
    });
    const auto fit = fitLfoShape (x, hop, 0.0f, 3.0f, (float) window, true);
    ASSERT_TRUE (fit.ok);
    EXPECT_EQ (fit.shape, 3);
    EXPECT_NEAR (fit.gain, 0.1, 0.005);
    EXPECT_LT (fit.misfit, 0.03f);
    const auto unsmoothed = fitLfoShape (x, hop, 0.0f, 3.0f, 0.0f, false);
    EXPECT_LT (fit.shapeMisfit[3], 0.5f * unsmoothed.shapeMisfit[3]);
}

TEST (PeriodicMod, ShapeFitNeedsSixteenValuesWithEnergy)
{
    const auto shortCurve = fitLfoShape (std::vector<float> (15, 0.5f), hop, 0.0f, 4.0f, 0.0f, false);
    EXPECT_FALSE (shortCurve.ok);
    EXPECT_EQ (shortCurve.rateHz, 4.0f);
    // A straight line and a parabola are all trend: nothing is left to fit.
    const auto parabola = curve (2.0, [] (double t) { return 0.2 + 0.1 * t - 0.03 * t * t; });
    EXPECT_FALSE (fitLfoShape (parabola, hop, 0.0f, 4.0f, 0.0f, false).ok);
}

TEST (PeriodicMod, OnsetDelayIsWhereTheSwingReachesHalfItsSize)
{
    // A curve starting 0.15 s after the onset, the movement setting in at
    // `delay` (sharply, or over a quarter second), or there from the start.
    struct Case
    {
        double delay, ramp, expected;
    };
    for (const auto& c : { Case { 0.0, 0.0, 0.0 }, Case { 0.4, 0.0, 0.4 }, Case { 0.8, 0.0, 0.8 },
                           Case { 0.4, 0.25, 0.525 } })
    {
        const auto x = curve (2.5, [&c] (double t) {
            const double at = t + 0.15;
            const double grow = c.ramp > 0.0 ? std::clamp ((at - c.delay) / c.ramp, 0.0, 1.0) : (at >= c.delay ? 1.0 : 0.0);
            return 3.0 + 12.0 * grow * std::sin (twoPi * 6.0 * at);
        });
        EXPECT_NEAR (periodicOnsetDelay (x, hop, 0.15f, 6.0f), c.expected, 0.04) << c.delay << " s, ramp " << c.ramp;
    }
    EXPECT_EQ (periodicOnsetDelay (curve (0.3, [] (double t) { return std::sin (twoPi * 6.0 * t); }), hop, 0.0f, 6.0f), 0.0f)
        << "fewer than three cycles";
}

TEST (PeriodicMod, LaterRateIsTheRateOfTheLastTwoThirds)
{
    // Steady movements at several rates and phases, on a trend, read at
    // their rate; one that keeps speeding up from 3.2 to 6 Hz over its
    // second reads near the rate of its later cycles, not its mean of 4.6 Hz.
    struct Case
    {
        double from, to, phase, low, high;
    };
    for (const auto& c : { Case { 4.5, 4.5, 0.0, 4.4, 4.6 }, Case { 5.6, 5.6, 0.3, 5.5, 5.7 },
                           Case { 7.0, 7.0, 0.7, 6.85, 7.15 }, Case { 3.2, 6.0, 0.0, 5.1, 6.0 } })
    {
        const auto x = curve (1.1, [&c] (double t) {
            const double cycles = c.from * t + 0.5 * (c.to - c.from) * t * t / 1.1;
            return 2.0 * t + 7.0 * std::sin (twoPi * (cycles + c.phase));
        });
        const float rate = laterRateHz (x, hop);
        EXPECT_GE (rate, c.low) << c.from << " to " << c.to << " Hz";
        EXPECT_LE (rate, c.high) << c.from << " to " << c.to << " Hz";
    }
    EXPECT_EQ (laterRateHz (curve (0.2, [] (double t) { return std::sin (twoPi * 5.0 * t); }), hop), 0.0f)
        << "no whole cycle in its later two thirds";
}
