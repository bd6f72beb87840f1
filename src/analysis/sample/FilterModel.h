#pragma once

#include "analysis/sample/Envelopes.h"

#include <array>
#include <functional>
#include <vector>

namespace VeskSampleImport
{
/** The filter that best explains how the band levels change: a fixed body
    through one of eight candidates (low-pass, band-pass, high-pass and notch,
    each 12 or 24 dB per octave) whose cutoff follows a smooth path. */
struct FilterModelFit
{
    static constexpr int candidateCount = 8; // index / 2 = kind, index % 2 = four-pole

    /** A moving filter with a resonance of its own (its ring is a filter's,
        where a path without one may be a struck body's modes dying away). */
    bool movesResonant() const noexcept { return moving && resonance >= 0.15f; }

    bool found = false;
    bool moving = false;
    // The bands' movement is harmonics beating (see `leapsBetweenFrames`),
    // not a filter: no cutoff, and no brightness, moves over the note.
    bool beats = false;
    int kind = 0;                     // 0 low-pass, 1 band-pass, 2 high-pass, 3 notch
    int fourPole = 0;
    float resonance = 0.1f;           // one of 0, 0.15, 0.3, 0.45, 0.6 when found
    float flatError = 0.0f;           // dB RMS of the model without a filter
    float lowpassError = 0.0f;
    float bestError = 0.0f;
    std::array<float, candidateCount> errors {};
    int frameCount = 0;
    std::vector<float> cutoffCurve;   // Hz per envelope frame, moving filter only
    std::vector<float> levelComp;     // 0.03 up to the resonant peak per envelope frame, moving filter only
    bool preferTwoPole = false;
    // A four-pole low-pass heard as two equal resonant sections in series
    // (each 12 dB at `resonance`) rather than one resonant section over a
    // flat one: its peak is broader and its level smoother along the path.
    bool twoSections = false;
    bool lowpassOk = false;
    std::vector<float> lowpassCurve;  // Hz per envelope frame, only when lowpassOk
    std::vector<int> frames;          // envelope frame of each analysis frame
    // Hz per analysis frame. A moving filter on a note sounding from the
    // file's first frame has its chosen path refitted from that frame on,
    // over `frames`; the other candidates keep the frames they were chosen on.
    std::array<std::vector<float>, candidateCount> paths;
    int firstFrame = 0, lastFrame = 0; // the moving path's fitted span
    float minCutoff = 0.0f, maxCutoff = 0.0f;
    // The envelope frame where the level of a resonant low-pass opening from
    // under the lowest bands peaked (its resonance on the fundamental), or -1.
    int openingPeakFrame = -1;
    // The cutoff a closing path was held at to keep the fundamental, or 0.
    float keptAboveHz = 0.0f;
    // The closing path was carried on past the floor the bands read, down
    // the line it closed on, into the note-off (`carryClosingPathOn`).
    bool carriedOn = false;
    // What the chosen filter is heard over, to read the share of the level
    // it takes at a cutoff: the body level of each band (NaN for a band no
    // frame hears), of the power below the bands (NaN when none), and the
    // template the filter was fitted as.
    struct LevelModel
    {
        std::vector<double> bodyDb;
        double belowDb = 0.0;
        int shape = 0;
    } levelModel;
};

/** How long the resonance of `fit` takes to ring up on a partial at `hz`
    its cutoff meets: a section of quality q at f rings in q / (pi f), the
    two sections of a 24 dB filter in twice that. */
double resonanceBuildUpSeconds (const FilterModelFit& fit, double hz) noexcept;

/** The lowest cutoff from which up the chosen filter passes `f` within
    2 dB, on a grid a semitone apart: where a low-pass that must keep `f`
    may close to. */
double cutoffKeeping (const FilterModelFit& fit, double f, double sampleRate) noexcept;

/** A moving low-pass that closes after its highest point to where it takes
    the level of the note's fundamental `fundamentalHz` (by `cutoffKeeping`)
    has its cutoff curve held there from then on, and its level shares read
    again: below there it no longer darkens the note, and a resonant one
    only lifts or takes away the fundamental. A path that never opens past
    there is held at its top, and one whose top stays under the fundamental
    is held there from its start, its opening too. False, changing nothing,
    for any other filter, a path that stays above, or a resonant one that
    opened from under there onto the fundamental (a sweep). */
bool raiseClosingPathTo (FilterModelFit& fit, double fundamentalHz, const Envelopes& env, double sampleRate);

/** A resonant low-pass that opened from under the lowest bands, its level
    peaking at `openingPeakFrame` while its cutoff curve still stands under
    the fundamental `fundamentalHz` there, has the curve read again up to
    where the bands see it (twice the lowest band's centre, or the
    fundamental when higher): on the fundamental at the peak and climbing
    log-linearly from it to there, carried back at the same rate before it,
    never lower than it read; its level shares are read again. False,
    changing nothing, for any other filter or path. */
bool raiseOpeningPathPast (FilterModelFit& fit, double fundamentalHz, const Envelopes& env, double sampleRate);

/** How the line a closing path is carried on down departs from the one it
    was read falling on: `lowered` (on the normalised scale) where the path
    lands on its floor, and `steeper` times as steep from there on. */
struct CarriedLine
{
    double lowered = 0.0, steeper = 1.0;
};

/** A moving low-pass that closed in a straight line (on the log scale) onto
    a floor under the third partial of `fundamentalHz`, and sits on it to
    the end of its fitted span, is carried on down that line up to frame
    `toFrame`: under there the bands tell no lower cutoff from another, and a
    span that ended where the note seemed let go may have ended where the
    filter took the fundamental away, or down the line `line` departs to
    from there. Its level shares are read again. False, changing nothing,
    for any other filter or path, or one held to keep the fundamental. */
bool carryClosingPathOn (FilterModelFit& fit, double fundamentalHz, int toFrame, const Envelopes& env, double sampleRate,
                         CarriedLine line = {});

/** One cutoff per envelope frame from a cutoff path (Hz) given at ascending
    knot frames: linear in the logarithm of the cutoff between knots, held
    at the first and last knot outside them; all 0 without knots. */
std::vector<float> expandCutoffTrack (const std::vector<float>& path, const std::vector<int>& knotFrames, int frameCount);

/** Magnitude response in dB, unclamped, at frequency `f` of a filter of
    `kind` (0 low-pass, 1 band-pass, 2 high-pass, 3 notch) with cutoff `fc`
    and resonance `r`: one bilinear-warped two-pole section, and with
    `fourPole` a second, Butterworth section of the same kind. Both
    frequencies are held below 0.49 of the sample rate. */
double filterResponseDb (int kind, bool fourPole, double f, double fc, double r, double sampleRate) noexcept;

/** The phase in radians, against the cutoff's own, that the poles of the
    same filter (with `twoSections`, two equal resonant sections in place of
    the Butterworth one) give frequency `f` at cutoff `fc`: the part of the
    phase a moving cutoff turns, since each kind's zeros sit where no cutoff
    moves them. 0 at no cutoff, falling to -pi per section far above it. */
double filterPolePhase (bool fourPole, bool twoSections, double f, double fc, double r, double sampleRate) noexcept;

/** The template of a low-pass in two equal resonant 12 dB sections, beside
    the fit's candidates (filterTemplateDb takes it as a candidate). */
constexpr int twoSectionLowpass = FilterModelFit::candidateCount;

/** Magnitude response in dB (clamped at -50) of a candidate (or
    twoSectionLowpass) at cutoff `fc` and resonance `r` for a band centred on `f`. */
float filterTemplateDb (int candidate, double f, double fc, double r, double sampleRate) noexcept;

/** Magnitude response in dB, unclamped, of the fitted filter (its kind,
    poles, sections and resonance) at frequency `f` with cutoff `fc`. */
double modelResponseDb (const FilterModelFit& fit, double f, double fc, double sampleRate) noexcept;

/** The candidate with the smallest error (the lower index on ties); a 24 dB
    winner within 3 % of its 12 dB twin yields the twin and sets `preferTwoPole`. */
int chooseFilterCandidate (const std::array<float, FilterModelFit::candidateCount>& errors, bool& preferTwoPole) noexcept;

/** Fits every candidate to the band levels of up to 60 frames between
    `firstFrame` and `lastFrame`; skipped (the start state) with fewer than 8
    bands or too short or too quiet a span. `onsetSample` is the note's first
    sounding sample: a note whose first frame holds no silence before it has
    its moving filter followed from that frame. With `filterShare` (a found
    filter's `levelComp`) the frames loud enough to take part are judged
    against the loudest with that filter's lift taken out. */
FilterModelFit fitFilterModel (const Envelopes& env, int firstFrame, int lastFrame, double sampleRate, int onsetSample,
                               const std::vector<float>& filterShare = {});

/** The resonance of a moving two-section low-pass `fit` (as fitFilterModel
    gave it, on the same `env`) chosen again among those next to the best
    that fit the bands nearly as well, as the one `misfit` finds closest to
    the note (lower is closer; a NaN for the best leaves it). `misfit` is
    asked only of the fit itself at those resonances, on its own path and
    frames. Any other fit is left as it is. */
using ResonanceMisfit = std::function<double (const FilterModelFit&)>;
void pickResonanceByMisfit (FilterModelFit& fit, const Envelopes& env, double sampleRate, const ResonanceMisfit& misfit);

/** The highest of `rms` over frames `lo` to `hi`, each frame's level taken
    without the part of `filterShare` (the power a filter makes of the
    note's own, one per frame) over 1: a resonance lifting the partials it
    meets over the note's own level sets no loudest the rest of the note is
    judged against. Without a share, the highest level. */
float loudestWithoutLift (const std::vector<float>& rms, const std::vector<float>& filterShare, int lo, int hi);
} // namespace VeskSampleImport
