// The cycle read from a saw under a resonant low-pass that opens over it
// while the cycle's window is read, through the whole analysis.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"
#include "support/ImportSources.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace VeskSampleImport;

namespace
{
/** The level in dB of harmonic `h` of a cycle buffer holding two periods. */
double harmonicDb (const std::vector<float>& cycle, int h)
{
    std::complex<double> sum;
    const double n = (double) cycle.size();
    for (size_t i = 0; i < cycle.size(); ++i)
        sum += (double) cycle[i] * std::polar (1.0, -2.0 * M_PI * 2.0 * h * (double) i / n);
    return 20.0 * std::log10 (std::abs (sum) + 1.0e-30);
}

struct Sweep
{
    int midiNote;
    double held, resonance;
    bool fromFirstSample;
};

struct Analysed
{
    juce::String family;
    Info info;
    std::vector<float> cycleA = std::vector<float> (4096), cycleB = std::vector<float> (4096);
};

/** The sweep written to a file in `folder` and read by the whole analysis. */
Analysed analysed (const Sweep& w, const vesktest::TempFolder& folder)
{
    const auto note = vesktest::sources::resonantSweepNote (w.midiNote, w.held, w.resonance, w.fromFirstSample);
    const auto file = folder.file ("sweep.wav");
    Analysed a;
    a.family = note.family;
    if (vesktest::samples::writeAudio (file, note.channels, vesktest::sources::sourceRate, 32))
        a.info = loadSample (file, a.cycleA.data(), a.cycleB.data());
    return a;
}
} // namespace

TEST (SweptCycle, AResonantPeakSweepingThroughTheWindowLeavesTheCycleItsTop)
{
    // A short note whose resonant peak is still opening fast while the
    // cycle's window is read: each partial the peak crosses there is lifted
    // in a burst whose spread fills the gaps beside it, so those partials
    // never stand clear of the gaps, yet they sounded. Once the response the
    // window heard is divided out the cycle is the saw it was made from,
    // its harmonics falling as 1/h up to the 40th (or 3 kHz, well under the
    // 5 kHz the filter opens to), not cut off above the last one the peak
    // had left behind. Keys, lengths and resonances of
    // its own, after a silence and from the file's first sample.
    const vesktest::TempFolder folder;
    for (const auto& w : { Sweep { 40, 0.5, 6.0, false }, Sweep { 44, 0.6, 6.0, false }, Sweep { 36, 0.7, 5.0, false },
                           Sweep { 52, 0.5, 6.0, true }, Sweep { 40, 1.0, 8.0, true }, Sweep { 40, 1.6, 6.0, false } })
    {
        const auto a = analysed (w, folder);
        ASSERT_TRUE (a.info.ok) << a.family;
        const auto& info = a.info;
        const auto& cycleA = a.cycleA;
        const double first = harmonicDb (cycleA, 1);
        for (int h = 10; h <= 40 && h * info.fundamentalHz <= 3000.0; h += 5)
            EXPECT_NEAR (harmonicDb (cycleA, h) - first, -20.0 * std::log10 ((double) h), 8.0)
                << a.family << ": harmonic " << h;
    }
}

TEST (SweptCycle, UnderTwoResonantSectionsTheCycleKeepsItsPartialsNearThePeakAtTheirLevels)
{
    // A saw under two resonant sections opening over it: their peak stands
    // 30 dB over the passband. With the response the window heard divided
    // out whole, the cycle is the saw within 2 dB up to 3 kHz, where
    // it had read the partials near the peak up to 5 dB strong against the
    // fundamental, and the played filter then fell less than the note's as
    // its peak moved onto them. Keys, lengths and resonances of its own,
    // after a silence and from the file's first sample.
    const vesktest::TempFolder folder;
    for (const auto& w : { Sweep { 36, 1.6, 6.0, false }, Sweep { 48, 1.2, 6.0, false }, Sweep { 40, 1.6, 6.0, true },
                           Sweep { 45, 1.4, 5.0, false }, Sweep { 43, 1.6, 6.0, true }, Sweep { 40, 1.6, 3.0, false } })
    {
        const auto a = analysed (w, folder);
        ASSERT_TRUE (a.info.ok) << a.family;
        const auto& info = a.info;
        const auto& cycleA = a.cycleA;
        const double first = harmonicDb (cycleA, 1);
        for (int h = 2; h <= 40 && h * info.fundamentalHz <= 3000.0; ++h)
            EXPECT_NEAR (harmonicDb (cycleA, h) - first, -20.0 * std::log10 ((double) h), 2.0)
                << a.family << ": harmonic " << h;
    }
}

TEST (SweptCycle, AResonantPeakSweepingThroughTheWindowIsNotTakenForNoise)
{
    // A pure saw under a resonant low-pass opening over it: each partial
    // the peak crosses while the cycle's window is read swells and falls in
    // a burst whose spread fills the gaps beside it. That floor is the
    // sweep's, not the note's: played as engine noise, the peak lifts it
    // and the note stands several dB loud late in its hold. Keys, lengths
    // and resonances of its own, after a silence and from the first sample.
    const vesktest::TempFolder folder;
    for (const auto& w : { Sweep { 36, 1.6, 6.0, false }, Sweep { 33, 1.2, 6.0, false }, Sweep { 38, 2.0, 4.0, true },
                           Sweep { 45, 1.6, 6.0, false }, Sweep { 40, 1.6, 8.0, true } })
    {
        const auto a = analysed (w, folder);
        ASSERT_TRUE (a.info.ok) << a.family;
        const auto& info = a.info;
        const auto& cycleA = a.cycleA;
        EXPECT_LT (info.noiseA, 0.01f) << a.family;
        EXPECT_LT (info.noiseB, 0.01f) << a.family;
    }
}
