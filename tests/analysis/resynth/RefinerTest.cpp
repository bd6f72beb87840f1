#include "analysis/resynth/FrameRenderer.h"
#include "analysis/resynth/Refiner.h"
#include "ResynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int N = resynthtest::frameLength;

using resynthtest::rendered;

VeskEngineParams referenceTimbre()
{
    VeskEngineParams r;
    r.bright = 0.7f;
    r.soft = 0.3f;
    r.jag = 0.4f;
    r.full = 0.6f;
    return r;
}

bool sameRecord (const VeskEngineParams& a, const VeskEngineParams& b)
{
    return VeskEngineParams::equal (a, b);
}
} // namespace

TEST (Refiner, QuickModeKeepsAStartThatAlreadyMatches)
{
    auto start = referenceTimbre();
    start.formant = 0.3f;
    start.drawSlot = 2;
    start.drawSlot2 = 3;
    start.shape2 = shapeNoise;
    start.shapeinf = 0.6f;
    const auto target = rendered (start);
    auto refiner = VeskRefiner::create();
    const auto result = refiner->refine (target.data(), start, false);
    EXPECT_TRUE (sameRecord (result, start));
    EXPECT_EQ (refiner->distance (start), 0.0f);
}

TEST (Refiner, QuickModeFromNeutralFindsTheTimbre)
{
    // The descent is greedy (stretch, drive, pw and crush come first), so
    // other descriptors may take up some of the difference (the levels
    // being relative to the whole energy, a little tilt elsewhere trades for
    // bright and soft); bright, soft and jag still land near the target's.
    struct Case { float bright, soft, jag; };
    for (const auto c : { Case { 0.7f, 0.0f, 0.0f }, Case { 0.5f, 0.4f, 0.0f } })
    {
        VeskEngineParams r;
        r.bright = c.bright;
        r.soft = c.soft;
        r.jag = c.jag;
        const auto target = rendered (r);
        const VeskEngineParams neutral;
        auto refiner = VeskRefiner::create();
        const auto result = refiner->refine (target.data(), neutral, false);
        EXPECT_LT (refiner->distance (result), 0.1f * refiner->distance (neutral));
        EXPECT_NEAR (result.bright, c.bright, 0.1f);
        EXPECT_NEAR (result.soft, c.soft, 0.2f);
        EXPECT_NEAR (result.jag, c.jag, 0.05f);
        EXPECT_TRUE (sameRecord (refiner->refine (target.data(), neutral, false), result)); // deterministic
    }
}

TEST (Refiner, QuickModeLeavesUnsearchedFieldsAlone)
{
    const auto target = rendered (referenceTimbre());
    VeskEngineParams start;
    start.cycle = 2.5f; // not in the target: never searched, so it stays
    start.cyclekey = true;
    start.weight = 0.3f;
    start.drawSlot = 3;
    start.drawSlot2 = 2;
    start.shape2 = shapeTriangle;
    start.shapeinf = 0.4f;
    start.hb_amt = 0.4f;
    auto refiner = VeskRefiner::create();
    const auto kept = refiner->refine (target.data(), start, false);
    EXPECT_LT (refiner->distance (kept), refiner->distance (start));
    EXPECT_EQ (kept.cycle, 2.5f);
    EXPECT_TRUE (kept.cyclekey);
    EXPECT_EQ (kept.weight, 0.3f);
    EXPECT_EQ (kept.drawSlot, 3);
    EXPECT_EQ (kept.drawSlot2, 2);
    EXPECT_EQ (kept.shape2, shapeTriangle);
    EXPECT_EQ (kept.shapeinf, 0.4f);
    EXPECT_EQ (kept.hb_amt, 0.4f);
    EXPECT_EQ (kept.shape, shapeSaw);
}

TEST (Refiner, FullModePicksTheShapeOfASquareTarget)
{
    VeskEngineParams square;
    square.shape = shapeSquare;
    const auto target = rendered (square);
    auto refiner = VeskRefiner::create();
    const auto result = refiner->refine (target.data(), VeskEngineParams {}, true);
    EXPECT_EQ (result.shape, shapeSquare);
    EXPECT_LT (refiner->distance (result), 1.0f);
}

TEST (Refiner, DistanceIsMeanSquaredDbPlusCentroidTerm)
{
    // Target: harmonic 1 and half as much harmonic 2 from a source that
    // holds only those two, so only they count; candidate: a sine. Levels against the harmonic energy
    // are -0.97 and -6.99 dB against the sine's 0 dB and -140 dB floor (mean
    // square 8846.3); centroids 1.3333 and 1 harmonics (200 * 0.415^2 = 34.4).
    std::vector<float> target ((size_t) N);
    for (int t = 0; t < N; ++t)
    {
        const double phase = 2.0 * M_PI * t / 2048.0;
        target[(size_t) t] = (float) (std::cos (phase) + 0.5 * std::cos (2.0 * phase));
    }
    VeskEngineParams sine;
    sine.shape = shapeSine;
    auto refiner = VeskRefiner::create();
    refiner->refine (target.data(), sine, false, 2);
    EXPECT_NEAR (refiner->distance (sine), 8846.3 + 34.4, 1.0);
}

TEST (Refiner, ARecordedCycleIsComparedOnItsOwnHarmonicsWhateverTheirPhases)
{
    // The engine's saw levels up to harmonic 76 (what a 48 kHz recording of
    // 220 Hz keeps), with other phases: a recording's are never the engine's.
    VeskEngineParams saw;
    const auto frame = rendered (saw);
    const auto mags = resynthtest::binMagnitudes (frame);
    std::vector<float> shifted ((size_t) N, 0.0f);
    for (int h = 1; h <= 76; ++h)
        for (int t = 0; t < N; ++t)
            shifted[(size_t) t] += mags[(size_t) (2 * h)] * (float) std::cos (2.0 * M_PI * h * t / 2048.0 + 0.7 * h * h);
    auto refiner = VeskRefiner::create();
    refiner->refine (shifted.data(), saw, false, 76);
    EXPECT_LT (refiner->distance (saw), 0.01f);
}

TEST (Refiner, HarmonicsACandidateAddsToASineCost)
{
    // A sine's cycle ends at its fundamental, but a low note's band holds
    // every harmonic above it: CRUSH's steps and DRIVE's fold are heard, so
    // the distance sees them and the refine takes them back out.
    VeskEngineParams sine;
    sine.shape = shapeSine;
    const auto target = rendered (sine);
    struct Case
    {
        float VeskEngineParams::*field;
        float value;
    };
    auto refiner = VeskRefiner::create();
    for (const Case c : { Case { &VeskEngineParams::crush, 0.5f }, Case { &VeskEngineParams::drive, 0.6f } })
    {
        auto start = sine;
        start.*(c.field) = c.value;
        refiner->refine (target.data(), start, false);
        EXPECT_GT (refiner->distance (start), 100.0f) << c.value;
        EXPECT_LT (refiner->distance (sine), 0.01f);
        const auto result = refiner->refine (target.data(), start, false);
        EXPECT_LT (result.*(c.field), 0.05f) << c.value;
        EXPECT_LT (refiner->distance (result), 1.0f) << c.value;
    }
}

TEST (Refiner, NonNumbersNeverWin)
{
    const auto target = rendered (referenceTimbre());
    auto start = referenceTimbre();
    start.bright = std::nanf ("");
    auto refiner = VeskRefiner::create();
    const auto result = refiner->refine (target.data(), start, false);
    EXPECT_TRUE (std::isfinite (result.bright));
    EXPECT_NEAR (result.bright, 0.7f, 0.05f);
    EXPECT_TRUE (std::isfinite (refiner->distance (result)));

    // A target of non-numbers leaves every value finite too.
    std::vector<float> broken ((size_t) N, std::nanf (""));
    const auto fromBroken = refiner->refine (broken.data(), VeskEngineParams {}, false);
    for (float v : { fromBroken.bright, fromBroken.soft, fromBroken.full, fromBroken.jag, fromBroken.warp,
                     fromBroken.stretch, fromBroken.drive, fromBroken.formant, fromBroken.pw, fromBroken.crush })
        EXPECT_TRUE (std::isfinite (v));
}
