// The floor at the top of the band read over a stretch of a note, as a
// dying tone's noise is held under it.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/NoiseLowpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace VeskSampleImport;
using namespace vesktest::samples;

TEST (NoiseLowpass, TheUpperFloorOverAStretchIsItsMedianNotItsEnd)
{
    // A tone dying away 30 dB over two seconds above a steady hiss: the
    // floor at the top of the band climbs against it all the way.
    constexpr double rate = 48000, seconds = 2.0, f0 = 110.0;
    auto x = saw (f0, seconds, rate, 0.5f);
    const auto hiss = noise (seconds, rate, 0.002f, 9);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = x[i] * (float) std::pow (10.0, -1.5 * (double) i / (rate * seconds)) + hiss[i];
    const NoiseReading reading { 8192, f0, 0.0 };
    const int end = (int) x.size();

    const auto upperAt = [&] (int centre) {
        std::vector<float> cycle (CycleBuilder::cycleSize);
        CycleMeasure m;
        float ratio = -200.0f;
        buildCycle (x, centre, rate, f0, cycle.data(), nullptr, reading.window, nullptr, &ratio, &m, 0.0);
        EXPECT_TRUE (m.upperNhrValid) << "at " << centre;
        return (double) m.upperNhrDb;
    };
    const double early = upperAt (reading.window / 2), middle = upperAt (end / 2), late = upperAt (end - reading.window / 2);
    ASSERT_GT (late - early, 20.0);

    const double over = upperFloorOverDb (x, rate, 0, end, reading);
    EXPECT_LT (over, late - 10.0);
    EXPECT_GT (over, early + 10.0);
    EXPECT_NEAR (over, middle, 3.0);

    // Fewer than three windows in the stretch read nothing.
    EXPECT_TRUE (std::isinf (upperFloorOverDb (x, rate, 0, 2 * reading.window - 1, reading)));
    EXPECT_TRUE (std::isinf (upperFloorOverDb (x, rate, 0, end, { 8192, 0.0, 0.0 })));
}

TEST (NoiseLowpass, ANoiseIsHeldUnderTheFloorWhereItStandsLowestAtTheTop)
{
    // Gaps every 250 Hz from 250 Hz to 16 kHz. A floor the colour follows
    // reads the same whether the top third is taken whole or in runs; a
    // floor that sinks between formants up there and lifts again under the
    // last partials' skirts holds the noise down where it sinks, not where
    // its loudest gaps lift the mean of the top third.
    constexpr double rate = 48000.0;
    struct Case
    {
        const char* floor;
        float tone;
        double (*db) (double hz);
        double runUnderTopDb; // how far the runs' level stands under the top third's, at least (at most, when negative)
    };
    const Case cases[] = {
        { "white", 0.5f, [] (double) { return 0.0; }, -1.0 },
        { "falling as the dark colour", 0.0f, [] (double hz) { return -10.0 * std::log10 (1.0 + std::pow (hz / 700.0, 2.0)); }, -1.0 },
        { "sunk at 12 to 14 kHz under a lift at 11 kHz", 0.5f,
          [] (double hz) { return hz < 11500.0 ? (hz > 10500.0 ? -5.0 : -15.0) : -45.0; }, 15.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.floor);
        CycleMeasure m;
        m.nhrDb = -20.0f;
        for (double hz = 250.0; hz <= 16000.0; hz += 250.0)
        {
            m.noiseGapHz.push_back (hz);
            m.noiseGapDb.push_back (c.db (hz));
        }
        const double top = noiseLevelUnderUpperFloorDb (m, c.tone, 0.0, 0.1f, rate);
        const double runs = noiseLevelUnderLowestUpperRunDb (m, c.tone, 0.0, 0.1f, rate);
        ASSERT_TRUE (std::isfinite (top) && std::isfinite (runs));
        EXPECT_LE (runs, top + 1.0e-9);
        if (c.runUnderTopDb > 0.0)
            EXPECT_GT (top - runs, c.runUnderTopDb);
        else
            EXPECT_LT (top - runs, -c.runUnderTopDb);
    }
    // Too few gaps read nothing.
    CycleMeasure few;
    few.noiseGapHz = { 500.0, 1000.0, 1500.0 };
    few.noiseGapDb = { 0.0, 0.0, 0.0 };
    EXPECT_TRUE (std::isinf (noiseLevelUnderLowestUpperRunDb (few, 0.5f, 0.0, 0.1f, rate)));
}

namespace
{
/** Power of `x` around `hz`: Hann-windowed frames, a few frequencies near it. */
double powerNear (const std::vector<float>& x, double rate, double hz)
{
    constexpr int frame = 4096;
    double sum = 0.0;
    for (size_t start = 0; start + frame <= x.size(); start += frame)
        for (int i = -4; i <= 4; ++i)
        {
            const double w = 2.0 * M_PI * hz * (1.0 + 0.003 * i) / rate;
            double re = 0.0, im = 0.0;
            for (int n = 0; n < frame; ++n)
            {
                const double v = x[start + (size_t) n] * (0.5 - 0.5 * std::cos (2.0 * M_PI * n / frame));
                re += v * std::cos (w * n);
                im -= v * std::sin (w * n);
            }
            sum += re * re + im * im;
        }
    return sum;
}
} // namespace

TEST (NoiseLowpass, TheLowpassSectionRunsTheGainTheFitModels)
{
    // The floor a noise leaves is found by running it through the section,
    // and the cutoff by fitting the modelled gain: both must be one filter.
    // White noise through the section, read on bands across the spectrum,
    // stands at the modelled gain, at several cutoffs and resonances.
    constexpr double rate = 48000.0;
    const auto white = vesktest::samples::noise (2.0, rate, 0.5f, 9);
    for (const auto& [cutoffHz, resonance] : { std::pair { 2500.0, 0.1f }, { 4490.0, 0.0f }, { 8000.0, 0.4f } })
    {
        const auto s = VeskSampleImport::lowpassSection (cutoffHz, resonance, rate);
        std::vector<float> through (white.size());
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (size_t n = 0; n < white.size(); ++n)
        {
            const double y = s.b0 * white[n] + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            x2 = x1, x1 = white[n], y2 = y1, y1 = y;
            through[n] = (float) y;
        }
        for (const double hz : { 500.0, 0.8 * cutoffHz, 1.5 * cutoffHz, 2.5 * cutoffHz })
        {
            if (hz > 0.45 * rate)
                continue;
            const double measured = 10.0 * std::log10 (powerNear (through, rate, hz) / powerNear (white, rate, hz));
            const double modelled = 10.0 * std::log10 (VeskSampleImport::lowpassGain (hz, cutoffHz, resonance, rate));
            EXPECT_NEAR (measured, modelled, 1.0) << cutoffHz << " Hz, resonance " << resonance << ", at " << hz << " Hz";
        }
    }
}
