#pragma once

#include <array>
#include <vector>

namespace VeskSampleImport
{
struct AnalysisContext;

/** The sample in the middle of the held part of the note (or of the active
    range when no hold was found), where the spectral checks look. */
int analysisCentre (const AnalysisContext& context);

/** The analysis centre with the samples a quarter and three quarters into
    the held part (or the active range): where an octave correction, which
    one moment's spectrum can suggest, must hold throughout the note. */
std::array<int, 3> heldCentres (const AnalysisContext& context);

/** The fundamental of the most confident of seven period detections spread
    over the active range; 0 when none finds a period. */
double probeFundamental (const AnalysisContext& context);

/** `reading` (Hz), or the spacing of the harmonic series that the spectrum
    at `centre` holds when that series explains nearly all of it and the
    reading neither explains as much nor is a multiple of it: a strong
    partial far up can make a period that fits it and only roughly fits
    the partials under it the most correlated. */
double fundamentalOfSeries (const std::vector<float>& signal, int centre, double sampleRate, double reading);

/** 2, 3 or 4 when the spectrum at `centre` shows the series of f0 / D above
    its noise (f0 is then a multiple of the true pitch), else 1. */
int subharmonicDivisor (const std::vector<float>& signal, int centre, double sampleRate, double f0);

/** How many periods of the note a reading of f0 holds when the note sounds
    above the highest pitch the period probes can read (their shortest lag):
    the probes then find two, three or four of its periods. M (2 to 4) when
    the partial at M x f0 is there, lies above that pitch, and every
    harmonic of f0 that is not a multiple of M is nearly empty (20 dB under
    it), f0 itself first; 1 otherwise. */
int periodsAboveProbeRange (const std::vector<float>& signal, int centre, double sampleRate, double f0);

/** True when f0 is present but its odd harmonics are nearly missing: the
    tone is really an octave above f0 with a sub-octave under it. */
bool looksLikeSubOctave (const std::vector<float>& signal, int centre, double sampleRate, double f0);
} // namespace VeskSampleImport
