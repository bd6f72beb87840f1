#include "engine/wavetable/TableGenerator.h"
#include "WavetableTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using wavetabletest::amplitudeSpectrum;
using wavetabletest::peakOf;

class FrameSynth : public ::testing::Test
{
protected:
    /** Amplitudes of the note's harmonics (index n = harmonic n, frame bin 2n). */
    std::vector<float> render (const VeskEngineParams& e)
    {
        frame.assign (4096, 0.0f);
        gen.renderFrame (e, frame.data(), 0.0f, 0);
        spectrum = amplitudeSpectrum (frame.data(), 4096);
        std::vector<float> h (257, 0.0f);
        for (int n = 1; n <= 256; ++n)
            h[(size_t) n] = spectrum[(size_t) (2 * n)];
        return h;
    }

    float energyAboveBin (int bin) const
    {
        double s = 0.0;
        for (size_t k = (size_t) bin + 1; k < spectrum.size(); ++k)
            s += (double) spectrum[k] * spectrum[k];
        return (float) s;
    }

    VeskTableGenerator gen;
    std::vector<float> frame, spectrum;
};
} // namespace

TEST_F (FrameSynth, DefaultSawHasOneOverNHarmonicsTwoPeriodsAndPeakPointNine)
{
    VeskEngineParams saw;
    const auto h = render (saw);
    for (int n : { 2, 3, 5, 10, 64, 200, 256 })
        EXPECT_NEAR (h[(size_t) n] / h[1], 1.0f / (float) n, 0.01f / (float) n) << "harmonic " << n;
    EXPECT_NEAR (peakOf (frame.data(), 4096), 0.9f, 1.0e-4f);
    for (int i = 0; i < 2048; ++i)
        ASSERT_FLOAT_EQ (frame[(size_t) i], frame[(size_t) i + 2048]);
    EXPECT_LT (spectrum[1], 1.0e-5f); // no octave-down component
    EXPECT_LT (std::abs (spectrum[0]), 1.0e-5f); // no DC
}

TEST_F (FrameSynth, ShapingExamples)
{
    VeskEngineParams e;
    e.soft = 1.0f; // knee at harmonic 1
    auto h = render (e);
    EXPECT_NEAR (h[16] / h[1], std::exp (-2.0f) / 16.0f, 0.002f);

    e = {};
    e.cycle = 8.0f; // eight periods per note: only every eighth harmonic
    h = render (e);
    for (int n = 1; n <= 256; ++n)
        if (n % 8 != 0)
            ASSERT_LT (h[(size_t) n], 1.0e-4f) << n;
    EXPECT_GT (h[8], 0.1f);

    e = {};
    e.cycle = 1.5f; // half of the one- and two-period spectra, mixed as complex values
    h = render (e);
    EXPECT_NEAR (h[2] / h[1], 1.5f, 0.01f);
    EXPECT_NEAR (h[3] / h[1], 1.0f / 3.0f, 0.01f);

    e = {};
    e.shape = shapeSquare;
    e.stretch = 1.0f; // harmonic 3 moves to 3^1.5 = 5.196: 19.6 % lands on 6
    h = render (e);
    EXPECT_NEAR (h[6] / h[1], 0.196152f / 3.0f, 0.002f);
}

TEST_F (FrameSynth, CrushAndDriveStayBandLimited)
{
    VeskEngineParams e;
    e.shape = shapeSine;
    e.crush = 1.0f; // two levels, long hold, full square blend
    auto h = render (e);
    EXPECT_LT (energyAboveBin (512), 1.0e-8f);
    EXPECT_NEAR (peakOf (frame.data(), 4096), 0.9f, 1.0e-4f);
    EXPECT_GT (h[3] / h[1], 0.25f); // a square: strong odd harmonics
    EXPECT_LT (h[2] / h[1], 0.05f);

    e = {};
    e.shape = shapeSine;
    e.drive = 1.0f;
    h = render (e);
    EXPECT_LT (energyAboveBin (512), 1.0e-8f);
    EXPECT_GT (h[3] / h[1], 0.05f);
    EXPECT_LT (h[2] / h[1], 1.0e-3f); // the shaper is odd-symmetric
}

TEST_F (FrameSynth, EmptyDrawAndOctaveDownEdges)
{
    VeskEngineParams e;
    e.shape = shapeDraw; // nothing drawn yet
    render (e);
    EXPECT_EQ (peakOf (frame.data(), 4096), 0.0f);

    e = {};
    e.weight = 2.0e-5f; // just above the switch: octave-down component present
    render (e);
    EXPECT_GT (spectrum[1], 1.0e-6f);
    bool halvesDiffer = false;
    for (int i = 0; i < 2048 && ! halvesDiffer; ++i)
        halvesDiffer = frame[(size_t) i] != frame[(size_t) i + 2048];
    EXPECT_TRUE (halvesDiffer);
}

TEST_F (FrameSynth, DrawnCycleIsReproduced)
{
    std::vector<float> cycle (2048);
    for (int i = 0; i < 2048; ++i)
        cycle[(size_t) i] = std::sin (2.0f * 3.14159265f * (float) i / 2048.0f)
                          + 0.5f * std::sin (2.0f * 3.14159265f * 5.0f * (float) i / 2048.0f);
    gen.setDrawnCycle (2, cycle.data(), (int) cycle.size());
    VeskTableParams p;
    p.engineA.shape = p.engineB.shape = shapeDraw;
    p.engineA.drawSlot = p.engineB.drawSlot = 2;
    gen.renderInitial (p); // takes the drawn cycles in, as every build does
    const auto s = amplitudeSpectrum (gen.publishedSet.load()->tables[0].mip (0, 0), 4096);
    EXPECT_NEAR (s[10] / s[2], 0.5f, 0.01f);
    EXPECT_LT (s[6] / s[2], 1.0e-3f);
}
