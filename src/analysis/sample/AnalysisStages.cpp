#include "analysis/sample/AnalysisStages.h"
#include "analysis/sample/SustainFall.h"

#include "analysis/sample/AirBurst.h"
#include "analysis/sample/AmpAdsr.h"
#include "analysis/sample/AmpEnvResidual.h"
#include "analysis/sample/Body.h"
#include "analysis/sample/DecayTail.h"
#include "analysis/sample/EngineNoise.h"
#include "analysis/sample/FilterEnvelope.h"
#include "analysis/sample/FineLevel.h"
#include "analysis/sample/Fundamental.h"
#include "analysis/sample/HeardAttack.h"
#include "analysis/sample/MainCycle.h"
#include "analysis/sample/ModulationTracks.h"
#include "analysis/sample/OpeningLift.h"
#include "analysis/sample/PitchStages.h"
#include "analysis/sample/PlayedFilterLevel.h"
#include "analysis/sample/PlayedFilterPitch.h"
#include "analysis/sample/PitchSweep.h"
#include "analysis/sample/ReleaseKnee.h"
#include "analysis/sample/ResoFit.h"
#include "analysis/sample/Resonance.h"
#include "analysis/sample/SpectralPeaks.h"
#include "analysis/sample/StereoImage.h"
#include "analysis/sample/StackEnvelope.h"
#include "analysis/sample/StackPhase.h"
#include "analysis/sample/Unison.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace VeskSampleImport
{
namespace
{
void envelopesStage (AnalysisContext& c, Info&)
{
    c.envelopes = analyzeEnvelopes (c.mono, c.sampleRate);
    c.frameSize = c.envelopes.fftSize;
    c.hop = c.envelopes.hop;
    c.activeStart = c.envelopes.activeStart;
    c.activeEnd = c.envelopes.activeEnd;
    c.hopSeconds = (float) c.hop / (float) c.sampleRate;
}

void onsetStage (AnalysisContext& c, Info&)
{
    c.onsetSample = findOnset (c.mono, c.sampleRate);
}

void structureStage (AnalysisContext& c, Info& info)
{
    applyStructure (c, info, findStructure (c.envelopes.rms, c.activeStart, c.activeEnd, c.hopSeconds));
}

void copyFilterModel (const FilterModelFit& fit, Info& info)
{
    info.filterModelFound = fit.found;
    info.filterMoving = fit.moving;
    info.filterKind = fit.kind == 3 ? 7 : fit.kind;
    info.filterFourPole = fit.fourPole;
    info.filterFrameCount = fit.frameCount;
    info.filterTwoPolePreferred = fit.preferTwoPole;
    info.filterTwoSections = fit.twoSections;
    info.filterModelResonance = fit.resonance;
    info.filterFlatErrorDb = fit.flatError;
    info.filterMinCutoffHz = fit.minCutoff;
    info.filterMaxCutoffHz = fit.maxCutoff;
    info.filterCandidateErrorDb = fit.errors;
    info.filterCutoffCurve = fit.cutoffCurve;
    info.filterFrames = fit.frames;
    info.filterCandidatePaths = fit.paths;
}

/** The last frame of the note when the loudest it is judged against is
    taken without the lift `filterShare` of a resonant filter: a resonance
    meeting the strongest partials rings far over the note's own level, and
    the note then reads as ending once its peak has moved on, while it still
    sounds as loud as ever. Never earlier than the end found on the level. */
int activeEndWithoutLift (const Envelopes& env, const std::vector<float>& filterShare, int activeEnd)
{
    const auto& rms = env.rms;
    const float threshold = activeLevelShare * loudestWithoutLift (rms, filterShare, 0, (int) rms.size() - 1);
    int end = (int) rms.size() - 1;
    while (end > activeEnd && ! (rms[(size_t) end] > threshold))
        --end;
    return end;
}

/** The level with the share `levelComp` a moving filter makes of it taken out. */
std::vector<float> withoutFilterShare (const std::vector<float>& rms, const std::vector<float>& levelComp)
{
    auto level = rms;
    for (size_t e = 0; e < level.size() && e < levelComp.size(); ++e)
        level[e] /= std::sqrt (levelComp[e]);
    return level;
}

void filterModelStage (AnalysisContext& c, Info& info)
{
    // The note's first frame is judged against the first sample that
    // sounds, not the onset found in its rise: a slow rise from the file's
    // first sample has no silence in that frame, however late the onset
    // reads.
    const auto soundsFrom = (int) soundStart (HeardSignal (c.mono, c.sampleRate, 0.0), c.onsetSample);
    const auto lastFrame = [&c] { return c.structure.hasRelease ? c.structure.releaseStart : c.activeEnd; };
    c.filterModel = fitFilterModel (c.envelopes, c.activeStart, lastFrame(), c.sampleRate, soundsFrom);
    // A resonant filter's lift over the note's own level sets neither where
    // the note ends nor which of its frames are loud enough to be read: with
    // it taken out, the path is followed again over the note as it sounds.
    // That reading stands where the level it leaves shows the note held.
    if (c.filterModel.movesResonant())
    {
        const int heardEnd = c.activeEnd;
        c.activeEnd = c.envelopes.activeEnd = activeEndWithoutLift (c.envelopes, c.filterModel.levelComp, heardEnd);
        auto again = fitFilterModel (c.envelopes, c.activeStart, lastFrame(), c.sampleRate, soundsFrom, c.filterModel.levelComp);
        const bool followsFurther = again.movesResonant() && again.frames.back() > c.filterModel.frames.back();
        if (followsFurther
            && findStructure (withoutFilterShare (c.envelopes.rms, again.levelComp), c.activeStart, c.activeEnd, c.hopSeconds).found)
            c.filterModel = std::move (again);
        else
            c.activeEnd = c.envelopes.activeEnd = heardEnd;
        // The bands hardly tell apart resonances near the best; how far the
        // fundamental stands over its passband as the peak crosses it does.
        // The resonance kept is the one that lifts a steady fundamental as
        // far along the followed path as the note's is lifted.
        if (c.filterModel.twoSections && c.filterModel.openingPeakFrame >= 0)
            if (const double f0 = probeFundamental (c); f0 > 0.0)
            {
                // The note's own lift is read once: every resonance tried
                // keeps the path it is read along.
                const double heard = openingLiftDb (c.mono, c.sampleRate, f0, c.filterModel, c.envelopes, soundsFrom, false);
                const auto liftMisfit = [&c, f0, soundsFrom, heard] (const FilterModelFit& fit) {
                    return std::abs (heard - openingLiftDb (c.mono, c.sampleRate, f0, fit, c.envelopes, soundsFrom, true));
                };
                auto picked = c.filterModel;
                pickResonanceByMisfit (picked, c.envelopes, c.sampleRate, liftMisfit);
                if (picked.movesResonant())
                    c.filterModel = std::move (picked);
            }
    }
    copyFilterModel (c.filterModel, info);
    if (! c.filterModel.moving)
        return;

    // The filter's own loudness change is not the note's: take it out of the
    // level before the note's phases are found again.
    c.envelopes.rms = withoutFilterShare (c.envelopes.rms, c.filterModel.levelComp);
    applyStructure (c, info, findStructure (c.envelopes.rms, c.activeStart, c.activeEnd, c.hopSeconds));
}

void fundamentalStage (AnalysisContext& c, Info& info)
{
    info.fundamentalHz = (float) probeFundamental (c);
    info.pitched = info.fundamentalHz > 0.0f;
    info.rawFundamentalHz = info.fundamentalHz;
}

void chordStage (AnalysisContext& c, Info& info)
{
    if (! info.pitched)
        return;
    const auto peaks = findImportPeaks (c.mono, analysisCentre (c), c.sampleRate);
    const auto chord = detectChord (peaks);
    // The partials of one tone whose fundamental is weak beside them (a
    // voice under its formants) carry series of their own, and so do the
    // copies of a detuned stack: no chord.
    if (! chord.chord || partialsOfOneTone (peaks, chord.notesHz, info.fundamentalHz)
        || copiesOfOneTone (peaks, chord.notesHz, info.fundamentalHz))
        return;
    c.chordRisePartial = mostIsolatedPartial (peaks, chord.notesHz);
    info.fundamentalHz = (float) chord.rootHz;
    info.chordDetected = true;
    info.chordRootHz = (float) chord.rootHz;
    info.chordNoteCount = chord.noteCount;
    c.chordRepeatHz = chord.repeatHz;
}

/** What `readAt` finds at the middle of the held part when it finds the
    same a quarter and three quarters into it, else 1: a count of periods
    that one moment's spectrum suggests must hold through the note. */
template <typename ReadAt>
int heldThroughout (const AnalysisContext& c, ReadAt&& readAt)
{
    const auto centres = heldCentres (c);
    const int middle = readAt (centres[1]);
    if (middle < 2)
        return 1;
    for (int centre : { centres[0], centres[2] })
        if (readAt (centre) != middle)
            return 1;
    return middle;
}

void subharmonicStage (AnalysisContext& c, Info& info)
{
    if (! info.pitched || info.chordDetected || info.fundamentalHz < 36.0f)
        return;
    // A series under the note is there throughout it; a resonance sweeping
    // past, or a formant of one moment, lifts the gaps only where it is.
    const int divisor = heldThroughout (c, [&] (int centre) {
        return subharmonicDivisor (c.mono, centre, c.sampleRate, info.fundamentalHz);
    });
    if (divisor < 2)
        return;
    info.fundamentalHz = (float) lowSeriesSpacing (c.mono, heldCentres (c), c.sampleRate,
                                                    info.fundamentalHz / (double) divisor);
    info.subharmonicDivisor = divisor;
}

void sweepStage (AnalysisContext& c, Info& info)
{
    if (info.rawFundamentalHz > 0.0f)
        return;
    const auto sweep = trackSweep (c.mono, c.sampleRate, c.activeStart, c.activeEnd, c.envelopes.rms, c.hop,
                                   c.frameSize);
    if (! sweep.found || sweep.settledHz < 18.0 || sweep.settledHz > 1200.0)
        return;
    info.fundamentalHz = (float) sweep.settledHz;
    info.pitched = true;
    info.sweepDetected = true;
    info.sweepStartHz = (float) sweep.startHz;
}

/** A note above the highest pitch the period probes read is found at two or
    more of its periods, with nothing at the pitch read: the note is where
    its partials are, through the whole note. */
void abovePeriodRange (AnalysisContext& c, Info& info)
{
    info.fundamentalHz *= (float) heldThroughout (c, [&] (int centre) {
        return periodsAboveProbeRange (c.mono, centre, c.sampleRate, info.fundamentalHz);
    });
}

void octaveUpStage (AnalysisContext& c, Info& info)
{
    if (! (info.rawFundamentalHz > 0.0f) || info.chordDetected || info.sweepDetected)
        return;
    for (int centre : heldCentres (c))
        if (! looksLikeSubOctave (c.mono, centre, c.sampleRate, info.fundamentalHz))
        {
            abovePeriodRange (c, info);
            return;
        }
    info.fundamentalHz *= 2.0f;
    info.octaveUpApplied = true;
}

/** A mend of the moving filter's path, given the fit, the fundamental, the
    envelopes and the sample rate: true where it changed the path. */
using FilterPathMend = std::function<bool (FilterModelFit&, double, const Envelopes&, double)>;

/** Whether a mended path is kept, given the structure found on the level it
    leaves and that level (the envelopes still hold the level before it). */
using MendedPathKept = std::function<bool (Structure&, const std::vector<float>&)>;

/** The frames' level with the share `fit` makes of it taken out, in place
    of the share the model read takes out of the envelopes' (both the same
    size as the frames). */
std::vector<float> levelLeftBy (const AnalysisContext& c, const FilterModelFit& fit)
{
    auto level = c.envelopes.rms;
    const auto& before = c.filterModel.levelComp;
    for (size_t e = 0; e < level.size(); ++e)
        level[e] *= std::sqrt (before[e] / fit.levelComp[e]);
    return level;
}

/** The fall of `level` from frame `e` to the next, in dB. */
float frameFallDb (const std::vector<float>& level, int e)
{
    const auto db = [] (float v) { return 20.0f * std::log10 (std::max (v, 1.0e-9f)); };
    return db (level[(size_t) e]) - db (level[(size_t) e + 1]);
}

/** Of the frames `from` up to before `to`, the one whose fall to the next
    is the steepest (the first of equals); `from` where there is none. */
int steepestFall (const std::vector<float>& level, int from, int to)
{
    int steepest = from;
    for (int e = from; e < to; ++e)
        if (frameFallDb (level, e) > frameFallDb (level, steepest))
            steepest = e;
    return steepest;
}

/** Mends the moving filter's path with `mend` once a single pitch is known
    (no chord, no pitch sweep); where it changed the path, the level the
    filter was taken to leave is read again, and the structure from it,
    where `kept` (when given, and free to complete that structure) keeps
    the mend. */
bool mendFilterPathByPitch (AnalysisContext& c, Info& info, const FilterPathMend& mend, const MendedPathKept& kept = {})
{
    if (! info.pitched || info.chordDetected || info.sweepDetected || ! (info.fundamentalHz > 0.0f))
        return false;
    auto mended = c.filterModel;
    auto& rms = c.envelopes.rms;
    if (c.filterModel.levelComp.size() != rms.size() || ! mend (mended, info.fundamentalHz, c.envelopes, c.sampleRate))
        return false;
    auto level = levelLeftBy (c, mended);
    auto st = findStructure (level, c.activeStart, c.activeEnd, c.hopSeconds);
    if (kept && ! kept (st, level))
        return false;
    c.filterModel = std::move (mended);
    copyFilterModel (c.filterModel, info);
    rms = std::move (level);
    applyStructure (c, info, st);
    return true;
}

/** The last frame the note sounds in once the closing, carried on down
    the line its path fell on to the end of the file, is taken out of its
    level: as loud as the share of its loudest the note is judged to sound
    by, in one run from the end found on the level (a tail the carried
    filter lifts again after the key's own fall is not followed). Only a
    note whose frames end before its key was let go (where, from the release
    read on, its level first falls frame to frame at half the steepest it
    falls over the run or more) is followed further. */
int soundsOnWithoutTheClosing (const AnalysisContext& c, const Info& info)
{
    const auto& rms = c.envelopes.rms;
    const int last = (int) rms.size() - 1;
    auto carried = c.filterModel;
    if (! (info.fundamentalHz > 0.0f) || c.filterModel.levelComp.size() != rms.size() || c.activeEnd >= last
        || ! carryClosingPathOn (carried, info.fundamentalHz, last, c.envelopes, c.sampleRate, {}))
        return c.activeEnd;
    const auto without = levelLeftBy (c, carried);
    const float loudest = *std::max_element (without.begin() + c.activeStart, without.begin() + c.activeEnd + 1);
    int end = c.activeEnd;
    while (end < last && without[(size_t) end + 1] > activeLevelShare * loudest)
        ++end;
    const int from = std::min (c.structure.releaseStart, end);
    const float steepest = from < end ? std::max (0.0f, frameFallDb (rms, steepestFall (rms, from, end))) : 0.0f;
    int letGo = from;
    while (letGo < end && frameFallDb (rms, letGo) < 0.5f * steepest)
        ++letGo;
    return letGo > c.activeEnd ? end : c.activeEnd;
}

/** Carries the closing filter on past its floor, among a few lines near
    the one its path fell on, where the level it leaves holds on to a later
    release (see below); true where it was carried. */
bool carryClosingFilterOn (AnalysisContext& c, Info& info)
{
    const int was = c.structure.releaseStart;
    const auto& without = c.envelopes.rms;
    const auto db = [] (float v) { return 20.0f * std::log10 (std::max (v, 1.0e-9f)); };
    const auto laterRelease = [&c, &without, &db, was] (Structure& st, const std::vector<float>& level) {
        constexpr float heldWithinDb = 1.5f, laterBy = 0.05f, fallReadAsRelease = 3.0f, nearHeld = 0.85f;
        if (st.found && ! st.hasRelease)
        {
            st.releaseStart = st.sustainEnd;
            for (int e = st.sustainEnd; e <= c.activeEnd; ++e)
                if (level[(size_t) e] >= nearHeld * st.sustainLevel)
                    st.releaseStart = e;
            st.hasRelease = true;
        }
        if (! st.found || ! st.hasRelease || (float) (st.releaseStart - was) * c.hopSeconds < laterBy)
            return false;
        // Between the two, the level without the carried filter fell by 3 dB
        // or more (a fall read as the release, not a knee read a few frames
        // early), and the level the carried filter leaves holds as it did over
        // the hold, within a quarter of that fall: the fall was the filter's.
        const int from = std::max (was - 1, 0), to = st.releaseStart - 1;
        const float fellWithout = db (without[(size_t) from]) - db (without[(size_t) to]);
        if (fellWithout < fallReadAsRelease)
            return false;
        const float within = std::max (heldWithinDb, 0.25f * fellWithout);
        for (int e = was; e <= to; ++e)
            if (! (std::abs (db (level[(size_t) e]) - db (level[(size_t) from])) <= within))
                return false;
        return true;
    };
    // Under the floor the bands read, the line the path fell on is all that
    // places the filter, and the bands read the last of a closing high or
    // low by up to a few semitones as fewer and fewer partials stand over
    // it: of lines a little lower or higher, or steeper or shallower, from
    // where the path lands, the one kept is the one whose level holds the
    // flattest from where the fall seemed to begin up to where the key was
    // let go (the steepest fall of the samples' level after it).
    const int letGo = steepestFall (without, was, c.activeEnd);
    const auto flatness = [&] (const std::vector<float>& level) {
        const int from = std::max (was - 1, 0);
        double squares = 0.0;
        for (int e = from; e < letGo; ++e)
            squares += std::pow (db (level[(size_t) e]) - db (level[(size_t) from]), 2.0);
        return std::sqrt (squares / std::max (1, letGo - from));
    };
    const auto carriedOn = [toFrame = c.activeEnd] (CarriedLine line) {
        return [toFrame, line] (FilterModelFit& fit, double f0, const Envelopes& env, double sampleRate) {
            return carryClosingPathOn (fit, f0, toFrame, env, sampleRate, line);
        };
    };
    constexpr double semitone = 1.0 / 120.0;
    CarriedLine best;
    double flattest = std::numeric_limits<double>::max();
    bool found = false;
    for (const double lowered : { 0.0, -2.0 * semitone, -1.0 * semitone, 1.0 * semitone, 2.0 * semitone, 3.0 * semitone })
        for (const double steeper : { 1.0, 0.85, 0.92, 1.08, 1.16 })
        {
            const CarriedLine line { lowered, steeper };
            const auto probe = [&] (Structure& st, const std::vector<float>& level) {
                if (laterRelease (st, level))
                    if (const double f = flatness (level); f < flattest - 1.0e-9)
                        best = line, flattest = f, found = true;
                return false;
            };
            mendFilterPathByPitch (c, info, carriedOn (line), probe);
        }
    return found && mendFilterPathByPitch (c, info, carriedOn (best), laterRelease);
}

std::vector<float> heardFrameLevel (const AnalysisContext& c);

/** A low-pass closing past a note's fundamental before its key is let go
    takes the level away ever faster (a plucked synth note whose filter
    keeps closing): the frames' fit of the filter ends where that fall
    begins, taken for the release, and the filter read there sits on the
    floor the bands can tell. Carried on down the line it closed on, the
    filter takes that fall; the reading is kept where the level it then
    leaves holds on to a later release. Where it holds on to the note's
    last frames, the key was let go there, the release quicker than the
    frames can show: it starts after the last frame still near the held
    level. */
bool carryClosingFilterPastItsFloor (AnalysisContext& c, Info& info)
{
    // The bands can read a closing as taking more of the level than it does
    // (the body they read it against holding more over the cutoff than the
    // note), and the level without that share then rises through the hold,
    // showing no hold and no release; the level as heard shows where the
    // fall the closing makes seemed to begin, and the carry starts from it.
    const auto readBefore = c.structure;
    if (! c.structure.found || ! c.structure.hasRelease)
        if (const auto heard = heardFrameLevel (c); ! heard.empty())
            c.structure = findStructure (heard, c.activeStart, c.activeEnd, c.hopSeconds);
    if (! c.structure.found || ! c.structure.hasRelease)
    {
        c.structure = readBefore;
        return false;
    }
    // Closed far enough before the key is let go, the filter has taken the
    // level under the share the note is judged to sound by: its frames end
    // there, and the carried filter would stop closing, the patch held at
    // that level up to the note-off while the source goes on falling. The
    // note is followed as far as it sounds without the closing.
    const int heardEnd = c.activeEnd;
    c.activeEnd = c.envelopes.activeEnd = soundsOnWithoutTheClosing (c, info);
    if (! carryClosingFilterOn (c, info))
    {
        c.activeEnd = c.envelopes.activeEnd = heardEnd;
        c.structure = readBefore;
        return false;
    }
    return true;
}

/** A struck note's modes dying away can read as a low-pass closing on
    down past its fundamental, where it darkens nothing more and only takes
    away level the note's own ring-down already shows: played so, it takes
    that level a second time, and the fundamental with it. With the pitch
    known, the closing is held where the filter still passes the
    fundamental, and the level the filter was taken to leave is read again
    from there. A closing that, carried on down its line, leaves a level
    holding on to a later release is a filter's, whatever it passes: it is
    carried on, and not held. */
void closingFilterStage (AnalysisContext& c, Info& info)
{
    if (! carryClosingFilterPastItsFloor (c, info))
        mendFilterPathByPitch (c, info, raiseClosingPathTo);
}

/** A resonant low-pass opening from under a low note's fundamental peaks
    the level as its resonance crosses it, and then climbs through a
    stretch the lowest bands cannot place it in: the path read there holds
    under the fundamental it has already passed. With the pitch known, the
    path is read from the fundamental at the peak to where the bands see it
    again, and the level the filter was taken to leave is read again. */
void openingFilterStage (AnalysisContext& c, Info& info) { mendFilterPathByPitch (c, info, raiseOpeningPathPast); }

// The stages below are filled by their own work; until then they leave the
// record at its start values.
void pitchEnvelopeStage (AnalysisContext& c, Info& info) { intakePitchEnvelope (c, info); }
void onsetPitchRefitStage (AnalysisContext& c, Info& info) { refitOnsetPitch (c, info); }
void glideRemovalStage (AnalysisContext& c, Info& info) { removeGlideAndChooseFrame (c, info); }
void inharmonicityStage (AnalysisContext& c, Info& info) { estimateStiffnessAndFinePitch (c, info); }
void referenceCycleStage (AnalysisContext& c, Info& info)
{
    c.cutoffTrack = buildCutoffTrack ({ &c.envelopes, &c.mono, &c.glideFreeBright, &c.glideFreeCentroid,
                                        c.hasBrightTrack, c.structure, c.analysisFrame, c.analysisWindow,
                                        info.fundamentalHz, info.inharmonic ? info.inharmonicityB : 0.0f,
                                        partialSwing (info).modesToNearestHarmonic });
    info.brightMapUsed = c.cutoffTrack.mapUsed;
}

std::vector<float> withFrameGains (const AnalysisContext& c, const std::vector<float>& rms, const std::vector<float>& level);

/** The frames' level as the samples hold it: the moving filter's share of
    it, which the envelopes have taken out, put back. Empty where the model
    holds no share for each frame. */
std::vector<float> heardFrameLevel (const AnalysisContext& c)
{
    const auto& comp = c.filterModel.levelComp;
    if (comp.size() != c.envelopes.rms.size())
        return {};
    auto heard = c.envelopes.rms;
    for (size_t e = 0; e < heard.size(); ++e)
        heard[e] *= std::sqrt (comp[e]);
    return heard;
}

/** Fits the amp envelope to `level`, one value per frame, and to the
    signal `mono` that level is read from. */
void fitAmpTo (AnalysisContext& c, Info& info, const std::vector<float>& level, const std::vector<float>& mono)
{
    // A chord's level ripples over the span its notes take to come round
    // together, which is longer than its root's period, and its rise is read
    // on a partial that stands apart from the other notes' partials.
    const bool chordRepeats = info.chordDetected && c.chordRepeatHz >= 20.0;
    c.firstSoundAttack = fitAmpEnvelope ({ &level, &mono, c.hopSeconds, c.frameSize, c.sampleRate, c.activeStart, c.activeEnd,
                      c.onsetSample, c.structure, chordRepeats ? c.chordRepeatHz : (double) info.fundamentalHz,
                      info.chordDetected ? c.chordRisePartial : IsolatedPartial {}, &c.filterModel.cutoffCurve },
                    info);
}

/** The frames of the note's peak and its note-off (its last active frame
    when it has no release). */
struct PeakToNoteOff
{
    int peak = 0, noteOff = 0;
};

PeakToNoteOff peakToNoteOff (const AnalysisContext& c)
{
    const auto& rms = c.envelopes.rms;
    const int frames = (int) rms.size();
    if (frames == 0)
        return {};
    const int start = std::clamp (c.activeStart, 0, frames - 1), end = std::clamp (c.activeEnd, start, frames - 1);
    const int peak = (int) (std::max_element (rms.begin() + start, rms.begin() + end + 1) - rms.begin());
    return { peak, std::clamp (c.structure.hasRelease ? c.structure.releaseStart : end, peak, frames - 1) };
}

void ampAdsrStage (AnalysisContext& c, Info& info)
{
    // A filter carried on closing into the note-off takes the level's whole
    // fall there: the amp is read on the samples without it as well, as the
    // frames are, and its release keeps the share left at the note-off.
    if (const auto heard = heardFrameLevel (c); c.filterModel.carriedOn && ! heard.empty())
    {
        const auto& comp = c.filterModel.levelComp;
        const int noteOff = c.structure.hasRelease ? c.structure.releaseStart : c.activeEnd;
        auto carried = heard;
        for (size_t e = 0; e < carried.size(); ++e)
            carried[e] /= std::sqrt (comp[(size_t) std::clamp ((int) e, 0, noteOff)]);
        fitAmpTo (c, info, c.envelopes.rms, withFrameGains (c, heard, carried));
        return;
    }
    fitAmpTo (c, info, c.envelopes.rms, c.mono);
}

void decayTailStage (AnalysisContext& c, Info& info)
{
    refineDecayTail (c.envelopes.rms, c.hopSeconds, c.activeStart, c.structure, info);
}

/** The level the amp envelope is fitted to when something else the patch
    plays takes part of the level away over the note (the filter envelope
    read through the brightness map darkening it, a struck resonator ringing
    its modes away), on a level that already holds that fall: the level the
    amp was last fitted to without what is taken away, frame by frame
    (`kept`, the share of the power left). That share is followed from the
    note's peak to its note-off: the rise into the peak is the level's own,
    and the release keeps the share left at the note-off. Empty when nothing
    is taken away. */
std::vector<float> levelForTheAmp (const AnalysisContext& c, const std::vector<float>& kept)
{
    const auto& rms = c.envelopes.rms;
    const auto& fitted = c.ampLevel.size() == rms.size() ? c.ampLevel : rms;
    const int frames = (int) rms.size();
    if (kept.size() != rms.size() || frames == 0)
        return {};
    const auto [peak, noteOff] = peakToNoteOff (c);
    auto level = fitted;
    bool changed = false;
    for (int e = peak; e < frames; ++e)
    {
        const float share = std::clamp (kept[(size_t) std::min (e, noteOff)], 0.03f, 30.0f);
        level[(size_t) e] /= std::sqrt (share);
        changed = changed || share != 1.0f;
    }
    // A closing carried on down its line is taken out of the frames' level
    // up to the note's last frame and not after it, while the patch's filter
    // stands at its floor once the key is let go: past the note-off the amp
    // is read on the level as heard, carried on from the note-off, so its
    // release neither keeps the line's fall taken out (read long) nor drops
    // by all of it where the note's frames end (read short).
    if (changed && c.filterModel.carriedOn && noteOff > 0 && noteOff < frames)
    {
        const auto heard = heardFrameLevel (c);
        if (! heard.empty() && heard[(size_t) noteOff] > 0.0f)
            for (int e = noteOff + 1; e < frames; ++e)
                level[(size_t) e] = level[(size_t) noteOff] * heard[(size_t) e] / heard[(size_t) noteOff];
    }
    return changed ? level : std::vector<float> {};
}

/** The signal carried from the frame level `rms` it shows to `level`: each
    sample scaled by the ratio of the two, read between the frames' centres. */
std::vector<float> withFrameGains (const AnalysisContext& c, const std::vector<float>& rms, const std::vector<float>& level)
{
    const int frames = (int) rms.size();
    auto mono = c.mono;
    if (frames == 0 || c.hop <= 0)
        return mono;
    const auto gain = [&] (int e) { return rms[(size_t) e] > 0.0f ? level[(size_t) e] / rms[(size_t) e] : 1.0f; };
    for (size_t n = 0; n < mono.size(); ++n)
    {
        const double at = std::clamp (((double) n - 0.5 * c.frameSize) / c.hop, 0.0, (double) (frames - 1));
        const int e = std::min ((int) at, frames - 2 < 0 ? 0 : frames - 2);
        const double t = frames > 1 ? at - e : 0.0;
        mono[n] *= (float) ((1.0 - t) * gain (e) + t * gain (std::min (e + 1, frames - 1)));
    }
    return mono;
}

/** Fits the amp envelope again to `level` (from levelForTheAmp) and to the
    samples `mono` carried to it, and keeps that level as the one any later
    such fit starts from. */
void refitAmpTo (AnalysisContext& c, Info& info, std::vector<float> level, const std::vector<float>& mono)
{
    fitAmpTo (c, info, level, mono);
    refineDecayTail (level, c.hopSeconds, c.activeStart, c.structure, info);
    c.ampLevel = std::move (level);
    // The filter closes no sooner than the level does.
    if (info.filterSustain > 0.0f)
        info.filterRelease = std::max (info.filterRelease, info.ampRelease);
}

/** Fits the amp envelope again without the share `kept` of the level that
    something else the patch plays takes away, the samples scaled with it;
    nothing changes where nothing is taken. */
void refitAmpWithout (AnalysisContext& c, Info& info, const std::vector<float>& kept)
{
    auto level = levelForTheAmp (c, kept);
    if (! level.empty())
        refitAmpTo (c, info, level, withFrameGains (c, c.envelopes.rms, level));
}

void filterEnvelopeStage (AnalysisContext& c, Info& info)
{
    refitAmpWithout (c, info, fitFilterEnvelope (c, info));
}

void periodicModStage (AnalysisContext& c, Info& info)
{
    const auto& s = c.structure;
    const float onsetSeconds = (float) (c.onsetSample / c.sampleRate);
    if (s.found && ! s.shortHold)
    {
        // The fine pitch already tracked the held pitch; only its reference moved.
        const auto pitch = rebasedTrack (c.heldPitch, c.heldPitchHz, info.fundamentalHz);
        // A level that swings is not held within the steady stretch the
        // sustain is read on, which may leave under the three cycles a swing
        // is found by: it is read over the whole hold, up to the frames that
        // reach into the release, and timed from where the played note starts.
        LevelSwingSpan level;
        if (s.hasRelease)
            level.last = s.releaseStart - 1 - (c.envelopes.fftSize / 2 + c.envelopes.hop - 1) / c.envelopes.hop;
        level.onsetSeconds = (float) ((double) soundStart (HeardSignal (c.mono, c.sampleRate, info.fundamentalHz),
                                                           c.onsetSample)
                                      / c.sampleRate);
        // The vibrato starts with each played note: its phase, and the
        // brightness's it is checked against, are timed from where the
        // note's rise began, which the onset found in a slow rise stands
        // well after (part of a vibrato's cycle).
        const auto risesFrom = (float) ((double) riseStart (HeardSignal (c.mono, c.sampleRate, info.fundamentalHz),
                                                           c.onsetSample)
                                        / c.sampleRate);
        applyHeldModulation (analyzeHeldModulation (c.mono, c.envelopes, c.glideFreeCentroid, s.sustainStart,
                                                    s.sustainEnd, risesFrom, info.fundamentalHz,
                                                    c.heldPitchHz > 0.0 ? &pitch : nullptr, level, c.activeStart),
                             info);
    }
    info.ampEnvResidual = ampEnvelopeResidual (c.envelopes, c.activeStart, c.activeEnd, onsetSeconds,
                                               s.hasRelease ? s.releaseStart : -1, info);
}

/** Whether a level or brightness swing found at `rateHz` is the beating of
    a stack's copies: a multiple of the rate at which neighbouring copies of
    the fundamental drift a period apart (the upper partials beat faster
    still, which the clusters the stack was read from show). */
bool beatOfStack (const Info::ModDetect& mod, double f0, const UnisonEstimate& unison)
{
    if (! mod.found)
        return true;
    const double beatSeconds = stackBeatSeconds (f0, unison.detuneCents, unison.voices);
    if (! (beatSeconds > 0.0) || ! (mod.rateHz > 0.0f))
        return false;
    const double multiple = (double) mod.rateHz * beatSeconds;
    const double nearest = std::max (1.0, std::round (multiple));
    return nearest <= (double) (unison.voices - 1) && std::abs (multiple / nearest - 1.0) <= 0.3;
}

/** The share of a beat a stack must be held through for its count to be
    read from its swells. */
constexpr double minBeatHeld = 0.8;

/** The count of copies over `detuneCents` whose beat the held level
    follows best, among counts whose beat the hold lasts through at least
    once or nearly so; 0 where none follows it closely. */
int voicesByBeat (const AnalysisContext& c, const Info& info, float detuneCents)
{
    const int heldTo = c.structure.found && c.structure.hasRelease ? c.structure.releaseStart : c.activeEnd + 1;
    const int onset = (int) firstAudibleSample (c.mono);
    const double attack = c.firstSoundAttack > 0.0f ? c.firstSoundAttack : info.ampAttack;
    double best = 0.8, closest = -1.0, last = -1.0;
    int voices = 0;
    const double heldSeconds = (heldTo - onset / (double) c.hop) * c.hopSeconds;
    for (int n = 2; n <= 16; ++n)
    {
        const double beat = stackBeatSeconds (info.fundamentalHz, detuneCents, n);
        const auto fitOf = [&] {
            return stackBeatFit (c.envelopes.rms, c.hop, c.frameSize, c.sampleRate, onset, attack, heldTo, beat, n);
        };
        // Under a whole beat held, the swells of more copies over a slower
        // beat pass for those of fewer. Only the next count past the hold,
        // held through most of its beat, may still stand: where the count
        // before it already follows the swells in broad lines and it
        // leaves at most half the swing unexplained that any count held
        // through leaves.
        if (! (beat <= heldSeconds))
        {
            if (beat <= heldSeconds / minBeatHeld && last >= 0.75)
                if (const double fit = fitOf(); 1.0 - fit <= 0.5 * (1.0 - closest))
                    voices = n;
            break;
        }
        last = fitOf();
        closest = std::max (closest, last);
        if (last > best)
            best = last, voices = n;
    }
    return voices;
}

/** The frame a stack's hold ends at: the release the structure found, or
    the frame after its last sounding one. */
int stackHoldEndFrame (const AnalysisContext& c)
{
    return c.structure.found && c.structure.hasRelease ? c.structure.releaseStart : c.activeEnd + 1;
}

/** A stack whose copies start in phase and is held too short to compare a
    beat and a half with itself (copies a few cents apart on a low key
    drift apart over longer than the note) beats under its envelope: it is
    loudest at the onset, where they line up, and a cancellation late in
    the hold reads as a sag far deeper than the note's. The engine plays
    the same beat from the same copies, so the level it sags onto is read
    with the beat the copies give taken out, its harmonics' shares read
    where the note holds its level (from the end of the decay read so far
    to the note-off): the mean power held there against the peak before. */
void readInPhaseStackSustain (AnalysisContext& c, Info& info, double beatSeconds)
{
    const auto& rms = c.envelopes.rms;
    const int onsetSample = c.stackOnsetSample;
    const int onset = std::clamp ((int) std::lround (onsetSample / c.sampleRate / c.hopSeconds), 0, (int) rms.size());
    const int heldFrom = (int) std::lround ((onsetSample / c.sampleRate + info.ampAttack + info.ampDecay) / c.hopSeconds);
    const int noteOff = std::min ((int) rms.size(), stackHoldEndFrame (c));
    if (heldFrom <= onset || noteOff - heldFrom < 2)
        return;
    const auto swell = inPhaseStackSwell (rms, c.hop, c.frameSize, c.sampleRate, onsetSample, heldFrom, noteOff, beatSeconds,
                                          info.unisonVoices, info.unisonOuterLevel);
    if (swell.empty())
        return;
    const auto level = [&] (int e) { return (double) rms[(size_t) e] / std::sqrt (std::max (swell[(size_t) e], 0.1)); };
    double peak = 0.0, held = 0.0;
    for (int e = onset; e < heldFrom; ++e)
        peak = std::max (peak, level (e));
    for (int e = heldFrom; e < noteOff; ++e)
        held += level (e) * level (e);
    if (! (peak > 0.0))
        return;
    const auto sustain = (float) (std::sqrt (held / (noteOff - heldFrom)) / peak);
    const bool holdsFull = sustain >= stackFullSustain;
    info.ampSustain = holdsFull ? 1.0f : sustain;
    if (holdsFull)
        info.ampDecay = 0.001f;
}

void unisonStage (AnalysisContext& c, Info& info)
{
    if (info.pitchMod.found)
        return;
    const double b = info.inharmonic ? info.inharmonicityB : 0.0;
    auto unison = estimateUnison (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, b);
    // A window where a slow beat cancels some of the copies may not show
    // them all; they sound through the whole note, so other moments of it
    // are asked too.
    for (const int third : { 1, 2 })
        if (! unison.found && c.activeEnd > c.activeStart)
        {
            const int frame = c.activeStart + third * (c.activeEnd - c.activeStart) / 3;
            unison = estimateUnison (c.mono, frame * c.hop + c.frameSize / 2, c.sampleRate, info.fundamentalHz, b);
        }
    if (! unison.found)
        return;
    // Detuned copies make the level and the brightness swing as they beat;
    // such a swing is the stack, not a tremolo or a wobble of its own.
    const bool modulated = info.gainMod.found || info.cutoffMod.found;
    if (modulated)
    {
        if (! beatOfStack (info.gainMod, info.fundamentalHz, unison) || ! beatOfStack (info.cutoffMod, info.fundamentalHz, unison))
            return;
        info.gainMod = {};
        info.cutoffMod = {};
    }
    // Copies too close to stand apart at any harmonic the spectrum reads
    // are counted by their beat: the fewer the copies over the same width,
    // the faster and the broader their swells.
    int knownVoices = 0;
    if (! unison.voicesCounted)
    {
        knownVoices = voicesByBeat (c, info, unison.detuneCents);
        if (knownVoices >= 2)
        {
            const auto counted = estimateUnison (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, b, knownVoices);
            if (counted.found)
                unison = counted;
            else
                unison.voices = knownVoices;
        }
    }
    // The width a window reads moves with the moment of the beat it sits in,
    // so the stack's width is the middle of three moments' readings.
    if (c.activeEnd > c.activeStart)
    {
        std::vector<float> widths { unison.detuneCents };
        for (const int third : { 1, 2 })
        {
            const int frame = c.activeStart + third * (c.activeEnd - c.activeStart) / 3;
            const auto other = estimateUnison (c.mono, frame * c.hop + c.frameSize / 2, c.sampleRate, info.fundamentalHz, b,
                                               knownVoices);
            if (other.found && other.voices == unison.voices)
                widths.push_back (other.detuneCents);
        }
        if (widths.size() == 3)
        {
            std::sort (widths.begin(), widths.end());
            unison.detuneCents = widths[1];
        }
    }
    info.unisonFound = true;
    // A stack's level swells as its copies line up: that is its beat, and
    // the note's own rise is that of its first sound, unless the level
    // keeps rising over the beats (read with the stack's envelope below).
    if (c.firstSoundAttack > 0.0f)
        info.ampAttack = c.firstSoundAttack;
    info.unisonDetuneCents = unison.detuneCents;
    info.unisonVoices = unison.voices;
    info.unisonOuterLevel = unison.outerLevel;
    info.unisonInPhase = stackStartsInPhase (c.envelopes.rms, c.activeStart, c.activeEnd, c.hopSeconds);
    info.brightMsegValid = false;
    // The copies' beat swings the brightness too: a line-up is bright, a
    // cancellation dark, and copies started together drift out of line at
    // their upper harmonics first. The engine plays the stack's own beat, so
    // a filter envelope fitted to a swell of it, where the band model found
    // no filter moving and only the brightness moved, would play an opening
    // or a closing the note does not make over it (a lead of three saws was
    // read through a low-pass closing to 7 kHz and played 12 to 19 % darker
    // than its source): the filter is held still and open.
    if (! c.filterModel.moving)
        flatFilterEnvelope (info);
    // Copies that start spread beat through the whole note: their level is
    // read over the beats, not from the swell where they happen to line up.
    // Copies that start in phase keep the reading of their swells, but the
    // sag they swell over is read beat against beat.
    const double beatSeconds = stackBeatSeconds (info.fundamentalHz, info.unisonDetuneCents, info.unisonVoices);
    c.stackOnsetSample = (int) firstAudibleSample (c.mono);
    c.stackBeatSeconds = beatSeconds;
    if (info.unisonInPhase)
    {
        if (! readStackSag (c.envelopes.rms, c.hopSeconds, c.activeStart, c.activeEnd, c.structure, beatSeconds,
                            (c.frameSize + c.hop - 1) / c.hop, info))
            readInPhaseStackSustain (c, info, beatSeconds);
        return;
    }
    const int noteOff = readStackEnvelope (c.envelopes.rms, c.hopSeconds, c.activeStart, c.activeEnd, c.structure,
                                           beatSeconds, info);
    // Where the copies stand against each other is read from the note's
    // first sample to its note-off: a slow swell starts well before the
    // onset the level frames read.
    const int heldTo = noteOff >= 0 ? noteOff : stackHoldEndFrame (c);
    c.stackHeldEndSample = (int) std::lround (c.envelopes.frameSeconds (heldTo) * c.sampleRate);
    info.unisonPhaseStep = (float) stackPhaseStep (c.envelopes.rms, c.hop, c.frameSize, c.sampleRate, c.stackOnsetSample,
                                                   info.ampAttack, heldTo, beatSeconds, info.unisonVoices);
    // With the beat known, the envelope is read again on the level with the
    // beat taken out.
    if (info.unisonPhaseStep >= 0.0f)
    {
        const auto steady = stackLevelsWithoutBeat (c.envelopes.rms, c.hop, c.frameSize, c.sampleRate, c.stackOnsetSample,
                                                    info.ampAttack, heldTo, beatSeconds, info.unisonVoices,
                                                    info.unisonPhaseStep);
        if (! steady.empty())
            if (const int steadyNoteOff = readStackEnvelope (steady, c.hopSeconds, c.activeStart, c.activeEnd, c.structure,
                                                             beatSeconds, info, true);
                steadyNoteOff >= 0)
                c.stackHeldEndSample = (int) std::lround (c.envelopes.frameSeconds (steadyNoteOff) * c.sampleRate);
    }
}

/** The moving filter's cutoff at each envelope frame whose centre lies
    under the cycle's analysis window, weighted by the window's power
    (a Hann window squared) there. */
std::vector<WeightedCutoff> cutoffsUnderWindow (const AnalysisContext& c)
{
    std::vector<WeightedCutoff> cutoffs;
    const auto& path = c.filterModel.cutoffCurve;
    const auto& env = c.envelopes;
    const double half = 0.5 * c.analysisWindow;
    if (! (half > 0.0))
        return cutoffs;
    for (size_t e = 0; e < path.size(); ++e)
    {
        const double from = env.fftSize / 2 + (double) e * env.hop - c.analysisCentreSample;
        if (std::abs (from) >= half)
            continue;
        const double w = 0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * from / half);
        cutoffs.push_back ({ (double) path[e], w * w });
    }
    return cutoffs;
}

void resonanceStage (AnalysisContext& c, Info& info)
{
    const auto& filter = c.filterModel;
    const double cutoff = resonanceCutoff (filter, c.glideFreeCentroid, c.analysisFrame);
    const double b = info.inharmonic ? info.inharmonicityB : 0.0;
    const auto peak = estimateResonance (c.mono, c.analysisCentreSample, c.sampleRate, cutoff, info.fundamentalHz, b);
    info.resonance = peak.resonance;
    info.resonancePeakDb = peak.prominenceDb;
    info.resonancePeakRejected = peak.rejected;
    c.resonanceAccepted = peak.accepted;
    c.resonanceCutoffHz = cutoff;
    if (! filter.moving)
        return;
    info.resonance = filter.resonance;
    const double modelCutoff = resonanceCutoff (filter, {}, c.analysisFrame);
    if (! info.pitched || ! (modelCutoff > 0.0))
        return;
    // A peak that stands over the passband and moves while the cycle's
    // window is read lifts every partial it crosses in that window, not only
    // those under it at the window's middle: the response divided out is the
    // one the window heard, the power response along the path weighted as
    // the window weighs each moment. A slope without a peak changes the
    // partials little as it moves and is divided out where it stands.
    if (peaksOverPassband (filter.resonance))
    {
        const auto cutoffs = cutoffsUnderWindow (c);
        if (auto heard = filterResponseCurveOver (filter, cutoffs, c.sampleRate, &c.filterResponseScale); ! heard.empty())
        {
            c.filterResponseCurve = std::move (heard);
            double lowest = cutoffs.front().hz;
            for (const auto& w : cutoffs)
            {
                c.sweptPeakTopHz = std::max (c.sweptPeakTopHz, w.hz);
                lowest = std::min (lowest, w.hz);
            }
            c.sweptPeakCrossedPartials = c.sweptPeakTopHz - lowest >= info.fundamentalHz;
            c.sweptPeakMiddleHz = modelCutoff;
            return;
        }
    }
    c.filterResponseCurve = filterResponseCurve (filter, modelCutoff, c.sampleRate, &c.filterResponseScale);
}
void bodyStage (AnalysisContext& c, Info& info)
{
    if (! info.pitched || info.unisonFound || c.filterModel.moving || info.pitchMod.found)
        return;
    const double b = info.inharmonic ? info.inharmonicityB : 0.0;
    const double low = c.resonanceAccepted ? 0.7 * c.resonanceCutoffHz : 0.0;
    const double high = c.resonanceAccepted ? 1.4 * c.resonanceCutoffHz : 0.0;
    std::vector<float> curve;
    BodyEstimate estimate;
    if (! analyzeBody (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz, curve, estimate, b, low, high))
        return;
    applyBody (estimate, info);
    // The cycles are built against what the body plays back, so that the
    // two together give the harmonics as read.
    c.bodyCurve = playedBodyCurve (info, c.sampleRate);
}
/** What an amp fit wrote, so that a refit can be taken back. */
struct AmpFit
{
    AmpFit (const Info& info, const AnalysisContext& c)
        : ampAttack (info.ampAttack), ampHold (info.ampHold), ampDecay (info.ampDecay), ampSustain (info.ampSustain),
          ampRelease (info.ampRelease), filterRelease (info.filterRelease), tailErrorDb (info.tailErrorDb),
          tailLength (info.tailLength), ampCurveKind (info.ampCurveKind), ampCurveBend (info.ampCurveBend),
          ampAttackFromTransient (info.ampAttackFromTransient), ampReleaseAtNoteOff (info.ampReleaseAtNoteOff),
          structureShortHold (info.structureShortHold), tailRefined (info.tailRefined), ampLevel (c.ampLevel),
          firstSoundAttack (c.firstSoundAttack)
    {
    }
    void restore (Info& info, AnalysisContext& c) const
    {
        info.ampAttack = ampAttack, info.ampHold = ampHold, info.ampDecay = ampDecay, info.ampSustain = ampSustain;
        info.ampRelease = ampRelease, info.filterRelease = filterRelease, info.tailErrorDb = tailErrorDb;
        info.tailLength = tailLength, info.ampCurveKind = ampCurveKind, info.ampCurveBend = ampCurveBend;
        info.ampAttackFromTransient = ampAttackFromTransient, info.ampReleaseAtNoteOff = ampReleaseAtNoteOff;
        info.structureShortHold = structureShortHold, info.tailRefined = tailRefined;
        c.ampLevel = ampLevel, c.firstSoundAttack = firstSoundAttack;
    }
    float ampAttack, ampHold, ampDecay, ampSustain, ampRelease, filterRelease;
    std::array<float, 2> tailErrorDb;
    float tailLength;
    std::array<int, 3> ampCurveKind;
    std::array<float, 3> ampCurveBend;
    bool ampAttackFromTransient, ampReleaseAtNoteOff, structureShortHold, tailRefined;
    std::vector<float> ampLevel;
    float firstSoundAttack;
};

void refitAmpUnderClosingFilter (AnalysisContext& c, Info& info);
void closeToTheLevelHeardAtTheNoteOff (const AnalysisContext& c, Info& info);
void refitAmpUnderOpeningFilter (AnalysisContext& c, Info& info);
void levelSwingOverThePlayedFilter (const AnalysisContext& c, Info& info);

void mainCycleStage (AnalysisContext& c, Info& info)
{
    buildMainCycle (c, info);
    refitAmpUnderClosingFilter (c, info);
    closeToTheLevelHeardAtTheNoteOff (c, info);
    refitAmpUnderOpeningFilter (c, info);
    levelSwingOverThePlayedFilter (c, info);
    attackUnderWrittenDecay (c, info);
    fitSustainFallStage (c, info);
}

void refitAmpUnderOpeningFilter (AnalysisContext& c, Info& info)
{
    // A held note under a resonant filter that opens over it: the level the
    // frames show falls as the resonance moves up from the strong low
    // partials onto weaker ones, and the filter envelope plays that fall
    // again. With the cycle known, the amp is read on what the played
    // filter leaves of the heard level (each frame's power over the power of
    // the cycle through the filter at the cutoff the envelope plays, over
    // 50 ms, its wobble where the resonance crosses a partial taken out over
    // 100 ms). The rise to the loudest frame is the heard one: there the
    // filter starts up ringing at its own cutoff, as the played one does.
    if (! c.structure.found || ! c.filterModel.movesResonant() || info.filterSustain < 1.0f)
        return;
    const auto span = peakToNoteOff (c);
    const auto played = playedFilterPower (c, info, c.activeStart, span.noteOff);
    if (played.empty())
        return;
    const auto heard = heardFrameLevel (c);
    if (heard.empty())
        return;
    const int frames = (int) heard.size();
    const int half = std::max (1, (int) std::lround (0.025 / c.hopSeconds));
    // The played cutoff meets a partial where the level the power through
    // it tells has its peak, but the resonance rings up on it only after
    // that, in the note as in the patch: the heard level is set against the
    // power the played filter gave as long before.
    const int ringsUp = (int) std::lround (resonanceBuildUpSeconds (c.filterModel, info.fundamentalHz) / c.hopSeconds);
    std::vector<double> left ((size_t) frames, 0.0);
    for (int e = 0; e < frames; ++e)
    {
        double h = 0.0, p = 0.0;
        for (int k = std::max (0, e - half); k <= std::min (frames - 1, e + half); ++k)
            h += (double) heard[(size_t) k] * heard[(size_t) k], p += played[(size_t) std::max (0, k - ringsUp)];
        left[(size_t) e] = p > 0.0 ? std::sqrt (h / p) : 0.0;
    }
    const int wide = 2 * half;
    const auto median = [&] (int e) {
        std::vector<double> v;
        for (int k = std::max (c.activeStart, e - wide); k <= std::min (span.noteOff, e + wide); ++k)
            v.push_back (left[(size_t) k]);
        if (v.empty())
            return left[(size_t) e];
        std::nth_element (v.begin(), v.begin() + (std::ptrdiff_t) (v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const int top = (int) (std::max_element (heard.begin() + c.activeStart, heard.begin() + span.noteOff + 1) - heard.begin());
    if (! (heard[(size_t) top] > 0.0f))
        return;
    const double atTop = median (std::min (top + wide, span.noteOff));
    std::vector<float> level ((size_t) frames);
    for (int e = 0; e < frames; ++e)
        level[(size_t) e] = (float) (e < top ? heard[(size_t) e] * atTop / heard[(size_t) top]
                                             : e <= span.noteOff ? median (e) : left[(size_t) e]);
    const auto st = findStructure (level, c.activeStart, c.activeEnd, c.hopSeconds);
    if (! st.found)
        return;
    // The fit is kept where the amp it writes, through the played filter,
    // plays the heard level closer than the one read before it.
    const auto misfit = [&] {
        double sum = 0.0, squares = 0.0;
        int n = 0;
        const double onset = playedFromSeconds (c);
        for (int e = c.activeStart; e <= span.noteOff; ++e)
        {
            const double t = c.envelopes.frameSeconds (e) - onset;
            const double amp = playedAmpEnvelope (info, t);
            if (! (amp > 1.0e-6) || ! (heard[(size_t) e] > 1.0e-9f) || ! (played[(size_t) e] > 0.0f))
                continue;
            const double d = 20.0 * std::log10 (amp * std::sqrt (played[(size_t) e]) / heard[(size_t) e]);
            sum += d, squares += d * d, ++n;
        }
        return n > 0 ? std::sqrt (std::max (0.0, squares / n - (sum / n) * (sum / n))) : 1.0e9;
    };
    const AmpFit before { info, c };
    const double misfitBefore = misfit();
    const auto kept = c.structure;
    c.structure = st;
    refitAmpTo (c, info, level, withFrameGains (c, heard, level));
    c.structure = kept;
    // The rise and the release stay as they were read: the rise a moving
    // filter makes is its envelope's to play, and after the note-off the
    // played filter holds, taking nothing more from the fall.
    info.ampAttack = before.ampAttack, info.ampCurveKind[0] = before.ampCurveKind[0];
    info.ampCurveBend[0] = before.ampCurveBend[0], info.ampAttackFromTransient = before.ampAttackFromTransient;
    c.firstSoundAttack = before.firstSoundAttack;
    info.ampRelease = before.ampRelease, info.ampCurveKind[2] = before.ampCurveKind[2];
    info.ampCurveBend[2] = before.ampCurveBend[2], info.ampReleaseAtNoteOff = before.ampReleaseAtNoteOff;
    info.filterRelease = before.filterRelease, info.tailErrorDb = before.tailErrorDb;
    info.tailLength = before.tailLength, info.tailRefined = before.tailRefined;
    if (! (misfit() < misfitBefore))
        before.restore (info, c);
}

void levelSwingOverThePlayedFilter (const AnalysisContext& c, Info& info)
{
    // A resonant peak moving over the partials lifts each in turn, ever
    // faster as it climbs: the level swings at a rate that keeps rising,
    // which a steady swing can be fitted to though the note holds its level.
    // The filter envelope plays those lifts itself. With the cycle known,
    // the swing is read again on what the played filter leaves of the
    // heard level, over the same stretch; one that is not found there, at
    // the rate read before, is the filter's and is not played again.
    const auto& s = c.structure;
    if (! info.gainMod.found || ! c.filterModel.movesResonant() || ! s.found || s.shortHold)
        return;
    const auto& comp = c.filterModel.levelComp;
    const int frames = (int) c.envelopes.rms.size();
    const int first = std::clamp (s.sustainStart, 0, frames - 1), last = std::clamp (s.sustainEnd, first, frames - 1);
    const auto played = playedFilterPower (c, info, std::clamp (c.activeStart, 0, first), last);
    if (played.empty() || comp.size() != (size_t) frames || last - first < 8)
        return;
    std::vector<float> left;
    for (int e = first; e <= last; ++e)
    {
        const double power = played[(size_t) e];
        if (! (power > 0.0))
            return;
        left.push_back ((float) (c.envelopes.rms[(size_t) e] * std::sqrt (comp[(size_t) e] / power)));
    }
    const float onsetSeconds = (float) (c.onsetSample / c.sampleRate);
    const auto again = tremoloFromLevel (left, c.hopSeconds, c.envelopes.frameSeconds (first) - onsetSeconds,
                                         (float) c.envelopes.fftSize / (float) c.envelopes.sampleRate);
    if (! again.found || std::abs (again.rateHz - info.gainMod.rateHz) > 0.12f * info.gainMod.rateHz)
        info.gainMod = {};
}

void closeToTheLevelHeardAtTheNoteOff (const AnalysisContext& c, Info& info)
{
    // A closing carried on past the floor the bands read ends where the
    // envelope's decay does, at the note-off, on a floor read from the path;
    // but what it leaves of the level there turns on how the filter meets
    // the lowest partials, which the path does not pin down to a few
    // semitones (the last of a closing read high as fewer partials stand
    // over it, a source's filter softer at its knee than the patch's). Let
    // go 1 to 4.5 dB over or under its source, a pluck lost or gained that
    // much of its fall. The floor is moved, by up to three semitones either
    // way, to where the patch as it plays (its amp and its filter on its
    // cycle) stands as far under its peak as the note is heard to, a whole
    // window before the release read, clear of a release read a frame or
    // two late.
    if (! c.filterModel.moving || ! c.filterModel.carriedOn || info.filterSustain > 0.001f
        || ! (info.filterEnvAmount > 0.0f) || c.hop <= 0)
        return;
    const auto span = peakToNoteOff (c);
    const auto heard = heardFrameLevel (c);
    const int at = span.noteOff - c.frameSize / c.hop;
    if (heard.empty() || at <= c.activeStart)
        return;
    const int peak = (int) (std::max_element (heard.begin() + std::max (0, c.activeStart), heard.begin() + at + 1) - heard.begin());
    if (at <= peak || ! (heard[(size_t) peak] > 0.0f) || ! (heard[(size_t) at] > 0.0f))
        return;
    const double onsetSeconds = playedFromSeconds (c);
    const double ampFalls = playedAmpEnvelope (info, c.envelopes.frameSeconds (at) - onsetSeconds)
                            / std::max (1.0e-6, playedAmpEnvelope (info, c.envelopes.frameSeconds (peak) - onsetSeconds));
    if (! (ampFalls > 1.0e-3))
        return;
    const double wanted = heard[(size_t) at] / heard[(size_t) peak] / ampFalls;
    const float top = info.filterEnvBase + info.filterEnvAmount, read = info.filterEnvBase;
    const auto setFloor = [&info, top] (float base) {
        info.filterEnvBase = base;
        info.filterEnvAmount = top - base;
    };
    // The filter's share of the level at `at` against the peak, on a floor.
    const auto leaves = [&] (float base) {
        setFloor (base);
        const auto played = playedFilterPower (c, info, peak, span.noteOff);
        setFloor (read);
        if (played.empty() || ! (played[(size_t) peak] > 0.0f))
            return -1.0;
        return std::sqrt ((double) played[(size_t) at] / played[(size_t) peak]);
    };
    constexpr float reach = 3.0f / 120.0f; // three semitones of the normalised cutoff
    const float lo = std::max (0.0f, read - reach), hi = std::min (top - 0.01f, read + reach);
    const double atLo = leaves (lo), atHi = leaves (hi);
    if (! (atLo >= 0.0) || ! (atHi >= 0.0) || ! (wanted >= atLo && wanted <= atHi))
        return;
    setFloor ((float) bisect (lo, hi, 30, [&] (double base) { return leaves ((float) base) < wanted; }));
}

void refitAmpUnderClosingFilter (AnalysisContext& c, Info& info)
{
    // A note that rings away under a closing filter (a struck string whose
    // upper partials die first) was read on its samples, which hold that
    // darkening, while the frames had the model's path taken out. With the
    // cycle known, what the filter envelope takes from it as the patch plays
    // it is known too: from where the filter starts to close, the amp is
    // read again on the samples' level without that, so the fall is not
    // played twice. A filter opening into the note is the note's rise and is
    // read as it sounds.
    if (! (info.filterSustain < 1.0f))
        return;
    const auto span = peakToNoteOff (c);
    const auto heard = heardFrameLevel (c);
    if (heard.empty())
        return;
    // A level that, with the filter's path taken out, rises on well after
    // the note is heard loudest has no fall of its own from the strike: what
    // falls is the filter, which the filter envelope already plays. Nor has
    // it a rise of its own: that rise is the path read closing faster than
    // the filter did, and an amp read rising on past the heard peak swells
    // the note against its filter as the source never did. Such an amp is
    // read again on the level heard up to its peak and held there to the
    // note-off, its release falling from there as the samples' does.
    const auto start = heard.begin() + std::clamp (c.activeStart, 0, span.peak);
    const int heardPeak = (int) (std::max_element (start, heard.begin() + span.noteOff + 1) - heard.begin());
    if (c.envelopes.frameSeconds (span.peak) - c.envelopes.frameSeconds (heardPeak) > 0.05f)
    {
        constexpr float riseMargin = 0.05f;
        if (c.onsetSample / c.sampleRate + info.ampAttack <= c.envelopes.frameSeconds (heardPeak) + riseMargin)
            return;
        auto held = heard;
        const float top = heard[(size_t) heardPeak];
        const float toTheHold = heard[(size_t) span.noteOff] > 0.0f ? top / heard[(size_t) span.noteOff] : 1.0f;
        for (int e = heardPeak + 1; e < (int) held.size(); ++e)
            held[(size_t) e] = e <= span.noteOff ? top : heard[(size_t) e] * toTheHold;
        refitAmpTo (c, info, held, withFrameGains (c, heard, held));
        return;
    }
    const double closesAt = c.onsetSample / c.sampleRate + std::max (0.001f, info.filterAttack);
    int from = span.peak;
    while (from < span.noteOff && c.envelopes.frameSeconds (from) < closesAt)
        ++from;
    auto level = levelForTheAmp (c, playedFilterShare (c, info, from, span.noteOff));
    if (level.empty())
        return;
    // Up to where the filter closes the samples keep their level's shape.
    auto target = level;
    const double atFrom = heard[(size_t) from] > 0.0f ? level[(size_t) from] / heard[(size_t) from] : 1.0;
    for (int e = 0; e < from; ++e)
        target[(size_t) e] = (float) (heard[(size_t) e] * atFrom);
    // A note that dies away to silence keeps dying away: once the filter
    // has closed, its level falls on as the note's own does, and a level
    // that only levels off where the filter settles near the end of what is
    // heard is not a hold, so a fit that then holds at that level is not kept.
    const AmpFit before { info, c };
    refitAmpTo (c, info, level, withFrameGains (c, heard, target));
    if (before.ampSustain <= 0.0f && info.ampSustain > 0.0f)
        before.restore (info, c);
}

void stereoStage (AnalysisContext& c, Info& info) { analyseStereo (c, info); }
void airBurstStage (AnalysisContext& c, Info& info)
{
    // A stiff string's partials ring away one by one; the patch plays that
    // darkening as a closing filter, whose moving cutoff pulls the
    // fundamental flat as the source never was, so the tuning makes up for
    // it.
    const auto [first, last] = playedPitchSpan (c);
    double pull = 0.0;
    if (info.inharmonic)
        pull = playedFilterPullCents (info, info.fundamentalHz, (first - c.onsetSample) / c.sampleRate,
                                      (last - c.onsetSample) / c.sampleRate, c.sampleRate);
    analyseAttackAndTuning (c.mono, c.sampleRate, c.onsetSample, c.complexSound, info, c.noiseOverTopFloor, pull,
                            c.noiseMatchedOverHold);
    // A harmonic note's darkening may be a filter closing in the source, which
    // then holds the same pull in the pitch it was read at, or partials
    // ringing out at their own pitch, which hold none: the file cannot tell
    // them apart, but the patch's own filter can be heard. What it plays is
    // read back and the tuning corrected by how far that lies from the source.
    if (info.pitched && ! info.inharmonic && info.fundamentalHz >= 18.0f)
    {
        // The drag is largest while the filter closes fastest, before the
        // level settles: it is read over all of the hold past its first quarter.
        const int heldFrom = c.onsetSample + (last - c.onsetSample) / 4;
        const double drag = playedFilterDragCents (info, info.fundamentalHz, heldFrom, last, c.onsetSample, c.sampleRate);
        if (drag != 0.0)
        {
            const double source = centsOffTheKey (info.fundamentalHz) + (info.pitchEnvOffsetInTune ? info.pitchEnvSettleCents : 0.0f);
            info.fineTuneCents = fineTuneFromWhatPlays (info.fineTuneCents, source, info.fineTuneCents + drag);
        }
    }
}
/** The resonator is fitted as soon as the pitch and the stiffness are
    settled, so that the stages reading the note's partials into cycles know
    whether its modes are the resonator's to ring. */
void resonatorFitStage (AnalysisContext& c, Info& info)
{
    analyseResonator (c.mono, c.sampleRate, c.onsetSample, c.structure.hasRelease, info);
}
void resonatorStage (AnalysisContext& c, Info& info)
{
    // A struck resonator rings its modes away under the amplifier, which
    // then follows only what is left of the note's fall. A stack's envelope
    // was read beat against beat and stays as it is.
    const auto& rms = c.envelopes.rms;
    if (! info.resoFitAccepted || info.unisonFound || rms.empty())
        return;
    const auto span = peakToNoteOff (c);
    refitAmpWithout (c, info, resonatorKeptShare (info, c.sampleRate, c.onsetSample, c.hop, c.frameSize,
                                                  (int) rms.size(), span.peak, span.noteOff));
}

/** The last frame a note is held in when its frames show no release: a
    level a resonant filter moves, or a ringing one, can fall under the
    active threshold while the key is still down. Where the samples show its
    fall turning steeper after that (the note let go), the frame before the
    turn; -1 where they show none. */
int heldEndOnTheSamples (const AnalysisContext& c)
{
    const int frames = c.envelopes.frameCount();
    if (c.structure.hasRelease || c.hop <= 0 || c.mono.empty() || c.activeEnd >= frames - 1)
        return -1;
    const auto centre = [&c] (int e) { return (long long) e * c.hop + c.frameSize / 2; };
    // A window of 20 ms reads a steady level for any note above 50 Hz.
    const FineLevel level (c.mono, c.sampleRate, (int) std::lround (0.02 * c.sampleRate));
    const long long from = std::max (centre (c.activeStart), centre (c.activeEnd) - std::llround (0.25 * c.sampleRate));
    const auto knee = findReleaseKnee (level, from, level.at (from));
    if (! knee.found())
        return -1;
    const int frame = (int) ((knee.noteOff - c.frameSize / 2) / c.hop);
    return frame > c.activeEnd ? std::min (frame, frames - 1) : -1;
}

/** The frame a decaying note is let go in, where the frames put its release
    too early: a held note whose level falls all the while (a pluck held, a
    string ringing away) leaves no steady stretch, and the frames read the
    release where that fall has taken it some way under the stretch they
    held to, in the middle of the decay. Where the samples show the fall
    turning steeper later on, from a steady fall like a decay's (2 to 20
    dB a second), and the level came there by that fall, the note was held up
    to that turn. The frames' own release frame where they show no such turn. */
int releaseFrameOnTheSamples (const AnalysisContext& c, const Structure& st)
{
    if (! st.found || ! st.hasRelease || c.hop <= 0 || c.mono.empty())
        return st.releaseStart;
    const int frames = c.envelopes.frameCount();
    const auto centre = [&c] (int e) { return (long long) e * c.hop + c.frameSize / 2; };
    const FineLevel level (c.mono, c.sampleRate, (int) std::lround (0.02 * c.sampleRate));
    const long long from = centre (st.sustainStart), framesOff = centre (st.releaseStart);
    const auto knee = findReleaseKnee (level, from, level.at (from));
    if (! knee.found() || knee.fallBefore < 2.0 || knee.fallBefore > 20.0)
        return st.releaseStart;
    // Later than the frames' release by more than the follower's rounding,
    // and reached by the fall before it: a drop between the two larger
    // than that fall makes (by 1 dB) is a release the frames read rightly,
    // whose fall bends steeper later on (a linear fall).
    const double later = (double) (knee.noteOff - framesOff) / c.sampleRate;
    if (later < 0.05 || level.at (framesOff) <= 0.0 || knee.held <= 0.0)
        return st.releaseStart;
    const double dropDb = 20.0 * std::log10 (level.at (framesOff) / knee.held);
    if (dropDb > knee.fallBefore * later + 1.0)
        return st.releaseStart;
    const int frame = (int) ((knee.noteOff - c.frameSize / 2) / c.hop);
    return std::clamp (frame, st.releaseStart, frames - 1);
}

/** The frame a held note is let go in where its frames show a hold and no
    release after it: a low thump under a pluck, or a room's tail, keeps
    the frames' level up past the note-off, while the samples show the
    note's fall turning steeper there, as the amplifier's release is read.
    -1 where they show no such turn. */
int noteOffFrameTheFramesMiss (const AnalysisContext& c, const Structure& st)
{
    if (! st.found || st.hasRelease || c.hop <= 0 || c.mono.empty())
        return -1;
    const auto centre = [&c] (int e) { return (long long) e * c.hop + c.frameSize / 2; };
    const FineLevel level (c.mono, c.sampleRate, (int) std::lround (0.02 * c.sampleRate));
    const long long from = centre (st.sustainStart);
    const auto knee = findReleaseKnee (level, from, level.span (from, centre (st.sustainEnd)));
    if (! knee.found() || knee.noteOff <= centre (st.sustainEnd))
        return -1;
    return std::clamp ((int) ((knee.noteOff - c.frameSize / 2) / c.hop), st.sustainEnd, c.envelopes.frameCount() - 1);
}
} // namespace

void applyStructure (AnalysisContext& context, Info& info, const Structure& structure)
{
    context.structure = structure;
    context.heldEnd = heldEndOnTheSamples (context);
    // The stages after this one read the level held and its fall over the
    // frames' own hold span; the time the key was let go is read on the samples.
    const int noteOff = structure.hasRelease ? releaseFrameOnTheSamples (context, structure)
                                             : noteOffFrameTheFramesMiss (context, structure);
    info.holdTime = noteOff >= 0 ? context.envelopes.frameSeconds (noteOff) : -1.0f;
}

const std::array<AnalysisStage, analysisStageCount>& analysisStages()
{
    static const std::array<AnalysisStage, analysisStageCount> stages { {
        { "envelopes", envelopesStage },
        { "onset", onsetStage },
        { "structure", structureStage },
        { "filter model", filterModelStage },
        { "fundamental", fundamentalStage },
        { "chord", chordStage },
        { "sub-harmonic", subharmonicStage },
        { "pitch sweep", sweepStage },
        { "octave up", octaveUpStage },
        { "closing filter", closingFilterStage },
        { "opening filter", openingFilterStage },
        { "pitch envelope", pitchEnvelopeStage },
        { "onset pitch refit", onsetPitchRefitStage },
        { "glide removal", glideRemovalStage },
        { "inharmonicity", inharmonicityStage },
        { "resonator fit", resonatorFitStage },
        { "reference cycle", referenceCycleStage },
        { "amp ADSR", ampAdsrStage },
        { "decay tail", decayTailStage },
        { "filter envelope", filterEnvelopeStage },
        { "periodic modulation", periodicModStage },
        { "unison", unisonStage },
        { "resonance", resonanceStage },
        { "body", bodyStage },
        { "main cycle", mainCycleStage },
        { "stereo", stereoStage },
        { "air burst", airBurstStage },
        { "resonator", resonatorStage },
    } };
    return stages;
}
} // namespace VeskSampleImport
