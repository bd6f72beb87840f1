#pragma once

#include "analysis/sample/Envelopes.h"
#include "analysis/sample/NoteStructure.h"

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** Which brightness (as the envelopes measure it) a harmonic spectrum shows
    behind a 2-pole low-pass at each of 56 cutoffs, for turning a brightness
    track into a cutoff track. */
struct BrightMap
{
    static constexpr int cutoffCount = 56;

    bool valid = false;
    std::vector<double> logCutoff;    // ln of each candidate cutoff, ascending
    std::vector<double> logBright;    // ln of each predicted brightness, non-decreasing
    std::vector<double> logPass;      // ln of the share of the harmonics' power each low-pass leaves
    double scale = 1.0;               // brightness is divided by it before the lookup
    double floorHz = 30.0;            // lowest cutoff returned
};

/** The frame whose harmonics stand for the note: of the frames loud enough
    (35 % of the loudest active frame) inside the held part, the earliest
    within 2 % of the highest brightness, so that the crest of a vibrato's
    or a beat's ripple does not stand for the tone; `fallbackFrame` when none
    qualifies. */
int brightReferenceFrame (const std::vector<float>& rms, const std::vector<float>& brightness, int activeStart,
                          int activeEnd, const Structure& structure, int fallbackFrame);

/** Predicts the brightness of the harmonics (`harmonicMag`[1..count]) of
    fundamental `f0` (stretched by the stiff-string coefficient B when
    positive) behind each candidate low-pass, on the envelopes' frame size
    and bands. Invalid when the harmonics are silent or the predictions span
    0.05 or less in ln. */
BrightMap buildBrightMap (const std::array<double, 257>& harmonicMag, int count, double f0, double inharmonicity,
                          const Envelopes& env);

/** The cutoff (Hz, at least `floorHz`) whose predicted brightness matches
    `brightness`; 0 for a brightness of 0 or less. Darker than every
    prediction gives the end of the map's initial flat run, brighter the
    highest cutoff. */
float brightnessToCutoff (const BrightMap& map, float brightness);

/** The cutoff the brightness track stands for, one value per frame. */
struct CutoffTrack
{
    std::vector<float> cutoff;
    float scale = 1.6f;               // applied to `cutoff` before it is used
    bool valid = false;               // `cutoff` comes from the brightness map
    bool mapUsed = false;
    bool mapRejected = false;         // a valid map could not reach the reference brightness
    BrightMap map;                    // what `cutoff` was read through, when `valid`
};

/** The share of the reference harmonics' power the map's low-pass leaves at
    `hz`, between the map's cutoffs on the log scale; 1 without a map. */
double passedPower (const BrightMap& map, double hz);

/** What the cutoff track is built from. */
struct CutoffTrackInput
{
    const Envelopes* envelopes = nullptr;
    const std::vector<float>* mono = nullptr;
    const std::vector<float>* glideFreeBright = nullptr;
    const std::vector<float>* glideFreeCentroid = nullptr;
    bool hasBrightTrack = false;
    Structure structure;
    int analysisFrame = 0;
    int analysisWindow = 8192;
    double f0 = 0.0;
    double inharmonicity = 0.0;
    /** The note's partials are read as the cycles of the note are (see `PartialSwing`). */
    bool modesToNearestHarmonic = false;
};

/** Builds the brightness map from a reference cycle of the note and maps the
    glide-free brightness through it; falls back to the glide-free centroid
    with scale 1.6 when the sound has no brightness track, no usable
    fundamental or harmonics, or the map is invalid or rejected. */
CutoffTrack buildCutoffTrack (const CutoffTrackInput& input);
} // namespace VeskSampleImport
