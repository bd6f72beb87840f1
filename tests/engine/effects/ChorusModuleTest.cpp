/*
 * Drives a freshly prepared ChorusModule with impulses and sines and reads tap delays, LFO phase,
 * stereo difference and spectrum back from the buffers it processed in place. Delay lines and LFO
 * phase carry over between process calls, so every case builds its own module. The helper sets mix
 * to 1, which leaves only the wet signal to measure.
 */
#include "EffectSignals.h"
#include "engine/effects/ChorusModule.h"

#include <gtest/gtest.h>

using namespace veskfx;
using namespace vesktest::fx;

namespace
{
constexpr double rate = 48000.0;

// Depth defaults to 0 so the taps stand still and their delays can be read to the sample.
ChorusParams chorus (int type, float center, float depth = 0.0f)
{
    ChorusParams p;
    p.type = type;
    p.rate = 1.0f;
    p.depth = depth;
    p.center = center;
    p.mix = 1.0f;
    return p;
}
} // namespace

TEST (ChorusModule, TapsSitAtTheCentreDelays)
{
    // Without modulation an impulse comes back at the centre delays:
    // CHORUS two taps (5..30 ms and 1.35 times that) at half height each,
    // FLANGER one tap of 0.5..10 ms.
    struct Case { int type; float center; std::vector<int> at; float height; };
    // At 48 kHz, 5 ms is 240 samples and 1.35 times that is 324; 30 ms gives 1440 and 1944. The
    // flanger's 0.5 and 10 ms give 24 and 480.
    for (const auto& c : { Case { 0, 0.0f, { 240, 324 }, 0.5f }, Case { 0, 1.0f, { 1440, 1944 }, 0.5f },
                           Case { 1, 0.0f, { 24 }, 1.0f }, Case { 1, 1.0f, { 480 }, 1.0f } })
    {
        ChorusModule m;
        m.prepare (rate);
        auto v = impulse (3000, 10);
        m.process (v.data(), nullptr, (int) v.size(), chorus (c.type, c.center), 120.0);
        for (int at : c.at)
            EXPECT_NEAR (v[(size_t) (10 + at)], c.height, 1.0e-4f) << c.type << " " << c.center << " " << at;
        float rest = 0.0f;
        // Offsets count from the impulse at sample 10. Offset 0 is not an expected tap, so dry
        // signal leaking through at full mix fails here too.
        for (int i = 0; i < 3000; ++i)
            if (std::find (c.at.begin(), c.at.end(), i - 10) == c.at.end())
                rest = std::max (rest, std::abs (v[(size_t) i]));
        EXPECT_LT (rest, 1.0e-4f) << c.type;
    }
}

TEST (ChorusModule, RateFollowsHzOrTempoWithSyncMult)
{
    struct Case { bool sync; float hz; int mult; double bpm; float expected; };
    // A free rate is held to 0.02..20 Hz. Synced, 1/4 at 120 BPM lasts 0.5 s, hence 2 Hz; a mult
    // of 1 doubles that and -1 halves it. A tempo of 0 falls to the 0.02 Hz floor.
    for (const auto& c : { Case { false, 3.0f, 0, 120.0, 3.0f }, Case { false, 0.0f, 0, 120.0, 0.02f },
                           Case { false, 100.0f, 0, 120.0, 20.0f }, Case { true, 0.0f, 0, 120.0, 2.0f },
                           Case { true, 0.0f, 1, 120.0, 4.0f }, Case { true, 0.0f, -1, 120.0, 1.0f },
                           Case { true, 0.0f, 0, 0.0, 0.02f } })
    {
        auto p = chorus (0, 0.5f, 0.5f);
        p.rate = c.hz;
        p.syncon = c.sync;
        p.syncnum = 1;
        p.syncden = 4;
        p.syncmult = c.mult;
        EXPECT_NEAR (ChorusModule::lfoRateHz (p, c.bpm), c.expected, 1.0e-4f);

        // The LFO really runs at that rate: its phase advances rate / fs per sample.
        ChorusModule m;
        m.prepare (rate);
        auto v = sine (4800, 440.0, rate);
        m.process (v.data(), nullptr, (int) v.size(), p, c.bpm);
        // 4800 samples are 0.1 s, so 3 Hz ends at phase 0.3, while 20 Hz completes two whole
        // cycles and wraps to 0.
        EXPECT_NEAR (m.lfoPhase, std::fmod (c.expected * 0.1, 1.0), 1.0e-3) << c.expected;
    }
}

TEST (ChorusModule, ModulationMovesThePitchAndSpreadWidensTheImage)
{
    const auto input = sine (48000, 1000.0, rate);
    for (const float spread : { 0.0f, 1.0f })
    {
        ChorusModule m;
        m.prepare (rate);
        auto l = input, r = input;
        auto p = chorus (0, 0.5f, 1.0f);
        p.rate = 2.0f;
        p.spread = spread;
        m.process (l.data(), r.data(), (int) l.size(), p, 120.0);
        const float diff = maxDiff (l, r, 0, (int) l.size());
        if (spread == 0.0f)
            EXPECT_EQ (diff, 0.0f);
        else
            EXPECT_GT (diff, 0.1f);

        // The moving taps smear the 1 kHz line into side bands.
        const auto power = binPowers (l, 8192, 13);
        // Bins are 48000 / 8192 = 5.86 Hz apart, so the 12 Hz window takes in bins 169 to 172. The
        // loop starts at bin 1 to leave DC out of the total.
        double total = 0.0, nearTone = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            total += power[k];
            if (std::abs ((double) k * rate / 8192.0 - 1000.0) < 12.0)
                nearTone += power[k];
        }
        EXPECT_LT (nearTone / total, 0.9);
    }
}

TEST (ChorusModule, PhaserFeedbackStaysBoundedAndNonFiniteInputRecovers)
{
    for (int type = 0; type < 3; ++type)
        for (const int stages : { 0, 1, 2 })
        {
            ChorusModule m;
            m.prepare (rate);
            auto p = chorus (type, 0.5f, 1.0f);
            p.feedback = 1.0f;
            p.stages = stages;
            auto bad = sine (256, 300.0, rate, 1.0f);
            bad[40] = std::numeric_limits<float>::infinity();
            // The infinity goes through the same module as the clean sine below, so a non-finite
            // value left in a line or feedback path would surface in the second output.
            m.process (bad.data(), nullptr, 256, p, 120.0);
            auto v = sine (48000, 300.0, rate, 1.0f);
            m.process (v.data(), nullptr, (int) v.size(), p, 120.0);
            EXPECT_TRUE (allFinite (v)) << type;
            EXPECT_LT (peakOf (v), 8.0f) << type;
            // A late peak is required as well, since a module that recovered by falling silent
            // would pass the two checks above.
            EXPECT_GT (peakOf (v, 40000), 0.05f) << type;
        }
}
