#pragma once

#include "analysis/sample/BrightnessMap.h"
#include "analysis/sample/Envelopes.h"
#include "analysis/sample/FilterModel.h"
#include "analysis/sample/ModulationTracks.h"
#include "analysis/sample/NoteStructure.h"
#include "analysis/sample/OnsetRidge.h"
#include "analysis/sample/PartialRise.h"

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** What the analysis stages hand on to each other for one file. Every stage
    reads what earlier ones filled; the two cycles are copied to the caller's
    buffers only when the whole analysis succeeds. */
struct AnalysisContext
{
    static constexpr int cycleSize = 4096;

    double sampleRate = 44100.0;
    std::vector<float> mono;          // average of all channels, mean removed
    std::vector<float> left, right;   // channels 1 and 2; empty for one channel

    Envelopes envelopes;
    int frameSize = 0;
    int hop = 0;
    int activeStart = 0;
    int activeEnd = 0;
    float hopSeconds = 0.0f;
    int onsetSample = 0;
    double chordRepeatHz = 0.0;       // how often a chord's wave comes round again; 0 for one note
    IsolatedPartial chordRisePartial; // a chord's partial that stands apart from the others; none for one note
    Structure structure;
    // Where the samples show a note let go whose frames show no release (its
    // level fell under the active threshold while the key was still held):
    // the last frame it is held in; -1 where the frames' structure tells.
    int heldEnd = -1;
    FilterModelFit filterModel;

    std::vector<float> cycleA = std::vector<float> (cycleSize, 0.0f);
    std::vector<float> cycleB = std::vector<float> (cycleSize, 0.0f);

    // Pitch envelope, onset refit, glide removal, analysis frame and fine pitch (stages 10 to 13).
    PitchEnvEstimate pitchEnv;        // the coarse estimate, after the commit the stored glide
    bool pitchRidgeRan = false;       // the coarse track had 16 points or more
    OnsetRidge onsetRidge;            // working copy and merged points for the onset refit
    std::vector<float> glideFreeBright;   // brightness (or centroid) with the glide divided out
    std::vector<float> glideFreeCentroid; // centroid with the glide divided out
    bool hasBrightTrack = false;      // glideFreeBright holds the brightness track
    int analysisFrame = 0;            // envelope frame the spectrum is measured at
    int analysisWindow = 0;           // window length there, samples
    int analysisCentreSample = 0;     // centre sample of that window
    PitchCentsTrack heldPitch;        // pitch of the held frames against heldPitchHz, for the vibrato
    double heldPitchHz = 0.0;         // 0 when the fine pitch tracked no held part

    // Reference cycle and brightness-to-cutoff map, amplifier envelope, decay tail and filter envelope (stages 14 to 17).
    CutoffTrack cutoffTrack;          // cutoff per frame for the filter envelope, or the centroid fallback
    std::vector<float> ampLevel;      // the level per frame the amp envelope was last fitted to; empty: the frames' own

    // Periodic modulation, unison, resonance and body (stages 18 to 21).
    bool resonanceAccepted = false;         // a resonant peak was accepted at resonanceCutoffHz
    double resonanceCutoffHz = 0.0;
    std::vector<float> filterResponseCurve; // 8192 gains of the moving filter; empty when not drawn
    double filterResponseScale = 1.0;       // the filter's gain the curve is read against (1 its passband)
    /** The highest cutoff a resonant peak standing over the passband reached
        while the cycle's window was read (Hz); 0 when none moved through it. */
    double sweptPeakTopHz = 0.0;
    /** Where that peak stood at the window's middle (Hz); 0 where none swept it. */
    double sweptPeakMiddleHz = 0.0;
    /** That peak crossed a partial or more while the window was read: each
        partial it crossed swelled and fell in a burst whose spread fills the
        gaps beside it, so what lies there is not the sound's noise. */
    bool sweptPeakCrossedPartials = false;
    std::vector<float> bodyCurve;           // 8192 gains of the body bands; empty when no body

    float firstSoundAttack = 0.0f;    // the rise of the first sound, where the level swells on after it
    int stackOnsetSample = 0;         // first sample of a spread stack, its beat read from there
    double stackBeatSeconds = 0.0;    // how long its neighbouring copies take to drift a period apart
    int stackHeldEndSample = -1;      // where a spread stack is let go, read with its beat

    // Main cycle, stereo and air burst (stages 22 to 24).
    bool complexSound = false;        // modulation, unison, sweep or chord: no air burst
    bool stackedSound = false;        // unison, sweep or chord: the gaps between partials hold no noise of their own
    bool noiseOverTopFloor = false;   // the held noise was lowered to the floor at the top of the band
    bool noiseMatchedOverHold = false; // the held noise's level was matched to the floor over the whole hold

    /** The gains the cycles are built against: the body curve, else the drawn
        filter curve, else none. */
    const float* binResponse() const noexcept
    {
        if (! bodyCurve.empty())
            return bodyCurve.data();
        return filterResponseCurve.empty() ? nullptr : filterResponseCurve.data();
    }

    /** The stiff-string coefficient the cycle builds use (0 when not measured). */
    static double stiffness (bool inharmonic, float b) noexcept { return inharmonic ? (double) b : 0.0; }
};
} // namespace VeskSampleImport
