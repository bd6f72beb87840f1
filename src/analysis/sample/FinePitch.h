#pragma once

#include <vector>

namespace VeskSampleImport
{
/** Fine-tunes f0 on the harmonics around `centre`: a scan of ±3 % for the
    highest sum of the first harmonics' magnitudes (kept when it beats f0's
    sum by more than 2 %), then the power-weighted centre of every harmonic's
    cluster, fitted over the harmonics. The cluster centre is the peak of a
    steady tone and the middle of a detuned stack; notes below 60 Hz are
    measured over a window twice as long. */
double refinePitch (const std::vector<float>& signal, int centre, double sampleRate, double f0);

/** refinePitch with the cluster centres of several stretches averaged (the
    scan looks at the first): voices drifting against each other, as in a
    choir, average out over the held part of the note. */
double refinePitch (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate, double f0);

/** Of the stretches around `centres` (in time order) that refinePitch
    averages, those from the first whose cluster-centre pitch lies within a
    cent of the median of the later ones: a struck note's pitch may still
    settle over its first stretches, and the ear hears where it rings.
    At most half of them are left out. */
std::vector<int> settledCentres (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate,
                                 double f0);

/** What the note sounds at, read straight from its lowest partials: in each
    stretch around `centres` the peak of each of the first three partials
    within ±(spread + 3 %) of its harmonic of `f0`, interpolated, as a
    fundamental (its frequency over its number), power-weighted over the
    partials and stretches. NaN when no partial stands out. */
double soundingPitchHz (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate, double f0,
                        double spread);

/** Of a first pitch reading and its fine correction, the one nearer to what
    the note sounds at (soundingPitchHz over `centres`): a correction may not
    leave the pitch farther from it than the reading was. A correction of more
    than 3 % is no fine step and is kept as it is. */
double nearerToSounding (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate,
                         double reading, double corrected);

/** Samples of one stretch the fine pitch measures around a centre: twice as
    many below 60 Hz, where the harmonics lie only a few bins apart. */
int pitchStretchLength (double f0) noexcept;

/** Centres of the stretches, half overlapping and at most 12, that
    refinePitch averages over the samples from `first` to `last`; just
    `centre` when not one fits. */
std::vector<int> heldStretchCentres (int centre, int first, int last, double f0);

/** The first frame from `first` to `last` (inclusive) from which a cutoff
    curve (Hz per frame) stays within 10 % of its value at `last`; `first`
    when the curve does not reach `last`. */
int cutoffSettledFrame (const std::vector<float>& cutoffHz, int first, int last);

/** The centre, in cents, of a pitch track (values `stepSeconds` apart, 0
    where the pitch was unsure) that carries a vibrato: its mean over the
    whole vibrato cycles in the middle of the track, so that no part cycle
    leans it sharp or flat. NaN when the track holds no vibrato. */
double vibratoCentreCents (const std::vector<float>& cents, float stepSeconds);
} // namespace VeskSampleImport
