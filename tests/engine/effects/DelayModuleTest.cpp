/*
 * Sends impulses and short bursts through a DelayModule and checks where the echoes land, how loud
 * they are and how they decay. Mix is 1, so the dry input drops out and the buffer holds echoes
 * only. The module keeps its line between process calls, which some tests use to split a signal
 * over blocks or to change the gate while an echo is still under way.
 */
#include "EffectSignals.h"
#include "engine/effects/DelayModule.h"

#include <gtest/gtest.h>

using namespace veskfx;
using namespace vesktest::fx;

namespace
{
constexpr double rate = 48000.0;

// Feedback defaults to 0 so each tap sounds once and the list of peaks can be compared exactly.
DelayParams delay (float seconds, int taps, float feedback = 0.0f)
{
    DelayParams p;
    p.time = seconds;
    p.taps = taps;
    p.feedback = feedback;
    p.tone = 0.5f;
    p.mix = 1.0f;
    return p;
}

/** Positions of the samples above `threshold`. */
std::vector<int> peaksOver (const std::vector<float>& v, float threshold)
{
    // Neighbouring samples over the threshold are listed separately, so an echo smeared over two
    // samples fails an exact comparison.
    std::vector<int> at;
    for (int i = 0; i < (int) v.size(); ++i)
        if (std::abs (v[(size_t) i]) > threshold)
            at.push_back (i);
    return at;
}
} // namespace

TEST (DelayModule, TapsLandAtTheSetTimesWithConstantPower)
{
    struct Case { float seconds; int taps; float spread; std::vector<int> at; };
    // Spread scales the gap from one tap to the next. At 0.5 the gaps halve: 960, 480, 240
    // samples. At -0.5 they double: 240, 480, 960. At 0 they stay equal.
    for (const auto& c : { Case { 0.01f, 1, 0.0f, { 480 } }, Case { 0.01f, 4, 0.0f, { 480, 960, 1440, 1920 } },
                           Case { 0.02f, 3, 0.5f, { 960, 1440, 1680 } }, Case { 0.005f, 3, -0.5f, { 240, 720, 1680 } } })
    {
        DelayModule m;
        m.prepare (rate, 5.0);
        auto v = impulse (4000, 0);
        auto p = delay (c.seconds, c.taps);
        p.spread = c.spread;
        m.process (v.data(), nullptr, (int) v.size(), p, 120.0);
        EXPECT_EQ (peaksOver (v, 0.01f), c.at) << c.taps << " " << c.spread;
        // Constant power means the squared heights add up to 1: four taps of 0.5 each give 4 *
        // 0.25.
        for (int at : c.at)
            EXPECT_NEAR (v[(size_t) at], 1.0f / std::sqrt ((float) c.taps), 1.0e-4f);
    }
}

TEST (DelayModule, TempoSyncFollowsTheTempoAndSyncMult)
{
    struct Case { double bpm; int num, den, mult; int expected; };
    // A quarter at 120 BPM is 0.5 s or 24000 samples; each step of mult halves the time and each
    // negative step doubles it. At 150 BPM, 3/16 lasts 0.3 s or 14400 samples, and a mult of 2
    // divides that by 4 to 3600.
    for (const auto& c : { Case { 120.0, 1, 4, 0, 24000 }, Case { 120.0, 1, 4, 1, 12000 }, Case { 120.0, 1, 4, -1, 48000 },
                           Case { 90.0, 1, 8, 0, 16000 }, Case { 150.0, 3, 16, 2, 3600 } })
    {
        DelayModule m;
        m.prepare (rate, 5.0);
        // The free time of 0.3 s would land at 14400, which no case expects, so a pass proves that
        // sync overrides it.
        auto p = delay (0.3f, 1);
        p.syncon = true;
        p.syncnum = c.num;
        p.syncden = c.den;
        p.syncmult = c.mult;
        auto v = impulse (50000, 0);
        // Blocks of 500 samples make the echo cross many calls, so the line and the delay time
        // must hold steady between them.
        for (int i = 0; i < 50000; i += 500)
            m.process (v.data() + i, nullptr, 500, p, c.bpm);
        EXPECT_EQ (peaksOver (v, 0.5f), std::vector<int> { c.expected }) << c.bpm << " " << c.mult;
    }
}

TEST (DelayModule, FeedbackDecaysAsSetAndNeverRunsAway)
{
    for (const float fb : { 0.3f, 0.7f, 1.0f })
    {
        DelayModule m;
        m.prepare (rate, 5.0);
        auto v = impulse (48000, 0);
        auto p = delay (0.05f, 1, fb);
        m.process (v.data(), nullptr, (int) v.size(), p, 120.0);
        // Each pass goes through the loop gain 0.9 fb^0.6 and the tone split's 0.8.
        const float loop = 0.9f * std::pow (fb, 0.6f) * 0.8f;
        // Echoes are 2400 samples apart. At feedback 1 the loop gain is 0.72, at 0.3 about 0.35.
        // The windows reach 50 samples either side because each pass returns a sample later than
        // the last.
        for (int k = 1; k < 8; ++k)
        {
            const float now = peakOf (v, k * 2400 - 50, k * 2400 + 50);
            const float next = peakOf (v, (k + 1) * 2400 - 50, (k + 1) * 2400 + 50);
            EXPECT_NEAR (next / now, loop, 0.03f) << fb << " echo " << k;
        }
        EXPECT_LT (loop, 1.0f);
    }

    // TONE tilts the loop towards the lows or the highs but never lifts it:
    // a low or a high burst loses energy on every pass at any TONE (a filter
    // that never gains can still raise a peak by shifting phases, so the
    // passes are compared by energy).
    for (const float tone : { 0.0f, 0.25f, 0.75f, 1.0f })
        for (const double hz : { 150.0, 12000.0 })
        {
            DelayModule m;
            m.prepare (rate, 5.0);
            auto v = sine (48000, hz, rate);
            // The burst fills 1200 of the 2400 samples between echoes, so one pass has room to
            // ring before the next begins and the energy windows stay separate.
            std::fill (v.begin() + 1200, v.end(), 0.0f);
            auto p = delay (0.05f, 1, 1.0f);
            p.tone = tone;
            m.process (v.data(), nullptr, (int) v.size(), p, 120.0);
            const auto energy = [&v] (int echo)
            {
                double sum = 0.0;
                for (int i = echo * 2400; i < (echo + 1) * 2400; ++i)
                    sum += (double) v[(size_t) i] * v[(size_t) i];
                return sum;
            };
            for (int k = 1; k < 8; ++k)
                EXPECT_LT (energy (k + 1), 0.85 * energy (k)) << "tone " << tone << ", " << hz << " Hz, echo " << k;
        }
}

TEST (DelayModule, PingPongAlternatesAndAClosedGateKeepsTheEchoes)
{
    DelayModule m;
    m.prepare (rate, 5.0);
    auto p = delay (0.01f, 2);
    p.type = 1;
    p.width = 1.0f;
    // Both channels get the same impulse, so the alternation must come from the module.
    auto l = impulse (2000, 0), r = impulse (2000, 0);
    m.process (l.data(), r.data(), 2000, p, 120.0);
    EXPECT_NEAR (std::abs (l[480]), 0.0f, 1.0e-4f);
    EXPECT_GT (std::abs (r[480]), 0.9f) << "first tap on the right";
    EXPECT_GT (std::abs (l[960]), 0.9f) << "second tap on the left";
    EXPECT_NEAR (std::abs (r[960]), 0.0f, 1.0e-4f);

    // A gate of zeros lets no new input in; the echo already in the line still sounds.
    DelayModule g;
    g.prepare (rate, 5.0);
    auto q = delay (0.01f, 1, 0.5f);
    auto first = impulse (256, 0);
    // This call ends at sample 256, before the echo due at 480, so that echo is still in the line
    // when the gate closes.
    g.process (first.data(), nullptr, 256, q, 120.0);
    // The gate is passed as a raw pointer with one value per sample, so this vector must match the
    // block length and outlive the process call.
    const std::vector<float> zeros (1024, 0.0f);
    q.gate = zeros.data();
    auto second = impulse (1024, 0);
    g.process (second.data(), nullptr, 1024, q, 120.0);
    // The second block starts at sample 256 overall, so the old echo shows at index 224, whereas
    // an echo of the new impulse would show at index 480.
    EXPECT_GT (std::abs (second[480 - 256]), 0.5f);
    EXPECT_LT (std::abs (second[480]), 1.0e-3f) << "the new impulse is not echoed";
    // The fed-back sample enters the line one sample after it was read.
    EXPECT_NEAR (second[961 - 256], 0.9f * std::pow (0.5f, 0.6f) * 0.8f, 0.01f) << "the old echo feeds back";
}

TEST (DelayModule, TapeAndNonFiniteInputStayFinite)
{
    for (int type = 0; type < 3; ++type)
    {
        DelayModule m;
        m.prepare (rate, 0.5);
        // Five seconds and 16 taps ask for far more than the half second prepared above, so reads
        // have to be kept inside the line.
        auto p = delay (5.0f, 16, 1.0f);
        p.type = type;
        p.character = 1.0f;
        auto bad = sine (256, 220.0, rate);
        bad[3] = std::numeric_limits<float>::quiet_NaN();
        m.process (bad.data(), nullptr, 256, p, 120.0);
        auto v = sine (48000, 220.0, rate);
        // Same module as the NaN block: anything non-finite still circulating at full feedback
        // would show up here.
        m.process (v.data(), nullptr, (int) v.size(), p, 120.0);
        EXPECT_TRUE (allFinite (v)) << type;
        EXPECT_GT (peakOf (v, 40000), 0.05f);
        EXPECT_LT (peakOf (v), 20.0f);
    }
}
