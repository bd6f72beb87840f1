/*
 * Renders 4096-sample frames from engine parameters and checks their harmonics against closed-form
 * values. A frame holds two periods of the note, so harmonic n sits in bin 2n and bin 1 is left
 * for an octave-down component. The first tests use the fixture's render, which leaves the samples
 * in frame and the bin amplitudes in spectrum, so both must be read before the next render. The
 * formula tests need phases too: they call the generator directly and compare complex harmonics
 * after fitting one common scale, so a frame's overall level does not matter to them.
 */
#include "engine/wavetable/FrameStages.h"
#include "engine/wavetable/TableGenerator.h"
#include "WavetableTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using wavetabletest::amplitudeSpectrum;
using wavetabletest::peakOf;

// GoogleTest builds a new fixture for each test, so a cycle drawn into gen by one test is absent
// from the others. The empty-draw case depends on that.
class FrameSynth : public ::testing::Test
{
protected:
    /** Amplitudes of the note's harmonics (index n = harmonic n, frame bin 2n). */
    std::vector<float> render (const VeskEngineParams& e)
    {
        frame.assign (4096, 0.0f);
        gen.renderFrame (e, frame.data(), 0.0f, 0);
        spectrum = amplitudeSpectrum (frame.data(), 4096);
        // 257 entries let harmonic n be read as h[n]. h[0] stays 0 and is not the DC level, which
        // is spectrum[0].
        std::vector<float> h (257, 0.0f);
        for (int n = 1; n <= 256; ++n)
            h[(size_t) n] = spectrum[(size_t) (2 * n)];
        return h;
    }

    // Sums the squared amplitudes strictly above the given bin of the last render. With bin 512,
    // harmonic 256 still counts as inside the band.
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
    // The tolerance shrinks with 1/n, so each harmonic is held to one percent of its own level: at
    // n = 200 that is 0.005 +/- 0.00005.
    for (int n : { 2, 3, 5, 10, 64, 200, 256 })
        EXPECT_NEAR (h[(size_t) n] / h[1], 1.0f / (float) n, 0.01f / (float) n) << "harmonic " << n;
    EXPECT_NEAR (peakOf (frame.data(), 4096), 0.9f, 1.0e-4f);
    // Equal halves mean that only even bins hold energy, since a component in an odd bin changes
    // sign after 2048 samples.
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
    // A plain saw would give 1/16 = 0.0625 here. The rolloff leaves e^-2 = 0.135 of that, about
    // 0.0085, so the tolerance clearly separates the two.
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
    // With weights of one half, harmonic 1 gets 0.5 * 1 from the one-period saw alone. Harmonic 2
    // gets 0.5 * 1/2 from it plus 0.5 * 1 from the two-period saw's fundamental, so 0.75 / 0.5 =
    // 1.5. Harmonic 3 is odd and gains nothing, which keeps its ratio at 1/3.
    EXPECT_NEAR (h[2] / h[1], 1.5f, 0.01f);
    EXPECT_NEAR (h[3] / h[1], 1.0f / 3.0f, 0.01f);

    e = {};
    e.shape = shapeSquare;
    e.stretch = 1.0f; // harmonic 3 moves to 3^1.5 = 5.196: 19.6 % lands on 6
    h = render (e);
    // A plain square has no sixth harmonic, so what is found there was moved: 0.196 of the 1/3
    // that harmonic 3 carried, about 0.065 of the fundamental.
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
    // An ideal square gives 1/3 at harmonic 3 and 0 at harmonic 2. The limits of 0.25 and 0.05
    // accept a wave that the long hold has altered somewhat.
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
    // Silence has to stay exactly 0 and not be scaled towards the 0.9 peak of other frames.
    EXPECT_EQ (peakOf (frame.data(), 4096), 0.0f);

    e = {};
    e.weight = 2.0e-5f; // just above the switch: octave-down component present
    render (e);
    EXPECT_GT (spectrum[1], 1.0e-6f);
    bool halvesDiffer = false;
    // The octave-down component has one period in 4096 samples, so it has opposite signs in the
    // two halves and they stop matching. The search ends at the first differing pair.
    for (int i = 0; i < 2048 && ! halvesDiffer; ++i)
        halvesDiffer = frame[(size_t) i] != frame[(size_t) i + 2048];
    EXPECT_TRUE (halvesDiffer);
}

TEST_F (FrameSynth, DrawnCycleIsReproduced)
{
    // One period of the note, with harmonic 1 at full level and harmonic 5 at half. Two periods
    // fill a frame, so they land in bins 2 and 10, and bin 6 (harmonic 3) stays empty.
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

namespace
{
using Harmonics = std::vector<std::complex<double>>; // index n = harmonic n of the note, 1..256

/** The note's harmonics of a 4096-sample frame (frame bin 2n), as complex values. */
Harmonics harmonicsOf (const float* frame)
{
    vesktable::Fft fft (12);
    std::vector<vesktable::Complex> in (4096), out (4096);
    for (int i = 0; i < 4096; ++i)
        in[(size_t) i] = { frame[i], 0.0f };
    fft.forward (in.data(), out.data());
    // The transform's own scale is left in the result, because worstHarmonicError divides out a
    // common factor.
    Harmonics h (257);
    for (int n = 1; n <= 256; ++n)
        h[(size_t) n] = std::complex<double> (out[(size_t) (2 * n)]);
    return h;
}

/** Largest difference between measured and expected harmonics, after the one
    positive scale that fits them best, relative to the largest expected one. */
double worstHarmonicError (const Harmonics& measured, const Harmonics& expected)
{
    double dot = 0.0, norm = 0.0, biggest = 0.0;
    for (int n = 1; n <= 256; ++n)
    {
        dot += (measured[(size_t) n] * std::conj (expected[(size_t) n])).real();
        norm += std::norm (expected[(size_t) n]);
        biggest = std::max (biggest, std::abs (expected[(size_t) n]));
    }
    // Least-squares fit: this g minimises the sum of |measured - g * expected|^2. It is a real
    // number, so phase differences between harmonics remain in the error. At least one expected
    // harmonic must be non-zero, or the result is NaN.
    const double g = dot / norm;
    double worst = 0.0;
    for (int n = 1; n <= 256; ++n)
        worst = std::max (worst, std::abs (measured[(size_t) n] / g - expected[(size_t) n]));
    // Dividing by the largest harmonic rather than by each one's own size keeps rounding noise in
    // the weakest harmonics from dominating.
    return worst / biggest;
}

// The hash itself is pinned by its own test vectors.
double bipolar (uint32_t x) { return vesktable::frameHash (x) * std::ldexp (1.0, -31) - 1.0; }

// Fixes both arguments to double, so that calls can mix number types, which the template
// std::polar would reject.
std::complex<double> polar (double m, double phase) { return std::polar (m, phase); }

constexpr double pi = 3.14159265358979323846;

/** The plain saw's harmonic: 1/n as a sine. */
std::complex<double> saw (int n) { return polar (1.0 / n, -pi / 2); }
} // namespace

TEST_F (FrameSynth, TimbreControlsShapeEachHarmonicByItsFormula)
{
    struct Case
    {
        const char* what;
        std::function<void (VeskEngineParams&)> set;
        float random;
        int32_t seed;
        // Called for n = 1 to 256. Only the ratios and phases between harmonics count, since a
        // common scale is fitted away.
        std::function<std::complex<double> (int n)> expected;
    };

    // Gain that gives the square (odd harmonics only) the same power as the saw: sqrt (1.641 /
    // 1.232), about 1.154. In the SHAPE INF case the fundamental thus becomes 0.7 + 0.3 * 1.154 =
    // 1.046, while harmonic 2 keeps only 0.7 / 2.
    const double squareLevel = [] {
        double all = 0.0, odd = 0.0;
        for (int n = 1; n <= 256; ++n)
        {
            all += 1.0 / (n * n);
            odd += (n % 2 == 1) ? 1.0 / (n * n) : 0.0;
        }
        return std::sqrt (all / odd);
    }();

    // WARP leaves the magnitudes at 1/n, so only a comparison of complex values can see it:
    // harmonic 16 turns by 0.36 * 2.5 pi = 0.9 pi.
    const Case cases[] = {
        { "WARP turns each harmonic by n^2 warp^2 2.5 pi / 256", [] (auto& e) { e.warp = 0.6f; }, 0.0f, 0,
          [] (int n) { return polar (1.0 / n, -pi / 2 + n * n * 0.36 * 2.5 * pi / 256.0); } },
        { "JAG lifts the upper harmonics and adds a floor", [] (auto& e) { e.jag = 0.5f; }, 0.0f, 0,
          [] (int n) {
              // The lift reaches its full factor of 3 at harmonic 32, while the floor peaks at
              // harmonic 16 and falls off on both sides. At n = 16 the sum is 0.0625 * 2 + 0.01 =
              // 0.135.
              return polar (1.0 / n * (1.0 + 2.0 * std::min (n / 32.0, 1.0))
                                + 0.01 * std::min (n / 16.0, 1.0) * std::min (16.0 / n, 1.0),
                            -pi / 2);
          } },
        { "FORMANT raises a peak at 24 formant + 2", [] (auto& e) { e.formant = 0.5f; }, 0.0f, 0,
          [] (int n) { return saw (n) * (1.0 + 4.5 * std::exp (-(n - 14.0) * (n - 14.0) / 14.0)); } },
        { "H-BODY adds three resonances", [] (auto& e) {
              e.hb_amt = 0.5f;
              e.hb_width = 0.4f;
              e.hb_pos1 = 0.1f, e.hb_pos2 = 0.3f, e.hb_pos3 = 0.6f;
              e.hb_gain1 = 1.0f, e.hb_gain2 = 0.5f, e.hb_gain3 = 0.8f;
          },
          0.0f, 0,
          [] (int n) {
              const double w = 5.0 * 0.4 + 0.7, pos[] { 0.1, 0.3, 0.6 }, gain[] { 1.0, 0.5, 0.8 };
              double sum = 0.0;
              for (int i = 0; i < 3; ++i)
              {
                  // The centres fall at about 7.3, 19.9 and 38.8, between whole harmonics. The
                  // detour through float repeats the rounding the position undergoes when stored
                  // in its float parameter.
                  const double c = 63.0 * (double) (float) pos[i] + 1.0;
                  sum += gain[i] * std::exp (-(n - c) * (n - c) / (2.0 * w * w));
              }
              return saw (n) * (1.0 + 9.0 * 0.5 * sum);
          } },
        { "RANDOM moves phases and levels by the seed's hash", [] (auto&) {}, 0.7f, 42,
          [] (int n) {
              // Unsigned arithmetic wraps modulo 2^32, which the hash input relies on. Counting
              // from n - 1 gives harmonic 1 the seed's base value unchanged; NOISE below counts
              // from n instead.
              const uint32_t r = 42u * 0x9E3779B1u - 1640491024u + 40503u * (uint32_t) (n - 1);
              return polar (1.0 / n * (1.0 + 0.6 * 0.7 * bipolar (r + 0x61C88647u)), -pi / 2 + 0.7 * pi * bipolar (r));
          } },
        { "PULSE W crossfades in a pulse of duty 0.5 - 0.48 pw", [] (auto& e) { e.pw = 0.5f; }, 0.0f, 0,
          [] (int n) {
              // The duty is 0.26, which gives the pulse's fundamental 2 * sin (0.26 pi) = 1.458
              // and the mix 0.5 + 0.729 = 1.229. Both parts have the same phase, so their
              // magnitudes simply add.
              const double d = 0.5 - 0.48 * 0.5;
              return polar (0.5 / n + 0.5 * 2.0 * std::abs (std::sin (n * pi * d)) / n, -pi / 2);
          } },
        { "NOISE draws every harmonic from its seed", [] (auto& e) { e.shape = shapeNoise; }, 0.0f, 9,
          [] (int n) {
              const uint32_t s = 9u * 0x9E3779B1u;
              return polar (0.25 + 0.75 * std::abs (bipolar (s + 0x01234567u + 40503u * (uint32_t) n)),
                            bipolar (s + 0x56789ABCu + 40503u * (uint32_t) n) * pi);
          } },
        { "SHAPE INF mixes in the level-matched second shape", [] (auto& e) {
              e.shape2 = shapeSquare;
              e.shapeinf = 0.3f;
          },
          0.0f, 0,
          [squareLevel] (int n) { return polar (0.7 / n + (n % 2 == 1 ? 0.3 * squareLevel / n : 0.0), -pi / 2); } },
    };

    for (const auto& c : cases)
    {
        VeskEngineParams e;
        c.set (e);
        frame.assign (4096, 0.0f);
        gen.renderFrame (e, frame.data(), c.random, c.seed);
        Harmonics expected (257);
        for (int n = 1; n <= 256; ++n)
            expected[(size_t) n] = c.expected (n);
        EXPECT_LT (worstHarmonicError (harmonicsOf (frame.data()), expected), 1.0e-4) << c.what;
    }
}

TEST_F (FrameSynth, DetailAndBlendShapeTheFramesOfATable)
{
    // DETAIL varies BRIGHT, WARP and STRETCH by frame number: at frame 17
    // STRETCH's sine is negative (clamped to 0), so only tilt and warp move.
    VeskTableParams p;
    p.detail = 1.0f;
    auto table = std::make_unique<VeskTable>();
    gen.renderTable (p, *table);
    const double bright = 0.5 + 0.1 * std::sin (0.19f * 17.0f + 4.2f);
    const double warp = std::clamp (0.22 * std::sin (0.37f * 17.0f + 1.7f), 0.0, 1.0);
    // Guards the formula below: with a positive sine STRETCH would move harmonics to other places,
    // and the expected values would no longer apply.
    ASSERT_LT (std::sin (0.53f * 17.0f + 0.5f), 0.0f);
    // Frame 17 has bright 0.591, which gives a tilt of about 0.066 and lifts harmonic 256 by a
    // factor of 1.44. Bright must not be below 0.5 here, as a negative base with this exponent
    // gives NaN.
    const double tilt = std::pow (2.0 * (bright - 0.5), 1.6);
    Harmonics detailed (257);
    for (int n = 1; n <= 256; ++n)
        detailed[(size_t) n] = polar (std::pow (n, tilt) / n, -pi / 2 + n * n * warp * warp * 2.5 * pi / 256.0);
    EXPECT_LT (worstHarmonicError (harmonicsOf (table->mip (17, 0)), detailed), 1.0e-4) << "DETAIL";

    // BLEND 1: every frame is the dissolve between the endpoints' spectra,
    // magnitudes mixed by the morph position (a third of the way at frame 21).
    p = {};
    p.engineB.shape = shapeSquare;
    p.glide = 1.0f;
    gen.renderTable (p, *table);
    std::vector<float> endpoint (4096);
    gen.renderFrame (p.engineA, endpoint.data(), 0.0f, 0);
    const auto a = harmonicsOf (endpoint.data());
    gen.renderFrame (p.engineB, endpoint.data(), 0.0f, 0);
    const auto b = harmonicsOf (endpoint.data());
    Harmonics dissolved (257);
    // 64 frames make 63 steps, so frame 63 is engine B itself. At harmonic 2, which the square
    // lacks, two thirds of the saw's magnitude remain. The phases are taken from engine A alone.
    const double t = 21.0 / 63.0;
    for (int n = 1; n <= 256; ++n)
        dissolved[(size_t) n] = polar ((1.0 - t) * std::abs (a[(size_t) n]) + t * std::abs (b[(size_t) n]), std::arg (a[(size_t) n]));
    EXPECT_LT (worstHarmonicError (harmonicsOf (table->mip (21, 0)), dissolved), 1.0e-4) << "BLEND";
}
