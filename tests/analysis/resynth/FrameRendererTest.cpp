/*
 * Checks the frame renderer, which turns an engine parameter record into one frame of samples, by
 * looking at the spectrum of its output and by comparing frames sample for sample. A frame holds
 * two periods, so harmonic h of the wave is found in bin 2h and the fundamental in bin 2; the
 * spectral checks rest on this. The later tests pin the random streams to fixed values and compare
 * the renderer with the table generator, which must agree with it except for the parts the
 * renderer leaves out.
 */
#include "analysis/resynth/FrameRenderer.h"
#include "engine/wavetable/FrameStages.h"
#include "engine/wavetable/TableGenerator.h"
#include "ResynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using resynthtest::binMagnitudes;
constexpr int N = resynthtest::frameLength;

// Every test gets a renderer of its own, so draw tables filled in by one test cannot reach
// another. Within a test they persist from one render to the next.
class FrameRenderer : public ::testing::Test
{
protected:
    std::vector<float> render (const VeskEngineParams& e, float random = 0.0f, int32_t seed = 0)
    {
        // The buffer starts at 123, a value no correct frame holds, so a sample the renderer
        // failed to write would show up in the comparisons.
        std::vector<float> out ((size_t) N, 123.0f);
        renderer->renderFrame (e, out.data(), random, seed);
        return out;
    }

    std::unique_ptr<VeskFrameRenderer> renderer = VeskFrameRenderer::create();
};

float peakOf (const std::vector<float>& x) { return vesktable::peakOf (x.data(), (int) x.size()); }
} // namespace

TEST_F (FrameRenderer, DefaultRecordIsTwoPeriodsOfABandLimitedSaw)
{
    const auto out = render (VeskEngineParams {});
    // The two halves must be equal bit for bit, not just close.
    for (int t = 0; t < N / 2; ++t)
        ASSERT_EQ (out[(size_t) t], out[(size_t) t + N / 2]) << t;
    EXPECT_NEAR (peakOf (out), 0.9f, 1.0e-6f);
    double mean = 0.0;
    for (auto v : out)
        mean += v;
    EXPECT_NEAR (mean / N, 0.0, 1.0e-6);

    const auto mags = binMagnitudes (out);
    // Harmonic h of a saw has 1/h of the fundamental's amplitude, so its magnitude times h over
    // that of the fundamental is 1. For h = 3 that is bin 6, times 3, over bin 2.
    for (int h : { 2, 3, 7, 16, 100, 256 })
        EXPECT_NEAR (mags[(size_t) (2 * h)] * (float) h / mags[2], 1.0f, 1.0e-3f) << "harmonic " << h;
    EXPECT_LT (mags[1] / mags[2], 1.0e-5f); // no sub-octave
    EXPECT_LT (mags[3] / mags[2], 1.0e-5f); // nothing between harmonics
}

TEST_F (FrameRenderer, WaveAndUnknownShapesRenderExactlyAsSaw)
{
    VeskEngineParams saw;
    saw.full = 0.2f;
    saw.bright = 0.7f;
    saw.jag = 0.3f;
    const auto reference = render (saw);
    // 8 and -1 are not known shapes; both must fall back to the saw, with the other controls still
    // applied.
    for (int shape : { (int) shapeWave, 8, -1 })
    {
        auto e = saw;
        e.shape = shape;
        EXPECT_EQ (render (e), reference) << "shape " << shape;
    }
}

TEST_F (FrameRenderer, DrawReadsTheDrawTablesAndBlendsOnlyTwoDrawnCycles)
{
    VeskEngineParams draw;
    draw.shape = shapeDraw;
    const auto silent = render (draw);
    EXPECT_EQ (silent, std::vector<float> ((size_t) N, 0.0f)); // empty tables

    renderer->drawMag[0][1] = 1.0f; // slot 0: the fundamental
    renderer->drawMag[1][3] = 1.0f; // slot 1: the third harmonic
    draw.shape2 = shapeDraw;
    draw.drawSlot2 = 1;
    draw.shapeinf = 0.5f;
    auto mags = binMagnitudes (render (draw));
    // Bin 6 is the third harmonic, which only slot 1 holds. At a BLEND of one half both drawn
    // cycles contribute equally, so it matches the fundamental from slot 0.
    EXPECT_NEAR (mags[6] / mags[2], 1.0f, 1.0e-4f);

    // Any other SHAPE 2, the same slot, or BLEND at 0.0001: slot 0 alone.
    auto sawSecond = draw;
    sawSecond.shape2 = shapeSaw;
    sawSecond.shapeinf = 1.0f;
    auto sameSlot = draw;
    sameSlot.drawSlot2 = 0;
    auto tinyBlend = draw;
    tinyBlend.shapeinf = 0.0001f;
    // A saw blended in by sawSecond would put a third harmonic at 1/3 of the fundamental into bin
    // 6, so a ratio near zero shows that it was ignored even at full BLEND.
    for (const auto& e : { sawSecond, sameSlot, tinyBlend })
    {
        mags = binMagnitudes (render (e));
        EXPECT_LT (mags[6] / mags[2], 1.0e-5f);
    }
}

TEST_F (FrameRenderer, CycleTwoWithoutInKeyKeepsOnlyEvenHarmonics)
{
    VeskEngineParams e;
    e.cycle = 2.0f;
    auto mags = binMagnitudes (render (e));
    // With CYCLE at 2, harmonic k moves to 2k, so the lowest one left is harmonic 2 in bin 4. That
    // bin is the reference here, as bin 2 is now empty.
    for (int h = 1; h <= 255; h += 2)
        ASSERT_LT (mags[(size_t) (2 * h)] / mags[4], 1.0e-5f) << "harmonic " << h;
    EXPECT_NEAR (mags[8] / mags[4], 0.5f, 1.0e-3f); // harmonic 2 moved to 4

    e.cyclekey = true; // IN KEY: every harmonic stays, even ones gain 0.6/k
    mags = binMagnitudes (render (e));
    EXPECT_NEAR (mags[6] / mags[2], 1.0f / 3.0f, 1.0e-3f);
    // Harmonic 2 keeps its own 1/2 and gains 0.6/k from source harmonic k = 1, which makes 1.1
    // times the fundamental.
    EXPECT_NEAR (mags[4] / mags[2], 0.5f + 0.6f, 1.0e-3f);
}

TEST_F (FrameRenderer, NonNumberCycleAndStretchRenderAsOff)
{
    VeskEngineParams e;
    e.bright = 0.6f;
    const auto plain = render (e);
    auto broken = e;
    broken.cycle = std::nanf ("");
    broken.stretch = std::nanf ("");
    // Equality also rules out NaN in the frame, since a NaN sample compares unequal to everything.
    EXPECT_EQ (render (broken), plain);
}

TEST_F (FrameRenderer, FullCrushAndDriveStayBandLimited)
{
    VeskEngineParams e;
    e.crush = 1.0f;
    e.drive = 1.0f;
    e.weight = 0.5f;
    const auto out = render (e);
    EXPECT_NEAR (peakOf (out), 0.9f, 1.0e-6f);
    const auto mags = binMagnitudes (out);
    float above = 0.0f;
    // Harmonic 256 lies in bin 512, so bins from 513 up are above the band. Crush and drive both
    // reshape the wave and could put energy there.
    for (int k = 513; k <= 2048; ++k)
        above = std::max (above, mags[(size_t) k]);
    EXPECT_LT (above, 1.0e-4f * mags[2]);
}

TEST_F (FrameRenderer, SameRecordAndSeedGiveIdenticalFrames)
{
    VeskEngineParams e;
    e.shape = shapeNoise;
    e.stretch = 0.4f;
    e.crush = 0.7f;
    const auto first = render (e, 0.6f, 11);
    // Rendering again on the same object shows that nothing left over from the first frame leaks
    // into the second; the fresh renderer below shows that the result does not depend on the
    // object either.
    EXPECT_EQ (render (e, 0.6f, 11), first);
    std::vector<float> fromAnother ((size_t) N);
    VeskFrameRenderer::create()->renderFrame (e, fromAnother.data(), 0.6f, 11);
    EXPECT_EQ (fromAnother, first);
    // Without this check, a renderer that ignored the seed would pass the ones above.
    EXPECT_NE (render (e, 0.6f, 12), first);
}

TEST (FrameRandomStreams, HashAndPerHarmonicDrawsFollowTheirConstants)
{
    EXPECT_EQ (vesktable::frameHash (0u), 0u);
    EXPECT_EQ (vesktable::frameHash (1u), 0x688990C0u);
    EXPECT_EQ (vesktable::frameHash (0x12345678u), 0xF5E71C96u);
    EXPECT_EQ (vesktable::frameHash (0xFFFFFFFFu), 0x6768824Au);

    // Draws of harmonic n with K = seed * 0x9E3779B1: NOISE magnitude and
    // phase at offsets 0x01234567 and 0x56789ABC, RANDOM magnitude at 0 and
    // phase at 0x9E3779B9, each from K + n * 0x9E37.
    struct Case { int32_t seed; int n; double noiseMag, noisePhase, randomMag, randomPhase; };
    const Case cases[] {
        { 0, 1, 0.7987656855257228, 0.17320809325803946, 0.6916900109499693, 0.6336829490028322 },
        { 7, 3, 0.8079686443088576, -1.7759239232512232, -0.9869043864309788, 0.8493967279791832 },
        { -2, 200, 0.9540441039716825, 1.0220756055972025, -0.5572308683767915, -0.9600880509242415 },
    };
    // Empty draw tables: the noise shape takes its values from the harmonic number and the seed
    // alone.
    const float none[257] {};
    VeskEngineParams plain;
    const vesktable::HarmonicShaper shaper (plain, shapeSaw);
    for (const auto& c : cases)
    {
        float m = 0.0f, ph = 0.0f;
        vesktable::baseShapeValue (shapeNoise, none, none, c.n, c.seed, {}, m, ph);
        EXPECT_NEAR (m, c.noiseMag, 1.0e-6);
        EXPECT_NEAR (ph, c.noisePhase, 1.0e-5);

        // Starting from magnitude 1 and phase 0, and with a default record, only the random part
        // is left in the result. For seed 0 and harmonic 1 that is 1 + 0.6 * 0.6917 = 1.4150 and a
        // phase of pi * 0.6337 = 1.9908.
        float v = 1.0f;
        ph = 0.0f;
        shaper.jitterAndWarp (c.n, 1.0f, c.seed, v, ph);
        EXPECT_NEAR (v, 1.0 + 0.6 * c.randomMag, 1.0e-6);
        EXPECT_NEAR (ph, M_PI * c.randomPhase, 1.0e-5);
    }
}

TEST (FrameRendererCrossCheck, MatchesTheGeneratorWithoutBodyBankOrSecondShape)
{
    // One base record per shape, each varied one control at a time and in
    // a few combinations; the generator must not blend a second shape.
    const std::vector<std::function<void (VeskEngineParams&)>> variations {
        [] (VeskEngineParams&) {},
        [] (VeskEngineParams& e) { e.bright = 0.85f; e.soft = 0.4f; },
        [] (VeskEngineParams& e) { e.bright = 0.2f; e.full = 0.15f; },
        [] (VeskEngineParams& e) { e.full = 0.9f; e.jag = 0.5f; },
        [] (VeskEngineParams& e) { e.warp = 0.6f; e.formant = 0.45f; },
        [] (VeskEngineParams& e) { e.pw = 0.7f; e.stretch = 0.3f; },
        [] (VeskEngineParams& e) { e.cycle = 2.5f; e.weight = 0.4f; },
        [] (VeskEngineParams& e) { e.cycle = 3.0f; e.cyclekey = true; },
        [] (VeskEngineParams& e) { e.crush = 0.3f; },
        [] (VeskEngineParams& e) { e.crush = 0.5f; },
        [] (VeskEngineParams& e) { e.crush = 0.8f; e.weight = 0.2f; },
        [] (VeskEngineParams& e) { e.drive = 0.5f; e.bright = 0.65f; },
        [] (VeskEngineParams& e) { e.shape2 = e.shape; e.shapeinf = 0.7f; e.soft = 0.8f; },
        [] (VeskEngineParams& e) { e.shape2 = shapeWave; e.shapeinf = 0.5f; e.stretch = 0.9f; e.drive = 0.2f; },
    };
    auto generator = std::make_unique<VeskTableGenerator>();
    auto renderer = VeskFrameRenderer::create();
    std::vector<float> expected ((size_t) N), actual ((size_t) N);
    // Each shape is rendered with 14 variations at two RANDOM amounts, so 28 frames per shape are
    // compared.
    for (int shape = shapeSaw; shape <= shapeSine; ++shape)
        for (size_t v = 0; v < variations.size(); ++v)
            for (float random : { 0.0f, 0.5f })
            {
                VeskEngineParams e;
                // The shape must be set before the variation runs, because one variation copies
                // e.shape into shape2 to get a second shape equal to the first.
                e.shape = shape;
                variations[v] (e);
                generator->renderFrame (e, expected.data(), random, 5);
                renderer->renderFrame (e, actual.data(), random, 5);
                float worst = 0.0f;
                for (int i = 0; i < N; ++i)
                    worst = std::max (worst, std::abs (expected[(size_t) i] - actual[(size_t) i]));
                // The largest difference at any single sample is what counts. A small tolerance is
                // allowed here, unlike in the tests that compare two frames of the same renderer
                // exactly.
                EXPECT_LE (worst, 1.0e-5f) << "shape " << shape << " variation " << v << " random " << random;
            }
}

TEST (FrameRendererCrossCheck, BodyBankIsLeftOut)
{
    VeskEngineParams e;
    e.hb_amt = 0.8f;
    e.hb_gain1 = 1.0f;
    auto generator = std::make_unique<VeskTableGenerator>();
    auto renderer = VeskFrameRenderer::create();
    std::vector<float> withBank ((size_t) N), rendered ((size_t) N), plain ((size_t) N);
    generator->renderFrame (e, withBank.data(), 0.0f, 0);
    renderer->renderFrame (e, rendered.data(), 0.0f, 0);
    renderer->renderFrame (VeskEngineParams {}, plain.data(), 0.0f, 0);
    EXPECT_EQ (rendered, plain);
    // Confirms that the record really switches the body bank on in the generator; otherwise the
    // equality above would prove nothing about the renderer leaving it out.
    EXPECT_NE (withBank, plain);
}
