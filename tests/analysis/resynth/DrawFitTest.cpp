#include "analysis/resynth/DrawFit.h"
#include "analysis/resynth/FrameRenderer.h"
#include "ResynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
using VeskSampleResynth::measureDrawFit;
constexpr int N = resynthtest::frameLength;

using resynthtest::rendered;
} // namespace

TEST (DrawFit, HarmonicMagsReadBinTwoH)
{
    std::vector<float> frame ((size_t) N);
    for (int t = 0; t < N; ++t)
        frame[(size_t) t] = 0.5f * (float) std::cos (2.0 * M_PI * 3.0 * t / 2048.0) + 0.25f;
    std::array<double, 257> mags {};
    mags[0] = -1.0;
    VeskSampleResynth::harmonicMags (frame.data(), mags);
    EXPECT_EQ (mags[0], -1.0);
    EXPECT_NEAR (mags[3], 0.5 * N / 2, 1.0e-2);
    EXPECT_NEAR (mags[1], 0.0, 1.0e-2);
}

TEST (DrawFit, TargetEqualToTheRenderUpToAGainFitsPerfectly)
{
    auto target = rendered (VeskEngineParams {});
    for (auto& v : target)
        v *= 0.3f;
    for (int wanted : { 64, 200 }) // more than 64 are never compared
    {
        const auto fit = measureDrawFit (target.data(), VeskEngineParams {}, wanted);
        EXPECT_NEAR (fit.rmsDb, 0.0f, 1.0e-3f);
        EXPECT_NEAR (fit.maxDevDb, 0.0f, 1.0e-3f);
        EXPECT_EQ (fit.harmonics, 64);
        EXPECT_EQ (fit.outliers, 0);
        EXPECT_FALSE (fit.poor);
    }
}

TEST (DrawFit, OutliersAndVerdictFromDeviationsAboutTheMeanOffset)
{
    // A saw target with harmonics changed against a saw render: a harmonic
    // x dB off deviates x(1 - 1/count) about the mean, and only harmonics
    // within 30 dB of the strongest count as outliers.
    struct Case { const char* name; int compared; std::map<int, double> change; int outliers; bool poor; double maxDev; };
    const Case cases[] {
        { "three strong 10 dB cuts among 40", 40, { { 5, -10.0 }, { 6, -10.0 }, { 7, -10.0 } }, 3, true, 10.0 * 37 / 40 },
        { "one 9.1 dB cut among 64", 64, { { 5, -9.1 } }, 0, false, 9.1 * 63 / 64 },
        { "one 9.3 dB cut among 64", 64, { { 5, -9.3 } }, 1, false, 9.3 * 63 / 64 },
        { "one weak 10 dB cut among 64", 64, { { 40, -10.0 } }, 0, false, 10.0 * 63 / 64 },
        { "broad 6 dB tilt", 64, { { 2, 6.0 }, { 3, -6.0 }, { 4, 6.0 }, { 5, -6.0 }, { 8, 6.0 }, { 9, -6.0 } }, 0, false, 6.0 },
    };
    const auto saw = rendered (VeskEngineParams {});
    for (const auto& c : cases)
    {
        const auto target = resynthtest::withHarmonicsChanged (saw, c.change);
        const auto fit = measureDrawFit (target.data(), VeskEngineParams {}, c.compared);
        EXPECT_EQ (fit.harmonics, c.compared) << c.name;
        EXPECT_EQ (fit.outliers, c.outliers) << c.name;
        EXPECT_EQ (fit.poor, c.poor) << c.name;
        if (c.maxDev > 0.0)
            EXPECT_NEAR (fit.maxDevDb, c.maxDev, 0.02) << c.name;
        if (c.outliers == 3)
            EXPECT_LE (fit.rmsDb, 3.0f) << c.name << ": poor by outliers alone";
    }
}

TEST (DrawFit, BroadMismatchIsPoorByRms)
{
    VeskEngineParams bright;
    bright.bright = 1.0f;
    const auto target = rendered (bright);
    const auto fit = measureDrawFit (target.data(), VeskEngineParams {}, 32);
    EXPECT_GT (fit.rmsDb, 3.0f);
    EXPECT_TRUE (fit.poor);
}

TEST (DrawFit, FewerThanThreeQualifyingHarmonicsGiveTheZeroResult)
{
    // The import reads the zero result as a good fit: a near-sine target
    // keeps its estimate even against a render that misses it badly.
    VeskEngineParams sine;
    sine.shape = shapeSine;
    VeskEngineParams square;
    square.shape = shapeSquare;
    square.bright = 1.0f;
    const auto saw = rendered (VeskEngineParams {});
    struct Case { std::vector<float> target; int compared; };
    const Case cases[] { { rendered (sine), 64 }, { saw, 0 }, { saw, -5 }, { std::vector<float> ((size_t) N, 0.0f), 64 } };
    for (const auto& c : cases)
    {
        const auto fit = measureDrawFit (c.target.data(), square, c.compared);
        EXPECT_EQ (fit.rmsDb, 0.0f);
        EXPECT_EQ (fit.maxDevDb, 0.0f);
        EXPECT_EQ (fit.harmonics, 0);
        EXPECT_EQ (fit.outliers, 0);
        EXPECT_FALSE (fit.poor);
    }
}

TEST (DrawFit, AnEngineThatSoundsAboveWhereTheTargetEndsIsPoor)
{
    // A tone of twelve saw harmonics against the engine's full saw: the
    // twelve match, but above them the saw goes on where the source holds
    // nothing, which only counts where the source's band had room for more.
    // Above sixty-four the saw's harmonics carry under 1 % of its power,
    // but a fifth of its amplitude, and are heard; the few a saw lacks at
    // the top of its band are not.
    const auto sawUpTo = [] (int last) {
        std::vector<float> frame ((size_t) N, 0.0f);
        for (int h = 1; h <= last; ++h)
            for (int t = 0; t < N; ++t)
                frame[(size_t) t] += (float) (std::sin (2.0 * M_PI * h * t / (N / 2.0)) / h);
        return frame;
    };
    struct Case { const char* name; int last, kept, room; bool adds; };
    for (const auto& c : { Case { "twelve of a hundred", 12, 12, 100, true }, Case { "twelve of twenty", 12, 12, 20, true },
                           Case { "sixty-four of two hundred", 64, 64, 200, true },
                           Case { "the band ends at twelve", 12, 12, 12, false }, Case { "not asked", 12, 0, 0, false },
                           Case { "a whole saw", 250, 250, 256, false } })
    {
        SCOPED_TRACE (c.name);
        const auto target = sawUpTo (c.last);
        const auto fit = measureDrawFit (target.data(), VeskEngineParams {}, 24, c.kept, c.room);
        EXPECT_EQ (fit.addsHarmonics, c.adds);
        if (c.adds)
            EXPECT_TRUE (fit.poor);
    }
}

TEST (DrawFit, AnEngineThatFillsAGapInTheTonesSeriesIsPoor)
{
    // Harmonics 1-4 of a saw and a band from 23 to 32 at one level, nothing
    // between, against the saw the analyser fits to it (its top lifted by
    // JAG): it matches every harmonic the tone sounds within the fit's
    // tolerance of their shape and brightness, yet sounds the eighteen in
    // between, which the source holds none of. Lone harmonics missing (a
    // pluck's node, a pulse's zeros) are no gap heard.
    const auto series = [] (const std::function<double (int)>& amplitude) {
        std::vector<float> frame ((size_t) N, 0.0f);
        for (int h = 1; h <= 64; ++h)
            if (const double a = amplitude (h); a > 0.0)
                for (int t = 0; t < N; ++t)
                    frame[(size_t) t] += (float) (a * std::sin (2.0 * M_PI * h * t / (N / 2.0)));
        return frame;
    };
    struct Case
    {
        const char* name;
        std::function<double (int)> amplitude;
        bool filled;
    };
    const Case cases[] = {
        { "a gap from 5 to 22", [] (int h) { return h <= 4 ? 1.0 / h : h >= 23 && h <= 32 ? 0.3 : 0.0; }, true },
        { "a gap from 9 to 14", [] (int h) { return h <= 8 || (h >= 15 && h <= 24) ? 1.0 / h : 0.0; }, true },
        { "a saw without its 7th and 14th", [] (int h) { return h <= 24 && h != 7 && h != 14 ? 1.0 / h : 0.0; }, false },
        { "a saw of 24", [] (int h) { return h <= 24 ? 1.0 / h : 0.0; }, false },
        { "a pulse of a fifth, its every fifth harmonic missing", [] (int h) { return h <= 30 ? std::abs (std::sin (0.2 * M_PI * h)) / h : 0.0; }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto target = series (c.amplitude);
        VeskEngineParams lifted;
        lifted.bright = 0.71f, lifted.full = 0.42f, lifted.jag = 1.0f;
        const auto fit = measureDrawFit (target.data(), lifted, 32);
        EXPECT_EQ (fit.filledGaps >= 3, c.filled) << fit.filledGaps << " gaps filled";
        if (c.filled)
            EXPECT_TRUE (fit.poor);
    }
}

TEST (DrawFit, AnEngineWhoseTopFallsSlowerThanTheTargetsIsPoorWhereTheNoteKeepsMoreThanAreCompared)
{
    // Saw targets of 120 harmonics whose first 64 (all the per-harmonic test
    // compares) match the engine's saw, against it: where the target's top
    // falls away under a low-pass, the engine's weak upper harmonics, many
    // as they are, sound brighter than the source. Where the note keeps no
    // more than are compared, or its band is not known, that test is left
    // to the compared harmonics.
    const auto sawWithTop = [] (int last, double topGain) {
        std::vector<float> frame ((size_t) N, 0.0f);
        for (int h = 1; h <= last; ++h)
            for (int t = 0; t < N; ++t)
                frame[(size_t) t] += (float) ((h > 64 ? topGain : 1.0) * std::sin (2.0 * M_PI * h * t / (N / 2.0)) / h);
        return frame;
    };
    struct Case { const char* name; int last; double topGain; int kept, room; bool poor; };
    for (const auto& c : { Case { "the top 12 dB under the saw's", 120, 0.25, 120, 120, true },
                           Case { "no top above 64", 120, 0.0, 120, 120, true },
                           Case { "a whole saw", 120, 1.0, 120, 120, false },
                           Case { "the top 2 dB under", 120, 0.8, 120, 120, false },
                           Case { "band not known", 120, 0.25, 0, 0, false },
                           Case { "kept within the compared", 120, 0.25, 64, 64, false } })
    {
        SCOPED_TRACE (c.name);
        const auto target = sawWithTop (c.last, c.topGain);
        const auto fit = measureDrawFit (target.data(), VeskEngineParams {}, 64, c.kept, c.room);
        EXPECT_LT (fit.rmsDb, 0.5f);
        EXPECT_EQ (fit.poor, c.poor);
    }
}

TEST (DrawFit, AnEngineWhoseTopFallsSlowerUnderTheComparedLineIsPoor)
{
    // Targets of the engine's own triangle with its top, from the 15th
    // harmonic on (where its harmonics sink under the 45 dB line the
    // per-harmonic test compares above), cut: every compared harmonic
    // matches, and the power-weighted brightness too, yet the triangle's
    // weak top, many harmonics together, is brighter than the target's.
    // Where the note keeps only a few harmonics past the compared, or its
    // band is not known, they are not read together.
    VeskEngineParams triangle;
    triangle.shape = shapeTriangle;
    const auto whole = rendered (triangle);
    const auto topCut = [&whole] (double db) {
        std::map<int, double> change;
        for (int h = 15; h <= 256; ++h)
            change[h] = db;
        return resynthtest::withHarmonicsChanged (whole, change);
    };
    struct Case { const char* name; double topDb; int kept, room; bool poor; };
    for (const auto& c : { Case { "no top", -120.0, 48, 48, true },
                           Case { "the top 12 dB under", -12.0, 48, 48, true },
                           Case { "the top 12 dB under, a stack's band", -12.0, 48, 0, true },
                           Case { "the top 3 dB under", -3.0, 48, 48, false },
                           Case { "the whole triangle", 0.0, 48, 48, false },
                           Case { "the band ends three past the compared", -120.0, 16, 16, false },
                           Case { "band not known", -120.0, 0, 0, false } })
    {
        SCOPED_TRACE (c.name);
        const auto target = topCut (c.topDb);
        const auto fit = measureDrawFit (target.data(), triangle, 48, c.kept, c.room);
        EXPECT_LT (fit.rmsDb, 0.5f);
        EXPECT_EQ (fit.poor, c.poor);
    }
}
