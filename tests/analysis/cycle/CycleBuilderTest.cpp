#include "analysis/cycle/CycleBuilder.h"
#include "analysis/cycle/CycleTestSignals.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>

using VeskSampleImport::CycleBuilder;
using VeskSampleImport::CycleMeasure;

namespace
{
constexpr double pi = 3.14159265358979323846;
using Cycle = std::array<float, 4096>;

float peakOf (const Cycle& c)
{
    float p = 0.0f;
    for (float v : c)
        p = std::max (p, std::abs (v));
    return p;
}

float largestDifference (const Cycle& a, const Cycle& b)
{
    float d = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

/** The energy of harmonics `from` to `to` in the cycle built from `x` at
    `hz` with the partials' swing `swing`; `count` takes the harmonics kept. */
double harmonicEnergy (const std::vector<float>& x, double rate, double hz, VeskSampleImport::PartialSwing swing,
                       int from, int to, int& count)
{
    CycleBuilder builder;
    Cycle cycle {};
    CycleMeasure measure;
    builder.build (x, 16384, rate, hz, cycle.data(), nullptr, 16384, &count, nullptr, &measure, 0.0, swing);
    double sum = 0.0;
    for (int h = from; h <= to; ++h)
        sum += measure.harmonicMag[(size_t) h] * measure.harmonicMag[(size_t) h];
    return sum;
}
} // namespace

TEST (CycleBuilder, ASineBecomesTwoPeriodsAtPeakOneWithThePhaseOfTheCentre)
{
    const double rate = 48000.0, f = 440.0, start = 0.3;
    const auto x = vesktest::partialSum (16384, rate, 1, [f] (int) { return f; }, [] (int) { return 0.4; },
                                         [start] (int) { return start; });
    CycleBuilder builder;
    Cycle cycle {};
    int count = 0;
    const int centre = 8000;
    builder.build (x, centre, rate, f, cycle.data(), nullptr, 8192, &count, nullptr, nullptr, 0.0);

    EXPECT_NEAR (peakOf (cycle), 1.0f, 1.0e-6f);
    // The window's centre lies half a sample before the centre sample.
    const double phase = 2.0 * pi * f * (centre - 0.5) / rate + start;
    float worst = 0.0f;
    for (int n = 0; n < 4096; ++n)
        worst = std::max (worst, std::abs (cycle[(size_t) n] - (float) std::sin (2.0 * pi * n / 2048.0 + phase)));
    EXPECT_LT (worst, 0.01f) << "not two sine periods starting at the centre's phase";
    EXPECT_GE (count, 1);
}

TEST (CycleBuilder, WindowLengthsOutsideTheirRangeActAsTheNearestLimit)
{
    const auto x = vesktest::sawWave (40000, 48000.0, 220.0);
    CycleBuilder builder;
    for (const auto& [given, limit] : { std::pair { 100, 1024 }, { 100000, 16384 } })
    {
        Cycle a {}, b {};
        builder.build (x, 20000, 48000.0, 220.0, a.data(), nullptr, given, nullptr, nullptr, nullptr, 0.0);
        builder.build (x, 20000, 48000.0, 220.0, b.data(), nullptr, limit, nullptr, nullptr, nullptr, 0.0);
        EXPECT_EQ (largestDifference (a, b), 0.0f) << given;
    }
}

TEST (CycleBuilder, WithoutAFundamentalTheCycleIsBuiltFrom256NoiseBands)
{
    juce::Random random (7);
    std::vector<float> x (20000);
    for (auto& v : x)
        v = random.nextFloat() - 0.5f;
    CycleBuilder builder;
    Cycle cycle {};
    int count = 0;
    float nhr = 12.0f;
    CycleMeasure measure;
    measure.nhrDb = 5.0f;
    builder.build (x, 10000, 48000.0, 0.0, cycle.data(), nullptr, 8192, &count, &nhr, &measure, 0.0);

    EXPECT_EQ (count, 256);
    EXPECT_EQ (measure.harmonicCount, 256);
    EXPECT_EQ (measure.nhrDb, -200.0f) << "the measure keeps its reset values";
    EXPECT_EQ (nhr, 12.0f) << "nothing is measured without a fundamental";
    EXPECT_NEAR (peakOf (cycle), 1.0f, 1.0e-6f);
    for (int n = 0; n < 2048; ++n)
        ASSERT_NEAR (cycle[(size_t) n], cycle[(size_t) n + 2048], 1.0e-5f) << "only even bins may carry bands";
}

TEST (CycleBuilder, AStiffStringPartialIsReadWhereTheStiffnessPutsIt)
{
    // Partial 10 of a 100 Hz tone with B = 0.001 lies at 1000·sqrt(1.1) Hz.
    const double b = 0.001;
    const auto stiff = [b] (int k) { return k * 100.0 * std::sqrt (1.0 + b * k * k); };
    const auto x = vesktest::partialSum (32768, 48000.0, 12, stiff, [] (int) { return 0.1; });
    CycleBuilder builder;
    Cycle cycle {};
    CycleMeasure withB, without;
    builder.build (x, 16384, 48000.0, 100.0, cycle.data(), nullptr, 16384, nullptr, nullptr, &withB, b);
    builder.build (x, 16384, 48000.0, 100.0, cycle.data(), nullptr, 16384, nullptr, nullptr, &without, 0.0);

    EXPECT_GT (withB.harmonicMag[10], 0.8 * withB.harmonicMag[1]);
    EXPECT_LT (without.harmonicMag[10], 0.1 * withB.harmonicMag[10]) << "exact harmonic 10 misses the partial";
}

TEST (CycleBuilder, NoiseBetweenTheHarmonicsRaisesTheNoiseToHarmonicRatio)
{
    auto clean = vesktest::sawWave (16384, 48000.0, 220.0);
    auto noisy = clean;
    juce::Random random (3);
    for (auto& v : noisy)
        v += 0.05f * (random.nextFloat() - 0.5f);

    CycleBuilder builder;
    Cycle cycle {};
    CycleMeasure a, b;
    float nhr = 0.0f;
    builder.build (clean, 8192, 48000.0, 220.0, cycle.data(), nullptr, 8192, nullptr, &nhr, &a, 0.0);
    EXPECT_EQ (nhr, a.nhrDb);
    builder.build (noisy, 8192, 48000.0, 220.0, cycle.data(), nullptr, 8192, nullptr, nullptr, &b, 0.0);
    EXPECT_GT (b.nhrDb, a.nhrDb + 20.0f);
    EXPECT_TRUE (std::isfinite (b.noiseLevelDb));
    EXPECT_FALSE (b.noiseDb.empty());
    EXPECT_EQ (b.noiseDb.size(), b.noiseFreqHz.size());
}

TEST (CycleBuilder, TheKeptCountEndsAtTheLastStrongHarmonic)
{
    juce::Random random (21);
    auto noise = [&random] (std::vector<float> x)
    {
        for (auto& v : x)
            v += 1.0e-3f * (random.nextFloat() - 0.5f);
        return x;
    };
    const auto fiveHarmonics = noise (vesktest::partialSum (16384, 48000.0, 5, [] (int k) { return 220.0 * k; },
                                                            [] (int) { return 0.2; }));
    const auto onlyNoise = noise (std::vector<float> (16384, 0.0f));

    CycleBuilder builder;
    Cycle cycle {};
    int count = 0;
    builder.build (fiveHarmonics, 8192, 48000.0, 220.0, cycle.data(), nullptr, 8192, &count, nullptr, nullptr, 0.0);
    EXPECT_EQ (count, 5);
    builder.build (onlyNoise, 8192, 48000.0, 220.0, cycle.data(), nullptr, 8192, &count, nullptr, nullptr, 0.0);
    EXPECT_EQ (count, 76) << "with no strong harmonic, all up to 0.35 of the rate stay";
}

TEST (CycleBuilder, UnderAVibratoTheHarmonicsSmearedIntoTheGapsAreKept)
{
    // Saws swinging 50 cents peak to peak at 5.8 Hz: from about the 20th
    // harmonic on each partial sweeps into the gaps beside it, and none of
    // the upper ones stands clear of them. A full saw keeps its harmonics to
    // the top of its band (0.45 of the rate), with their level, and the
    // smeared ones keep the wave's phases: each stands to k times the
    // fundamental's phase on the line the clear ones lie on, so the cycle is
    // still a saw's. A saw that ends at 0.35 of the rate ends there, and a
    // tone of eight harmonics with them.
    const double rate = 48000.0;
    const auto vibratoTone = [&] (double f0, int harmonics, double topShare) {
        std::vector<float> x (32768);
        double phase = 0.0;
        for (size_t n = 0; n < x.size(); ++n)
        {
            double v = 0.0;
            for (int k = 1; k <= harmonics && k * f0 < topShare * rate; ++k)
                v += std::sin (k * phase) / k;
            x[n] = (float) (0.3 * v);
            phase += 2.0 * pi * f0 * std::exp2 (25.0 * std::sin (2.0 * pi * 5.8 * (double) n / rate) / 1200.0) / rate;
        }
        return x;
    };
    const VeskSampleImport::PartialSwing swing { std::exp2 (50.0 / 2400.0) - 1.0, 5.8 };
    CycleBuilder builder;
    Cycle cycle {};
    CycleMeasure measure;
    int count = 0;
    for (const double f0 : { 330.0, 262.0, 415.0 })
    {
        SCOPED_TRACE (f0);
        const int band = (int) std::floor (0.45 * rate / f0);
        builder.build (vibratoTone (f0, 256, 0.45), 16384, rate, f0, cycle.data(), nullptr, 8192, &count, nullptr, &measure,
                       0.0, swing);
        EXPECT_GE (count, band - 1);
        EXPECT_LE (count, band);
        EXPECT_NEAR (measure.harmonicMag[40] / measure.harmonicMag[1], 1.0 / 40.0, 0.5 / 40.0) << "the 40th harmonic's level";

        // The phases of the cycle's harmonics against k times the
        // fundamental's, and how far each upper one lies off the line
        // through the lower ones.
        const auto harmonicPhase = [&] (int k) {
            std::complex<double> sum {};
            for (int n = 0; n < 4096; ++n)
                sum += (double) cycle[(size_t) n] * std::polar (1.0, -2.0 * pi * 2.0 * k * n / 4096.0);
            return std::arg (sum);
        };
        const double first = harmonicPhase (1);
        const auto offset = [&] (int k) { return harmonicPhase (k) - k * first; };
        std::complex<double> turn {};
        for (int k = 2; k < 12; ++k)
            turn += std::polar (1.0 / (k * (k + 1)), offset (k + 1) - offset (k));
        const double step = std::arg (turn);
        std::complex<double> start {};
        for (int k = 2; k <= 12; ++k)
            start += std::polar (1.0 / k, offset (k) - step * k);
        int offLine = 0;
        for (int k = 30; k <= count; k += 3)
            if (std::abs (std::remainder (offset (k) - std::arg (start) - step * k, 2.0 * pi)) > 0.6)
                ++offLine;
        EXPECT_LE (offLine, 1) << "upper harmonics whose phase is not the saw's";
    }
    builder.build (vibratoTone (330.0, 256, 0.35), 16384, rate, 330.0, cycle.data(), nullptr, 8192, &count, nullptr,
                   &measure, 0.0, swing);
    EXPECT_EQ (count, (int) std::floor (0.35 * rate / 330.0)) << "a saw that ends at 0.35 of the rate";
    builder.build (vibratoTone (330.0, 8, 0.45), 16384, rate, 330.0, cycle.data(), nullptr, 8192, &count, nullptr, &measure,
                   0.0, swing);
    EXPECT_GE (count, 8);
    EXPECT_LE (count, 9);
}

TEST (CycleBuilder, AToneWithPartialsOfWeightNearTheNyquistKeepsThemAndASpentOneDoesNot)
{
    // 600 Hz at 48 kHz: 0.35 of the rate holds 28 harmonics, 0.45 holds 36.
    const double rate = 48000.0, f0 = 600.0;
    struct Case
    {
        const char* tone;
        std::function<double (int)> amplitude;
        int kept;
    };
    const Case cases[] = {
        { "falling 3 dB an octave", [] (int k) { return 0.3 / std::sqrt ((double) k); }, 36 },
        { "falling 18 dB an octave", [] (int k) { return 0.3 * std::pow (k, -3.0); }, 28 },
        { "four low harmonics and a band from 14 kHz", [] (int k) { return k <= 4 || k >= 24 ? 0.1 : 0.0; }, 36 },
        // A band that runs on past the top of the read, so that only two or
        // three of it lie under 0.45 of the rate (a bright tone a few keys
        // up), is a band still; one lone partial there is not.
        { "four low harmonics and a band cut to three by the top", [] (int k) { return k <= 4 || k >= 34 ? 0.1 : 0.0; }, 36 },
        { "four low harmonics and a band cut to two by the top", [] (int k) { return k <= 4 || k >= 35 ? 0.1 : 0.0; }, 36 },
        { "four low harmonics and one partial at the top", [] (int k) { return k <= 4 || k == 36 ? 0.1 : 0.0; }, 4 },
    };
    CycleBuilder builder;
    Cycle cycle {};
    for (const auto& c : cases)
    {
        int count = 0;
        CycleMeasure measure;
        // Under a faint hiss, as a file has, so that a gap tells an empty
        // harmonic place from a partial.
        auto tone = vesktest::partialSum (16384, rate, 36, [f0] (int k) { return k * f0; }, c.amplitude);
        juce::Random random (5);
        for (auto& v : tone)
            v += 1.0e-4f * (random.nextFloat() - 0.5f);
        builder.build (tone, 8192, rate, f0, cycle.data(), nullptr, 8192, &count, nullptr, &measure, 0.0);
        EXPECT_EQ (count, c.kept) << c.tone;
        if (c.kept == 36)
            EXPECT_NEAR (measure.harmonicMag[35] / measure.harmonicMag[1], c.amplitude (35) / c.amplitude (1), 0.05)
                << c.tone << ": the partial at 21 kHz is read at its level";
    }
}

TEST (CycleBuilder, UnresolvedHarmonicsAreNotMeasured)
{
    // 50 Hz in a 1024-sample window: the harmonics lie closer than the main lobe.
    const auto x = vesktest::sawWave (8192, 48000.0, 50.0);
    CycleBuilder builder;
    Cycle cycle {};
    float nhr = 7.0f;
    int count = 0;
    CycleMeasure measure;
    builder.build (x, 4096, 48000.0, 50.0, cycle.data(), nullptr, 1024, &count, &nhr, &measure, 0.0);
    EXPECT_EQ (nhr, 7.0f);
    EXPECT_EQ (measure.nhrDb, -200.0f);
    EXPECT_EQ (count, 256);
    EXPECT_EQ (measure.harmonicCount, 256);
}

TEST (CycleBuilder, AChordsCycleGathersItsUpperNotesAndKeepsTheWholeBand)
{
    // A C major triad of equal saws, built on its lowest note.
    const double rate = 48000.0, root = 261.6255653;
    const auto sawOn = [rate] (double hz) {
        return vesktest::partialSum (32768, rate, (int) (0.45 * rate / hz), [hz] (int k) { return k * hz; },
                                     [] (int k) { return 0.1 / k; }, [hz] (int k) { return 0.37 * k + hz; });
    };
    auto triad = sawOn (root);
    for (const double hz : { root * std::exp2 (4.0 / 12.0), root * std::exp2 (7.0 / 12.0) })
    {
        const auto saw = sawOn (hz);
        for (size_t i = 0; i < triad.size(); ++i)
            triad[i] += saw[i];
    }

    const auto energyUpTo64 = [&] (const std::vector<float>& x, VeskSampleImport::PartialSwing swing, int& count) {
        return harmonicEnergy (x, rate, root, swing, 1, 64, count);
    };
    int rootCount = 0, plainCount = 0, chordCount = 0;
    const double rootAlone = energyUpTo64 (sawOn (root), {}, rootCount);
    const double plain = energyUpTo64 (triad, {}, plainCount);
    const double chord = energyUpTo64 (triad, { 0.0, 0.0, true }, chordCount);

    // Three equal notes carry three times the lowest one's energy; read at
    // the root's harmonics alone, the third and most of the fifth are lost.
    EXPECT_NEAR (chord / rootAlone, 3.0, 0.5);
    EXPECT_LT (plain / rootAlone, 2.0);
    EXPECT_EQ (rootCount, 82) << "a saw's partials of weight reach near the Nyquist, and so does its cycle";
    EXPECT_EQ (chordCount, 82) << "a chord's cycle keeps the harmonics up to 0.45 of the rate";
}

TEST (CycleBuilder, AStacksCycleHearsEveryCopyAndKeepsItsTop)
{
    // Saws detuned evenly either side of the key, each from its own phase.
    // Once the window parts the copies of a harmonic, its own bins lie
    // between them: read there, the upper harmonics come back as one copy
    // or none, and a low stack whose copies near the gaps seems to end half
    // way up. Read as a stack, its harmonics hold every copy's power, well
    // up into the top of the band.
    const double rate = 48000.0;
    struct Case
    {
        double hz;
        int voices;
        double cents;   // the outermost copies, either way
    };
    const Case cases[] = { { 147.0, 2, 8.0 }, { 110.0, 4, 12.0 }, { 294.0, 3, 14.0 } };
    const auto sawAt = [rate] (double hz, double phase) {
        return vesktest::partialSum (32768, rate, (int) (0.45 * rate / hz), [hz] (int k) { return k * hz; },
                                     [] (int k) { return 0.05 / k; }, [phase] (int k) { return phase * k; });
    };
    const auto upperEnergy = [&] (const std::vector<float>& x, double hz, VeskSampleImport::PartialSwing swing, int& count) {
        return harmonicEnergy (x, rate, hz, swing, 20, 60, count);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.voices) + " copies at " + juce::String (c.hz) + " Hz");
        std::vector<float> x (32768, 0.0f);
        for (int v = 0; v < c.voices; ++v)
        {
            const double cents = c.cents * (2.0 * v / (c.voices - 1) - 1.0);
            const auto copy = sawAt (c.hz * std::exp2 (cents / 1200.0), 2.0 * pi * std::fmod (0.37 * v + 0.11, 1.0));
            for (size_t i = 0; i < x.size(); ++i)
                x[i] += copy[i];
        }
        int oneCount = 0, stackCount = 0;
        const double one = upperEnergy (sawAt (c.hz, 0.0), c.hz, {}, oneCount);
        VeskSampleImport::PartialSwing stack;
        stack.stackWidth = std::exp2 (c.cents / 1200.0) - 1.0;
        stack.stacked = true;
        const double all = upperEnergy (x, c.hz, stack, stackCount);
        EXPECT_NEAR (10.0 * std::log10 (all / (c.voices * one)), 0.0, 1.5) << "harmonics 20 to 60 against the copies'";
        EXPECT_GE (stackCount, (int) std::floor (0.3 * rate / c.hz)) << "the harmonics kept";
    }
}

TEST (CycleBuilder, AHighNotesBreathFallingAwayAboveItsFirstGapsReadsDark)
{
    // A note whose first gap between harmonics lies above 1 kHz still shows
    // the colour's bend in its gaps up to 2 kHz: a breath that falls away
    // above them reads darker than white, a white floor does not.
    const double rate = 48000.0, f0 = 1175.0;
    const int n = 16384;
    const auto tone = vesktest::partialSum (n, rate, 12, [f0] (int k) { return k * f0; },
                                            [] (int k) { return 0.5 / (k * k); });
    const auto withNoise = [&] (bool dark) {
        auto x = tone;
        juce::Random random (7);
        const double a = std::exp (-2.0 * pi * 700.0 / rate);
        double state = 0.0;
        for (auto& v : x)
        {
            const double white = random.nextFloat() - 0.5;
            state = (1.0 - a) * white + a * state;
            v += (float) (dark ? 0.4 * state : 0.1 * white);
        }
        return x;
    };
    CycleBuilder builder;
    Cycle cycle {};
    for (const bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "falling away" : "white");
        CycleMeasure m;
        builder.build (withNoise (dark), n / 2, rate, f0, cycle.data(), nullptr, 8192, nullptr, nullptr, &m, 0.0);
        ASSERT_GT (m.nhrDb, VeskSampleImport::heardNoiseFloorDb);
        if (dark)
        {
            EXPECT_TRUE (m.noiseToneValid);
            EXPECT_LT (m.noiseTone, 0.4f);
        }
        else
            EXPECT_FALSE (m.noiseToneValid && m.noiseTone < 0.5f) << m.noiseTone;
    }
}

TEST (CycleBuilder, UnderADeepVibratoTheCycleKeepsTheWavesShape)
{
    // A window long enough to part the harmonics spans much of a vibrato's
    // swing, and what its bins hold there is the swing's smear: read from
    // them, the phases set the harmonics at random to each other and the
    // cycle comes out a spike standing far higher over its power than the
    // wave (a drawn cycle, played at its peak, sounds some 6 dB quieter).
    // Whatever the wave, its peak over its power is kept.
    const double rate = 48000.0;
    struct Wave
    {
        const char* name;
        std::function<double (int)> amplitude;
    };
    const Wave waves[] = {
        { "saw", [] (int k) { return 1.0 / k; } },
        { "narrow pulse", [] (int k) { return std::sin (pi * k * 0.1) / k; } },
        { "soft saw", [] (int k) { return std::exp (-0.08 * k) / k; } },
    };
    const auto crestDb = [] (const float* x, size_t n) {
        double peak = 0.0, power = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            peak = std::max (peak, (double) std::abs (x[i]));
            power += (double) x[i] * x[i];
        }
        return 20.0 * std::log10 (peak / std::sqrt (power / (double) n));
    };
    // The sum of `amplitudes[k - 1] sin (k x)`, by the sines' recurrence.
    const auto waveAt = [] (const std::vector<double>& amplitudes, double x) {
        const double twiceCos = 2.0 * std::cos (x);
        double below = 0.0, current = std::sin (x), sum = 0.0;
        for (double a : amplitudes)
        {
            sum += a * current;
            const double next = twiceCos * current - below;
            below = current;
            current = next;
        }
        return sum;
    };
    CycleBuilder builder;
    Cycle cycle {};
    for (const auto& wave : waves)
        for (const double f0 : { 220.0, 311.0, 466.0 })
        {
            std::vector<double> amplitudes ((size_t) std::floor (0.4 * rate / f0));
            for (size_t k = 1; k <= amplitudes.size(); ++k)
                amplitudes[k - 1] = wave.amplitude ((int) k);
            std::vector<float> still (2048);
            for (size_t n = 0; n < still.size(); ++n)
                still[n] = (float) waveAt (amplitudes, 2.0 * pi * (double) n / 2048.0);
            for (const double depthCents : { 30.0, 60.0 })
            {
                std::vector<float> swung (32768);
                double phase = 0.0;
                for (size_t n = 0; n < swung.size(); ++n)
                {
                    swung[n] = (float) (0.2 * waveAt (amplitudes, phase));
                    phase += 2.0 * pi * f0 * std::exp2 (depthCents * std::sin (2.0 * pi * 5.5 * (double) n / rate) / 1200.0)
                             / rate;
                }
                const VeskSampleImport::PartialSwing swing { std::exp2 (2.0 * depthCents / 1200.0) - 1.0, 5.5 };
                for (const int window : { 8192, 16384 })
                {
                    SCOPED_TRACE (juce::String (wave.name) + " at " + juce::String (f0) + " Hz, +-" + juce::String (depthCents)
                                  + " c, window " + juce::String (window));
                    builder.build (swung, 16384, rate, f0, cycle.data(), nullptr, window, nullptr, nullptr, nullptr, 0.0, swing);
                    EXPECT_NEAR (crestDb (cycle.data(), cycle.size()), crestDb (still.data(), still.size()), 1.0)
                        << "the cycle's peak over its power, dB, against the wave's";
                }
            }
        }
}
