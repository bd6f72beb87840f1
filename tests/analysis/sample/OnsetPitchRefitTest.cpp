// The onset ridge that follows fast pitch drops back to the onset, how it
// is laid into the coarse estimate, and the two-model onset refit.
#include "analysis/sample/OnsetPitchRefit.h"

#include "analysis/sample/GlideTone.h"
#include "analysis/sample/SampleFiles.h"
#include "support/RecordedNotes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 44100.0;

/** A coarse estimate of `count` points every 2 ms from 6 ms, all at `cents`. */
PitchEnvEstimate coarse (int count, float cents = 0.0f)
{
    PitchEnvEstimate e;
    e.pointCount = count;
    for (int i = 0; i < count; ++i)
    {
        e.times.push_back (0.006f + 0.002f * (float) i);
        e.cents.push_back (cents);
    }
    return e;
}

std::vector<RidgePoint> ridgeOf (int count, int shortWindows)
{
    std::vector<RidgePoint> ridge;
    for (int i = 0; i < count; ++i)
        ridge.push_back ({ 0.001f * (float) (i + 1) + 0.0005f, 50.0f, 1.0f, i < shortWindows ? 0.0116f : 0.0232f });
    return ridge;
}
} // namespace

TEST (OnsetRidge, FastDropIsFollowedBackToTheOnset)
{
    // 440 Hz starting 300 cents sharp, falling exponentially (12 ms) to pitch.
    const auto tone = vesktest::glideTone (440.0, 1.0, rate, [] (double t) { return 300.0 * std::exp (-t / 0.012); });
    const auto estimate = estimatePitchEnvelope (tone, rate, 440.0, 0, (int) tone.size() - 1);
    ASSERT_GE (estimate.pointCount, 16);

    const auto ridge = ridgeTrack (tone, rate, 440.0, 0, estimate);
    ASSERT_GE (ridge.size(), 24u);
    EXPECT_TRUE (std::is_sorted (ridge.begin(), ridge.end(), [] (auto& a, auto& b) { return a.time < b.time; }));
    EXPECT_NEAR (ridge.back().time, 0.12f, 5e-4f);
    for (const auto& p : ridge)
    {
        EXPECT_LE (p.windowSec, 0.012f);
        if (p.time >= 0.05f)
            EXPECT_NEAR (p.cents, 0.0f, 15.0f) << p.time;
    }
    // Near the onset the short windows still see the tone well above pitch.
    EXPECT_GT (ridge.front().cents, 100.0f);
}

TEST (OnsetRidge, AFundamentalThatCancelsOutIsNotLeftForAnotherHarmonic)
{
    // A steady tone of eight harmonics whose fundamental is two copies a few
    // hertz apart: the copies cancel out once or twice within the walk back
    // to the onset while the harmonics above hold. The walk keeps to the
    // fundamental across the gap rather than climbing onto a harmonic.
    struct Case
    {
        double hz, beatHz, phase;
    };
    for (const auto c : { Case { 330.0, 6.0, 0.37 }, Case { 262.0, 4.0, 0.2 }, Case { 196.0, 9.0, 0.8 },
                          Case { 440.0, 5.0, 0.55 } })
    {
        constexpr double pi = 3.141592653589793;
        std::vector<float> tone ((size_t) rate);
        for (size_t n = 0; n < tone.size(); ++n)
        {
            const double t = (double) n / rate;
            double x = 0.5 * (std::sin (2.0 * pi * c.hz * t) + std::sin (2.0 * pi * ((c.hz + c.beatHz) * t + c.phase)));
            for (int k = 2; k <= 8; ++k)
                x += std::sin (2.0 * pi * k * c.hz * t) / k;
            tone[n] = (float) (0.2 * x);
        }
        const auto estimate = estimatePitchEnvelope (tone, rate, c.hz, 0, (int) tone.size() - 1);
        ASSERT_GE (estimate.pointCount, 16) << c.hz;
        const auto ridge = ridgeTrack (tone, rate, c.hz, 0, estimate);
        for (const auto& p : ridge)
            EXPECT_LT (std::abs (p.cents), 600.0f) << c.hz << " Hz at " << p.time << " s";
    }
}

TEST (OnsetRidge, CoarseCurvesTooShortOrTooEarlyGiveNoRidge)
{
    const auto tone = vesktest::glideTone (440.0, 1.0, rate, [] (double) { return 0.0; });
    EXPECT_TRUE (ridgeTrack (tone, rate, 440.0, 0, coarse (15)).empty());
    auto early = coarse (30); // last point at 64 ms: t0 = 32 ms
    EXPECT_TRUE (ridgeTrack (tone, rate, 440.0, 0, early).empty());
    EXPECT_TRUE (ridgeTrack (tone, rate, 17.0, 0, coarse (100)).empty());
    EXPECT_FALSE (ridgeTrack (tone, rate, 440.0, 0, coarse (100)).empty());
}

TEST (OnsetRidge, ShortRidgesAreDroppedAndTwelveShortWindowsStartTheRefit)
{
    auto estimate = coarse (100, -5.0f);
    estimate.settleCents = 10.0f;
    estimate.ridgeTimes = { 9.0f };

    const auto dropped = useRidge (estimate, ridgeOf (23, 23));
    EXPECT_EQ (dropped.working.ridgeTimes, std::vector<float> { 9.0f });
    EXPECT_FALSE (dropped.refitReady());

    const auto noRefit = useRidge (estimate, ridgeOf (24, 11));
    ASSERT_EQ (noRefit.working.ridgeTimes.size(), 24u);
    EXPECT_EQ (noRefit.working.ridgeCents.front(), 40.0f); // minus the settled pitch
    EXPECT_FALSE (noRefit.refitReady());

    const auto merged = useRidge (estimate, ridgeOf (24, 12));
    ASSERT_TRUE (merged.refitReady());
    // 12 short-window points (1.5..12.5 ms), then the coarse points outside
    // their span widened by 2 ms: 6 ms..14 ms are covered.
    ASSERT_EQ (merged.times.size(), 12u + 95u);
    EXPECT_FLOAT_EQ (merged.times[11], 0.0125f);
    EXPECT_EQ (merged.cents[0], 40.0f);
    EXPECT_EQ (merged.times[12], 0.016f);
    EXPECT_EQ (merged.cents[12], -5.0f);
}

namespace
{
struct Model
{
    float attack;
    float decay;
    float amount;
};

/** Points every 0.5 ms over 0.5 s of a linear rise then a linear fall. */
void glidePoints (const Model& m, std::vector<float>& t, std::vector<float>& c)
{
    for (int i = 1; i <= 1000; ++i)
    {
        const float time = 0.0005f * (float) i;
        float v = 0.0f;
        if (time < m.attack)
            v = time / m.attack;
        else if (time < m.attack + m.decay)
            v = 1.0f - (time - m.attack) / m.decay;
        t.push_back (time);
        c.push_back (m.amount * v);
    }
}
} // namespace

TEST (OnsetPitchRefit, TwoStageGlideNeedsARiseOfAtLeastTwoAndAHalfMilliseconds)
{
    const float decay = glideDecayTimes()[10];
    for (const bool coarseValid : { false, true })
    {
        std::vector<float> t, c;
        glidePoints ({ 0.011f, decay, 200.0f }, t, c);
        PitchEnvEstimate w;
        w.valid = coarseValid;
        ASSERT_TRUE (refineOnsetPitchEnv (w, t, c));
        EXPECT_TRUE (w.valid && w.refined && w.attackModel);
        EXPECT_EQ (w.attackTime, 0.011f);
        EXPECT_EQ (w.attackShape, stageLinear);
        EXPECT_EQ (w.decayTime, decay);
        EXPECT_NEAR (w.amountCents, 200.0f, 0.5f);
        EXPECT_LT (w.relativeError[1], 1e-4f);
    }

    // A far better two-stage fit with a 2 ms rise still loses to the instant
    // start, which is taken only when the coarse estimate was valid.
    std::vector<float> t, c;
    glidePoints ({ 0.002f, decay, 200.0f }, t, c);
    PitchEnvEstimate refused;
    EXPECT_FALSE (refineOnsetPitchEnv (refused, t, c));
    EXPECT_FALSE (refused.valid || refused.refined);
    EXPECT_LT (refused.relativeError[1], 1e-4f);
    EXPECT_GT (refused.relativeError[0], 10.0f * refused.relativeError[1]);

    PitchEnvEstimate instant;
    instant.valid = true;
    ASSERT_TRUE (refineOnsetPitchEnv (instant, t, c));
    EXPECT_FALSE (instant.attackModel);
    EXPECT_EQ (instant.attackTime, 0.001f);
    EXPECT_TRUE (instant.refined);
}

TEST (OnsetPitchRefit, SmallGlidesAreRefusedAndTiesKeepTheFirstCandidate)
{
    std::vector<float> t, c;
    glidePoints ({ 0.011f, 0.1f, 40.0f }, t, c);
    PitchEnvEstimate small;
    small.valid = true;
    EXPECT_FALSE (refineOnsetPitchEnv (small, t, c));

    // Points only during the first millisecond and long after the glide:
    // every instant-start fall time and shape explains them equally, so the
    // first one stays. The two-stage model fits them best with a 2 ms rise,
    // which is too short to be taken.
    std::vector<float> times (10, 0.0005f), cents (20, 120.0f);
    times.insert (times.end(), 10, 0.001f);
    times.insert (times.end(), 10, 1.7f);
    cents.insert (cents.end(), 10, 0.0f);
    PitchEnvEstimate tie;
    tie.valid = true;
    ASSERT_TRUE (refineOnsetPitchEnv (tie, times, cents));
    EXPECT_EQ (tie.decayTime, glideDecayTimes()[0]);
    EXPECT_EQ (tie.decayShape, stageLinear);
    EXPECT_EQ (tie.decayBend, 0.0f);
    EXPECT_FALSE (tie.attackModel);
    EXPECT_NEAR (tie.amountCents, 144.0f, 1e-3f); // least squares over rise values 0.5 and 1

    PitchEnvEstimate silent;
    EXPECT_FALSE (refineOnsetPitchEnv (silent, times, std::vector<float> (30, 0.0f)));
}

TEST (OnsetPitchRefit, CommitStoresTheRidgeAndAnAcceptedGlideInInfo)
{
    std::vector<float> t, c;
    glidePoints ({ 0.011f, glideDecayTimes()[12], 150.0f }, t, c);
    PitchEnvEstimate estimate = coarse (50);
    estimate.fitR2 = 0.3f;
    OnsetRidge ridge { estimate, t, c };
    ridge.working.ridgeTimes = { 0.001f, 0.002f };
    ridge.working.ridgeCents = { 140.0f, 145.0f };

    Info info;
    commitPitchEnvelope (estimate, &ridge, info);
    EXPECT_TRUE (info.pitchEnvValid);
    EXPECT_TRUE (info.pitchEnvHasAttack);
    EXPECT_TRUE (info.pitchEnvRefined);
    EXPECT_EQ (info.pitchEnvAttack, 0.011f);
    EXPECT_NEAR (info.pitchEnvAmount, 150.0f, 1.0f);
    EXPECT_EQ (info.pitchRidgeCents, (std::vector<float> { 140.0f, 145.0f }));
    EXPECT_GT (info.pitchEnvFitR2, 0.99f);

    // A refused refit keeps the coarse fit and takes only the ridge.
    PitchEnvEstimate flat = coarse (50);
    flat.fitR2 = 0.3f;
    OnsetRidge none { flat, {}, {} };
    none.working.ridgeTimes = { 0.001f };
    Info plain;
    commitPitchEnvelope (flat, &none, plain);
    EXPECT_FALSE (plain.pitchEnvValid);
    EXPECT_EQ (plain.pitchEnvFitR2, 0.3f);
    EXPECT_EQ (plain.pitchRidgeTimes, std::vector<float> { 0.001f });
    EXPECT_EQ (plain.pitchEnvDecayShape, 3);
    EXPECT_EQ (plain.pitchEnvAttack, 0.001f);
}

// A struck note whose modes lie off the harmonic places: its strong upper
// modes pull the period away from the fundamental's until they die, which
// the coarse track reads as a slow fall the fundamental never makes. The
// fundamental's own ridge holds steady there, so no glide is played. A
// fall the fundamental does make (a plucked bass's) is kept.
TEST (OnsetPitchRefit, AGlideIsKeptOnlyWhereTheFundamentalMakesIt)
{
    constexpr double fileRate = 48000.0;
    struct Case
    {
        const char* name;
        double f0;
        std::vector<std::array<double, 3>> modes; // ratio, level, ring time
    };
    const std::vector<std::array<double, 3>> bell { { 1.0, 1.0, 4.0 }, { 2.76, 0.6, 2.5 }, { 5.4, 0.4, 1.6 },
                                                    { 8.93, 0.25, 1.0 } };
    const std::vector<std::array<double, 3>> glockenspiel { { 1.0, 1.0, 1.6 }, { 2.75, 0.8, 0.5 }, { 4.37, 0.5, 0.3 },
                                                            { 5.25, 0.4, 0.2 } };
    for (const auto& [name, f0, modes] : { Case { "bell C5", 523.25, bell }, Case { "bell G3", 196.0, bell },
                                           Case { "glockenspiel C7", 2093.0, glockenspiel },
                                           Case { "glockenspiel E6", 1318.5, glockenspiel } })
    {
        std::vector<vesktest::samples::RingingMode> ringing;
        for (const auto& [ratio, level, t60] : modes)
            ringing.push_back ({ ratio * f0, 0.3 * level, t60 });
        juce::String message;
        const auto info = vesktest::samples::analyseMono (
            vesktest::samples::ringingModes (ringing, 1.5, fileRate, (int) (0.1 * fileRate)), fileRate, message);
        ASSERT_TRUE (info.ok) << name << ": " << message;
        EXPECT_FALSE (info.pitchEnvValid) << name << ": a glide of " << info.pitchEnvAmount << " cents over "
                                          << info.pitchEnvDecay << " s";
    }

    for (const auto& note : vesktest::sources::recordedNotes())
    {
        const bool falls = note.family == "acoustic bass E1";
        if (! falls && note.family != "glockenspiel C7")
            continue;
        juce::String message;
        const auto info = vesktest::samples::analyseMono (note.channels.front(), vesktest::sources::sourceRate, message);
        ASSERT_TRUE (info.ok) << note.family << ": " << message;
        EXPECT_EQ (info.pitchEnvValid, falls) << note.family << ": a glide of " << info.pitchEnvAmount << " cents";
        if (falls)
            EXPECT_LT (info.pitchEnvAmount, -300.0f) << note.family;
    }
}
