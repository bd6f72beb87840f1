// Frame envelopes, the onset and the hold time, measured on synthetic signals
// and on files read back through the whole analysis.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/Envelopes.h"
#include "analysis/sample/LoadSample.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;
using namespace vesktest::samples;

// Runs analyzeEnvelopes and findOnset on synthetic signals with known timing, and checks the hold
// time through loadSample on files written to a temporary folder. Window and hop grow with the
// sample rate class, and the frame count follows from them: only whole windows count, so a signal
// shorter than one window has no frames. Silence reads as zero in the per-frame measures and as
// onset 0, while a missing release is reported as -1.
TEST (SampleEnvelopes, FrameLayoutFollowsTheSampleRateClass)
{
    // A band count of 0 marks a row where the number of bands is not checked.
    struct Case { double rate; int fftSize, hop, bands; };
    for (const auto& c : { Case { 44100, 2048, 512, 22 }, Case { 48000, 2048, 512, 23 }, Case { 56000, 2048, 512, 0 },
                           Case { 96000, 4096, 1024, 26 }, Case { 192000, 8192, 2048, 0 } })
    {
        SCOPED_TRACE (c.rate);
        const auto env = analyzeEnvelopes (saw (220, 1.0, c.rate), c.rate);
        EXPECT_EQ (env.fftSize, c.fftSize);
        EXPECT_EQ (env.hop, c.hop);
        // The signal is one second long, so its length equals the rate. At 44100 Hz, (44100 -
        // 2048) / 512 gives 82 whole hops, and the first window makes it 83.
        const int frames = ((int) c.rate - c.fftSize) / c.hop + 1;
        EXPECT_EQ (env.frameCount(), frames);
        if (c.bands > 0)
            EXPECT_EQ (env.bandCount, c.bands);
        // Bands are stored flat, bandCount values for each frame, unlike the tracks with one value
        // a frame.
        EXPECT_EQ (env.bandDb.size(), (size_t) (frames * env.bandCount));
        EXPECT_EQ (env.centroidHz.size(), (size_t) frames);
        EXPECT_EQ (env.brightHz.size(), (size_t) frames);
    }
    EXPECT_EQ (analyzeEnvelopes (saw (220, 1.0, 44100), 44100).frameCount(), 83);
    EXPECT_EQ (analyzeEnvelopes (std::vector<float> (2047, 0.1f), 44100).frameCount(), 0);
}

TEST (SampleEnvelopes, ASawHasItsCentroidAndBrightnessAndSilenceHasNone)
{
    auto x = saw (220, 1.0, 44100);
    x.insert (x.begin(), 44100, 0.0f); // one second of silence first
    const auto env = analyzeEnvelopes (x, 44100);
    EXPECT_EQ (env.centroidHz[0], 0.0f);
    EXPECT_EQ (env.brightHz[0], 0.0f);
    EXPECT_NEAR (env.rms[0], 0.0f, 1.0e-12f);
    const int loud = env.frameCount() - 5;
    EXPECT_GT (env.centroidHz[(size_t) loud], 500.0f);
    EXPECT_GT (env.brightHz[(size_t) loud], 300.0f);
    EXPECT_LT (env.brightHz[(size_t) loud], 17640.0f);
    // The active range starts where the saw does.
    EXPECT_NEAR (env.frameSeconds (env.activeStart), 1.0, 0.03);
    // activeEnd is the index of the last active frame, not one past it.
    EXPECT_EQ (env.activeEnd, env.frameCount() - 1);
}

TEST (SampleEnvelopes, OnsetIsTheFirstShortWindowReachingFivePercentOfTheLoudest)
{
    const double rate = 44100;
    auto x = saw (220, 1.0, rate, 0.5f);
    const size_t silence = 2 * 44100;
    x.insert (x.begin(), silence, 0.0f);
    const int onset = findOnset (x, rate);
    const int shortWindow = (int) (rate * 0.005);
    // Windows of 220 samples step by half their length, so an onset falls on a multiple of 110.
    EXPECT_EQ (onset % (shortWindow / 2), 0);
    // A window starting 220 samples or more before the saw holds silence alone, hence the strict
    // lower bound. One that overlaps the saw's start may already reach the threshold, so a
    // slightly early onset is accepted.
    EXPECT_GT (onset, (int) silence - shortWindow);
    EXPECT_LE (onset, (int) silence);
    // A quiet lead-in below 5 % of the loudest power does not count.
    for (size_t i = 0; i < silence; ++i)
        x[i] = 0.03f * (float) std::sin (0.1 * (double) i);
    EXPECT_GT (findOnset (x, rate), (int) silence - shortWindow);
    // A noise burst after half a second of silence starts where the burst does.
    auto burst = noise (0.1, rate, 0.5f);
    burst.insert (burst.begin(), 22050, 0.0f);
    burst.insert (burst.end(), 22050, 0.0f);
    // The tolerance is one short window, 220 samples or about 5 ms, either way.
    EXPECT_NEAR (findOnset (burst, rate), 22050, shortWindow);
    EXPECT_EQ (findOnset (std::vector<float> (44100, 0.0f), rate), 0);
}

TEST (SampleEnvelopes, HoldTimeMarksTheReleaseAndIsMinusOneWithoutOne)
{
    vesktest::TempFolder folder;
    const double rate = 44100;
    {
        const auto file = folder.file ("steady.wav");
        ASSERT_TRUE (writeAudio (file, { saw (220, 2.0, rate) }, rate));
        const auto info = loadSample (file, nullptr, nullptr);
        ASSERT_TRUE (info.ok);
        // The value is a marker rather than a measured time, so it is compared exactly.
        EXPECT_EQ (info.holdTime, -1.0f);
    }
    {   // attack 0.05, decay 0.2 to 0.6, held to 1.5 s, released over 0.3 s, then silence
        const auto file = folder.file ("note.wav");
        ASSERT_TRUE (writeAudio (file, { adsrNote (220, 2.5, rate, 0.05, 0.2, 0.6f, 1.5, 0.3) }, rate));
        const auto info = loadSample (file, nullptr, nullptr);
        ASSERT_TRUE (info.ok);
        // The tolerance of 0.08 s is about seven hops of 512 samples.
        EXPECT_NEAR (info.holdTime, 1.5f, 0.08f);
    }
}
