#pragma once

#include "analysis/sample/SpectralPeaks.h"

#include <vector>

namespace VeskSampleImport
{
/** One steady partial of a sound and how far it stands from its neighbours. */
struct IsolatedPartial
{
    double hz = 0.0;
    /** Distance to the nearest peak loud enough to leak into it (or to its own image below 0 Hz). */
    double gapHz = 0.0;

    bool found() const noexcept { return hz > 0.0 && gapHz > 0.0; }
};

/** Of the strong peaks (within 10 dB of the strongest), the one furthest
    from any other peak within 26 dB of it (of equal gaps the stronger),
    leaving out a peak where harmonics of two of the `notesHz` meet: they
    beat too slowly to be told apart and, from where their start phases put
    them, swell or fade over the note as one. */
IsolatedPartial mostIsolatedPartial (const std::vector<SpecPeak>& peaks, const std::vector<double>& notesHz);

/** The attack time of a linear rise read on the amplitude of one partial:
    the signal turned down by the partial's frequency and averaged over a Hann
    window long enough to part it from its neighbours, so that the beating
    between the notes of a chord, which swells and dips the level over its
    first few spans in a way its later spans never repeat, stays out of the
    reading. The window's own smear is taken out by reading a plain ramp
    through the same window. The rise ends no later than `peakSample`.
    Negative when there is no rise to read or the partial stands too close to
    its neighbours for a window shorter than 0.1 s. */
double partialRiseAttack (const std::vector<float>& mono, double sampleRate, IsolatedPartial partial, long long peakSample);
} // namespace VeskSampleImport
