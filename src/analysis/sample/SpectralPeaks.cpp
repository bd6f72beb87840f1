#include "analysis/sample/SpectralPeaks.h"

#include "analysis/sample/ChunkSpectrum.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
double levelDb (const SpecPeak& p, double strongest) { return 20.0 * std::log10 (p.mag / strongest + 1.0e-12); }

double strongestOf (const std::vector<SpecPeak>& peaks)
{
    double strongest = 0.0;
    for (const auto& p : peaks)
        strongest = std::max (strongest, p.mag);
    return strongest;
}

/** Whether a peak within 28 dB of the strongest lies where `near` says: weak
    enough to miss being a note of its own, strong enough to be heard. */
template <typename Near>
bool soundsAmongThePeaks (const std::vector<SpecPeak>& peaks, Near near)
{
    const double strongest = strongestOf (peaks);
    return std::any_of (peaks.begin(), peaks.end(), [&] (const SpecPeak& p) {
        return levelDb (p, strongest) >= -28.0 && near (p.hz);
    });
}

bool isHarmonicOf (double hz, double fundamental, double tolerance)
{
    const double n = (double) std::max (1L, std::lround (hz / fundamental));
    return std::abs (hz / (fundamental * n) - 1.0) < tolerance;
}

/** The highest sub-harmonic of the lowest note (down to a twelfth) on which
    every note lies within 1.2 % of a harmonic, loose enough for the tempered
    thirds of a chord; the lowest note itself when none does. */
double repeatOf (const std::vector<double>& notes)
{
    const double root = notes.front();
    for (int d = 1; d <= 12; ++d)
        if (std::all_of (notes.begin(), notes.end(), [c = root / d] (double f) { return isHarmonicOf (f, c, 0.012); }))
            return root / d;
    return root;
}
} // namespace

std::vector<SpecPeak> pickSpectralPeaks (const std::vector<double>& x, double binHz, double lowestHz, double highestHz,
                                         double relativeThreshold, int largestCount)
{
    std::vector<SpecPeak> peaks;
    if (! (binHz > 0.0) || largestCount <= 0 || x.size() < 5)
        return peaks;
    const int lo = std::max ((int) std::ceil (lowestHz / binHz), 2);
    const int hi = std::min ((int) std::floor (highestHz / binHz), (int) x.size() - 3);
    if (lo > hi)
        return peaks;

    const double reference = *std::max_element (x.begin() + lo, x.begin() + hi + 1);
    if (! (reference >= 1.0e-9))
        return peaks;
    const double threshold = reference * relativeThreshold;
    for (int k = lo; k <= hi; ++k)
    {
        const double a = x[(size_t) k];
        if (a >= threshold && a >= x[(size_t) k - 1] && a > x[(size_t) k + 1] && a >= x[(size_t) k - 2]
            && a >= x[(size_t) k + 2])
            peaks.push_back ({ ((double) k + logParabolaOffset (x[(size_t) k - 1], a, x[(size_t) k + 1])) * binHz, a });
    }

    std::sort (peaks.begin(), peaks.end(), [] (const SpecPeak& a, const SpecPeak& b) { return a.mag > b.mag; });
    if ((int) peaks.size() > largestCount)
        peaks.resize ((size_t) largestCount);
    std::sort (peaks.begin(), peaks.end(), [] (const SpecPeak& a, const SpecPeak& b) { return a.hz < b.hz; });
    return peaks;
}

std::vector<SpecPeak> findSpectralPeaks (const std::vector<float>& signal, int centre, double sampleRate,
                                         double lowestHz, double highestHz, double relativeThreshold,
                                         int largestCount)
{
    if (! (sampleRate > 0.0))
        return {};
    std::vector<double> x;
    chunkSpectrum (signal, centre, x);
    return pickSpectralPeaks (x, sampleRate / chunkSize, lowestHz, highestHz, relativeThreshold, largestCount);
}

std::vector<SpecPeak> findImportPeaks (const std::vector<float>& signal, int centre, double sampleRate)
{
    return findSpectralPeaks (signal, centre, sampleRate, 24.0, std::min (5000.0, 0.4 * sampleRate),
                              0.0199526231496888, 48);
}

ChordResult detectChord (const std::vector<SpecPeak>& peaks)
{
    ChordResult result;
    if (peaks.size() < 6)
        return result;
    const double strongest = strongestOf (peaks);
    if (! (strongest > 0.0))
        return result;

    std::vector<double> notes;
    for (const auto& p : peaks)
    {
        if (levelDb (p, strongest) < -12.0)
            continue;
        int harmonics = 0;
        for (int h = 2; h <= 4; ++h)
            for (const auto& q : peaks)
                if (levelDb (q, strongest) >= -28.0 && std::abs (q.hz / (h * p.hz) - 1.0) < 0.025)
                {
                    ++harmonics;
                    break;
                }
        if (harmonics < 2)
            continue;
        const bool repeats = std::any_of (notes.begin(), notes.end(), [&] (double f) {
            const long r = std::lround (p.hz / f);
            return r >= 1 && r <= 14 && std::abs (p.hz / ((double) r * f) - 1.0) < (r == 1 ? 0.04 : 0.03);
        });
        if (! repeats)
            notes.push_back (p.hz);
    }
    if (notes.size() < 2)
        return result;

    std::vector<double> strong;
    for (const auto& p : peaks)
        if (levelDb (p, strongest) >= -18.0)
            strong.push_back (p.hz);
    const double root = notes.front();
    for (int d = 1; d <= 8; ++d)
    {
        const double c = root / d;
        if (c < 25.0)
            break;
        const double tolerance = d == 1 ? 0.025 : 0.006;
        int explained = 0;
        bool addsPartials = d == 1;
        for (double f : strong)
        {
            if (! isHarmonicOf (f, c, tolerance))
                continue;
            ++explained;
            addsPartials = addsPartials || std::none_of (notes.begin(), notes.end(), [f] (double note) {
                               return isHarmonicOf (f, note, 0.025);
                           });
        }
        // Any two notes share some sub-harmonic (a fifth sits on the octave
        // below its root); it is one note only when it also holds partials
        // that none of the notes carries, as a tone without its fundamental does.
        if ((double) explained >= 0.9 * (double) strong.size() && addsPartials)
            return result;
    }
    if (root < 18.0 || root > 1200.0)
        return result;
    result.chord = true;
    result.rootHz = root;
    result.noteCount = (int) notes.size();
    result.repeatHz = repeatOf (notes);
    result.notesHz = std::move (notes);
    return result;
}

bool copiesOfOneTone (const std::vector<SpecPeak>& peaks, const std::vector<double>& notesHz, double f0)
{
    const auto offCents = [f0] (double note, double n) { return std::abs (1200.0 * std::log2 (note / (n * f0))); };
    if (! (f0 > 0.0) || notesHz.empty() || ! (notesHz.front() > 0.0))
        return false;
    // Copies of a tone beat: where they cancel at its fundamental as the
    // spectrum is read, the fundamental stays among the peaks but too weak
    // to count as a note, and the notes begin at its second harmonic.
    const bool fundamentalSounds = soundsAmongThePeaks (peaks, [&offCents] (double hz) { return offCents (hz, 1.0) <= widestStackCents; });
    if (offCents (notesHz.front(), 1.0) > widestStackCents && ! fundamentalSounds)
        return false;
    return std::all_of (notesHz.begin(), notesHz.end(), [&offCents, f0] (double note) {
        return note > 0.0 && offCents (note, (double) std::max (1L, std::lround (note / f0))) <= widestStackCents;
    });
}

bool partialsOfOneTone (const std::vector<SpecPeak>& peaks, const std::vector<double>& notesHz, double f0)
{
    if (! (f0 > 0.0) || notesHz.empty() || notesHz.front() < 1.5 * f0)
        return false;
    const bool sounds = soundsAmongThePeaks (peaks, [f0] (double hz) { return std::abs (hz / f0 - 1.0) < 0.03; });
    return sounds && std::all_of (notesHz.begin(), notesHz.end(), [f0] (double note) { return isHarmonicOf (note, f0, 0.012); });
}
} // namespace VeskSampleImport
