#include "analysis/cycle/PeriodDetect.h"
#include "analysis/cycle/CycleTestSignals.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using VeskSampleImport::detectPeriod;

TEST (PeriodDetect, A440SineAt48kHasItsPeriodWithFullConfidence)
{
    const auto x = vesktest::partialSum (8192, 48000.0, 1, [] (int) { return 440.0; }, [] (int) { return 0.7; });
    float confidence = 0.0f;
    const double period = detectPeriod (x.data(), 8192, 48000.0, confidence);
    EXPECT_NEAR (period, 48000.0 / 440.0, 0.05);
    EXPECT_GT (confidence, 0.99f);
}

TEST (PeriodDetect, WhiteNoiseHasNoPeriodAndLowConfidence)
{
    juce::Random random (38);
    std::vector<float> x (8192);
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;
    float confidence = 1.0f;
    EXPECT_EQ (detectPeriod (x.data(), 8192, 48000.0, confidence), 0.0);
    EXPECT_LT (confidence, 0.6f);
}

TEST (PeriodDetect, TheFirstLagNearTheBestWinsOverABetterMultiple)
{
    // Period 200 with a small component that makes lag 100 correlate slightly
    // worse (about 0.92) than lag 200 (1.0).
    const auto x = vesktest::partialSum (8192, 48000.0, 2, [] (int k) { return k == 1 ? 480.0 : 240.0; },
                                         [] (int k) { return k == 1 ? 1.0 : 0.2; });
    float confidence = 0.0f;
    const double period = detectPeriod (x.data(), 8192, 48000.0, confidence);
    EXPECT_NEAR (period, 100.0, 0.5);
    EXPECT_GT (confidence, 0.99f);
}

TEST (PeriodDetect, AnEmptyLagRangeFindsNothing)
{
    std::vector<float> x (64, 0.5f);
    float confidence = 1.0f;
    EXPECT_EQ (detectPeriod (x.data(), 64, 48000.0, confidence, 40, 200), 0.0); // maxLag limited to n/2 = 32
    EXPECT_EQ (confidence, 0.0f);
}
