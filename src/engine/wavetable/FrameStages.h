#pragma once

#include "engine/wavetable/Fft.h"
#include "engine/wavetable/TableParams.h"

#include <cstdint>

/** The stages of single-cycle frame synthesis that every renderer of an
    engine frame shares: base-shape harmonics, the per-harmonic timbre
    formulas, CYCLE, STRETCH, the inverse transform to two periods and the
    time-domain CRUSH and DRIVE. A frame is 4096 samples, harmonic n of the
    note at bin 2n; spectra are 257 entries, index n = harmonic n. */
namespace vesktable
{
constexpr int frameHarmonics = 256;
constexpr int frameLength = 4096;

uint32_t frameHash (uint32_t x) noexcept;
/** frameHash(x) as a number in [-1, 1). */
float hashBipolar (uint32_t x) noexcept;

float peakOf (const float* x, int n) noexcept;
/** Scales to the target peak; a peak below 1e-9 is left alone. */
void scaleToPeak (float* x, int n, float target) noexcept;
/** Subtracts the mean (summed in double). */
void removeMean (float* x, int n) noexcept;

/** The FULL and BRIGHT terms some base shapes take. */
struct ShapeMods
{
    float fullUp = 0.0f, fullDown = 0.0f, brightUp = 0.0f;
    static ShapeMods of (const VeskEngineParams& e) noexcept;
};

/** Magnitude and phase of harmonic n of a base shape. DRAW reads the drawn
    cycle's spectrum (257 entries each); any other unknown shape is SAW. */
void baseShapeValue (int shape, const float* drawnMag, const float* drawnPhase, int n, int32_t seed,
                     ShapeMods mods, float& m, float& ph) noexcept;

/** The per-harmonic timbre formulas of one record, constants computed once. */
class HarmonicShaper
{
public:
    /** `shape` decides how FULL acts (even harmonics or a sine fade). */
    HarmonicShaper (const VeskEngineParams& e, int shape) noexcept;

    /** Tilt and knee, FULL, PULSE W, JAG and FORMANT on base magnitude m. */
    float level (int n, float m) const noexcept;
    /** RANDOM jitter of magnitude and phase, then the WARP phase. */
    void jitterAndWarp (int n, float random, int32_t seed, float& v, float& ph) const noexcept;

private:
    const VeskEngineParams& e;
    float tiltExp, knee, gEven;
    bool evenGain;
};

/** Working arrays of CYCLE and STRETCH (257 entries each). */
struct SpectrumScratch
{
    double* accRe;
    double* accIm;
};

/** CYCLE: K periods per frame, or harmonics added IN KEY; fractional counts
    mix the two neighbouring counts as complex spectra. */
void applyCycle (const VeskEngineParams& e, float* mag, float* phase, SpectrumScratch s) noexcept;
/** STRETCH: harmonic n moved to n^p, split between its neighbours. */
void applyStretch (const VeskEngineParams& e, float* mag, float* phase, SpectrumScratch s) noexcept;

/** Transforms and buffers of the time-domain stages. The cycle buffers
    hold 2048 values, the frame buffers and the one-bit copy 4096. */
struct FrameScratch
{
    const Fft& cycleFft; // order 11
    const Fft& frameFft; // order 12
    Complex* cycleIn;
    Complex* cycleOut;
    Complex* frameIn;
    Complex* frameOut;
    float* oneBit;
};

/** 256 harmonics (and the octave-down cosine when weight > 1e-5) to 4096 samples. */
void spectrumToTime (const float* mag, const float* phase, float* out, float weight, const FrameScratch& s) noexcept;
/** Clears bins 513..3583 of a frame and removes the mean. */
void bandLimitAndCentre (float* x, const FrameScratch& s) noexcept;
/** Spectrum to frame, then level, CRUSH, DRIVE and the output peak of 0.9. */
void finishFrame (const VeskEngineParams& e, const float* mag, const float* phase, float* out,
                  const FrameScratch& s) noexcept;
} // namespace vesktable
