// The pitch the import settles on: seven period probes, the sub-harmonic
// divisor, the octave-up test and how the three combine on real files.
#include "analysis/sample/Fundamental.h"
#include "analysis/sample/LoadSample.h"
#include "analysis/sample/SampleFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace VeskSampleImport;
namespace samples = vesktest::samples;

namespace
{
using Sines = std::vector<std::pair<double, double>>;

/** Partials of f0 at the given harmonic numbers and amplitudes. */
Sines harmonics (double f0, std::initializer_list<std::pair<int, double>> list)
{
    Sines sines;
    for (const auto& [n, amplitude] : list)
        sines.push_back ({ n * f0, amplitude });
    return sines;
}

Info analyse (const std::vector<float>& x, double sampleRate)
{
    vesktest::TempFolder folder;
    const auto file = folder.file ("tone.wav");
    EXPECT_TRUE (samples::writeAudio (file, { x }, sampleRate, 32));
    return loadSample (file, nullptr, nullptr);
}

struct ToneCase
{
    const char* name;
    std::vector<float> signal;
    double sampleRate;
    double expectedHz;
    double rawHz;
    int divisor;
    bool octaveUp;
};
} // namespace

TEST (Fundamental, CorrectionsOnSynthesisedTones)
{
    const double sr = 44100.0;
    // Odd harmonics strong, even ones 30 dB down: the square-like case.
    Sines square;
    for (int n = 1; n <= 15; ++n)
        square.push_back ({ 220.0 * n, (n % 2 == 1 ? 0.5 : 0.016) / n });
    // Even harmonics of f0 with a component at f0 itself: an octave tone
    // over a sub-octave, doubled only where the harmonics fit.
    auto subOctave = [] (double f0) { return harmonics (f0, { { 1, 0.2 }, { 2, 0.3 }, { 4, 0.2 }, { 6, 0.1 } }); };

    const std::vector<ToneCase> cases {
        { "steady saw", samples::saw (220.0, 1.0, sr), sr, 220.0, 220.0, 1, false },
        // The detector locks on the strong 440 Hz series; the quiet 110 Hz
        // series underneath shows the true pitch.
        { "locked on 440", samples::partials ({ { 440, 0.5 }, { 1320, 0.25 }, { 110, 0.05 }, { 220, 0.05 }, { 330, 0.05 }, { 550, 0.05 } }, 1.0, sr),
          sr, 110.0, 440.0, 4, false },
        { "square never doubles", samples::partials (square, 1.0, sr), sr, 220.0, 220.0, 1, false },
        { "sub-octave doubles", samples::partials (subOctave (270.0), 1.0, sr), sr, 540.0, 270.0, 1, true },
        { "six harmonics above 0.4 x 8 kHz", samples::partials (subOctave (540.0), 1.0, 8000.0), 8000.0, 540.0, 540.0, 1, false },
        { "700 Hz above the doubling limit", samples::partials (subOctave (700.0), 1.0, sr), sr, 700.0, 700.0, 1, false },
        { "30 Hz saw", samples::saw (30.0, 2.0, sr), sr, 30.0, 30.0, 1, false },
        // Above the shortest period the probes read (1,200 Hz) they find
        // two, three or four periods, with nothing at the pitch they read.
        { "saw above the probes' range", samples::saw (1568.0, 1.0, 48000.0), 48000.0, 1568.0, 784.0, 1, false },
        { "3 kHz sine", samples::partials ({ { 3000.0, 0.5 } }, 1.0, 48000.0), 48000.0, 3000.0, 1000.0, 1, false },
        { "C8 sine", samples::partials ({ { 4186.0, 0.5 } }, 1.0, 48000.0), 48000.0, 4186.0, 4186.0 / 4, 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto info = analyse (c.signal, c.sampleRate);
        ASSERT_TRUE (info.ok);
        EXPECT_TRUE (info.pitched);
        EXPECT_NEAR (info.rawFundamentalHz, c.rawHz, c.rawHz * 0.01);
        EXPECT_NEAR (info.fundamentalHz, c.expectedHz, c.expectedHz * 0.01);
        EXPECT_EQ (info.subharmonicDivisor, c.divisor);
        EXPECT_EQ (info.octaveUpApplied, c.octaveUp);
        EXPECT_FALSE (info.chordDetected);
        EXPECT_FALSE (info.sweepDetected);
    }
}

TEST (Fundamental, SubharmonicTestNeedsTheWholeSeriesAboveItsNoise)
{
    const double sr = 44100.0;
    const int centre = 22050;
    const Sines strong { { 440, 0.5 }, { 1320, 0.25 } };
    auto with = [&] (Sines extra) {
        extra.insert (extra.end(), strong.begin(), strong.end());
        return samples::partials (extra, 1.0, sr);
    };
    // 110, 220, 330, 550 -> 4; 220 alone (s = 220 for D = 2 needs 660 too) -> 1;
    // 146.7 and 293.3 -> 3; nothing below 440 -> 1.
    EXPECT_EQ (subharmonicDivisor (with ({ { 110, 0.05 }, { 220, 0.05 }, { 330, 0.05 }, { 550, 0.05 } }), centre, sr, 440.0), 4);
    EXPECT_EQ (subharmonicDivisor (with ({ { 220, 0.05 } }), centre, sr, 440.0), 1);
    EXPECT_EQ (subharmonicDivisor (with ({ { 440.0 / 3, 0.05 }, { 880.0 / 3, 0.05 }, { 1760.0 / 3, 0.05 } }), centre, sr, 440.0), 3);
    EXPECT_EQ (subharmonicDivisor (with ({}), centre, sr, 440.0), 1);
    // Components under the 3.2 % floor do not count.
    EXPECT_EQ (subharmonicDivisor (with ({ { 110, 0.005 }, { 220, 0.005 }, { 330, 0.005 }, { 550, 0.005 } }), centre, sr, 440.0), 1);
    // Silence: no energy at f0, no divisor.
    EXPECT_EQ (subharmonicDivisor (std::vector<float> (44100, 0.0f), centre, sr, 440.0), 1);
}

TEST (Fundamental, SubOctaveNeedsEvenPartialsAndAComponentAtF0)
{
    const double sr = 44100.0;
    struct Case
    {
        const char* name;
        double f0;
        double atF0; // amplitude at f0, second harmonic at 0.3
        bool expected;
    };
    const Case cases[] {
        { "component at a third of the second", 200.0, 0.1, true },
        { "component just above a tenth", 200.0, 0.032, true },
        { "component just below a tenth", 200.0, 0.028, false },
        { "no component at f0", 200.0, 0.0, false },
        { "700 Hz", 700.0, 0.1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Sines sines { { c.f0 * 2, 0.3 }, { c.f0 * 4, 0.2 }, { c.f0 * 6, 0.1 }, { c.f0 * 8, 0.05 } };
        if (c.atF0 > 0.0)
            sines.push_back ({ c.f0, c.atF0 });
        EXPECT_EQ (looksLikeSubOctave (samples::partials (sines, 1.0, sr), 22050, sr, c.f0), c.expected);
    }
    // Odd harmonics present: a plain tone, never doubled.
    EXPECT_FALSE (looksLikeSubOctave (samples::saw (200.0, 1.0, sr), 22050, sr, 200.0));
}

TEST (Fundamental, AReadingOfSeveralPeriodsOfAHighNoteCountsThem)
{
    const double sr = 48000.0;
    const int centre = 24000;
    const auto tone = [&] (double hz) { return samples::partials ({ { hz, 0.5 }, { 2 * hz, 0.1 } }, 1.0, sr); };
    // A reading up to 1 % off the note's periods still finds its partial.
    for (const double off : { 1.0, 0.99, 1.01 })
    {
        SCOPED_TRACE (off);
        EXPECT_EQ (periodsAboveProbeRange (tone (2100.0), centre, sr, off * 1050.0), 2);
        EXPECT_EQ (periodsAboveProbeRange (tone (3000.0), centre, sr, off * 1000.0), 3);
        EXPECT_EQ (periodsAboveProbeRange (tone (4186.0), centre, sr, off * 4186.0 / 4), 4);
    }
    // A reading with its own partial, one the probes could have read
    // directly, and an octave tone over a sub-octave below 1,200 Hz stay.
    EXPECT_EQ (periodsAboveProbeRange (samples::saw (800.0, 1.0, sr), centre, sr, 800.0), 1);
    EXPECT_EQ (periodsAboveProbeRange (tone (1100.0), centre, sr, 550.0), 1);
    EXPECT_EQ (periodsAboveProbeRange (samples::partials ({ { 700.0, 0.2 }, { 1400.0, 0.3 }, { 2800.0, 0.2 } }, 1.0, sr),
                                       centre, sr, 700.0),
               1);
}

TEST (Fundamental, APitchDividedDownIsMovedOntoTheLowestPartials)
{
    // A period read on the third partial of a tone whose partial far up is
    // the loudest, a little off it, and divided by three: the division keeps
    // three times that error at the note, which the lowest partials put right.
    const double sr = 48000.0;
    const std::array<int, 3> centres { 12000, 24000, 36000 };
    for (const double f0 : { 110.0, 196.0, 392.0 })
    {
        SCOPED_TRACE (f0);
        Sines tone;
        for (int k = 1; k * f0 < 0.45 * sr; ++k)
            tone.push_back ({ k * f0, (std::abs (k * f0 - 7000.0) < 0.6 * f0 ? 4.0 : 0.5) / k });
        const auto x = samples::partials (tone, 1.0, sr);
        for (const double off : { 0.985, 1.0, 1.015 })
            EXPECT_NEAR (lowSeriesSpacing (x, centres, sr, off * f0), f0, 0.001 * f0) << "read " << off << " x the note";
    }
}

TEST (Fundamental, DegenerateInputsLeaveFiniteValues)
{
    const double sr = 44100.0;
    std::vector<float> dc (44100, 0.3f);
    const std::pair<const char*, std::vector<float>> inputs[] {
        { "silence", std::vector<float> (44100, 0.0f) },
        { "DC", dc },
        { "single sine", samples::partials ({ { 440.0, 0.5 } }, 1.0, sr) },
        { "white noise", samples::noise (1.0, sr, 0.5f) },
    };
    for (const auto& [name, x] : inputs)
    {
        SCOPED_TRACE (name);
        const auto info = analyse (x, sr);
        for (float v : { info.fundamentalHz, info.rawFundamentalHz, info.chordRootHz, info.sweepStartHz })
            EXPECT_TRUE (std::isfinite (v));
        EXPECT_EQ (info.pitched, info.fundamentalHz > 0.0f);
        EXPECT_GE (info.subharmonicDivisor, 1);
        EXPECT_LE (info.subharmonicDivisor, 4);
    }
    EXPECT_FALSE (analyse (dc, sr).pitched);
}

TEST (Fundamental, AResonantSweepFromNearlyClosedKeepsItsFundamental)
{
    // A saw through a resonant low-pass that opens from under its
    // fundamental: the moving peak rings between the harmonics, at every
    // moment somewhere else, which is no series under the note and no
    // octave. The fine step after the first reading weighs the harmonics the
    // peak lifts; it may not leave the pitch farther from the note's own.
    const double sr = 48000.0;
    struct Case
    {
        double f0, fromHz, toHz, q;
        bool fourPole;
    };
    for (const auto& c : { Case { 55.0, 40.0, 6000.0, 8.0, true }, Case { 82.4, 60.0, 5000.0, 6.0, false },
                           Case { 110.0, 70.0, 8000.0, 10.0, true }, Case { 146.8, 120.0, 4000.0, 5.0, true },
                           Case { 65.4, 50.0, 3000.0, 12.0, false } })
    {
        SCOPED_TRACE (c.f0);
        const double seconds = 2.0;
        const auto x = samples::sweepFilter (samples::saw (c.f0, seconds, sr, 0.5f), sr, 0, c.fourPole,
                                             [&] (double t) { return c.fromHz * std::pow (c.toHz / c.fromHz, t / seconds); },
                                             c.q);
        const auto info = analyse (x, sr);
        ASSERT_TRUE (info.ok);
        EXPECT_EQ (info.subharmonicDivisor, 1);
        EXPECT_FALSE (info.octaveUpApplied);
        EXPECT_NEAR (info.fundamentalHz, c.f0, c.f0 * 0.03);
        const auto centsOff = [&] (double hz) { return std::abs (1200.0 * std::log2 (hz / c.f0)); };
        EXPECT_LE (centsOff (info.fundamentalHz), centsOff (info.rawFundamentalHz) + 0.5)
            << "first reading " << info.rawFundamentalHz << " Hz, after the fine step " << info.fundamentalHz << " Hz";
    }
}
