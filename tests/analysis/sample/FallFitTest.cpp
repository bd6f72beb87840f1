// Falling stages fitted on the sample-level follower: the release of a held
// note, and where a ringing note is damped.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/FallFit.h"
#include "analysis/sample/StageFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0, hz = 220.0;

std::vector<float> shaped (double seconds, const std::function<double (double)>& gainAt)
{
    auto x = vesktest::samples::saw (hz, seconds, rate, 0.5f);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= (float) gainAt ((double) i / rate);
    return x;
}

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }
long long at (double seconds) { return (long long) std::llround (seconds * rate); }
} // namespace

TEST (FallFit, ReleaseTimeOfALinearFallFromTheHeldLevel)
{
    for (const double release : { 0.03, 0.082, 0.3, 1.0 })
    {
        const auto x = shaped (1.0 + release + 0.5, [release] (double t) {
            return t < 1.0 ? 1.0 : std::max (0.0, 1.0 - (t - 1.0) / release);
        });
        const FineLevel level (x, rate, hz);
        const auto fit = fitRelease (level, at (0.5), at (0.95), at (0.95), at (1.2));
        ASSERT_TRUE (fit.found) << release;
        EXPECT_NEAR (fit.time / release, 1.0, 0.15) << release;
    }
}

TEST (FallFit, ReleaseOfAFewPeriodsIsReadThroughTheFollowersWindow)
{
    // Exponential releases falling 20 dB in a few periods of the note: the
    // follower's window lags the fall, and the fitted stage must not.
    for (const double twentyDb : { 0.01, 0.02 })
    {
        const auto x = shaped (1.5, [twentyDb] (double t) { return t < 1.0 ? 1.0 : dbToGain (-20.0 * (t - 1.0) / twentyDb); });
        const FineLevel level (x, rate, hz);
        const auto fit = fitRelease (level, at (0.5), at (0.95), at (0.95), at (1.2));
        ASSERT_TRUE (fit.found) << twentyDb;
        double down = 0.0;
        while (down < fit.time && stageFall (fit.kind, fit.bend, down / fit.time) > 0.1)
            down += 0.0001;
        EXPECT_NEAR (down / twentyDb, 1.0, 0.15) << twentyDb << ": the stage is 20 dB down after " << down << " s";
    }
}

TEST (FallFit, DampingIsFoundWhereTheFallSteepens)
{
    const auto ringing = [] (double t) { return dbToGain (-60.0 * std::min (t, 1.0) / 3.0); };
    const auto free = shaped (2.0, ringing);
    const auto damped = shaped (2.0, [&] (double t) {
        return ringing (t) * (t < 1.0 ? 1.0 : dbToGain (-60.0 * (t - 1.0) / 0.3));
    });
    const FineLevel freeLevel (free, rate, hz), dampedLevel (damped, rate, hz);
    EXPECT_EQ (findDamping (freeLevel, at (0.01), freeLevel.at (at (0.01))), -1);
    const auto knee = findDamping (dampedLevel, at (0.01), dampedLevel.at (at (0.01)));
    EXPECT_NEAR ((double) knee / rate, 1.0, 0.03);
}

TEST (FallFit, TwoSlopesAreToldFromOneAndFromAFallThatSteepens)
{
    // dB a second before and after the turn at `turn` seconds, over 0.8 s.
    struct Fall
    {
        double before, after, turn;
        bool twoSlopes;
    };
    for (const auto& f : { Fall { -80.0, -20.0, 0.12, true }, Fall { -60.0, -12.0, 0.2, true }, Fall { -30.0, -30.0, 0.4, false },
                           Fall { -20.0, -10.0, 0.3, false }, Fall { -15.0, -60.0, 0.5, false } })
    {
        const auto x = shaped (0.9, [&f] (double t) {
            return dbToGain (f.before * std::min (t, f.turn) + f.after * std::max (0.0, t - f.turn));
        });
        const FineLevel level (x, rate, hz);
        EXPECT_EQ (fallsFastThenRings (level, at (0.01), level.at (at (0.01)), at (0.8)), f.twoSlopes)
            << f.before << " then " << f.after << " dB/s from " << f.turn << " s";
    }
}

TEST (FallFit, AnExponentialRingIsFollowedOverTheHoldOntoALevelOfItsOwn)
{
    // Rings falling straight in dB, let go after the hold: the stage falls
    // onto a level under the one it arrives at, stays within 1.5 dB of the
    // ring all along and arrives within 0.5 dB. A fall the family plays
    // exactly (a straight line to silence) keeps falling to silence.
    struct Ring
    {
        double dbPerSecond, hold;
    };
    for (const auto ring : { Ring { 16.0, 1.5 }, Ring { 30.0, 1.0 }, Ring { 8.0, 2.0 } })
    {
        SCOPED_TRACE (ring.dbPerSecond);
        const auto x = shaped (ring.hold + 0.1, [&] (double t) { return dbToGain (-ring.dbPerSecond * t); });
        const FineLevel level (x, rate, hz);
        const double arrive = dbToGain (-ring.dbPerSecond * (ring.hold - 0.02));
        const auto fit = fitFallOnto (level, at (0.02), level.at (at (0.02)), at (ring.hold), arrive);
        ASSERT_TRUE (fit.found);
        EXPECT_LT (fit.floor, arrive);
        double worst = 0.0;
        for (double t = 0.0; t <= ring.hold - 0.02; t += 0.01)
        {
            const double played = fit.floor + (1.0 - fit.floor) * stageFall (fit.kind, fit.bend, t / fit.time);
            worst = std::max (worst, std::abs (20.0 * std::log10 (played) + ring.dbPerSecond * t));
        }
        EXPECT_LT (worst, 1.5);
        const double end = (ring.hold - 0.02) / fit.time;
        EXPECT_NEAR (20.0 * std::log10 (fit.floor + (1.0 - fit.floor) * stageFall (fit.kind, fit.bend, end)),
                     -ring.dbPerSecond * (ring.hold - 0.02), 0.5);
    }
    const auto x = shaped (1.6, [] (double t) { return std::max (0.0, 1.0 - t / 2.0); });
    const FineLevel level (x, rate, hz);
    const auto fit = fitFallOnto (level, at (0.02), level.at (at (0.02)), at (1.5), level.at (at (1.5)) / level.at (at (0.02)));
    ASSERT_TRUE (fit.found);
    EXPECT_EQ (fit.floor, 0.0f);
    EXPECT_NEAR (fit.time, 2.0 - 0.02, 0.1);
}
