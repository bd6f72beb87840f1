// A chord's rise read on one of its partials, apart from the beating of its notes.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/PartialRise.h"
#include "analysis/sample/SpectralPeaks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VeskSampleImport;

namespace
{
constexpr double rate = 48000.0;

/** Saws at `notes` (Hz), each from its own start phase (0..1), rising linearly over `attack` after `lead` of silence. */
std::vector<float> risingChord (const std::vector<std::pair<double, double>>& notes, double attack, double lead)
{
    constexpr double seconds = 0.8;
    std::vector<float> out ((size_t) std::llround ((lead + seconds) * rate), 0.0f);
    const auto start = (size_t) std::llround (lead * rate);
    for (const auto& [hz, phase] : notes)
    {
        const auto x = vesktest::samples::saw (hz, seconds + 1.0 / hz, rate, 0.25f);
        const auto skip = (size_t) std::llround (phase * rate / hz);
        for (size_t i = 0; start + i < out.size(); ++i)
            out[start + i] += x[i + skip] * (float) std::min ((double) i / rate / attack, 1.0);
    }
    return out;
}
} // namespace

TEST (PartialRise, ChordRisesReadTheSameWhereverTheNotesStart)
{
    // Tempered triads: where the notes' start phases put their beating, the
    // level over the first spans of the chord swells or dips and read on the
    // whole signal a 20 ms rise came out anywhere from 0 to 30 ms. In the
    // minor triad the fifth's second and the root's third harmonic meet
    // 0.7 Hz apart and from some phases fade in together over a second.
    struct Case
    {
        std::vector<std::pair<double, double>> notes;
        double attack, lead;
    };
    const std::vector<Case> cases {
        { { { 261.63, 0.0 }, { 329.63, 0.4 }, { 392.0, 0.75 } }, 0.02, 0.1 },
        { { { 261.63, 0.0 }, { 329.63, 0.0 }, { 392.0, 0.75 } }, 0.02, 0.1 },
        { { { 261.63, 0.0 }, { 329.63, 0.6 }, { 392.0, 0.25 } }, 0.02, 0.0 },
        { { { 220.0, 0.0 }, { 261.63, 0.2 }, { 329.63, 0.25 } }, 0.02, 0.1 },
        { { { 220.0, 0.0 }, { 261.63, 0.4 }, { 329.63, 0.5 } }, 0.02, 0.0 },
        { { { 220.0, 0.0 }, { 261.63, 0.0 }, { 329.63, 0.75 } }, 0.02, 0.1 },
        { { { 130.81, 0.0 }, { 164.81, 0.3 }, { 196.0, 0.6 } }, 0.05, 0.1 },
    };
    for (const auto& c : cases)
    {
        const auto x = risingChord (c.notes, c.attack, c.lead);
        const auto peaks = findImportPeaks (x, (int) std::llround ((c.lead + 0.45) * rate), rate);
        const auto chord = detectChord (peaks);
        ASSERT_TRUE (chord.chord) << c.notes.front().first;
        const auto peak = (long long) std::llround ((c.lead + c.attack + 0.05) * rate);
        const double attack = partialRiseAttack (x, rate, mostIsolatedPartial (peaks, chord.notesHz), peak);
        EXPECT_NEAR (attack / c.attack, 1.0, 0.15)
            << c.notes.front().first << " Hz, phases " << c.notes[1].second << " / " << c.notes[2].second << ", lead " << c.lead;
    }
}
