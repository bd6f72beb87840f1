/*
 * Drives the limiter with loud and simple signals and checks its ceiling, delay, switching,
 * channel linking and true-peak filter. runLimiter feeds a signal through in blocks and returns
 * the processed copy, while the LimitModule passed in keeps its delay, gain and fade state between
 * calls. Tests therefore make a new limiter where they need a clean start and reuse one where the
 * change from one setting to the next is the point. truePeak is a separate, slower measurement, so
 * the limiter's own detector is not its only judge.
 */
#include "engine/post/LimitModule.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

using veskpost::LimitModule;
using veskpost::PostRackParams;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 200;

struct Stereo
{
    std::vector<float> left, right;
};

/** Loud material with fast transients: noise bursts, a near-Nyquist tone
    and a full-scale square wave. */
Stereo loudSignal (int length)
{
    Stereo s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / kRate;
        // Sections last 4800 samples, or 0.1 s, and come round in turn: square wave, tones, noise.
        // Three rounds take 43200 samples, the length the ceiling test uses.
        const int section = (i / 4800) % 3;
        float l, r;
        // 60 samples up and 60 down make a 400 Hz square at full scale.
        if (section == 0)
            l = r = (i / 60) % 2 == 0 ? 1.0f : -1.0f;
        else if (section == 1)
        {
            // At these frequencies few samples fall on a crest, so the peaks between samples stand
            // above the sampled ones.
            l = 0.9f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 11025.0 * t + 0.3);
            r = 0.9f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 17000.0 * t);
        }
        else
        {
            l = noise (rng);
            // The right channel is loud for 200 samples in each 2400 and quiet in between, which
            // gives it bursts the left does not have.
            r = (i % 2400) < 200 ? noise (rng) : 0.05f * noise (rng);
        }
        s.left[(size_t) i] = l;
        s.right[(size_t) i] = r;
    }
    return s;
}

// Takes the signal by value, so the caller's copy stays as it was. In mono a null right channel
// goes to the limiter and the returned right is the untouched input.
Stereo runLimiter (LimitModule& lim, Stereo s, const PostRackParams& params, bool on, bool delta = false, bool mono = false)
{
    for (size_t from = 0; from < s.left.size(); from += kBlock)
    {
        const int n = (int) std::min<size_t> (kBlock, s.left.size() - from);
        lim.process (s.left.data() + from, mono ? nullptr : s.right.data() + from, n, params, on, delta);
    }
    return s;
}

/** The peak of the signal between samples: 16x band-limited interpolation. */
float truePeak (const std::vector<float>& x)
{
    constexpr int phases = 16, half = 48, taps = 2 * half;
    // The windowed-sinc weights depend only on the phase and the tap, so they
    // are worked out once rather than at every sample.
    std::vector<double> weights ((size_t) (phases * taps));
    // Row p holds the weights for the point p / 16 of a sample after the current one. k runs from
    // -47 to 48, so k + half - 1 runs from 0 to 95 and fills a row of 96.
    for (int p = 0; p < phases; ++p)
        for (int k = -half + 1; k <= half; ++k)
        {
            const double a = k - (double) p / phases;
            // At a = 0 the quotient would be 0 / 0; the limit there is 1. The Hann window falls to
            // 0 where a reaches 48.
            const double sinc = a == 0.0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * a) / (juce::MathConstants<double>::pi * a);
            const double w = 0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * a / half);
            weights[(size_t) (p * taps + k + half - 1)] = sinc * w;
        }
    float peak = 0.0f;
    // The filter reaches 47 samples back and 48 ahead, so the outermost samples at both ends are
    // not measured and indexes stay inside the signal.
    for (size_t i = (size_t) half; i + half < x.size(); ++i)
        for (int p = 0; p < phases; ++p)
        {
            double v = 0.0;
            for (int k = -half + 1; k <= half; ++k)
                v += x[(size_t) ((int) i + k)] * weights[(size_t) (p * taps + k + half - 1)];
            peak = std::max (peak, (float) std::abs (v));
        }
    return peak;
}

float peakOf (const std::vector<float>& v)
{
    float m = 0.0f;
    for (float x : v)
        m = std::max (m, std::abs (x));
    return m;
}
} // namespace

TEST (LimitModule, CeilingHoldsInEveryStyle)
{
    const auto input = loudSignal (3 * 14400);
    for (int style = 0; style < 3; ++style)
        for (bool tp : { false, true })
        {
            // A new limiter for each combination, so no gain or delayed audio carries over from
            // the one before.
            LimitModule lim;
            lim.prepare (kRate);
            PostRackParams params;
            params.style = style;
            params.truePeak = tp;
            params.drive = 12.0f;
            params.ceiling = -6.0f;
            params.release = 50.0f;
            const auto out = runLimiter (lim, input, params, true);
            // -6 dB is 0.501. Full-scale input driven by 12 dB reaches 3.98, so about 18 dB must
            // come off.
            const float ceiling = std::pow (10.0f, -6.0f / 20.0f);
            for (const auto* ch : { &out.left, &out.right })
            {
                EXPECT_LE (peakOf (*ch), ceiling) << "style " << style << " tp " << tp;
                // The detector's true peak is an estimate of its own; a gain
                // that moves between samples may add a few hundredths of a dB.
                if (tp)
                    EXPECT_LE (truePeak (*ch), ceiling * 1.0174f) << "true peak within 0.15 dB, style " << style;
            }
            // The meter shows reduction as negative decibels. Styles 0 and 1 must read more than 1
            // dB of it, while style 2 must merely not read above 0.
            EXPECT_LT (lim.meterGrDb.load(), style == 2 ? 0.01f : -1.0f) << style;
        }
}

TEST (LimitModule, DelaysByTheLookaheadOnAndOff)
{
    const int length = 4000;
    Stereo ramp { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        ramp.left[(size_t) i] = 0.2f * (float) std::sin (i * 0.01);
        ramp.right[(size_t) i] = i == 100 ? 9.0f : 0.0f; // beyond +12 dB
    }
    PostRackParams params;
    params.ceiling = 0.0f;
    params.drive = 6.0f;

    LimitModule off;
    off.prepare (kRate);
    // 72 samples at 48 kHz are 1.5 ms. Input sample 500 must come out at 572 whether limiting is
    // on or off, so switching does not shift the audio in time.
    const int L = off.lookaheadSamples();
    EXPECT_EQ (L, 72);
    const auto dry = runLimiter (off, ramp, params, false);
    // Compared exactly: with limiting off, the 6 dB of drive must not touch the signal.
    EXPECT_EQ (dry.left[(size_t) (500 + L)], ramp.left[500]);
    EXPECT_NEAR (dry.right[(size_t) (100 + L)], 3.981072f, 1e-6f) << "the dry path is clamped to +12 dB";

    LimitModule on;
    on.prepare (kRate);
    // The spike goes before the limiting run: linked channels share their gain, so it would pull
    // the left channel down as well.
    ramp.right.assign ((size_t) length, 0.0f);
    const auto wet = runLimiter (on, ramp, params, true);
    const float drive = std::pow (10.0f, 6.0f / 20.0f);
    // The tone peaks at 0.2 * 1.995 = 0.4, below the ceiling of 1, so what comes out is the
    // delayed input times the drive.
    for (int i : { 300, 1234, 3000 })
        EXPECT_NEAR (wet.left[(size_t) (i + L)], ramp.left[(size_t) i] * drive, 1e-5f) << i;
    EXPECT_NEAR (on.meterGrDb.load(), 0.0f, 1e-4f);

    LimitModule delta;
    delta.prepare (kRate);
    const auto removed = runLimiter (delta, ramp, params, true, true);
    EXPECT_EQ (peakOf (removed.left), 0.0f) << "DELTA of a signal below the ceiling is silence";
}

TEST (LimitModule, SwitchingCrossfadesAndLinkSharesTheGain)
{
    const int length = 9600;
    Stereo s { std::vector<float> ((size_t) length, 0.8f), std::vector<float> ((size_t) length, 0.1f) };
    PostRackParams params;
    params.ceiling = -12.0f;
    params.truePeak = false;
    params.autoGain = false;
    params.release = 10.0f;

    LimitModule lim;
    lim.prepare (kRate);
    // Running it switched off first fills the delay with the signal and settles the fade on the
    // dry side, so the next call starts from a steady state.
    runLimiter (lim, s, params, false);
    auto second = runLimiter (lim, s, params, true); // switched on: 15 ms from dry to limited
    const float c = std::pow (10.0f, -12.0f / 20.0f);
    EXPECT_NEAR (second.left[0], 0.8f, 1e-3f);
    // 15 ms are 720 samples, so 360 is the middle: 0.5 * (0.8 + 0.251) = 0.526.
    EXPECT_NEAR (second.left[360], 0.5f * (0.8f + c), 0.02f) << "halfway through the fade";
    EXPECT_NEAR (second.left[2000], c, 1e-3f);
    // The left needs a gain of 0.251 / 0.8 = 0.314; the right, at 0.1, is below the ceiling by
    // itself but takes the same gain and comes to 0.031.
    EXPECT_NEAR (second.right[2000], 0.1f * c / 0.8f, 1e-3f) << "linked: the right follows the left's gain";

    params.link = 0.0f;
    auto unlinked = runLimiter (lim, s, params, true);
    // With link at 0 the right needs no reduction. The check waits until sample 4000, since the
    // limiter comes out of the linked run with its gain still lowered.
    EXPECT_NEAR (unlinked.right[4000], 0.1f, 1e-3f);

    const auto mono = runLimiter (lim, s, params, true, false, true);
    EXPECT_NEAR (mono.left[4000], c, 1e-3f);
}

TEST (LimitModule, TruePeakPhasesMatchThePhaseByPhaseSum)
{
    // The seven phases run in lanes; each must equal its own sum tap by tap, oldest first, on rings
    // with silent samples and around the ring's wrap.
    const auto& tables = veskpost::LimitOsTables::get();
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> value (-1.5f, 1.5f);
    // The two channels taken together give each channel's own sums.
    std::vector<float> ring (256), other (256);
    for (int trial = 0; trial < 50; ++trial)
    {
        // About a quarter of the samples are set to exactly 0, the rest lie between -1.5 and 1.5.
        for (auto* r : { &ring, &other })
            for (auto& v : *r)
                v = rng() % 4 == 0 ? 0.0f : value (rng);
        // Positions run to 599, past the 256 samples of the ring, so both the mask and windows
        // that cross its end are tried.
        const juce::int64 p = (juce::int64) (rng() % 600);
        std::array<float, 8> lanes {}, pairA {}, pairB {}, otherAlone {};
        tables.truePeakPhases (ring.data(), p, 255, lanes);
        tables.truePeakPhases (other.data(), p, 255, otherAlone);
        tables.truePeakPhasesOfPair (ring.data(), other.data(), p, 255, pairA, pairB);
        for (size_t j = 1; j <= 7; ++j)
        {
            float plain = 0.0f;
            // The window covers p - 31 to p + 32. For p = 0 the first index is -31, and -31 & 255
            // = 225 wraps it to the ring's end.
            for (int k = 0; k < 64; ++k)
                plain += tables.tpTaps[(size_t) k][j] * ring[(size_t) ((p - 31 + k) & 255)];
            // Equality is exact. Float sums depend on the order of the additions, so the lanes
            // must add their taps in this same order.
            ASSERT_EQ (lanes[j], plain) << trial << " " << j;
            ASSERT_EQ (pairA[j], lanes[j]) << trial << " " << j;
            ASSERT_EQ (pairB[j], otherAlone[j]) << trial << " " << j;
        }
    }
}
