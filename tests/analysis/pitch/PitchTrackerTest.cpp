/*
 * Feeds the pitch tracker generated tones in small blocks and checks the estimate it publishes:
 * pitch, confidence, level, onsets and separate voices. The signals are functions of a sample
 * clock that the caller owns, so consecutive calls to feed() form one continuous stream. The
 * hysteresis test skips the audio and calls publish() directly, one call standing for one hop.
 */
#include "analysis/pitch/PitchTracker.h"
#include "processor/block/SideChainFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

/** Feeds `seconds` of the signal through the block driver's hop-wise feeding, in 256-sample blocks. */
template <typename Signal>
void feed (veskpitch::Tracker& t, double seconds, Signal signal, long long& clock)
{
    std::vector<float> block (256);
    // Only whole blocks are fed, so the length is rounded up: 0.3 s is 14400 samples, which takes
    // 57 blocks or 14592 samples.
    for (int done = 0; done < (int) (seconds * rate); done += 256)
    {
        for (int i = 0; i < 256; ++i)
            block[(size_t) i] = signal (clock++);
        veskblock::pushByHops (t, block.data(), 256);
    }
}

auto tone (double hz, float amplitude = 0.3f)
{
    return [hz, amplitude] (long long n) {
        return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate);
    };
}

// Distance between two frequencies in cents, 1200 to the octave; positive when a is the higher
// one. Both must be above zero.
float cents (float a, float b) { return 1200.0f * std::log2 (a / b); }
} // namespace

TEST (PitchTracker, SteadyTonesAreTrackedWithinAFewCents)
{
    for (double hz : { 55.0, 110.0, 220.0, 440.0, 1200.0 })
    {
        veskpitch::Tracker t;
        t.prepare (rate);
        EXPECT_EQ (t.estimate.levelDb, -120.0f);
        EXPECT_EQ (t.estimate.hz, 0.0f);
        long long clock = 0;
        feed (t, 0.3, tone (hz), clock);
        ASSERT_GT (t.estimate.hz, 0.0f) << hz;
        EXPECT_NEAR (cents (t.estimate.hz, (float) hz), 0.0f, 3.0f) << hz;
        EXPECT_TRUE (t.estimate.hasRaw);
        EXPECT_GE (t.estimate.rawConfidence, 0.9f) << hz;
        // The level is an RMS value: a sine of amplitude 0.3 has an RMS of 0.212, or about -13.5
        // dB.
        EXPECT_NEAR (t.estimate.levelDb, 20.0f * std::log10 (0.3f / std::sqrt (2.0f)), 1.0f);

        // Silence: the raw detection is gone and the last pitch is held (the
        // hops that see the tone stop may still nudge it within the 50-cent window).
        feed (t, 0.1, [] (long long) { return 0.0f; }, clock);
        EXPECT_FALSE (t.estimate.hasRaw);
        EXPECT_EQ (t.estimate.rawConfidence, 0.0f);
        EXPECT_NEAR (cents (t.estimate.hz, (float) hz), 0.0f, 50.0f);
    }
}

TEST (PitchTracker, AChangeOfNoteIsFollowedThroughItsOnset)
{
    veskpitch::Tracker t;
    t.prepare (rate);
    long long clock = 0;
    feed (t, 0.3, tone (220.0, 0.2f), clock);
    // Counted after the first tone, so an onset found at its start cannot satisfy the check below.
    const int onsets = t.onsetCount();
    feed (t, 0.3, tone (330.0, 0.6f), clock);
    EXPECT_GT (t.onsetCount(), onsets);
    EXPECT_NEAR (cents (t.estimate.hz, 330.0f), 0.0f, 3.0f);
}

TEST (PitchTracker, HysteresisNeedsAgreeingHopsToMoveTheHeldPitch)
{
    struct Case { float to, confidence; int hopsNeeded; };
    // From 220 Hz, the octave jump to 440 needs six agreeing hops and the move to 330 only four.
    // At confidence 0.65 the pitch must not move at all: 1000 lies beyond the ten hops tried, so
    // moved stays 0.
    for (const auto& c : { Case { 440.0f, 0.8f, 6 }, Case { 330.0f, 0.8f, 4 }, Case { 330.0f, 0.65f, 1000 } })
    {
        veskpitch::Tracker t;
        t.prepare (rate);
        t.publish (true, 220.0f, 1.0f, -10.0f);
        int moved = 0;
        for (int hop = 1; hop <= 10 && moved == 0; ++hop)
        {
            t.publish (false, c.to, c.confidence, -10.0f);
            if (t.estimate.hz == c.to)
                moved = hop;
        }
        EXPECT_EQ (moved, c.hopsNeeded > 10 ? 0 : c.hopsNeeded) << c.to << " " << c.confidence;
    }
}

TEST (PitchTracker, TheHighRangeIgnoresLowPitches)
{
    veskpitch::Tracker t;
    t.prepare (rate);
    t.setRange (3);
    // A lag of 300 samples at 48 kHz is a period of 160 Hz. The 100 Hz tone below has a period of
    // 480 samples and so lies outside the range.
    EXPECT_EQ (t.rangeLag, 300);
    long long clock = 0;
    feed (t, 0.3, tone (100.0), clock);
    // Having no pitch passes, and so does one 50 cents or more away, such as an octave error; only
    // reporting the tone itself fails.
    EXPECT_FALSE (t.estimate.hz > 0.0f && std::abs (cents (t.estimate.hz, 100.0f)) < 50.0f);

    veskpitch::Tracker unprepared;
    unprepared.prepare (0.0);
    // A rate of zero is replaced by 44100.
    EXPECT_EQ (unprepared.sampleRate, 44100.0);
}

TEST (PitchTracker, TwoVoicesFindBothPitches)
{
    veskpitch::Tracker t;
    t.prepare (rate);
    t.setVoices (2);
    long long clock = 0;
    const auto a = tone (220.0, 0.25f), b = tone (349.2, 0.25f);
    feed (t, 0.5, [&] (long long n) { return a (n) + b (n); }, clock);

    std::vector<float> found;
    for (const auto& v : t.estimate.voices)
        if (v.active)
            found.push_back (v.hz);
    // Stops the test unless there are exactly two, since both entries are indexed below. They are
    // sorted first because the order of the voices is not part of the check.
    ASSERT_EQ (found.size(), 2u);
    std::sort (found.begin(), found.end());
    EXPECT_NEAR (cents (found[0], 220.0f), 0.0f, 10.0f);
    EXPECT_NEAR (cents (found[1], 349.2f), 0.0f, 10.0f);
}
