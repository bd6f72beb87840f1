#pragma once

#include "analysis/sample/SampleInfo.h"
#include "engine/voice/ResoFilter.h"

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** How well a modal resonator material explains a ringing note, and the
    resonator settings that imitate it. Only `valid` fits are meant to be used. */
struct ResoFit
{
    bool valid = false;
    bool analysed = false;       // enough spectra after the onset
    int material = 0;
    int modes = 16;              // 4..32
    int partials = 0;
    int matched = 0;             // partials within 40 cents of a mode
    float decay01 = 0.0f;
    float damp = 0.0f;           // -1..1, positive when high modes die faster
    float position = 0.37f;
    float cutoff01 = 1.0f;       // log 20 Hz..20 kHz
    float gainDb = 0.0f;         // the bank's gain that plays the note at its source's level
    float f0 = 0.0f;             // fundamental refined against the material
    float t60AtF0 = 0.0f;
    float harmonicCost = 0.0f;
    float materialCost = 0.0f;
    float matchedWeight = 0.0f;  // partial weight within 30 cents of a mode
    float t60Median = 0.0f;
    float levelCostStart = 0.0f; // dB, default position, open cutoff
    float levelCost = 0.0f;      // dB, after the position and cutoff search
    float driftCents = 0.0f;
};

/** The filter envelope attack an imported resonator plays with: the
    shortest, so its strike is the shortest and brightest the engine plays. */
constexpr float resoStrikeAttackSeconds = 0.001f;

/** How hard an imported resonator is struck at the note's start. */
constexpr float resoStrikeExcite = 0.8f;

/** The ratios of resonator `material`'s modes to its fundamental, as the
    bank an imported patch plays rings them. */
std::array<float, veskreso::maxModes> resoMaterialRatios (int material);

/** The resonator decay setting 0..0.9943 for a 60 dB ring time in seconds. */
float resoDecay01FromT60 (float seconds) noexcept;

/** Fits the ringing partials of the first 2.2 s after `onset` (up to `end`
    plus 2048 samples) to the harmonic series and to the resonator materials. */
ResoFit estimateResoFit (const std::vector<float>& signal, double sampleRate, double fundamental, int onset, int end,
                         double inharmonicity, bool inharmonicityValid, bool chord);

/** The share of the power it plays at `peakFrame` that the accepted
    resonator of `info`, struck at the onset and played on a steady sine at
    the fundamental, still plays at each frame (frames `hop` samples apart,
    `frameSize` long) up to `lastFrame`, that share held after it: its strike
    ringing away over the drive. The amplifier follows the note's level, so
    what the strike's ringing takes away with it is not the amplifier's to
    play a second time. 1 before the peak; empty without an accepted fit. */
std::vector<float> resonatorKeptShare (const Info& info, double sampleRate, int onset, int hop, int frameSize, int frames,
                                       int peakFrame, int lastFrame);

/** The resonator stage: runs the fit for a pitched note that did not come
    from a sweep and stores it, with the fine tuning an accepted fit plays at. */
void analyseResonator (const std::vector<float>& mono, double sampleRate, int onset, bool releaseFound, Info& info);
} // namespace VeskSampleImport
