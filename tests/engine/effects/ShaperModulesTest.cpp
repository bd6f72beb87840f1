/*
 * Checks SaturateModule and GrindModule for latency, added harmonics, aliasing and recovery from
 * non-finite input, and SaturateModule for glides that do not depend on the block size. saturate
 * and grind build the settings, and render feeds a signal to any callable in blocks, so the same
 * measurements serve both modules. The spectral tests put the tone exactly on a bin and look at a
 * late stretch of the output, which keeps leakage and the start-up out of the figures.
 */
#include "EffectSignals.h"
#include "engine/effects/GrindModule.h"
#include "engine/effects/SaturateModule.h"

#include <gtest/gtest.h>

using namespace veskfx;
using namespace vesktest::fx;

namespace
{
constexpr double rate = 48000.0;

SaturateParams saturate (float drive, int os, float mix = 1.0f)
{
    SaturateParams p;
    p.drive = drive;
    p.tone = 0.5f;
    p.mix = mix;
    p.os = os;
    return p;
}

// Fills in the fields of all the types at once, so a caller chooses just type, amount and mix. The
// tests use types 0 to 4.
GrindParams grind (int type, float amount, float mix = 1.0f)
{
    GrindParams p;
    p.type = type;
    p.grind = amount;
    p.tone = 0.5f;
    p.mix = mix;
    p.shape = 1;
    p.bits = 4.0f;
    p.downsample = 1.0f;
    p.srate = 20000.0f;
    p.ratio = 1.0f;
    return p;
}

/** Runs a mono signal through in blocks of 256. */
template <typename Run>
std::vector<float> render (std::vector<float> signal, Run run)
{
    // Each block is overwritten in place, with a null right channel. The last block is shorter
    // when the length is not a multiple of 256.
    for (size_t i = 0; i < signal.size(); i += 256)
        run (signal.data() + i, nullptr, (int) std::min<size_t> (256, signal.size() - i));
    return signal;
}
} // namespace

TEST (ShaperModules, DryPathIsDelayedByExactlyTheReportedLatency)
{
    // With MIX 0 the output is the input, late by the oversampling latency.
    struct Case { const char* name; int latency; std::function<void (float*, float*, int)> run; };
    // The callables below keep references to these arrays, so the modules must outlive cases. os
    // and type are captured by value, because the loop variables are gone by the time the
    // callables run.
    SaturateModule sat[3];
    GrindModule gr[5];
    std::vector<Case> cases;
    for (int os = 0; os < 3; ++os)
    {
        sat[os].prepare (rate);
        cases.push_back ({ "saturate", SaturateModule::latencyFor (os),
                           [&, os] (float* l, float* r, int n) { sat[os].process (l, r, n, saturate (0.8f, os, 0.0f)); } });
    }
    for (int type = 0; type < 5; ++type)
    {
        gr[type].prepare (rate);
        cases.push_back ({ "grind", GrindModule::latencyFor (type),
                           [&, type] (float* l, float* r, int n) { gr[type].process (l, r, n, grind (type, 0.8f, 0.0f), 220.0f); } });
    }
    // The first three belong to SATURATE at os 0, 1 and 2, the other five to GRIND types 0 to 4.
    const int expected[] = { 0, 31, 47, 47, 47, 47, 0, 0 };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        EXPECT_EQ (cases[c].latency, expected[c]) << c;
        const auto out = render (impulse (1024, 100, 0.7f), cases[c].run);
        // In case 1 the impulse has to arrive at sample 131 with its level intact and zeros
        // everywhere else, so any leak from the shaped path fails although the drive is at 0.8.
        for (int i = 0; i < 1024; ++i)
            ASSERT_FLOAT_EQ (out[(size_t) i], i == 100 + expected[c] ? 0.7f : 0.0f) << cases[c].name << " case " << c << " at " << i;
    }
}

TEST (ShaperModules, MoreDriveMeansMoreHarmonicsAndUnityToneKeepsTheLevel)
{
    const int toneBin = 43; // 1007.8 Hz on an 2048-point grid at 48 kHz
    // 43 whole cycles fit the 2048-point window, so the clean tone stays in its own bin.
    const auto input = sine (8192, toneBin * rate / 2048, rate, 0.5f);
    // Below any possible share, so the first drive setting passes the comparison even with no
    // overtones.
    double last = -1.0;
    for (const float drive : { 0.0f, 0.3f, 1.0f })
    {
        SaturateModule s;
        s.prepare (rate);
        const auto out = render (input, [&] (float* l, float* r, int n) { s.process (l, r, n, saturate (drive, 0)); });
        const double share = overtoneShare (binPowers (out, 4096, 11), toneBin);
        EXPECT_GT (share, last) << drive;
        last = share;
        if (drive == 0.0f)
        {
            // Unshaped, the two tone bands weigh 0.8 each: the level drops to 0.8.
            EXPECT_NEAR (peakOf (out, 4096), 0.8f * 0.5f, 0.01f);
            EXPECT_LT (share, 1.0e-6);
        }
    }
    EXPECT_GT (last, 0.01) << "full TUBE drive is audibly distorted";

    for (int type = 0; type < 5; ++type)
    {
        GrindModule g;
        g.prepare (rate);
        const auto out = render (input, [&] (float* l, float* r, int n) { g.process (l, r, n, grind (type, 0.7f), 1000.0f); });
        EXPECT_TRUE (allFinite (out));
        const auto power = binPowers (out, 4096, 11);
        double total = 0.0;
        for (double p : power)
            total += p;
        // The part of the power outside the tone's bin, which must exceed 2 percent.
        EXPECT_GT (1.0 - power[(size_t) toneBin] / total, 0.02) << "GRIND type " << type << " adds other frequencies";
    }
}

TEST (ShaperModules, FourTimesOversamplingAliasesLessThanNone)
{
    // The third harmonic, bin 3687, is the last one below the 4096 of half the sample rate. The
    // fourth, 4916, folds back to 8192 - 4916 = 3276, which is no multiple of 1229, so an alias
    // can be told from a true harmonic.
    const int toneBin = 1229; // 7.2 kHz on an 8192-point grid at 48 kHz
    const auto input = sine (16384, toneBin * rate / 8192, rate, 0.7f);
    auto share = [&] (auto&& run) { return aliasShare (binPowers (render (input, run), 8192, 13), toneBin); };

    SaturateModule s1, s4;
    s1.prepare (rate);
    s4.prepare (rate);
    const double sat1 = share ([&] (float* l, float* r, int n) { s1.process (l, r, n, saturate (1.0f, 0)); });
    const double sat4 = share ([&] (float* l, float* r, int n) { s4.process (l, r, n, saturate (1.0f, 2)); });
    // There must be real aliasing to reduce, or the tenfold comparison would be between two traces
    // of rounding noise.
    EXPECT_GT (sat1, 1.0e-4);
    EXPECT_LT (sat4 * 10.0, sat1) << sat1 << " vs " << sat4;

    // GRIND's HARD CLIP at 4x with ADAA against the same clip (drive 9) run
    // at the sample rate.
    GrindModule clip;
    clip.prepare (rate);
    const double clip4 = share ([&] (float* l, float* r, int n) { clip.process (l, r, n, grind (1, 1.0f), 440.0f); });
    auto naive = input;
    for (auto& x : naive)
        x = juce::jlimit (-1.0f, 1.0f, 9.0f * x);
    const double clip1 = aliasShare (binPowers (naive, 8192, 13), toneBin);
    EXPECT_LT (clip4 * 10.0, clip1) << clip1 << " vs " << clip4;
}

TEST (ShaperModules, NonFiniteInputNeverSticks)
{
    SaturateModule s;
    GrindModule g;
    s.prepare (rate);
    g.prepare (rate);
    // Variants 0 to 2 run SATURATE at that os, and 3 to 7 run GRIND types 0 to 4. Even variants
    // get a NaN and odd ones an infinity. The two modules are kept throughout, so later variants
    // also inherit the state of earlier ones.
    for (int variant = 0; variant < 8; ++variant)
    {
        auto bad = sine (256, 440.0, rate);
        bad[17] = variant % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        auto good = sine (2048, 440.0, rate);
        auto run = [&] (std::vector<float>& v)
        {
            if (variant < 3)
                s.process (v.data(), nullptr, (int) v.size(), saturate (0.9f, variant));
            else
                g.process (v.data(), nullptr, (int) v.size(), grind (variant - 3, 0.9f), 220.0f);
        };
        run (bad);
        run (good);
        EXPECT_TRUE (allFinite (good)) << variant;
        // Finite output could still be silence; the second half of the good signal must be heard
        // again.
        EXPECT_GT (peakOf (good, 1024), 0.05f) << variant;
    }
}

TEST (ShaperModules, SaturateGlidesItsSettingsSampleBySampleWhateverTheBlockSize)
{
    // DRIVE, BIAS and FEEDBACK jump between two settings; their 10 ms glides
    // must shape every sample alike whether the signal comes in blocks of
    // 256 or 5, at every oversampling.
    const auto input = sine (4096, 330.0, rate, 0.6f);
    const auto settingAt = [] (int os, int sample)
    {
        // The jumps fall on block starts of both sizes.
        auto p = saturate (sample < 1280 ? 0.1f : (sample < 2560 ? 0.95f : 0.4f), os);
        p.bias = sample < 1280 ? 0.0f : 0.6f;
        p.feedback = sample < 2560 ? 0.0f : 0.5f;
        return p;
    };
    for (int os = 0; os < 3; ++os)
    {
        const auto run = [&] (int block)
        {
            SaturateModule s;
            s.prepare (rate);
            auto out = input;
            // With blocks of 5 the last one holds a single sample, since 4096 = 819 * 5 + 1.
            for (int i = 0; i < (int) out.size(); i += block)
                s.process (out.data() + i, nullptr, juce::jmin (block, (int) out.size() - i), settingAt (os, i));
            return out;
        };
        const auto large = run (256), small = run (5);
        ASSERT_TRUE (allFinite (large));
        EXPECT_EQ (maxDiff (large, small, 0, (int) large.size()), 0.0f) << "os " << os;
    }
}
