/*
 * Drives the follower with synthetic signals whose readings can be worked out beforehand. Level
 * detectors go sample by sample through followerLevelSample; analysis detectors have each sample
 * recorded into the state and read a block at a time by finalize. Everything remembered about a
 * signal is in the FollowerState, so each measurement starts with a new one, while one
 * FollowerAnalysis can serve several.
 */
#include "engine/modulation/Follower.h"

#include <gtest/gtest.h>

#include <cmath>

using tarvol::FollowerAnalysis;
using tarvol::FollowerDetector;
using tarvol::FollowerState;

namespace
{
constexpr double pi = 3.14159265358979323846;

/** Feeds `seconds` of a sine through the per-sample path of an analysis
    detector in blocks of 512 and returns the last block reading. */
float analyse (FollowerAnalysis& analysis, FollowerDetector detector, double hz, double rate, double seconds,
               float amplitude = 0.8f)
{
    FollowerState s;
    // Only whole blocks are fed: half a second at 48 kHz is 46 blocks, and the remainder is
    // dropped.
    const int block = 512;
    float reading = 0.0f;
    long long t = 0;
    for (int b = 0; b < (int) (seconds * rate / block); ++b)
    {
        // t counts on across blocks; restarting it would put a phase jump into the sine at each
        // block edge and disturb the crossings and the pitch.
        for (int i = 0; i < block; ++i, ++t)
        {
            const float x = amplitude * (float) std::sin (2.0 * pi * hz * (double) t / rate);
            tarvol::followerRecordSample (tarvol::followerBandFilterSample (x, s, 0, 1000.0f, rate), s, rate);
        }
        reading = analysis.finalize (s, (int) detector, block, 0.01f, 0.01f, 1.0f, rate);
    }
    return reading;
}

// The signal is a plain function of time in seconds, so only lambdas without captures can be
// passed. The release stays at 0.15 s.
float level (FollowerDetector detector, float attack, double seconds, double rate, float (*signal) (double))
{
    FollowerState s;
    float out = 0.0f;
    for (int i = 0; i < (int) (seconds * rate); ++i)
        out = tarvol::followerLevelSample (signal (i / rate), s, (int) detector, attack, 0.15f, rate);
    return out;
}
} // namespace

TEST (Follower, PeakAndRmsLevels)
{
    // A constant 0.5 with a 10 ms attack: after 10 ms about 0.5 (1 - 1/e).
    EXPECT_NEAR (level (FollowerDetector::peak, 0.01f, 0.01, 48000.0, [] (double) { return 0.5f; }),
                 0.5f * (1.0f - std::exp (-1.0f)), 0.002f);
    // RMS of a full-scale sine settles at 0.7071.
    EXPECT_NEAR (level (FollowerDetector::rms, 0.15f, 2.0, 48000.0,
                        [] (double t) { return (float) std::sin (2.0 * pi * 440.0 * t); }),
                 0.7071f, 0.02f);
    // A step up makes a transient that falls back.
    FollowerState s;
    float peak = 0.0f, last = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        // A tenth of a second of silence comes first, so the step starts from a settled state. The
        // reading passes 1 although the input stays at 0.9: a transient is not limited to 0..1.
        last = tarvol::followerLevelSample (i < 4800 ? 0.0f : 0.9f, s, (int) FollowerDetector::transient, 0.001f,
                                            0.05f, 48000.0);
        peak = std::max (peak, last);
    }
    EXPECT_GT (peak, 1.0f);
    EXPECT_LT (last, 0.05f);
}

TEST (Follower, BandFilterSplitsLowAndHigh)
{
    // Gives the largest output for a sine of amplitude 1, which is the gain of the band at that
    // frequency. The first half second is left out so that the filter's settling does not count.
    const auto gainOf = [] (int band, double hz)
    {
        FollowerState s;
        double peak = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            const float y = tarvol::followerBandFilterSample ((float) std::sin (2.0 * pi * hz * i / 48000.0), s, band,
                                                              1000.0f, 48000.0);
            if (i > 24000)
                peak = std::max (peak, (double) std::abs (y));
        }
        return peak;
    };
    EXPECT_GT (gainOf (1, 50.0), 0.9);   // LOW passes 50 Hz
    EXPECT_LT (gainOf (1, 8000.0), 0.05);
    EXPECT_LT (gainOf (3, 50.0), 0.1);   // HIGH blocks it
    EXPECT_NEAR (gainOf (4, 1000.0), 1.0, 0.05); // TUNED peaks at its frequency
    EXPECT_LT (gainOf (4, 100.0), 0.2);
}

TEST (Follower, ZeroCrossingRateOfOneKilohertz)
{
    FollowerAnalysis analysis;
    // The rate reads on a logarithmic frequency scale; 1000 Hz gives the same 0.5643 that the
    // centroid formula further down yields.
    EXPECT_NEAR (analyse (analysis, FollowerDetector::zcr, 1000.0, 48000.0, 0.5), 0.5643f, 0.01f);
}

TEST (Follower, PitchReadsTheSameNotesAtEveryRate)
{
    FollowerAnalysis analysis;
    struct Case { double hz, rate; float expected; };
    // The reading is half the distance from 440 Hz in octaves: 220 Hz gives -0.5, 880 Hz gives 0.5
    // and 330 Hz about -0.21.
    const Case cases[] = {
        { 220.0, 44100.0, -0.5f }, { 880.0, 44100.0, 0.5f }, { 440.0, 48000.0, 0.0f },
        { 220.0, 96000.0, -0.5f }, { 880.0, 96000.0, 0.5f }, { 220.0, 192000.0, -0.5f },
        { 330.0, 192000.0, 0.5f * std::log2 (330.0f / 440.0f) }, { 220.0, 176400.0, -0.5f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (analyse (analysis, FollowerDetector::pitch, c.hz, c.rate, 0.5), c.expected, 0.02f)
            << c.hz << " Hz at " << c.rate;

    // The history keeps the same span of time at every rate.
    EXPECT_EQ (tarvol::followerAnalysisStride (48000.0), 1);
    // Keeping one sample in 2 at 96 kHz and one in 4 at 192 kHz brings both to 48000 a second.
    EXPECT_EQ (tarvol::followerAnalysisStride (96000.0), 2);
    EXPECT_EQ (tarvol::followerAnalysisStride (192000.0), 4);
}

TEST (Follower, CentroidAndTonalitySeparateToneFromNoise)
{
    FollowerAnalysis analysis;
    EXPECT_NEAR (analyse (analysis, FollowerDetector::centroid, 1000.0, 48000.0, 0.3),
                 (std::log (1000.0f) - 3.6888795f) / 5.7037826f, 0.03f);
    // The detector reads low for a pure tone and high for noise, against what its name suggests.
    EXPECT_LT (analyse (analysis, FollowerDetector::tonality, 1000.0, 48000.0, 0.3), 0.1f);

    FollowerState s;
    // A fixed seed gives the same noise on each run, so the threshold below cannot fail by chance.
    juce::Random noise (7);
    float flat = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        for (int i = 0; i < 512; ++i)
            tarvol::followerRecordSample (noise.nextFloat() * 2.0f - 1.0f, s, 48000.0);
        flat = analysis.finalize (s, (int) FollowerDetector::tonality, 512, 0.001f, 0.001f, 1.0f, 48000.0);
    }
    EXPECT_GT (flat, 0.4f);
}

TEST (Follower, SilenceKeepsTheLastPitch)
{
    FollowerAnalysis analysis;
    FollowerState s;
    for (int b = 0; b < 60; ++b)
    {
        for (int i = 0; i < 512; ++i)
        {
            // 30 blocks of tone, about a third of a second, then as many of silence. The sine uses
            // the overall sample number to stay continuous.
            const float x = b < 30 ? (float) std::sin (2.0 * pi * 880.0 * (b * 512 + i) / 48000.0) : 0.0f;
            tarvol::followerRecordSample (x, s, 48000.0);
        }
        analysis.finalize (s, (int) FollowerDetector::pitch, 512, 0.01f, 0.01f, 1.0f, 48000.0);
    }
    EXPECT_NEAR (s.lastPitch, 0.5f, 0.02f);
    // The smoothed value has to hold as well. Were silence read as pitch 0, 30 blocks would be
    // ample for it to fall from 0.5 with these 10 ms times.
    EXPECT_NEAR (s.analysisValue, 0.5f, 0.02f);
}
