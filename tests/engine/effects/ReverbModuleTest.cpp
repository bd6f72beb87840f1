/*
 * Renders ReverbModule offline at 48 kHz and checks its decay, predelay, stereo width, dry path,
 * handling of a NaN and shimmer type. The decay, predelay and width tests feed an impulse through
 * impulseResponse, and the first two reduce the tail to one number with fortyDbTime or firstAbove.
 * Renders are compared with each other or with their input, not with stored samples. Every render
 * starts from a newly prepared module, so no tail carries over from one to the next.
 */
#include "EffectSignals.h"
#include "engine/effects/ReverbModule.h"

#include <gtest/gtest.h>

using namespace veskfx;
using namespace vesktest::fx;

namespace
{
constexpr double rate = 48000.0;

// Fully wet settings for one size. Type, predelay and shimmer keep the defaults of ReverbParams,
// and the tests change them on the returned copy.
ReverbParams plate (float size)
{
    ReverbParams p;
    p.size = size;
    p.damp = 0.3f;
    p.lowcut = 20.0f;
    p.highcut = 20000.0f;
    p.width = 1.0f;
    p.mix = 1.0f;
    return p;
}

/** Wet impulse response (mono in, left out), `seconds` long. */
std::vector<float> impulseResponse (const ReverbParams& p, double seconds, std::vector<float>* rightOut = nullptr)
{
    ReverbModule m;
    m.prepare (rate);
    auto left = impulse ((int) (seconds * rate), 0, 0.5f);
    // process overwrites its buffers, so the right channel needs its own copy of the impulse
    // before the call.
    auto right = left;
    m.process (left.data(), right.data(), (int) left.size(), p);
    if (rightOut != nullptr)
        *rightOut = right;
    return left;
}

/** Seconds until the energy in 50 ms windows falls 40 dB below its loudest window. */
double fortyDbTime (const std::vector<float>& v)
{
    // 2400 samples per window. A remainder shorter than that is dropped, and v must hold at least
    // one whole window because the maximum below is dereferenced.
    const int w = (int) (0.05 * rate);
    std::vector<double> e;
    for (size_t s = 0; s + (size_t) w <= v.size(); s += (size_t) w)
    {
        double sum = 0.0;
        for (size_t i = s; i < s + (size_t) w; ++i)
            sum += (double) v[i] * v[i];
        e.push_back (sum);
    }
    const double loudest = *std::max_element (e.begin(), e.end());
    size_t last = 0;
    // Energy is a sum of squares, so 40 dB is a factor of 1e-4. The last window above the limit
    // counts, not the first one below it, so a short dip in the tail does not end the measurement
    // early.
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i] > loudest * 1.0e-4)
            last = i;
    // Window 39 as the last gives 40 * 0.05 = 2.0 s. A tail that stays above the limit reads as
    // the length of the render.
    return (double) (last + 1) * 0.05;
}

int firstAbove (const std::vector<float>& v, float threshold)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (std::abs (v[i]) > threshold)
            return (int) i;
    return -1;
}
} // namespace

TEST (ReverbModule, DecayGrowsWithSizeAndHallRingsLongest)
{
    const double small = fortyDbTime (impulseResponse (plate (0.0f), 6.0));
    const double medium = fortyDbTime (impulseResponse (plate (0.5f), 6.0));
    const double large = fortyDbTime (impulseResponse (plate (1.0f), 6.0));
    EXPECT_LT (small, medium);
    EXPECT_LT (medium, large);
    EXPECT_GT (large, 4.0 * small);

    // The same size as medium, so the type alone makes the difference.
    auto hall = plate (0.5f);
    hall.type = 1;
    EXPECT_GT (fortyDbTime (impulseResponse (hall, 6.0)), medium);
}

TEST (ReverbModule, PredelayShiftsTheTailAndStopsAt200Milliseconds)
{
    const int none = firstAbove (impulseResponse (plate (0.5f), 0.5), 1.0e-6f);
    // Rejects -1, which means a silent render, as well as an onset at sample 0.
    ASSERT_GT (none, 0);
    struct Case { float ms; int shift; };
    // One millisecond is 48 samples, so 50 ms is 2400 and 200 ms is 9600. 350 ms would be 16800,
    // but the limit holds it at 9600.
    for (const auto& c : { Case { 50.0f, 2400 }, Case { 200.0f, 9600 }, Case { 350.0f, 9600 } })
    {
        auto p = plate (0.5f);
        p.predelay = c.ms;
        const int onset = firstAbove (impulseResponse (p, 0.5), 1.0e-6f);
        EXPECT_NEAR (onset - none, c.shift, 2) << c.ms;
    }
}

TEST (ReverbModule, WidthZeroIsMonoAndWidthOneIsWide)
{
    std::vector<float> right;
    auto p = plate (0.6f);
    p.width = 0.0f;
    const auto left = impulseResponse (p, 1.0, &right);
    EXPECT_EQ (maxDiff (left, right, 0, (int) left.size()), 0.0f);

    p.width = 1.0f;
    const auto wideL = impulseResponse (p, 1.0, &right);
    double same = 0.0, l2 = 0.0, r2 = 0.0;
    for (size_t i = 0; i < wideL.size(); ++i)
    {
        same += (double) wideL[i] * right[i];
        l2 += (double) wideL[i] * wideL[i];
        r2 += (double) right[i] * right[i];
    }
    // Normalised correlation: 1 for equal sides, 0 for unrelated ones. The absolute value makes an
    // inverted copy fail too.
    EXPECT_LT (std::abs (same) / std::sqrt (l2 * r2), 0.5) << "the two sides should be decorrelated";
}

TEST (ReverbModule, DryAtMixZeroAndANonFiniteSampleLeavesTheTankClean)
{
    ReverbModule m;
    m.prepare (rate);
    auto p = plate (0.7f);
    p.mix = 0.0f;
    auto in = sine (4800, 330.0, rate);
    auto out = in;
    m.process (out.data(), nullptr, (int) out.size(), p);
    EXPECT_EQ (maxDiff (out, in, 0, (int) in.size()), 0.0f);

    // The same block with and without a NaN in it: only that sample differs
    // (its dry part passes as it came; the guard before the rack catches it).
    auto clean = sine (24000, 220.0, rate);
    auto poisoned = clean;
    poisoned[1000] = std::numeric_limits<float>::quiet_NaN();
    // The reference has a zero where the other block has the NaN. Equal output on both sides of
    // sample 1000 then means the NaN went into the tank as silence.
    clean[1000] = 0.0f;
    ReverbModule a, b;
    a.prepare (rate);
    b.prepare (rate);
    p.mix = 1.0f;
    a.process (clean.data(), nullptr, (int) clean.size(), p);
    b.process (poisoned.data(), nullptr, (int) poisoned.size(), p);
    EXPECT_FALSE (std::isfinite (poisoned[1000]));
    EXPECT_EQ (maxDiff (clean, poisoned, 0, 1000), 0.0f);
    EXPECT_EQ (maxDiff (clean, poisoned, 1001, (int) clean.size()), 0.0f);
}

TEST (ReverbModule, ShimmerAddsTheOctaveAboveOnlyInItsOwnType)
{
    // Magnitude of one frequency over the second half.
    auto energyNear = [] (const std::vector<float>& v, double hz) {
        double re = 0.0, im = 0.0;
        // The second half is 1.5 s long and holds 450 whole cycles of 300 Hz and 900 of 600 Hz, so
        // a steady 300 Hz tone adds next to nothing at 600 Hz.
        const int start = (int) v.size() / 2;
        for (int i = start; i < (int) v.size(); ++i)
        {
            re += v[(size_t) i] * std::cos (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
            im += v[(size_t) i] * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
        }
        return std::sqrt (re * re + im * im);
    };
    auto render = [] (int type, float shimmer) {
        ReverbModule m;
        m.prepare (rate);
        auto p = plate (0.8f);
        p.type = type;
        p.shimmer = shimmer;
        auto v = sine ((int) (3.0 * rate), 300.0, rate, 0.3f);
        m.process (v.data(), nullptr, (int) v.size(), p);
        return v;
    };
    const auto shimmer = render (2, 1.0f), plain = render (2, 0.0f), plateWithAmount = render (0, 1.0f),
               plateWithout = render (0, 0.0f);
    EXPECT_TRUE (allFinite (shimmer));
    // Comparing the ratio of octave to fundamental keeps a mere change of overall level from
    // passing as shimmer.
    EXPECT_GT (energyNear (shimmer, 600.0) / energyNear (shimmer, 300.0),
               4.0 * energyNear (plain, 600.0) / energyNear (plain, 300.0));
    EXPECT_EQ (maxDiff (plateWithAmount, plateWithout, 0, (int) plateWithout.size()), 0.0f);
}
