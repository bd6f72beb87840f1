/*
 * Renders whole tables and checks what they hold besides full-length frames: shorter mip levels
 * with fewer harmonics, blur and smear records, and level descriptors. The fixture's render
 * replaces the table it owns and returns a reference to the new one, so a reference from an
 * earlier call is dead after the next. Spectra are checked against the budget from mipHarmonics,
 * whose rule has a test of its own, and records are compared byte by byte or with a reference
 * computed in the test.
 */
#include "engine/wavetable/TableGenerator.h"
#include "WavetableTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
using wavetabletest::amplitudeSpectrum;
using wavetabletest::peakOf;

class MipLevels : public ::testing::Test
{
protected:
    VeskTable& render (const VeskTableParams& p)
    {
        table = std::make_unique<VeskTable>();
        gen.renderTable (p, *table);
        return *table;
    }

    static bool sameRecord (const float* a, const float* b)
    {
        // Compares bytes, not values, so even 0.0 and -0.0 count as different.
        return std::memcmp (a, b, sizeof (float) * VeskTable::recordSize) == 0;
    }

    VeskTableGenerator gen;
    std::unique_ptr<VeskTable> table;
};
} // namespace

TEST_F (MipLevels, EachLevelKeepsExactlyItsHarmonicBudget)
{
    for (float weight : { 0.0f, 0.5f })
    {
        VeskTableParams p;
        p.engineA.bright = p.engineB.bright = 1.0f; // every harmonic strong
        p.engineA.weight = p.engineB.weight = weight;
        auto& t = render (p);

        for (int k = 1; k < VeskTable::numMips; ++k)
        {
            const int len = VeskTable::mipLength (k);
            const int hk = VeskTable::mipHarmonics (k);
            const auto s = amplitudeSpectrum (t.mip (0, k), len);
            double above = 0.0;
            // Bins count harmonics of the two-period cycle. Level 1 keeps 431 of them, so its
            // highest whole note harmonic is number 215 in bin 430, which the check after this
            // loop reads.
            for (size_t b = (size_t) hk + 1; b < s.size(); ++b)
                above += (double) s[b] * s[b];
            EXPECT_LT (above, 1.0e-9) << "level " << k << " weight " << weight;
            // the highest note harmonic inside the budget survives
            EXPECT_GT (s[(size_t) ((hk / 2) * 2)], 1.0e-4f) << "level " << k << " weight " << weight;
            // Dropping harmonics can raise a waveform's peak, so the limit is 0.99 and not the 0.9
            // of a full default frame.
            EXPECT_LE (peakOf (t.mip (0, k), len), 0.99f + 1.0e-5f);
            if (weight > 0.0f)
                EXPECT_GT (s[1], 1.0e-3f) << "octave-down component kept at level " << k;
            else
                EXPECT_LT (s[1], 1.0e-5f);
        }
        // The formula gives 512 * 2^-7.75 = 2.38 at level 31, rounded to 2: just the octave-down
        // component and the note's fundamental.
        EXPECT_EQ (VeskTable::mipLength (31), 32);
        EXPECT_EQ (VeskTable::mipHarmonics (31), 2);
        EXPECT_EQ (VeskTable::mipHarmonics (1), 431);
    }
}

TEST (MipHarmonics, EveryLevelKeepsItsQuarterOctaveStepOfTheCycle)
{
    // Each level keeps a quarter octave fewer harmonics than the one before,
    // rounded, and never fewer than two; levels past the table follow the same rule.
    for (int k = -2; k < VeskTable::numMips + 3; ++k)
    {
        // Level 4 is a full octave down and keeps 256, while level -2 gives 724. At level 34 the
        // power rounds to 1 and the minimum of 2 takes over.
        const long expected = std::max (2L, std::lround (512.0 * std::pow (2.0, -k / 4.0)));
        EXPECT_EQ (VeskTable::mipHarmonics (k), expected) << "level " << k;
    }
}

TEST_F (MipLevels, EqualEndpointsGiveOneFrameCopiedToAll)
{
    VeskTableParams p; // both endpoints at their defaults
    auto& t = render (p);
    for (int f = 1; f < VeskTable::numFrames; ++f)
        ASSERT_TRUE (sameRecord (t.frame (0), t.frame (f))) << f;

    p.engineB.shape = shapeSine;
    // This render destroys the table that t refers to, so only m may be used from here on.
    auto& m = render (p);
    EXPECT_FALSE (sameRecord (m.frame (0), m.frame (63)));
    EXPECT_FALSE (sameRecord (m.frame (31), m.frame (32)));
}

TEST_F (MipLevels, BlurFlagsFollowTheRequest)
{
    struct Case { bool blur, smear; uint8_t blurBuilt, smearBuilt; };
    // Smear alone builds nothing: its records are made only when blur is requested too.
    for (auto c : { Case { true, false, 1, 0 }, Case { false, true, 0, 0 }, Case { true, true, 1, 1 }, Case { false, false, 0, 0 } })
    {
        VeskTableParams p;
        p.blurOn = c.blur;
        p.smearOn = c.smear;
        auto& t = render (p);
        EXPECT_EQ (t.blurBuilt, c.blurBuilt);
        EXPECT_EQ (t.smearBuilt, c.smearBuilt);
    }
}

TEST_F (MipLevels, BlurOfIdenticalFramesIsTheFrameButSmearIsNot)
{
    VeskTableParams p;
    p.blurOn = p.smearOn = true;
    auto& t = render (p);
    // Blur records exist for every second frame, so record i is compared with frame 2 * i, and
    // record 31 with frame 62.
    for (int level : { 1, 2 })
        for (int i : { 0, 17, 31 })
            for (int n = 0; n < VeskTable::recordSize; n += 7)
                ASSERT_NEAR (t.levelRecord (level, i)[n], t.frame (2 * i)[n], 1.0e-5f) << level << "/" << i;

    const auto base = amplitudeSpectrum (t.mip (0, 0), 4096);
    const auto smear = amplitudeSpectrum (t.levelRecord (4, 0), 4096);
    // a saw's third harmonic is a third of the fundamental; smearing moves
    // energy from the fundamental to its neighbours
    EXPECT_GT (std::abs (smear[6] / smear[2] - base[6] / base[2]), 0.02f);
}

TEST_F (MipLevels, BlurAtTheEndsAveragesFewerFrames)
{
    VeskTableParams p;
    p.engineA.shape = shapeSine;
    p.engineB.shape = shapeSaw;
    p.blurOn = true;
    auto& t = render (p);
    // reference: two truncated box passes of radius 6 at sample 100, level 0
    double pass1[64];
    for (int i = 0; i < 64; ++i)
    {
        double s = 0;
        int c = 0;
        // Dividing by the number of frames actually inside the window keeps the level right at the
        // ends: frame 0 averages 7 frames, frame 20 averages 13.
        for (int j = std::max (0, i - 6); j <= std::min (63, i + 6); ++j, ++c)
            s += t.mip (j, 0)[100];
        pass1[i] = s / c;
    }
    // These records belong to frames 0, 20 and 62. The second pass is cut short for the first and
    // last, where frame 62 averages only 56 to 63.
    for (int i : { 0, 10, 31 })
    {
        double s = 0;
        int c = 0;
        for (int j = std::max (0, 2 * i - 6); j <= std::min (63, 2 * i + 6); ++j, ++c)
            s += pass1[j];
        EXPECT_NEAR (t.levelRecord (1, i)[100], s / c, 1.0e-5) << i;
    }
}

TEST_F (MipLevels, SilentFramesGiveFloorDescriptors)
{
    VeskTableParams p;
    p.engineA.shape = p.engineB.shape = shapeDraw; // nothing drawn: silence
    auto& t = render (p);
    EXPECT_EQ (peakOf (t.mip (5, 20), VeskTable::mipLength (20)), 0.0f);
    EXPECT_EQ (t.frameLevel (9), 0.0f);
    // Peak over RMS would be 0 / 0 for silence, so a fixed 1 stands in and keeps the value finite.
    EXPECT_EQ (t.frameCrest (9), 1.0f);
    // The logarithm of zero energy would be minus infinity; the bands stop at a floor of -200 dB.
    for (int j = 0; j < VeskTable::numBands; ++j)
        EXPECT_NEAR (t.bandDb (9)[j], -200.0f, 1.0e-3f);

    VeskTableParams saw;
    auto& s = render (saw);
    EXPECT_GT (s.frameLevel (0), 0.1f);
    EXPECT_GE (s.frameCrest (0), 1.0f);
    EXPECT_GT (s.bandDb (0)[0], s.bandDb (0)[16]); // a saw falls with frequency
}
