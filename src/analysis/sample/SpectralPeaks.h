#pragma once

#include <vector>

namespace VeskSampleImport
{
/** One clear peak of the chunk spectrum. */
struct SpecPeak
{
    double hz = 0.0;  // interpolated frequency
    double mag = 0.0; // magnitude of the peak bin
};

/** The local maxima of a magnitude spectrum (bin k at k x binHz) between
    the two frequencies that reach `relativeThreshold` x the band's largest
    bin, refined on the log magnitude; the `largestCount` strongest of them,
    ascending in frequency. Of two equal neighbouring bins the upper counts. */
std::vector<SpecPeak> pickSpectralPeaks (const std::vector<double>& magnitudes, double binHz, double lowestHz,
                                         double highestHz, double relativeThreshold, int largestCount);

/** The peaks of the 16384-point chunk spectrum centred on `centre`. */
std::vector<SpecPeak> findSpectralPeaks (const std::vector<float>& signal, int centre, double sampleRate,
                                         double lowestHz, double highestHz, double relativeThreshold,
                                         int largestCount);

/** The peaks the import looks at for a chord: 24 Hz up to 5 kHz (and 0.4 x
    the rate), -34 dB, 48 peaks. */
std::vector<SpecPeak> findImportPeaks (const std::vector<float>& signal, int centre, double sampleRate);

struct ChordResult
{
    bool chord = false;
    double rootHz = 0.0;
    int noteCount = 0;
    /** How often the chord's wave comes round again: the highest
        sub-harmonic of the root (down to a twelfth) on which every note lies
        near a harmonic; the root itself when none does. */
    double repeatHz = 0.0;
    /** The lowest partial of each note, ascending. */
    std::vector<double> notesHz;
};

/** Several independent harmonic series among the peaks that no common
    sub-harmonic explains; the root is the lowest of them (18..1200 Hz). */
ChordResult detectChord (const std::vector<SpecPeak>& peaks);

/** Whether the notes a chord reading found are partials of one tone whose
    fundamental `f0` (the period's) is weak beside them, as a voice's is under
    its formants: the fundamental sounds among the peaks (within 3 % and 28 dB
    of the strongest), every note lies within 1.2 % of one of its harmonics,
    and the lowest note is above it. */
bool partialsOfOneTone (const std::vector<SpecPeak>& peaks, const std::vector<double>& notesHz, double f0);

/** The widest a stack of detuned copies of one tone spreads either side of
    it, in cents, as the import reads and plays such a stack. */
constexpr double widestStackCents = 50.0;

/** Whether the notes a chord reading found are copies of one tone of
    fundamental `f0` (the period's) detuned about it: every note lies within
    the widest stack of one of its harmonics, and the lowest within that of
    `f0` itself, or `f0` sounds among the `peaks` (within that and 28 dB of
    the strongest) though too weak for a note, as where the copies cancel
    at the fundamental when the spectrum is read. The copies' peaks, lumped
    and pulled apart as the copies beat, read as notes a little off each
    other's harmonics. */
bool copiesOfOneTone (const std::vector<SpecPeak>& peaks, const std::vector<double>& notesHz, double f0);
} // namespace VeskSampleImport
