// The chunk spectrum, its clear peaks, and chords found among them.
#include "analysis/sample/ChunkSpectrum.h"
#include "analysis/sample/LoadSample.h"
#include "analysis/sample/SampleFiles.h"
#include "analysis/sample/SpectralPeaks.h"
#include "support/ImportSources.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace VeskSampleImport;
namespace samples = vesktest::samples;

namespace
{
constexpr double sr = 44100.0;
constexpr double binHz = sr / 16384.0;
constexpr double minus34Db = 0.0199526231496888;

std::vector<SpecPeak> importPeaks (const std::vector<float>& x) { return findImportPeaks (x, (int) x.size() / 2, sr); }

std::vector<float> sawChord (std::initializer_list<double> notes, double seconds)
{
    std::vector<float> mix;
    for (double hz : notes)
    {
        const auto x = samples::saw (hz, seconds, sr, 0.25f);
        mix.resize (x.size(), 0.0f);
        for (size_t i = 0; i < x.size(); ++i)
            mix[i] += x[i];
    }
    return mix;
}

/** Harmonics 1..4 of each note, equal strength, as a peak list. */
std::vector<SpecPeak> notePeaks (std::initializer_list<double> notes)
{
    std::vector<SpecPeak> peaks;
    for (double f : notes)
        for (int h = 1; h <= 4; ++h)
            peaks.push_back ({ f * h, 1.0 / h });
    std::sort (peaks.begin(), peaks.end(), [] (auto& a, auto& b) { return a.hz < b.hz; });
    return peaks;
}
} // namespace

TEST (SpectralPeaks, BandRunsFromBin9ToBin1857At44k)
{
    // A reference partial plus one probe exactly on a bin: found only inside.
    const std::pair<int, bool> probes[] { { 8, false }, { 9, true }, { 1857, true }, { 1858, false } };
    for (const auto& [bin, inside] : probes)
    {
        SCOPED_TRACE (bin);
        const auto x = samples::partials ({ { 1000.0, 0.5 }, { bin * binHz, 0.5 } }, 1.0, sr);
        const auto peaks = importPeaks (x);
        const bool found = std::any_of (peaks.begin(), peaks.end(),
                                        [&] (const SpecPeak& p) { return std::abs (p.hz - bin * binHz) < binHz; });
        EXPECT_EQ (found, inside);
    }
}

TEST (SpectralPeaks, KeepsTheStrongest48AscendingInFrequency)
{
    std::vector<std::pair<double, double>> sines;
    for (int k = 1; k <= 60; ++k)
        sines.push_back ({ 19 * k * binHz, 0.02 + 0.01 * ((k * 37) % 60) / 59.0 }); // on bins, distinct levels, scrambled
    const auto peaks = importPeaks (samples::partials (sines, 1.0, sr));
    ASSERT_EQ (peaks.size(), 48u);

    auto strongest = sines;
    std::sort (strongest.begin(), strongest.end(), [] (auto& a, auto& b) { return a.second > b.second; });
    strongest.resize (48);
    std::sort (strongest.begin(), strongest.end());
    for (size_t i = 0; i < 48; ++i)
        EXPECT_NEAR (peaks[i].hz, strongest[i].first, 0.5) << i;
}

TEST (SpectralPeaks, PickingRules)
{
    std::vector<double> x (64, 0.0);
    // A silent spectrum has no peaks.
    EXPECT_TRUE (pickSpectralPeaks (x, 1.0, 2.0, 60.0, minus34Db, 48).empty());

    x[10] = 1.0;
    x[20] = x[21] = 0.5;            // equal neighbours: one peak, the upper bin
    x[30] = 1.0 * minus34Db;        // exactly at the threshold: counts
    x[40] = 0.999 * minus34Db;      // just under: does not
    const auto peaks = pickSpectralPeaks (x, 1.0, 2.0, 60.0, minus34Db, 48);
    ASSERT_EQ (peaks.size(), 3u);
    EXPECT_NEAR (peaks[0].hz, 10.0, 1.0e-9);
    EXPECT_NEAR (peaks[1].hz, 21.0, 0.5);
    EXPECT_DOUBLE_EQ (peaks[1].mag, 0.5);
    EXPECT_NEAR (peaks[2].hz, 30.0, 1.0e-9);
    // The count keeps the strongest.
    const auto top = pickSpectralPeaks (x, 1.0, 2.0, 60.0, minus34Db, 1);
    ASSERT_EQ (top.size(), 1u);
    EXPECT_NEAR (top[0].hz, 10.0, 1.0e-9);
}

TEST (SpectralPeaks, ChunkNearEitherEndReadsZerosBeyondTheSignal)
{
    const auto x = samples::partials ({ { 440.0, 0.5 } }, 1.0, sr);
    std::vector<float> padded (8192, 0.0f);
    padded.insert (padded.end(), x.begin(), x.end());
    padded.resize (padded.size() + 8192, 0.0f);

    for (int centre : { 100, (int) x.size() - 100 })
    {
        std::vector<double> atEdge, inside;
        chunkSpectrum (x, centre, atEdge);
        chunkSpectrum (padded, centre + 8192, inside);
        ASSERT_EQ (atEdge.size(), 8192u);
        EXPECT_EQ (atEdge, inside) << centre;
    }
}

TEST (Chord, TriadOfSawsIsAChordOnItsLowestNote)
{
    vesktest::TempFolder folder;
    const auto file = folder.file ("triad.wav");
    ASSERT_TRUE (samples::writeAudio (file, { sawChord ({ 130.81, 164.81, 196.0 }, 1.5) }, sr, 32));
    const auto info = loadSample (file, nullptr, nullptr);
    ASSERT_TRUE (info.pitched);
    EXPECT_TRUE (info.chordDetected);
    EXPECT_EQ (info.chordNoteCount, 3);
    EXPECT_NEAR (info.chordRootHz, 130.81, 1.0);
    // The note is played at the root, tuned finely after the chord is found.
    EXPECT_NEAR (1200.0 * std::log2 (info.fundamentalHz / 130.81), 0.0, 3.0);
}

TEST (Chord, RepeatsWhereItsNotesComeRoundTogether)
{
    // Tempered chords: a major triad (near 4:5:6), a minor triad (near
    // 10:12:15), a fifth (near 2:3).
    struct Case
    {
        std::initializer_list<double> notes;
        double repeatHz;
    };
    for (const auto& c : { Case { { 261.63, 329.63, 392.0 }, 261.63 / 4.0 }, Case { { 220.0, 261.63, 329.63 }, 22.0 },
                           Case { { 200.0, 299.66 }, 100.0 } })
    {
        const auto result = detectChord (notePeaks (c.notes));
        ASSERT_TRUE (result.chord) << c.repeatHz;
        EXPECT_NEAR (result.repeatHz, c.repeatHz, 1.0e-6 * c.repeatHz);
    }
}

TEST (Chord, OneNoteOrAnOctaveIsNoChord)
{
    for (const auto& x : { sawChord ({ 220.0 }, 1.0), sawChord ({ 220.0, 440.0 }, 1.0) })
    {
        const auto result = detectChord (importPeaks (x));
        EXPECT_FALSE (result.chord);
    }
}

TEST (Chord, RootAbove1200HzIsNeverReported)
{
    // Two notes a tempered major third apart: a chord at 150 Hz, the same
    // shape ten times higher is not reported.
    const auto low = detectChord (notePeaks ({ 150.0, 189.0 }));
    EXPECT_TRUE (low.chord);
    EXPECT_EQ (low.noteCount, 2);
    EXPECT_NEAR (low.rootHz, 150.0, 1.0e-9);
    EXPECT_FALSE (detectChord (notePeaks ({ 1500.0, 1890.0 })).chord);
}

TEST (Chord, ASharedSubHarmonicIsOneNoteOnlyWhenItAddsPartials)
{
    // Two notes in a just or tempered fifth or third share a sub-harmonic,
    // but every peak is a partial of one of them: a chord on the lower note.
    for (const auto& [low, high] : { std::pair { 130.81, 196.0 }, std::pair { 200.0, 300.0 }, std::pair { 200.0, 250.0 } })
    {
        SCOPED_TRACE (high);
        const auto result = detectChord (notePeaks ({ low, high }));
        EXPECT_TRUE (result.chord);
        EXPECT_EQ (result.noteCount, 2);
        EXPECT_NEAR (result.rootHz, low, 1.0e-9);
    }
    // A tone without its fundamental: partials 2..9 of 100 Hz, whose 5th and
    // 7th belong to neither 200 nor 300 Hz. One note.
    std::vector<SpecPeak> peaks;
    for (int k = 2; k <= 9; ++k)
        peaks.push_back ({ 100.0 * k, 2.0 / k });
    EXPECT_FALSE (detectChord (peaks).chord);
}

TEST (Chord, VoicesWithAWeakFundamentalAreOneNote)
{
    // Five voices a few cents apart, each with its fundamental 15 dB under
    // its loud second and third partials, as sung under a formant: the
    // copies split each partial into peaks no one sub-harmonic lines up
    // closely enough, and the second and third partials carry series of
    // their own, so the peaks alone read as a chord on the second. They
    // are the partials of one note at the fundamental the periods show.
    for (const double f0 : { 196.0, 261.63 })
    {
        SCOPED_TRACE (f0);
        std::vector<float> x ((size_t) (1.6 * sr), 0.0f);
        for (const double cents : { -19.0, -9.0, 0.0, 8.0, 18.0 })
        {
            const double hz = f0 * std::exp2 (cents / 1200.0);
            for (int k = 1; k <= 12; ++k)
            {
                const double gain = (k == 1 ? 0.18 : k <= 3 ? 1.0 : k <= 8 ? 0.4 : 0.25) * 0.03;
                for (size_t i = 0; i < x.size(); ++i)
                    x[i] += (float) (gain * std::sin (6.283185307179586 * (k * hz * (double) i / sr + 0.37 * k + cents / 7.0)));
            }
        }
        ASSERT_TRUE (detectChord (importPeaks (x)).chord);
        juce::String message;
        const auto info = samples::analyseMono (x, sr, message);
        ASSERT_TRUE (info.pitched) << message;
        EXPECT_FALSE (info.chordDetected);
        EXPECT_NEAR (1200.0 * std::log2 (info.fundamentalHz / f0), 0.0, 5.0);
    }
}

TEST (Chord, AStackWhoseCopiesCancelAtTheFundamentalAsItIsReadIsOneNote)
{
    // Eight detuned saws through a low-pass, the suite's unison pad: at
    // some keys its copies cancel at the fundamental where the spectrum is
    // read, which is left among the peaks too weak for a note, and the notes
    // read begin at the second harmonic, a little off it where the copies'
    // peaks lump. Read as a chord there, on that harmonic, the patch lost
    // its stack and played a bare saw. The pad at neighbouring keys, and the
    // suite's triad, whose period's pitch sounds in no partial, read as
    // they did.
    struct Case
    {
        const char* family;
        int key;
        double cents;
        bool chord;
    };
    for (const auto& c : { Case { "unison pad", 46, 0.0, false }, Case { "unison pad", 46, 15.0, false },
                           Case { "unison pad", 44, 0.0, false }, Case { "unison pad", 57, 0.0, false },
                           Case { "unison pad", 62, -12.0, false }, Case { "chord", 48, 0.0, true },
                           Case { "chord", 60, 15.0, true }, Case { "chord", 72, 0.0, true } })
    {
        SCOPED_TRACE (juce::String (c.family) + " at " + juce::String (c.key) + " " + juce::String (c.cents, 0) + " c");
        const auto note = vesktest::sources::familyNoteAt (c.family, "stack", c.key, c.cents);
        juce::String message;
        const auto info = samples::analyseMono (note.channels.front(), vesktest::sources::sourceRate, message);
        ASSERT_TRUE (info.pitched) << message;
        EXPECT_EQ (info.chordDetected, c.chord);
        if (! c.chord)
            EXPECT_NEAR (1200.0 * std::log2 (info.fundamentalHz / note.keyHz()), c.cents, 5.0);
    }
}
