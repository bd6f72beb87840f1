// The coarse pitch envelope of a note: the backward period track in cents
// and the one-stage glide fitted to it.
#include "analysis/sample/PitchEnvelope.h"

#include "analysis/sample/GlideTone.h"
#include "support/ImportSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace VeskSampleImport;
using vesktest::glideTone;

namespace
{
constexpr double rate = 44100.0;
constexpr double f0 = 220.0;

// Analyses the whole signal, from index 0 to its last sample. Cents in the result are relative to
// `hz`, so a tone that is off from it settles away from zero.
PitchEnvEstimate estimate (const std::vector<float>& x, double hz = f0)
{
    return estimatePitchEnvelope (x, rate, hz, 0, (int) x.size() - 1);
}

// Offset in cents at `t` seconds: with depth 100 and time 0.2 it is 100 at the start, 50 at 0.1 s
// and 0 from 0.2 s on.
double linearGlide (double t, double depth, double time) { return t < time ? depth * (1.0 - t / time) : 0.0; }
} // namespace

TEST (PitchEnvelope, LinearFallOfAHundredCentsIsAValidGlide)
{
    const auto e = estimate (glideTone (f0, 1.0, rate, [] (double t) { return linearGlide (t, 100.0, 0.2); }));
    ASSERT_TRUE (e.valid);
    EXPECT_NEAR (e.amountCents, 100.0f, 10.0f);
    EXPECT_NEAR (e.decayTime, 0.2f, 0.04f);
    EXPECT_EQ (e.decayShape, stageLinear);
    EXPECT_GE (e.pointsInGlide, 8);
    EXPECT_GT (e.fitR2, 0.9f);
    EXPECT_NEAR (e.settleCents, 0.0f, 3.0f);
    ASSERT_EQ ((int) e.times.size(), e.pointCount);
    ASSERT_EQ (e.cents.size(), e.times.size());
    // One second at a point every 2 ms gives about 500 points, so this leaves room for some lost
    // at the edges.
    EXPECT_GT (e.pointCount, 400);
    EXPECT_TRUE (std::is_sorted (e.times.begin(), e.times.end()));
    // Ridge points are not part of this coarse estimate.
    EXPECT_TRUE (e.ridgeTimes.empty());
}

TEST (PitchEnvelope, SmallGlidesSteadyTonesAndLateVibratoAreNotValid)
{
    const auto small = estimate (glideTone (f0, 1.0, rate, [] (double t) { return linearGlide (t, 40.0, 0.2); }));
    // The amount is measured and reported even when the glide is refused, so a reader of the
    // record has to check `valid` first.
    EXPECT_NEAR (small.amountCents, 40.0f, 8.0f);
    EXPECT_FALSE (small.valid);

    const auto steady = estimate (glideTone (f0, 1.0, rate, [] (double) { return 0.0; }));
    EXPECT_FALSE (steady.valid);
    EXPECT_NEAR (steady.settleCents, 0.0f, 1.0f);

    // A 20 cents sharp steady tone settles at +20 against f0.
    const auto sharp = estimate (glideTone (f0, 1.0, rate, [] (double) { return 20.0; }));
    EXPECT_NEAR (sharp.settleCents, 20.0f, 2.0f);
    EXPECT_FALSE (sharp.valid);

    // The vibrato begins after the glide has ended, so it lands in the tail. A 70 cent sine has an
    // RMS of about 49 cents, above the 35 that 0.35 of a 100 cent glide allows.
    const auto vibrato = estimate (glideTone (f0, 1.5, rate, [] (double t) {
        return linearGlide (t, 100.0, 0.2) + (t > 0.25 ? 70.0 * std::sin (2.0 * M_PI * 5.0 * t) : 0.0);
    }));
    EXPECT_GT (vibrato.tailRmsCents, 0.35f * std::abs (vibrato.amountCents));
    EXPECT_FALSE (vibrato.valid);
}

TEST (PitchEnvelope, TooShortTooLowOrTooNarrowGivesTheDefaultRecord)
{
    const auto tone = glideTone (f0, 1.0, rate, [] (double t) { return linearGlide (t, 100.0, 0.2); });
    const double hop = 88.0; // 2 ms
    // Each call breaks one condition and keeps the rest usable: 4095 samples, a pitch of 17.9 Hz,
    // a start index of -1, and a range that ends at index 2320.
    const PitchEnvEstimate results[] = {
        estimatePitchEnvelope ({ tone.begin(), tone.begin() + 4095 }, rate, f0, 0, 4094),
        estimatePitchEnvelope (tone, rate, 17.9, 0, (int) tone.size() - 1),
        estimatePitchEnvelope (tone, rate, f0, -1, (int) tone.size() - 1),
        // 6 ms skipped, then 12 hops less one sample.
        estimatePitchEnvelope (tone, rate, f0, 1000, 1000 + 265 + (int) (12 * hop) - 1),
    };
    for (const auto& e : results)
    {
        EXPECT_FALSE (e.valid);
        EXPECT_EQ (e.pointCount, 0);
        EXPECT_TRUE (e.times.empty());
        EXPECT_TRUE (e.cents.empty());
        // The start values name a decay shape too, so a shape in the record does not mean that a
        // glide was found.
        EXPECT_EQ (e.decayShape, stagePower);
        EXPECT_EQ (e.decayBend, -1.0f);
    }
}

TEST (PitchEnvelope, NoiseGivesTooFewConfidentPointsAndNoGlide)
{
    std::vector<float> noise (44100);
    uint32_t state = 1;
    for (auto& v : noise)
    {
        // Unsigned overflow wraps by definition, so the fixed seed gives the same noise on every
        // platform. The upper 24 bits are used, as the low bits of such a generator repeat
        // quickly, and they map to -0.5 up to just under 0.5.
        state = state * 1664525u + 1013904223u;
        v = (float) ((double) (state >> 8) / (double) (1u << 24) - 0.5);
    }
    const auto e = estimate (noise);
    EXPECT_LT (e.pointCount, 16);
    // Unlike the default record, the few points that were found are kept.
    EXPECT_EQ ((int) e.cents.size(), e.pointCount);
    EXPECT_FALSE (e.valid);
    EXPECT_EQ (e.settleCents, 0.0f);
}

TEST (PitchEnvelope, AStackWhoseFundamentalCancelsIsFollowedAtItsPeriod)
{
    // Detuned saws whose fundamental's copies cancel for tenths of a
    // second while the second harmonic's line up: the period is followed
    // through, with no leap onto a harmonic and no glide.
    const vesktest::sources::EvenStack stacks[] = {
        { "6 saws +-22 ct, key 52", 52, 6, 22.0, 1.6, 0.5 }, { "7 saws +-9 ct, key 70", 70, 7, 9.0, 1.5, 0.7 },
        { "8 saws +-24 ct, key 50", 50, 8, 24.0, 1.6, 0.4 }, { "6 saws +-20 ct, key 47", 47, 6, 20.0, 1.6, 0.4 },
        { "8 saws +-22 ct, key 55", 55, 8, 22.0, 1.6, 0.4 },
    };
    for (const auto& stack : stacks)
    {
        const auto note = vesktest::sources::evenStackNote (stack);
        const auto& x = note.channels.front();
        // Equal temperament from key 69 at 440 Hz: key 52 gives 440 * 2^(-17/12), about 164.8 Hz.
        const double hz = 440.0 * std::pow (2.0, (stack.midiNote - 69) / 12.0);
        const int onset = (int) std::lround (note.onset * vesktest::sources::sourceRate);
        const auto e = estimatePitchEnvelope (x, vesktest::sources::sourceRate, hz, onset, (int) x.size() - 1);
        // Without enough points the maximum below would stay near 0 and the test would pass with
        // nothing tracked.
        ASSERT_GE (e.pointCount, 16) << stack.family;
        float widest = 0.0f;
        for (const float c : e.cents)
            widest = std::max (widest, std::abs (c));
        // A leap onto the second harmonic would read as 1200 cents, far beyond this limit.
        EXPECT_LT (widest, 100.0f) << stack.family << ": furthest point from the settled pitch, cents";
        EXPECT_FALSE (e.valid) << stack.family << ": a glide of " << e.amountCents << " cents";
    }
}

TEST (PitchEnvelope, AWholeSeriesThatStepsIsFollowedOntoItsNewPitch)
{
    // A tone whose every partial leaps together at once is a pitch that
    // moved, not a slip of the period search: the track holds the step.
    struct Step
    {
        double hz, cents;
    };
    for (const auto step : { Step { 220.0, 250.0 }, Step { 220.0, -250.0 }, Step { 110.0, 150.0 }, Step { 330.0, -150.0 },
                             Step { 65.0, 200.0 } })
    {
        // The tone starts off pitch and lands on `hz` at 0.25 s, so the step shows in the early
        // points: 250 cents over 220 Hz is about 254 Hz.
        const auto x = glideTone (step.hz, 1.0, rate, [&step] (double t) { return t < 0.25 ? step.cents : 0.0; });
        const auto e = estimate (x, step.hz);
        std::vector<float> before;
        // Stopping at 0.2 s keeps 50 ms clear of the step, where a period search could see both
        // pitches at once.
        for (size_t i = 0; i < e.times.size(); ++i)
            if (e.times[i] < 0.2f)
                before.push_back (e.cents[i]);
        ASSERT_GE (before.size(), 20u) << step.hz << " Hz, " << step.cents << " ct";
        // Puts the median in the middle place, so a few stray points do not decide the result. The
        // size check above ensures there is an element to read.
        std::nth_element (before.begin(), before.begin() + (long) before.size() / 2, before.end());
        EXPECT_NEAR (before[before.size() / 2], step.cents, 10.0) << step.hz << " Hz, " << step.cents << " ct";
    }
}
