#pragma once

#include "engine/wavetable/Fft.h"

#include <array>
#include <vector>

namespace VeskSampleImport
{
struct CyclePartialsView;

/** How far the partials of an excerpt wander in frequency, as a vibrato
    makes them: partial k swings by its frequency x `ratio` either way, and
    its sidebands reach `rateHz` further. Zero for a steady tone. */
struct PartialSwing
{
    double ratio = 0.0;
    double rateHz = 0.0;
    /** The excerpt is a chord built on f0, its lowest note: the other notes'
        partials lie between that note's harmonics, so each harmonic gathers
        its whole band, from the gap below it to the gap above. */
    bool chord = false;
    /** The excerpt is a stack of detuned copies: where the window parts the
        copies of a harmonic, its lobe holds only the nearest, so each
        harmonic gathers its whole band to hear them all. */
    bool stacked = false;
    /** How far the outermost copies of a stack lie off each harmonic, as a
        share of its frequency. */
    double stackWidth = 0.0;
    /** A steady note whose partials above the fundamental lie mostly off
        the harmonic places (a bar's or a bell's modes) has each heard at
        the harmonic nearest to it, when nothing else plays them. */
    bool modesToNearestHarmonic = false;
    /** The highest frequency (Hz) a resonant peak moving through the window
        reached: every partial it crossed there was lifted for a moment only,
        and the burst smears it over the gaps beside it. Those partials are
        heard, however little they stand clear of the gaps. 0: no such peak. */
    double sweptPeakTopHz = 0.0;
};

/** What a cycle build measured of the harmonics and of the noise between
    them. `build` resets every field first; a field no step reaches keeps its
    reset value (given after each field). */
struct CycleMeasure
{
    int harmonicCount = 256;         // harmonics kept in the cycle
    /** The harmonics of the band the tone was read over: where the cycle
        keeps fewer, the tone has none from there to the top of this band. */
    int bandHarmonics = 256;
    float nhrDb = -200.0f;           // noise-to-harmonic ratio
    bool subOctaveMeasured = false;
    float subOctaveRatio = 0.0f;     // amplitude at half the fundamental over the fundamental's
    bool noiseToneValid = false;
    float noiseTone = 0.5f;          // noise colour: 0 low-pass, 0.5 flat, 1 high-pass
    float noiseLevelDb = -200.0f;
    float noiseToneFitDb = 0.0f;
    bool upperNhrValid = false;
    float upperNhrDb = -200.0f;      // from the top third of the gaps
    std::array<double, 257> harmonicMag {}; // index j: amplitude of harmonic j
    float noisePeakinessDb = 0.0f;
    int reserved = 0;
    int gapPeakCount = 0;
    float noiseFloorFitDb = 0.0f;
    bool noiseCoherenceValid = false;
    float skirtRatioDb = 0.0f;
    float noiseCoherence = 0.0f;
    std::vector<float> noiseDb;      // noise level per bin of each gap with its mid frequency in 60..6000 Hz
    std::vector<float> noiseFreqHz;  // that mid frequency
    std::vector<double> noiseGapHz;  // every gap the noise colour was fitted to, 60 Hz..0.45 of the rate
    std::vector<double> noiseGapDb;  // its noise level per bin

    /** Back to the values a build starts from; keeps the vectors' storage. */
    void reset() noexcept;
};

/** The share of the sample rate a single note's cycle reads its harmonics
    up to: close to the file's Nyquist, leaving the top of the band to the
    roll-off of the file's anti-aliasing and to the engine's mip levels,
    which band-limit the cycle again for every note it plays. */
constexpr double cycleBandShare = 0.45;

/** The share below which the noise between the harmonics is measured: the
    gaps above it sit on the file's anti-aliasing roll-off. */
constexpr double noiseBandShare = 0.35;

/** The noise-to-harmonic ratio from which a floor between the partials is
    played as noise. */
constexpr float heardNoiseFloorDb = -30.0f;

/** A quieter floor is heard too (the breath of a soft flute, 30 to 45 dB
    under its tone) when it spreads over the band: its upper third stands
    within 25 dB of the whole. A floor that quiet only under the loudest
    harmonics is their skirts, not noise. */
constexpr float broadNoiseFloorDb = -45.0f, broadFloorSpanDb = 25.0f;

/** Whether a floor of noise-to-harmonic ratio `nhrDb`, its upper third at
    `upperNhrDb` (when `upperValid`), is played as noise. */
constexpr bool noiseFloorHeard (float nhrDb, bool upperValid, float upperNhrDb) noexcept
{
    return nhrDb > heardNoiseFloorDb
           || (nhrDb >= broadNoiseFloorDb && upperValid && upperNhrDb >= nhrDb - broadFloorSpanDb);
}

/** Builds a single cycle from the harmonics of a windowed excerpt: 2048
    samples written twice into 4096, peak 1, sample 0 carrying the phases at
    the excerpt's centre. Holds its transforms and buffers, so one builder
    serves one thread at a time and keeps no result between calls. */
class CycleBuilder
{
public:
    static constexpr int frameSize = 16384;
    static constexpr int cycleSize = 4096;
    static constexpr int highestBin = frameSize / 2 - 1;

    CycleBuilder();

    /** `binResponse` (8192 magnitudes, one per bin of the 16384-point
        spectrum, divided out of the harmonics), `harmonicCountOut`,
        `nhrDbOut` and `measure` may be null. f0 at or below 1 Hz builds the
        cycle from 256 noise bands. `inharmonicity` is the stiff-string
        coefficient B (0: exact harmonics). The noise is measured only where
        the partials' `swing` leaves the gaps between them clear. The
        floor's colour is read where the floor is heard in the window, or
        wherever `floorHeard` says it is heard over the note as a whole. */
    void build (const std::vector<float>& signal, int centre, double sampleRate, double f0, float* cycleOut,
                const float* binResponse, int windowLength, int* harmonicCountOut, float* nhrDbOut,
                CycleMeasure* measure, double inharmonicity, PartialSwing swing = {}, bool floorHeard = false);

    /** The forward transform of the last build's window; bins 1..8191 are meaningful. */
    const std::vector<vesktable::Complex>& lastSpectrum() const noexcept { return spectrum; }

private:
    void measureNoise (const CyclePartialsView& partials, int countAll, float* nhrDbOut, CycleMeasure* measure,
                       bool floorHeard);
    void synthesise (const std::array<double, 257>& amplitude, const std::array<double, 257>& phase, float* cycleOut);

    vesktable::Fft forwardFft { 14 };
    vesktable::Fft inverseFft { 12 };
    std::vector<vesktable::Complex> frame, spectrum, cycleSpectrum, cycleTime;
};

/** `CycleBuilder::build` on one process-wide builder, created on first use.
    For the message thread's sample analysis only: the builder is shared. */
void buildCycle (const std::vector<float>& signal, int centre, double sampleRate, double f0, float* cycleOut,
                 const float* binResponse, int windowLength, int* harmonicCountOut, float* nhrDbOut,
                 CycleMeasure* measure, double inharmonicity, PartialSwing swing = {}, bool floorHeard = false);

/** Scales harmonic j of a cycle holding two periods in `size` samples by
    `gains[j - 1]`, then sets its peak back to 1. */
void scaleCycleHarmonics (float* cycle, int size, const std::vector<double>& gains);

/** The peak of a cycle holding two periods in `size` samples with its
    harmonic j scaled by `gains[j - 1]` (those past the gains as they are);
    the cycle is left as it is. */
double peakThroughHarmonicGains (const float* cycle, int size, const std::vector<double>& gains);

/** The amplitudes of harmonics 1..`count` of a cycle holding two periods in
    `size` samples (those at or above half its size read 0). */
std::vector<double> cycleHarmonicAmplitudes (const float* cycle, int size, int count);
} // namespace VeskSampleImport
