#include "analysis/sample/FilterEnvelope.h"

#include "analysis/sample/BrightnessMseg.h"
#include "analysis/sample/FilterCurves.h"
#include "analysis/sample/HeardAttack.h"
#include "analysis/sample/PlayedFilterLevel.h"
#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** The shortest attack the filter envelope plays. */
constexpr float minimumFilterAttack = 0.001f;

std::vector<float> normalisedCurve (const std::vector<float>& hz, float scale)
{
    std::vector<float> curve (hz.size());
    for (size_t k = 0; k < hz.size(); ++k)
        curve[k] = normalisedLogCutoff (hz[k] * scale);
    return curve;
}

/** The curve with what moves it for less than `halfWidth` frames either
    way taken out: its dips filled (a running maximum, then a running
    minimum over the same width) or, `flashes`, its peaks levelled (the
    other way round). A vibrato or a beat darkens the tone for a moment each
    cycle, and a click or a knock in a held note lights it for a moment;
    neither is filter movement, while a rise or a fall that lasts keeps its
    shape and timing. Within `halfWidth` of the note's first frame `first`
    or of the last frame a brief move cannot be told from a rise out of the
    onset (a strike's flash) or a fall into the end, so the curve stays as
    it is there, whether the note starts after a silence or at the file's
    first sample. */
std::vector<float> withoutBriefMoves (const std::vector<float>& v, int halfWidth, int first, bool flashes)
{
    const int n = (int) v.size();
    const auto runningBy = [n, halfWidth] (const std::vector<float>& in, auto pick) {
        std::vector<float> out (in.size());
        for (int k = 0; k < n; ++k)
        {
            float best = in[(size_t) k];
            for (int j = std::max (0, k - halfWidth); j <= std::min (n - 1, k + halfWidth); ++j)
                best = pick (best, in[(size_t) j]);
            out[(size_t) k] = best;
        }
        return out;
    };
    const auto higher = [] (float a, float b) { return std::max (a, b); };
    const auto lower = [] (float a, float b) { return std::min (a, b); };
    auto filled = flashes ? runningBy (runningBy (v, lower), higher) : runningBy (runningBy (v, higher), lower);
    for (int k = 0; k < n; ++k)
        if (k < first + halfWidth || k >= n - halfWidth)
            filled[(size_t) k] = v[(size_t) k];
    return filled;
}

std::vector<float> withoutDips (const std::vector<float>& v, int halfWidth, int first)
{
    return withoutBriefMoves (v, halfWidth, first, false);
}

/** The frames the filter envelope is measured over. */
struct Span
{
    int lo = 0, hi = 0;
};

void range (const std::vector<float>& v, Span span, float& lowest, float& highest)
{
    lowest = highest = v[(size_t) span.lo];
    for (int k = span.lo; k <= span.hi; ++k)
    {
        lowest = std::min (lowest, v[(size_t) k]);
        highest = std::max (highest, v[(size_t) k]);
    }
}

/** A straight line fitted to the points (t, v) by least squares, and the
    root mean square of the points about it. */
struct StraightLine
{
    double slope = 0.0, start = 0.0, scatter = 0.0;
};

StraightLine fitStraightLine (const std::vector<double>& t, const std::vector<double>& v)
{
    const double n = (double) t.size();
    double mt = 0.0, mv = 0.0;
    for (size_t i = 0; i < t.size(); ++i)
        mt += t[i] / n, mv += v[i] / n;
    double stt = 0.0, stv = 0.0;
    for (size_t i = 0; i < t.size(); ++i)
        stt += (t[i] - mt) * (t[i] - mt), stv += (t[i] - mt) * (v[i] - mv);
    const double slope = stt > 0.0 ? stv / stt : 0.0, start = mv - slope * mt;
    double squares = 0.0;
    for (size_t i = 0; i < t.size(); ++i)
        squares += std::pow (v[i] - start - slope * t[i], 2.0) / n;
    return { slope, start, std::sqrt (squares) };
}

/** One grid step of the moving filter's cutoffs, on the normalised scale:
    the scatter about a straight line a path read on that grid may show. */
constexpr double straightScatter = 0.015;

/** The frames read a low-pass closing onto a note's lowest partials no
    further than about where it stands among them: under the third partial
    every lower cutoff darkens a frame alike, and a path that fell in a
    straight line (on the normalised scale) sits flat from there on, though
    the filter kept closing into the note-off `last`. Such a floor is carried
    on down the line the path's last 0.3 s came on, up to `last`, where the
    note's brightness (`bright`, one per frame) goes on falling after the
    path landed: a filter that stopped there leaves it held (a plucked bass
    settling onto its filter's floor), one closing on darkens the note on.
    A path that came down to its floor other than in a straight line, a
    floor over the third partial or one only the last few frames show keeps
    the reading it has. */
void closeOnPastTheLowestPartials (std::vector<float>& curve, const std::vector<float>& bright, int first, int last,
                                   float hopSeconds, float fundamentalHz)
{
    constexpr float darkensOn = 0.9f;
    const auto landing = closingLanding (curve, first, last, hopSeconds, fundamentalHz);
    if (! landing.found || (float) (last - landing.lands) * hopSeconds < 0.05f)
        return;
    if (bright.size() == curve.size() && ! (bright[(size_t) last] <= darkensOn * bright[(size_t) landing.lands]))
        return;
    for (int k = landing.lands; k <= last; ++k)
        curve[(size_t) k] = std::max (0.0f, std::min (curve[(size_t) k], (float) (landing.start + landing.slope * k)));
}

/** The envelope's attack rises in a straight line on the normalised scale,
    while the reader's attack ends where the curve passes 70 % of its range:
    70 % of a straight rise. The attack is carried on to where that line
    reaches the top, but not past the frame where the curve itself does. */
float straightAttack (const std::vector<float>& curve, int first, int last, float hopSeconds, float attack)
{
    if (last <= first)
        return attack;
    std::vector<float> sorted (curve.begin() + first, curve.begin() + last + 1);
    std::sort (sorted.begin(), sorted.end());
    const float floor = sorted.front();
    const float top = sorted[(size_t) std::lround (0.9 * (double) (sorted.size() - 1))];
    int reached = first;
    while (reached < last && curve[(size_t) reached] < floor + 0.97f * (top - floor))
        ++reached;
    return std::max (attack, std::min (attack / 0.7f, (float) (reached - first) * hopSeconds));
}

/** The filter envelope's decay and sustain for a path carried on closing
    into the note-off (`first`..`last`): the stage reader takes the sustain
    where the path stands on average over its last seventh and ends the
    decay where the path comes near that, so where the path still falls
    through that stretch (by a twentieth of its range or more) the patch's
    filter would stop closing before the note-off, over where the path
    ends, and let through what the source's had taken away, a fall the amp
    was read without. Such a path is closed on to where it ends, at the
    note-off; any other keeps the stages read. */
void closeOnIntoTheNoteOff (const std::vector<float>& curve, int first, int last, float hopSeconds, Info& info)
{
    constexpr double stillFalling = 0.05;
    if (last - first < 14)
        return;
    const auto [floor, top, tailStart] = stageLevels (curve, first, last);
    const double range = top - floor;
    if (! (range > 1.0e-6) || (double) (curve[(size_t) tailStart] - curve[(size_t) last]) < stillFalling * range)
        return;
    info.filterSustain = (float) std::clamp (((double) curve[(size_t) last] - floor) / range, 0.0, (double) info.filterSustain);
    info.filterDecay = std::max (info.filterDecay, (float) (last - first) * hopSeconds - info.filterAttack);
}

/** The filter envelope plays its attack as a straight line on the
    normalised scale from the note-on, while the moving filter's path is read
    in frames a window long on a grid of cutoffs: no frame lies at the onset,
    and the first ones lie on the rise only on average. When the path's rise
    from the onset is a straight line, that line is carried back to the
    onset, so the envelope starts where the filter did and rises as fast;
    its top stays. */
void carryAttackToOnset (const std::vector<float>& curve, const AnalysisContext& c, Info& info)
{
    if (info.filterCurveKind[0] != stageLinear || ! (info.filterEnvAmount > 0.0f) || c.hop <= 0)
        return;
    const float top = info.filterEnvBase + info.filterEnvAmount;
    const double onset = c.onsetSample / c.sampleRate;
    std::vector<double> t, v;
    for (int k = std::max (0, (c.onsetSample + c.hop - 1) / c.hop); k < (int) curve.size(); ++k)
    {
        if (curve[(size_t) k] > info.filterEnvBase + 0.7f * info.filterEnvAmount)
            break;
        t.push_back (((double) k * c.hop + 0.5 * c.frameSize) / c.sampleRate - onset);
        v.push_back (curve[(size_t) k]);
    }
    constexpr size_t fewestFrames = 6;
    if (t.size() < fewestFrames)
        return;
    const auto [slope, start, scatter] = fitStraightLine (t, v);
    // A rise that is no straight line from the onset (a held start, a
    // delayed sweep) keeps the reading it has.
    if (! (slope > 0.0) || scatter > straightScatter)
        return;
    const auto base = (float) std::clamp (start, 0.0, (double) info.filterEnvBase);
    info.filterEnvBase = base;
    info.filterEnvAmount = top - base;
    info.filterAttack = (float) std::clamp ((top - base) / slope, (double) minimumFilterAttack, 30.0);
}

/** A moving filter's path is read frame by frame against the note's
    brightest moment on a template whose slope need not be the note's own:
    an attack whose upper harmonics only lag behind its level (a brass
    swell) fits a cutoff far under what its brightness shows, and the
    envelope then opens from a filter that takes most of the level away
    while the note is already loud. The brightness map, read on the
    reference cycle through the gentlest low-pass, gives the cutoff that
    darkens that cycle to the note's darkest moment. Where an opening that
    holds at its top starts more than an octave under that, the base is
    raised to it; a path within an octave of the brightness (a swept filter,
    a slow brightening) is the filter's own and stays, as does a filter that
    closes again. The top stays. */
void noDarkerThanHeard (const CutoffTrack& track, float trackMin, Info& info)
{
    if (! track.valid || ! track.mapUsed || ! (info.filterEnvAmount > 0.0f) || ! (trackMin > 0.0f)
        || info.filterSustain < 0.999f)
        return;
    // A track that reads the map's most open cutoff all along found no
    // moment the map can darken to: the note is darker than anything the map
    // holds (a low note's cycle cut short of its partials), which says
    // nothing of where the filter opens from.
    if (! track.map.logCutoff.empty() && ! (trackMin < 0.99f * (float) std::exp (track.map.logCutoff.back())))
        return;
    const float top = info.filterEnvBase + info.filterEnvAmount;
    const float heard = std::min (normalisedLogCutoff (trackMin), top);
    const float octave = std::log (2.0f) / std::log (1000.0f);
    if (! (heard - info.filterEnvBase > octave))
        return;
    info.filterEnvBase = heard;
    info.filterEnvAmount = top - heard;
}

/** A resonant low-pass that opened from under the fundamental rang it
    loudest where its resonance met it; the peak comes later than the
    crossing by the time the resonance takes to build up (a section of
    quality q at f rings in q / (pi f), the two sections of a 24 dB filter in
    twice that). Frames a window long cannot place a cutoff under the lowest
    bands, so the envelope's straight rise to its held top is started lower,
    to pass the fundamental there, and still reaches the top when it did:
    never higher than it read. */
void meetTheFundamentalAtTheOpening (const AnalysisContext& c, Info& info)
{
    const auto& filter = c.filterModel;
    if (filter.openingPeakFrame < 0 || ! (info.fundamentalHz > 0.0f) || ! (info.filterAttack > 0.0f)
        || ! (info.filterEnvAmount > 0.0f) || info.filterCurveKind[0] != stageLinear || info.filterSustain < 0.999f)
        return;
    const double buildUp = resonanceBuildUpSeconds (filter, info.fundamentalHz);
    // The envelope plays from the note-on, where the note's first sample
    // sounds; a slow rise is found as an onset well after that.
    const double soundsFrom = playedFromSeconds (c) * c.sampleRate;
    const double peak = ((double) filter.openingPeakFrame * c.hop + 0.5 * c.frameSize - soundsFrom) / c.sampleRate;
    const double meet = peak - buildUp;
    const float top = info.filterEnvBase + info.filterEnvAmount;
    const double along = meet / info.filterAttack;
    if (! (along > 0.0 && along < 0.5))
        return;
    const double base = (normalisedLogCutoff (info.fundamentalHz) - top * along) / (1.0 - along);
    if (! (base < info.filterEnvBase) || ! (base > 0.0))
        return;
    // The release closes the filter as fast as it was read to: a base only
    // the opening showed lengthens it by the distance it adds.
    info.filterRelease = std::min (info.filterRelease * (top - (float) base) / info.filterEnvAmount, 30.0f);
    info.filterEnvBase = (float) base;
    info.filterEnvAmount = top - (float) base;
}

/** How far the envelope is raised so that it passes the engines' cycle as
    read at the analysis frame `at`. Through the brightness map the track
    reads each moment as the cutoff that darkens the note's brightest moment
    to it (`open`, the brightest moment's own reading). The cycle already
    holds what its moment lacks against the brightest, so the filter is
    raised to `open` there and darkens the cycle from there as the note
    darkens, not twice over; moments brighter than the cycle open the filter
    fully (the engine's cutoff stops at the top). That holds as well for a
    cycle read before the brightest moment: left as the track has it, the
    filter darkens the whole note by what the cycle's moment lacks, and
    where the brightness only wanders about one level (a breath's noise
    moving its reading from frame to frame) the bumps of that wander are
    played as a filter opening over the hold. */
float cycleMomentLift (const std::vector<float>& curve, Span span, int at, float open)
{
    if (at <= span.lo || at > span.hi)
        return 0.0f;
    return std::max (0.0f, open - curve[(size_t) at]);
}

/** The cutoff, frame by frame, that darkens the engines' cycle read at the
    analysis frame `at` as far as the note darkens from that moment: through the
    brightness map, the cutoff whose brightness stands to the map's open
    brightness as each moment's stands to the cycle moment's; moments as bright
    as the cycle's or brighter play it through the open filter. A low-pass
    darkens fixed partials by where its cutoff stands among them, so the step
    the map reads between two of its cutoffs is not kept by moving both up to
    the top of the range by the same amount: there the cutoff passes every
    partial and plays no darkening at all. */
std::vector<float> darkeningFromTheCycleMoment (const BrightMap& map, const std::vector<float>& bright, int at)
{
    std::vector<float> curve (bright.size(), 1.0f);
    const float moment = bright[(size_t) std::clamp (at, 0, (int) bright.size() - 1)];
    if (! (moment > 0.0f) || map.logBright.empty())
        return curve;
    const float open = (float) (std::exp (map.logBright.back()) * map.scale);
    for (size_t k = 0; k < bright.size(); ++k)
        curve[k] = normalisedLogCutoff (brightnessToCutoff (map, open * std::min (bright[k] / moment, 1.0f)));
    return curve;
}

/** The centroid fallback reads each moment as a low-pass at `scale` times
    its centroid, but the cycle the engines play was read at frame `at` and
    already holds the darkening of that moment: a filter read the same way
    there would darken it a second time. Two low-passes in a row darken about
    as one whose cutoff's reciprocal square is the sum of theirs, so what
    takes the cycle to a darker moment is the low-pass whose reciprocal
    square is the difference; a moment as bright as the cycle's, or
    brighter, plays it through the open filter. */
std::vector<float> pastTheCycleMoment (const std::vector<float>& centroidHz, float scale, int at)
{
    const float cycleHz = centroidHz[(size_t) std::clamp (at, 0, (int) centroidHz.size() - 1)] * scale;
    std::vector<float> curve (centroidHz.size(), 1.0f);
    for (size_t k = 0; k < centroidHz.size() && cycleHz > 0.0f; ++k)
    {
        const float hz = centroidHz[k] * scale, ratio = hz / cycleHz;
        if (ratio < 1.0f)
            curve[k] = normalisedLogCutoff (hz / std::sqrt (1.0f - ratio * ratio));
    }
    return curve;
}

/** How far the brightness may move in the release of a note that keeps it:
    5 %, on the normalised cutoff scale. */
const float heldBrightnessStep = std::log (1.05f) / std::log (1000.0f);

/** Whether the note keeps its brightness while it is heard to fade: from the
    note-off until its level has fallen 20 dB, within 5 % of the brightness
    at the note-off, over at least three frames. */
bool keepsBrightnessInRelease (const std::vector<float>& bright, const std::vector<float>& rms, int releaseStart)
{
    const int n = (int) std::min (bright.size(), rms.size());
    if (releaseStart <= 0 || releaseStart >= n || ! (bright[(size_t) releaseStart] > 0.0f))
        return false;
    const float held = rms[(size_t) releaseStart - 1], reference = bright[(size_t) releaseStart];
    int frames = 0;
    for (int k = releaseStart; k < n && rms[(size_t) k] >= 0.1f * held; ++k, ++frames)
        if (std::abs (bright[(size_t) k] / reference - 1.0f) > 0.05f)
            return false;
    return frames >= 3;
}

/** The share of the power the envelope's filter leaves, frame by frame,
    against what it leaves at the envelope's top: the track's path drawn
    into the envelope's range (its floor `rawMin` raised to `base`), read
    through the map the track came from. The note's level holds that
    darkening already, so the amp envelope is fitted without it. */
std::vector<float> powerTheFilterKeeps (const BrightMap& map, const std::vector<float>& curve, float rawMin, float base,
                                        float top)
{
    std::vector<float> kept (curve.size(), 1.0f);
    if (! (top > rawMin))
        return kept;
    const double open = passedPower (map, cutoffHzOfNormalised (top));
    for (size_t k = 0; k < curve.size(); ++k)
    {
        const float along = std::clamp ((curve[k] - rawMin) / (top - rawMin), 0.0f, 1.0f);
        kept[k] = (float) std::min (1.0, passedPower (map, cutoffHzOfNormalised (base + (top - base) * along)) / open);
    }
    return kept;
}

void copyMseg (const BrightMsegFit& fit, Info& info)
{
    info.brightMsegError = fit.envelopeMisfit;
    info.brightMsegReversals = fit.turns;
    if (! fit.ok)
        return;
    info.brightMsegValid = true;
    info.brightMseg = fit.text;
    info.brightMsegNodes = fit.pointCount;
    info.brightMsegRange = { fit.duration, fit.minLevel };
    info.brightMsegDepth = std::clamp (fit.maxLevel - fit.minLevel, 0.0f, 1.0f);
}
} // namespace

ClosingLanding closingLanding (const std::vector<float>& curve, int first, int last, float hopSeconds, float fundamentalHz)
{
    ClosingLanding landing;
    if (! (fundamentalHz > 0.0f) || first < 0 || last - first < 12 || last >= (int) curve.size() || ! (hopSeconds > 0.0f))
        return landing;
    const float floor = *std::min_element (curve.begin() + first, curve.begin() + last + 1);
    // The path sits on its floor where it reads it within a third of a grid step.
    constexpr float onTheFloor = 0.004f;
    if (floor > normalisedLogCutoff (3.0f * fundamentalHz) || curve[(size_t) last] > floor + onTheFloor)
        return landing;
    int lands = last;
    while (lands > first && curve[(size_t) lands - 1] <= floor + onTheFloor)
        --lands;
    const int fallFrames = std::max (6, (int) std::lround (0.3f / hopSeconds));
    if (lands - fallFrames < first)
        return landing;
    std::vector<double> t, v;
    for (int k = lands - fallFrames; k < lands; ++k)
        t.push_back ((double) k), v.push_back (curve[(size_t) k]);
    const auto line = fitStraightLine (t, v);
    if (! (line.slope < 0.0) || line.scatter > straightScatter)
        return landing;
    landing = { true, lands, line.start, line.slope };
    return landing;
}

void flatFilterEnvelope (Info& info) noexcept
{
    info.filterEnvBase = 1.0f;
    info.filterEnvAmount = 0.0f;
    info.filterEnvValid = true;
}

float normalisedLogCutoff (float hz) noexcept
{
    return std::clamp (std::log (std::max (hz, 20.0f) / 20.0f) / 6.9077554f, 0.0f, 1.0f);
}

double cutoffHzOfNormalised (double n) noexcept
{
    return 20.0 * std::pow (1000.0, n);
}

std::vector<float> fitFilterEnvelope (const AnalysisContext& c, Info& info)
{
    std::vector<float> kept;
    const auto& rms = c.envelopes.rms;
    const auto& track = c.cutoffTrack;
    const auto& filter = c.filterModel;
    const int frames = (int) rms.size();
    if (frames == 0 || track.cutoff.size() != rms.size() || c.glideFreeBright.size() != rms.size())
        return kept;

    // A brightness map that could never be used says nothing of a resonant
    // filter the band model found moving: that one's path is followed on its own.
    const bool mapNeverUsable = c.hasBrightTrack && ! track.mapUsed && ! track.mapRejected && ! filter.movesResonant();
    // Harmonics that beat swell and cancel in their own bands, and the
    // brightness swings with them; nothing the filter plays moves there.
    // A struck resonator fitted to the note rings its modes away at their
    // own rates, the upper ones sooner, and the brightness falls as they
    // do: the bank plays that fall already, and a closing filter would play
    // it twice.
    if (mapNeverUsable || info.sweepDetected || filter.beats || info.resoFitAccepted)
    {
        flatFilterEnvelope (info);
        return kept;
    }

    const int activeStart = std::clamp (c.activeStart, 0, frames - 1);
    const int activeEnd = std::clamp (c.activeEnd, activeStart, frames - 1);
    const int bN = std::clamp (c.structure.hasRelease ? c.structure.releaseStart : activeEnd, 0, frames - 1);
    Span span { activeStart, bN };
    // A moving filter's path is followed from the note's first frame when it
    // sounds there already (no step from silence in it); a brightness track
    // still holds the onset in its first frames.
    const int settled = filter.moving && filter.firstFrame <= activeStart ? activeStart : activeStart + 4;
    const bool clearOfEnds = (bN - 4) - settled >= 6;
    if (clearOfEnds)
        span = { settled, bN - 4 };
    if (track.valid && span.lo < span.hi - 6)
    {
        const float threshold = 0.35f * *std::max_element (rms.begin() + activeStart, rms.begin() + activeEnd + 1);
        int lo = span.lo;
        while (lo < span.hi - 6 && rms[(size_t) lo] < threshold)
            ++lo;
        span.lo = lo;
    }
    if (span.hi < span.lo)
        span.hi = span.lo;

    const int dipWidth = std::max (1, (int) std::lround (0.1f / c.hopSeconds));
    const auto cutoff = withoutBriefMoves (withoutDips (track.cutoff, dipWidth, activeStart), dipWidth, activeStart, true);
    float trackMin, trackMax, brightMin, brightMax;
    range (cutoff, span, trackMin, trackMax);
    range (withoutDips (c.glideFreeBright, dipWidth, activeStart), span, brightMin, brightMax);
    const bool moves = ! track.valid || brightMax > std::max (brightMin, 1.0f) * 1.05f;

    std::vector<float> curve;
    float minN = 1.0e9f, maxN = -1.0e9f, scale = 1.0f;
    if (filter.moving && filter.cutoffCurve.size() == rms.size())
    {
        curve = normalisedCurve (filter.cutoffCurve, 1.0f);
        // A path held where it keeps the fundamental is not carried on past it.
        if (! (filter.keptAboveHz > 0.0f))
            closeOnPastTheLowestPartials (curve, c.glideFreeBright, span.lo, bN, c.hopSeconds, info.fundamentalHz);
        // The band model reads the path on its own, not through the level:
        // a filter still opening where the span stops short of the note-off
        // goes on opening up to it, and its top is read there.
        auto held = span;
        if (span.hi < bN && curve[(size_t) span.hi] > curve[(size_t) std::max (span.lo, span.hi - 1)])
            held.hi = bN;
        range (curve, held, minN, maxN);
    }
    else
    {
        // A note too short to be read clear of its onset and its end holds
        // no frame whose window lies wholly in it: what its brightness track
        // shows there is the window reaching into the silence around it
        // (the level rising into the note, or falling away at its end), no
        // filter that moves.
        const bool longEnough = (float) (activeEnd - activeStart) * c.hopSeconds > 0.05f && clearOfEnds;
        if (! moves || ! (std::max (trackMin, 1.0f) * 1.3f < trackMax) || ! longEnough)
        {
            flatFilterEnvelope (info);
            return kept;
        }
        scale = track.scale;
        if (track.valid)
        {
            curve = normalisedCurve (cutoff, scale);
            maxN = normalisedLogCutoff (trackMax * scale);
            minN = normalisedLogCutoff (trackMin * scale);
            float rawMin = minN;
            // With the map the track was read through, the darkening from
            // the cycle's moment on is read again on the brightness itself:
            // raised by a step in the cutoff, it would stand where the
            // cutoff passes every partial.
            const float lift = cycleMomentLift (curve, span, c.analysisFrame, maxN);
            if (lift > 0.0f && track.map.valid && ! track.map.logBright.empty() && ! track.map.logCutoff.empty())
            {
                const auto bright = withoutBriefMoves (withoutDips (c.glideFreeBright, dipWidth, activeStart), dipWidth,
                                                       activeStart, true);
                curve = darkeningFromTheCycleMoment (track.map, bright, c.analysisFrame);
                float top;
                range (curve, span, minN, top);
                maxN = normalisedLogCutoff ((float) std::exp (track.map.logCutoff.back()));
                rawMin = minN;
                // The stages are read over the whole note: its first and
                // last frames are held within the range its span shows, so
                // the sustain stands where the span settles.
                for (auto& v : curve)
                    v = std::clamp (v, minN, maxN);
            }
            else
                minN += lift;
            kept = powerTheFilterKeeps (track.map, curve, rawMin, minN, maxN);
        }
        else
        {
            curve = pastTheCycleMoment (cutoff, scale, c.analysisFrame);
            range (curve, span, minN, maxN);
        }
    }

    info.filterEnvBase = minN;
    info.filterEnvAmount = std::clamp ((maxN - minN) * scale, 0.0f, 1.0f);
    fitAdsr (curve, activeStart, bN, c.hopSeconds, info.filterAttack, info.filterDecay, info.filterSustain,
             info.filterRelease);
    if (filter.moving && filter.carriedOn)
        closeOnIntoTheNoteOff (curve, activeStart, bN, c.hopSeconds, info);
    info.filterAttack = straightAttack (curve, activeStart, bN, c.hopSeconds, info.filterAttack);
    fitFilterCurves (curve, activeStart, bN, c.hopSeconds, info, rms);
    if (filter.moving)
    {
        carryAttackToOnset (curve, c, info);
        noDarkerThanHeard (track, trackMin, info);
    }
    // A filter at its brightest from the strike on opens in the envelope's
    // shortest attack, on its fastest-starting curve: open within a fraction
    // of that millisecond, as the strike is.
    if (info.filterAttack <= minimumFilterAttack && info.filterCurveKind[0] == stageLinear && info.filterEnvAmount > 0.0f)
    {
        info.filterCurveKind[0] = stagePower;
        info.filterCurveBend[0] = -1.0f;
    }
    info.filterEnvValid = true;
    // The cutoff is followed up to the note-off only: a filter held open
    // there is not heard to close as the note fades, so it closes no sooner
    // than the level does (a quick close would darken, and with resonance
    // swell, the note's tail). A note that keeps its brightness while it
    // fades keeps its filter open: the filter's release is drawn out until,
    // over the amp's release, it moves the cutoff no further than that
    // brightness was heard to hold. Where the frames show no release, the
    // note is let go where the samples show it, when the amp's release was
    // read there too (a release the amp only falls back to times nothing
    // the brightness could be held over).
    if (info.filterSustain > 0.0f)
    {
        info.filterRelease = std::max (info.filterRelease, info.ampRelease);
        const float closes = info.filterEnvAmount * info.filterSustain;
        int letGo = c.structure.hasRelease ? c.structure.releaseStart : -1;
        if (! c.structure.hasRelease && c.heldEnd >= 0 && info.ampReleaseAtNoteOff)
            letGo = c.heldEnd + 1;
        if (letGo > 0 && closes > 0.0f && keepsBrightnessInRelease (c.glideFreeBright, rms, letGo))
            info.filterRelease = std::clamp (info.ampRelease * closes / heldBrightnessStep, info.filterRelease, 30.0f);
    }
    if (filter.moving)
        meetTheFundamentalAtTheOpening (c, info);

    if (! filter.found || ! (filter.lowpassOk || filter.moving))
        return kept;
    const int first = std::min (settled, activeEnd);
    const int last = std::max (bN - 3, first);
    const double onsetSeconds = c.onsetSample / c.sampleRate;
    if (filter.moving)
    {
        copyMseg (fitBrightnessMseg (curve, c.envelopes, first, last, onsetSeconds, info, minN, maxN), info);
        return kept;
    }
    if (filter.lowpassCurve.size() != rms.size())
        return kept;

    // The low-pass model's own envelope, fitted apart from the patch's.
    const auto lowpass = normalisedCurve (filter.lowpassCurve, 1.0f);
    float lowpassMin, lowpassMax;
    range (lowpass, span, lowpassMin, lowpassMax);
    Info scratch;
    scratch.filterCurveKind[0] = info.filterCurveKind[0];
    fitAdsr (lowpass, activeStart, bN, c.hopSeconds, scratch.filterAttack, scratch.filterDecay, scratch.filterSustain,
             scratch.filterRelease);
    fitFilterCurves (lowpass, activeStart, bN, c.hopSeconds, scratch, rms);
    copyMseg (fitBrightnessMseg (lowpass, c.envelopes, first, last, onsetSeconds, scratch, lowpassMin, lowpassMax), info);
    return kept;
}
} // namespace VeskSampleImport
