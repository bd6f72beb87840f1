// The pitch glide divided out of the brightness tracks, and the frame,
// window and centre where the note's spectrum is measured.
#include "analysis/sample/AnalysisFrame.h"

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/GlideRemoval.h"
#include "analysis/sample/GlideTone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 44100.0;

/** A pitched note's record with a falling glide of `amount` cents. */
Info glideInfo (float amount, float decay, int shape, float bend)
{
    Info info;
    info.pitched = true;
    info.fundamentalHz = 220.0f;
    info.pitchEnvValid = true;
    info.pitchEnvAmount = amount;
    info.pitchEnvDecay = decay;
    info.pitchEnvDecayShape = shape;
    info.pitchEnvDecayBend = bend;
    return info;
}

float frameTime (int k) { return (float) ((k * 512.0 + 1024.0) / rate); }
} // namespace

TEST (GlideRemoval, UnpitchedOrWithoutGlideTheTracksAreCopies)
{
    const std::vector<float> bright { 900, 950, 5000, 950, 900, 910 }, centroid { 1000, 1100, 1200, 1100, 1000, 990 };
    const Info unpitched;
    auto tracks = removeGlide (bright, centroid, unpitched, 512, 2048, rate, 0.0);
    EXPECT_FALSE (tracks.hasBrightTrack);
    EXPECT_EQ (tracks.bright, centroid);
    EXPECT_EQ (tracks.centroid, centroid);

    Info steady;
    steady.pitched = true;
    tracks = removeGlide (bright, centroid, steady, 512, 2048, rate, 0.0);
    EXPECT_TRUE (tracks.hasBrightTrack);
    EXPECT_EQ (tracks.bright, bright); // no glide: no median either
    EXPECT_EQ (tracks.centroid, centroid);

    tracks = removeGlide ({ 1, 2, 3 }, centroid, steady, 512, 2048, rate, 0.0);
    EXPECT_FALSE (tracks.hasBrightTrack);
    EXPECT_EQ (tracks.bright, centroid);
}

TEST (GlideRemoval, GlideIsDividedOutAndTheBrightnessMedianSmoothed)
{
    // Onset at 0.1 s, 100 cents falling linearly over 0.2 s.
    const std::vector<float> track (60, 1000.0f);
    auto withSpike = track;
    withSpike[30] = 9000.0f;
    const auto info = glideInfo (100.0f, 0.2f, stageLinear, 0.0f);
    const auto tracks = removeGlide (withSpike, track, info, 512, 2048, rate, 0.1);
    ASSERT_TRUE (tracks.hasBrightTrack);
    for (int k = 0; k < 60; ++k)
    {
        const float t = frameTime (k) - 0.1f;
        const float expected = 1000.0f * std::pow (2.0f, -100.0f * std::clamp (1.0f - t / 0.2f, 0.0f, 1.0f) / 1200.0f);
        EXPECT_NEAR (tracks.centroid[(size_t) k], expected, 0.01f) << k;
        EXPECT_NEAR (tracks.bright[(size_t) k], expected, 0.01f) << k; // the spike is gone
    }
}

TEST (GlideRemoval, FramesBeforeTheOnsetStayFiniteForEveryShape)
{
    // A pluck after 0.2 s of silence: its first frames lie before the onset.
    auto pluck = std::vector<float> ((size_t) (0.2 * rate), 0.0f);
    const auto tone = vesktest::glideTone (220.0, 1.0, rate, [] (double t) { return 150.0 * std::exp (-t / 0.05); }, 0.3);
    pluck.insert (pluck.end(), tone.begin(), tone.end());
    const auto env = analyzeEnvelopes (pluck, rate);
    const double onset = findOnset (pluck, rate) / rate;
    ASSERT_GT (onset, 0.15);

    for (const auto& shape : { Cand { stagePower, 0.3f }, Cand { stagePower, -0.6f }, Cand { stageSCurve, 0.0f },
                               Cand { stageHold, 0.0f } })
    {
        auto info = glideInfo (150.0f, 0.1f, shape.type, shape.bend);
        info.pitchEnvHasAttack = true;
        info.pitchEnvAttack = 0.01f;
        info.pitchEnvAttackShape = stagePower;
        info.pitchEnvAttackBend = 0.5f;
        const auto tracks = removeGlide (env.brightHz, env.centroidHz, info, env.hop, env.fftSize, rate, onset);
        ASSERT_EQ (tracks.centroid.size(), env.centroidHz.size());
        for (size_t k = 0; k < tracks.centroid.size(); ++k)
        {
            ASSERT_TRUE (std::isfinite (tracks.centroid[k])) << k;
            ASSERT_TRUE (std::isfinite (tracks.bright[k])) << k;
        }
        // Before the onset the rise has not begun.
        EXPECT_EQ (glideOffsetCents (info, -0.05f), 0.0f);
        EXPECT_FLOAT_EQ (glideOffsetCents (info, 0.01f), 150.0f);
    }
}

namespace
{
/** 200 active frames of a flat-centroid note without release. */
AnalysisContext noteContext (int frames = 200)
{
    AnalysisContext c;
    c.sampleRate = rate;
    c.hop = 512;
    c.frameSize = 2048;
    c.activeStart = 0;
    c.activeEnd = frames - 1;
    c.mono.assign ((size_t) (frames * 512 + 2048), 0.0f);
    c.envelopes.sampleRate = rate;
    return c;
}
} // namespace

TEST (AnalysisFrame, RoomiestOfTheBrightestFramesTheEarliestOnTies)
{
    auto c = noteContext();
    Info info;
    std::vector<float> centroid (200, 1000.0f);
    // Room grows by 2.2 x 512 per frame from 600 samples after the start
    // and is capped at 16384: frame 16 is the first to reach the cap.
    auto choice = chooseAnalysisFrame (c, info, centroid);
    EXPECT_EQ (choice.frame, 16);
    EXPECT_EQ (choice.window, 16384);
    EXPECT_EQ (choice.centre, 16 * 512 + 1024);

    for (int i = 100; i <= 120; ++i)
        centroid[(size_t) i] = 2000.0f;
    centroid[60] = 1950.0f; // within 3 % of the brightest
    EXPECT_EQ (chooseAnalysisFrame (c, info, centroid).frame, 60);

    // The release bounds the room from the other side: frame 13 has the
    // most, 2.2 x (13 x 512 - 600) samples. Its spectrum is read where the
    // whole of it lies in the file, at sample 8193, and the frame named is
    // the one centred there (14), so that what is taken out of the cycle is
    // that moment's.
    c.structure.hasRelease = true;
    c.structure.releaseStart = 25;
    choice = chooseAnalysisFrame (c, info, centroid);
    EXPECT_EQ (choice.frame, 14);
    EXPECT_EQ (choice.centre, 8193);
    EXPECT_EQ (choice.window, 13323);
}

TEST (AnalysisFrame, GlideKeepsTheFrameAwayFromTheOnset)
{
    auto c = noteContext();
    // 1.5 x 0.2 s = 13230 samples of guard after the onset margin.
    const auto info = glideInfo (100.0f, 0.2f, stageLinear, 0.0f);
    const auto choice = chooseAnalysisFrame (c, info, std::vector<float> (200, 1000.0f));
    EXPECT_EQ (choice.frame, 42);
    EXPECT_EQ (choice.window, 16384);
}

TEST (AnalysisFrame, WithoutRoomTheBrightestFrameGetsAnEightThousandSampleWindow)
{
    auto c = noteContext (6);
    c.mono.resize (6000);
    Info info;
    const std::vector<float> centroid { 500, 800, 700, 900, 900, 100 };
    const auto choice = chooseAnalysisFrame (c, info, centroid);
    EXPECT_EQ (choice.frame, 3);
    EXPECT_EQ (choice.window, 8192);
    // A file too short for a whole spectrum is read where its note sounds,
    // not past its end: the windows pad with silence instead.
    EXPECT_EQ (choice.centre, 3 * c.hop + c.frameSize / 2);
    EXPECT_LT (choice.centre, (int) c.mono.size());
}

TEST (AnalysisFrame, MovingFilterPrefersFramesItColoursLeast)
{
    auto c = noteContext();
    for (float f = 90.0f; f < 0.4f * (float) rate; f *= std::pow (2.0f, 1.0f / 3.0f))
        c.envelopes.bandCenterHz.push_back (f);
    c.filterModel.moving = true;
    c.filterModel.kind = 0;
    c.filterModel.resonance = 0.3f;
    c.filterModel.cutoffCurve.assign (200, 300.0f);
    for (int i = 120; i < 200; ++i)
        c.filterModel.cutoffCurve[(size_t) i] = 15000.0f;

    const auto& bands = c.envelopes.bandCenterHz;
    EXPECT_GT (filterResponseSpread (c.filterModel, bands, 10, rate),
               filterResponseSpread (c.filterModel, bands, 150, rate) + 5.0);
    c.filterModel.fourPole = 1;
    const double fourPole = filterResponseSpread (c.filterModel, bands, 10, rate);
    c.filterModel.fourPole = 0;
    EXPECT_GT (fourPole, filterResponseSpread (c.filterModel, bands, 10, rate));
    EXPECT_EQ (filterResponseSpread (c.filterModel, {}, 10, rate), 0.0);

    Info info;
    // The centroid would pull the choice early; the filter wins, at the first
    // frame whose whole window lies where the filter is open.
    std::vector<float> centroid (200, 1000.0f);
    centroid[20] = 5000.0f;
    const auto choice = chooseAnalysisFrame (c, info, centroid);
    EXPECT_EQ (choice.frame, 120 + choice.window / 2 / 512);
}
