#include "analysis/sample/AmpAdsr.h"

#include "analysis/sample/FineLevel.h"
#include "analysis/sample/FallFit.h"
#include "analysis/sample/HeardAttack.h"
#include "analysis/sample/HeldSwing.h"
#include "analysis/sample/ReleaseKnee.h"
#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace VeskSampleImport
{
namespace
{
/** The frames of the note and their smoothed levels. */
struct Levels
{
    const std::vector<float>& rms;
    int first, last;
    AttackRiseEstimator rise;   // clipped to first..last
    AttackRiseEstimator whole;  // over every frame

    Levels (const AmpEnvelopeInput& in)
        : rms (*in.rms),
          first (std::clamp (in.activeStart, 0, (int) rms.size() - 1)),
          last (std::clamp (in.activeEnd, first, (int) rms.size() - 1))
    {
        const double smear = AttackRiseEstimator::windowSmear (in.frameSize, in.sampleRate);
        rise = { rms, first, last, in.hopSeconds, smear };
        whole = { rms, 0, (int) rms.size() - 1, in.hopSeconds, smear };
    }

    double avg5 (int i) const { return rise.mean5 (i); }
    double avg3 (int i) const
    {
        const int from = std::max (i - 1, first), to = std::min (i + 1, last);
        double sum = 0.0;
        for (int k = from; k <= to; ++k)
            sum += rms[(size_t) k];
        return to >= from ? sum / (to - from + 1) : 0.0;
    }
    /** The mean level over frames from..to (0 when empty). */
    double mean (int from, int to) const
    {
        double sum = 0.0;
        for (int k = from; k <= to; ++k)
            sum += rms[(size_t) k];
        return to >= from ? sum / (to - from + 1) : 0.0;
    }
    /** The frame of the highest avg5 in from..to (the first on ties; `from` when empty). */
    int loudest (int from, int to) const
    {
        int best = from;
        for (int i = from + 1; i <= to; ++i)
            if (avg5 (i) > avg5 (best))
                best = i;
        return best;
    }
};

float clampTime (double seconds)
{
    return (float) std::clamp (seconds, 0.001, 30.0);
}

/** The level a held stretch comes to rest on. A lead that sags slowly
    onto its sustain is still falling when its level first holds, so the
    mean over the whole stretch stands above the level it settles to: when
    each third of the stretch is quieter than the one before, the level
    rests where the last third holds. A level that swings or stays flat
    keeps its mean. */
float restingLevel (const Levels& l, const Structure& st)
{
    const int from = std::max (st.sustainStart, l.first), to = std::min (st.sustainEnd, l.last);
    const int third = (to - from + 1) / 3;
    if (third < 3)
        return st.sustainLevel;
    const double early = l.mean (from, from + third - 1), middle = l.mean (from + third, to - third),
                 late = l.mean (to - third + 1, to);
    const bool sagging = early > middle && middle > late && late < 0.97 * early;
    if (! sagging)
        return st.sustainLevel;
    // One still settling over the last third, slower than before it (a
    // pluck's fall nearing its held level), rests no higher than where the
    // stretch ends, over its last few frames; a fall that steepens there
    // is the release's start reaching into the last frames.
    const int half = third / 2, tail = std::clamp (half, 1, 4);
    const double lateFall = l.mean (to - third + 1, to - half) - l.mean (to - half + 1, to);
    const bool settling = lateFall > 0.01 * late && lateFall <= middle - late;
    return std::min (st.sustainLevel, (float) (settling ? l.mean (to - tail + 1, to) : late));
}

/** ADSR from the found structure: peak, hold plateau and release frame.
    Returns the frame of the peak. */
int fitAmpAdsr (const Levels& l, const Structure& st, float frameSec, Info& info)
{
    const float peak = st.peak;
    const float s = std::min (peak, restingLevel (l, st));
    info.ampSustain = std::min (s / peak, 1.0f);

    const int p = l.loudest (l.first, st.sustainEnd);
    info.ampAttack = l.rise.attackTime (peak, p);

    // A fall of a few percent is still timed: stepped down at once, a note
    // whose level drifts down over the hold (the filter opening while the
    // amplifier evens the level out) would dip right after its attack.
    const float d = peak - s;
    if (d > 0.02f * peak)
    {
        int e = st.sustainEnd;
        for (int i = p; i <= st.sustainEnd; ++i)
            if (l.avg5 (i) <= s + 0.1 * d)
            {
                e = i;
                break;
            }
        info.ampDecay = clampTime ((e - p) * (double) frameSec / 0.9);
    }
    else
        info.ampDecay = 0.001f;

    if (! st.hasRelease)
        info.ampRelease = clampTime (std::min (info.ampDecay, 0.3f));
    else
    {
        int r = l.last;
        for (int i = st.releaseStart; i <= l.last; ++i)
            if (l.avg3 (i) <= 0.1 * s)
            {
                r = i;
                break;
            }
        info.ampRelease = clampTime ((r - st.releaseStart) * (double) frameSec / 0.75);
    }
    return p;
}

/** A swell of the level: its frame and its level. */
struct Swell
{
    int frame;
    double level;
};

/** The tops of the swells of the level after the peak (the peak first),
    when it swings up and down (the beating of a detuned stack, a tremolo)
    rather than only falling: it rises again by 2 dB or more at least twice.
    Empty when it does not swing. */
std::vector<Swell> swellTops (const Levels& l, int peak, int end)
{
    std::vector<Swell> tops { { peak, l.avg5 (peak) } };
    int rises = 0;
    bool falling = true;
    Swell extreme = tops.front();
    for (int i = peak + 1; i <= end; ++i)
    {
        const double level = l.avg5 (i);
        if (falling ? level < extreme.level : level > extreme.level)
            extreme = { i, level };
        else if (falling ? level > extreme.level * 1.2589 : level < extreme.level / 1.2589)
        {
            if (falling)
                ++rises;
            else
                tops.push_back (extreme);
            falling = ! falling;
            extreme = { i, level };
        }
    }
    return rises >= 2 ? tops : std::vector<Swell> {};
}

/** Sustain and decay of a note whose level swings. */
struct BeatLevel
{
    float sustain, decay;
};

/** The sustain of a note whose level swings, and its decay: where the swells
    top out the beating copies line up again, so their tops follow the level
    under the beats; a mean over the held span would count a sag under the
    beats as sustain. The sustain is the loudest top of the later half of
    the hold against the peak, and the decay the time the fall from the peak
    to the first top takes to reach it.
    Nothing when the level does not swing or holds for under a second. */
std::optional<BeatLevel> beatAveragedSustain (const Levels& l, int peak, int end, float frameSec)
{
    const int half = std::max (2, (int) std::lround (0.25 / frameSec));
    if (end - peak < 4 * half)
        return std::nullopt;
    const auto tops = swellTops (l, peak, end);
    if (tops.size() < 2 || ! (tops.front().level > 0.0))
        return std::nullopt;
    // The copies of a stack need not line up as well at every swell: the
    // loudest top of the later half stands for where the level settles.
    const int later = (peak + end) / 2;
    Swell settled = tops.back();
    for (const auto& top : tops)
        if (top.frame >= later && (settled.frame < later || top.level > settled.level))
            settled = top;
    const double sustain = std::min (1.0, settled.level / tops.front().level);
    const double firstFall = 1.0 - tops[1].level / tops.front().level;
    const double toFirst = (tops[1].frame - peak) * (double) frameSec;
    const double toLast = (settled.frame - peak) * (double) frameSec;
    const double decay = firstFall > 0.0 ? std::min (toLast, toFirst * (1.0 - sustain) / firstFall) : toFirst;
    return BeatLevel { (float) sustain, clampTime (decay) };
}

/** The attack of a slow swell (a pad, an ensemble, a bow pressing in): the
    rise of the level smoothed over its ripple to the loudest it gets before
    the end of the held stretch, which is what is heard of it; the reading
    on the samples follows the first partial or transient to sound, which
    can stand at full level long before the note does. 0 unless that rise
    is at least 0.15 s and twice `fineAttack`, so a fast attack stays as
    read. */
float swellAttack (const Levels& l, int end, float fineAttack)
{
    const int top = l.loudest (l.first, std::max (l.first, end));
    const float swell = l.rise.attackTime (l.avg5 (top), top);
    return swell >= 0.15f && swell > 2.0f * fineAttack ? swell : 0.0f;
}

/** The share of a rising stage's time its level takes from 10 % to 90 %. */
double riseSpan (int type, float bend)
{
    const auto reaching = [&] (double share) {
        return bisect (0.0, 1.0, 40, [&] (double x) { return stageRise (type, bend, x) < share; });
    };
    return reaching (0.9) - reaching (0.1);
}

/** The shape of a rise whose fitted curve strays from the rise it was read
    to take: of the straight line and the power curves, each stretched so
    that its 10 % to 90 % span is `heard` seconds and full by `latest`
    seconds (the straight line always stays), the one that lies closest
    to the frames' level from the onset on (against its loudest over the
    span the slowest-starting of them takes, up to a quarter of the span
    early or late): a note that sounds most of the way up at once and
    creeps on to its full level keeps both. */
void shapeRiseToItsSpan (const Levels& l, float frameSec, double heard, double latest, Info& info)
{
    std::vector<Cand> shapes { { stageLinear, 0.0f } };
    std::vector<double> times { heard / riseSpan (stageLinear, 0.0f) }; // each shape's stage time for the heard span
    for (int k = 1; k <= 10; ++k)
        for (const float sign : { 1.0f, -1.0f })
        {
            const Cand shape { stagePower, sign * 0.1f * (float) k };
            const double time = heard / riseSpan (shape.type, shape.bend);
            if (time <= latest)
                shapes.push_back (shape), times.push_back (time);
        }
    const double longest = *std::max_element (times.begin(), times.end());
    const int from = l.first, to = std::min (l.last, l.first + (int) std::ceil (1.2 * longest / frameSec));
    double top = 0.0;
    for (int i = from; i <= to; ++i)
        top = std::max (top, l.whole.mean5 (i));
    if (to - from < 8 || ! (top > 0.0))
        return;
    double bestError = 1.0e30;
    Cand best = shapes.front();
    double bestTime = heard / 0.8;
    for (size_t c = 0; c < shapes.size(); ++c)
    {
        const auto& shape = shapes[c];
        const double time = times[c];
        for (int k = -6; k <= 6; ++k)
        {
            const double shift = k * 0.25 * heard / 6.0;
            double error = 0.0;
            for (int i = from; i <= to; ++i)
            {
                const double x = ((i - from) * (double) frameSec - shift) / time;
                const double miss = stageRise (shape.type, shape.bend, x) - l.rms[(size_t) i] / top;
                error += miss * miss;
            }
            if (error < bestError)
                bestError = error, best = shape, bestTime = time;
        }
    }
    info.ampCurveKind[0] = best.type;
    info.ampCurveBend[0] = best.bend;
    info.ampAttack = clampTime (bestTime);
}

void applyFit (const StageFit& fit, int stage, float& time, Info& info)
{
    if (! fit.ok)
        return;
    info.ampCurveKind[(size_t) stage] = fit.type;
    info.ampCurveBend[(size_t) stage] = fit.bend;
    time = fit.time;
}

/** How far under its peak a note's level must stand where it is let go
    for the peak to bound its rise: 1 dB. */
constexpr double sagRatio = 0.89;

/** How far under the first half of the span from the peak to the note-off
    the level must stand over the second half for it to sag there, rather
    than only stand in a trough of its wander when let go: 0.5 dB. */
constexpr double fallingRatio = 0.944;

/** How far past the frame its level peaks in a rise bounded by that peak
    may run: the loudest frame stands anywhere on the crest the level's
    wander puts on the top of a slow swell, and a rise is heard as long
    within 15 %. */
constexpr double riseSlack = 1.15;

/** The longest a rise may take, in seconds from the note's first frame:
    before it is read again (`crawl`), and once read again (`full`). */
struct RiseBound
{
    double crawl = 1.0e30, full = 1.0e30;
};

/** How long the rise of a note whose level sags after its peak at `peak`
    (a bow easing off, a breath fading after a swell: it stands 1 dB under
    the peak when let go, and lower over the second half of the span to
    the note-off `heldEnd` than over the first) may take: a shape may crawl
    its last few percent on past the peak, but one that runs on over half
    the way from the peak to the note-off leaves too little of the hold for
    the sag, which is then played late or not at all; such a rise is full
    by the peak instead, within the slack its wander leaves. No bound for a
    level that holds on or only wanders. */
RiseBound riseBound (const Levels& l, int peak, int heldEnd, float frameSec)
{
    const int half = (heldEnd - peak) / 2;
    const bool sags = half >= 2 && l.mean (heldEnd - 3, heldEnd) < sagRatio * l.avg5 (peak)
                      && l.mean (peak + half, heldEnd) < fallingRatio * l.mean (peak, peak + half - 1);
    if (! sags)
        return {};
    const auto fromFirst = [&] (double frame) { return (frame - l.first + 1) * (double) frameSec; };
    return { fromFirst (0.5 * (peak + heldEnd)), riseSlack * fromFirst (peak) };
}

/** The curves of the stages, each fitted to the frames it spans; a slow
    rise within `bound`. */
void fitStageCurves (const Levels& l, const Structure& st, float frameSec, RiseBound bound, Info& info)
{
    // A short hold starts while the level may still be falling toward it
    // (a pluck settling): the fall is fitted over the whole hold.
    const int d = ! st.found ? l.last : (st.shortHold ? st.sustainEnd : st.sustainStart);
    double peak = 0.0;
    for (int i = l.first; i <= d; ++i)
        peak = std::max (peak, l.whole.mean5 (i));
    if (peak <= 1.0e-9)
        return;
    int q = l.first;
    while (q < d && l.whole.mean5 (q) < 0.97 * peak)
        ++q;

    std::vector<float> t, level;
    for (int i = q; i <= d; ++i)
    {
        t.push_back ((float) (i - q) * frameSec);
        level.push_back ((float) (l.rms[(size_t) i] / peak));
    }
    int holdCount = (int) level.size();
    for (size_t j = 0; j < level.size(); ++j)
        if (level[j] < 0.95f)
        {
            holdCount = (int) j;
            break;
        }
    const float hold = (float) std::max (0, holdCount - 1) * frameSec;
    const bool holdEnds = d - q >= holdCount;
    if (hold >= 0.1f && holdEnds)
        info.ampHold = hold;
    applyFit (fitStageCurve (t, level, 1.0f, info.ampSustain, info.ampDecay, 1.5f * frameSec, holdEnds ? hold : 0.0f),
              1, info.ampDecay, info);

    if (info.ampAttack >= 0.12f)
    {
        t.clear();
        level.clear();
        const int from = std::max (l.first - 10, 0);
        for (int i = from; i <= q; ++i)
        {
            t.push_back ((float) (i - from) * frameSec);
            level.push_back ((float) (l.rms[(size_t) i] / peak));
        }
        // The curve shapes the rise the samples were read to take: one
        // whose 10 % to 90 % span strays 15 % or more from that reading's
        // (a fit over the frames up to the held stretch, which a slow creep
        // to the note's full level runs past) is not its shape,
        // which is then found with that span kept; so is the shape of a
        // rise no curve was fitted to (a swell from part of the way up, which
        // a straight ramp from silence would play several dB low).
        const auto fit = fitStageCurve (t, level, 0.0f, 1.0f, info.ampAttack, 0.5f * info.ampAttack, 0.0f);
        const double heard = 0.8 * info.ampAttack, curved = riseSpan (fit.type, fit.bend) * fit.time;
        const double latest = 1.5 * std::max ((double) info.ampAttack, (q - l.first) * (double) frameSec);
        // A shape found for the span alone can crawl its last few percent
        // long after the source is full, which puts the peak late: the fall
        // from it onto the held level then sounds as a decay the source
        // does not have. The rise is full not long after the source's level
        // is (or its straight ramp ends, for a source read full early).
        if (fit.ok && std::abs (curved - heard) < 0.15 * heard)
            applyFit (fit, 0, info.ampAttack, info);
        else
            shapeRiseToItsSpan (l, frameSec, heard, latest, info);
        if (info.ampAttack > bound.crawl)
        {
            // Found again full by the peak; the straight ramp that
            // shapeRiseToItsSpan always keeps ends there at the latest.
            shapeRiseToItsSpan (l, frameSec, heard, bound.full, info);
            if (info.ampAttack > bound.full)
            {
                info.ampAttack = clampTime (bound.full);
                info.ampCurveKind[0] = stageLinear;
                info.ampCurveBend[0] = 0.0f;
            }
        }
    }

    if (st.hasRelease && info.ampRelease >= 0.12f)
    {
        t.clear();
        level.clear();
        for (int i = std::max (st.releaseStart - 14, l.first); i <= l.last; ++i)
        {
            t.push_back ((float) (i - st.releaseStart) * frameSec);
            level.push_back ((float) (l.rms[(size_t) i] / peak));
        }
        applyFit (fitStageCurve (t, level, info.ampSustain, 0.0f, info.ampRelease, 0.15f, 0.0f), 2, info.ampRelease,
                  info);
    }
}
/** A release fitted on the samples: its time and its stage curve. */
void applyRelease (const FallFit& release, Info& info)
{
    info.ampRelease = release.time;
    info.ampCurveKind[2] = release.kind;
    info.ampCurveBend[2] = release.bend;
}

/** The level a note is let go at as it is heard: over the 50 ms before its
    note-off. The follower reads one period, which the beating of a note's
    partials (two strings of a course, a bar's modes) swings a dB or more
    about that level, while the stage through it is heard over many. */
double levelLetGoAt (const FineLevel& level, const ReleaseKnee& knee)
{
    const auto over = (long long) std::llround (0.05 * level.sampleRate());
    const double heard = level.span (knee.noteOff - over, knee.noteOff);
    return heard > 0.0 ? heard : knee.held;
}

/** The note's own release from its note-off on, down to the file's floor,
    against the level `from` it is let go at (the knee's own reading unless
    given): where a slower tail follows it (a room, a resonance ringing on),
    only as far as what is heard of a release, its first 20 to 30 dB; the
    tail below would otherwise draw it out. */
FallFit fitOwnRelease (const FineLevel& level, const ReleaseKnee& knee, double from = -1.0)
{
    if (! (from > 0.0))
        from = knee.held;
    long long end = knee.floorFrom >= 0 ? knee.floorFrom : level.size();
    bool heldUp = false;
    if (knee.tailFrom >= 0)
    {
        // A release that falls 20 dB and then comes back up over that
        // before its tail sets in (a room's first echoes) ends where it
        // first got there: the fall read on into the echoes would draw it
        // out.
        const double heard = 0.1 * from;
        end = knee.noteOff;
        while (end < knee.tailFrom && level.at (end) > heard)
            end += level.hop();
        bool echoed = false;
        for (long long k = end; k < knee.tailFrom && ! echoed; k += level.hop())
            echoed = level.at (k) > heard;
        // Read on into the tail over its first 24 dB; but a release the
        // tail takes over from before it has fallen 20 dB (a room's first
        // echoes holding it up) is heard down to there, tail and all, as
        // the level over two periods has it: the echoes beat, and one
        // period's reading dips through their troughs.
        heldUp = end >= knee.tailFrom;
        const long long w = level.window();
        const auto above = [&] (long long at) {
            return heldUp ? level.span (at - w, at + w) > heard : level.at (at) > 0.063 * from;
        };
        if (! echoed)
            for (end = knee.tailFrom; end < level.size() && above (end);)
                end += level.hop();
    }
    return fitFall (level, knee.noteOff, from, end, heldUp ? end : heardToWhereTheFallSlows (level, knee.noteOff, from, end));
}

/** The sample and level of the follower's peak in the frame from `frameStart`. */
std::pair<long long, double> finePeak (const FineLevel& level, long long frameStart, int frameSize)
{
    std::pair<long long, double> peak { frameStart, 0.0 };
    for (long long s = frameStart; s <= frameStart + frameSize; s += level.hop())
        if (level.at (s) > peak.second)
            peak = { s, level.at (s) };
    return peak;
}

/** The sample and level of the follower's peak from the note's first sound
    (`onset`, or the start of the loudest frame at `frameStart` when that
    comes first) to the end of that frame: the strike of a note that rings
    away. A strike's flash lasts a few periods, and whether the loudest
    frame starts before it or after it depends only on where the note sits
    against the frames; its top, which can fall between the follower's
    steps, is read on every sample around the step that found it. */
std::pair<long long, double> strikePeak (const FineLevel& level, long long onset, long long frameStart, int frameSize)
{
    const long long from = std::clamp (onset, 0LL, frameStart), to = frameStart + frameSize;
    std::pair<long long, double> peak { from, 0.0 };
    for (long long s = from; s <= to; s += level.hop())
        if (level.at (s) > peak.second)
            peak = { s, level.at (s) };
    const long long around = peak.first;
    for (long long s = std::max (from, around - level.hop()); s <= std::min (to, around + level.hop()); ++s)
        if (level.at (s) > peak.second)
            peak = { s, level.at (s) };
    return peak;
}

/** Where the level over 50 ms peaks within 0.1 s after `peakSample`, and
    that level: the note's peak as it is heard, past the ripple of its
    partials' beats and a hammer's or a pick's flash over its first
    milliseconds, which the follower's one-period read stands over. */
std::pair<long long, double> heardPeak (const FineLevel& level, long long peakSample)
{
    const auto half = (long long) std::llround (0.025 * level.sampleRate());
    const auto smooth = [&] (long long at) { return level.span (at - half, at + half); };
    long long top = peakSample;
    for (long long at = peakSample; at <= peakSample + 4 * half; at += level.hop())
        if (smooth (at) > smooth (top))
            top = at;
    return { top, smooth (top) };
}

/** The share of a note's peak as heard that the frames read of it: each
    frame's level spans a whole window, and the peak is read on the mean of
    five, so a note that falls fast from its strike (a pluck whose filter
    snaps shut, a string's bright partials dying) stands above that reading
    by up to a dB over the 50 ms it is heard in, while a held level is read
    the same either way. Both are read on the samples, over the frames'
    own spans around the peak frame `peakFrame` and around the heard peak;
    1 where the frames read it as loud. */
double framedPeakShare (const FineLevel& level, int peakFrame, int first, int last, long long hop, int frameSize)
{
    const auto peakSample = finePeak (level, (long long) peakFrame * hop, frameSize).first;
    const double heard = heardPeak (level, peakSample).second;
    double framed = 0.0;
    int frames = 0;
    for (int i = std::max (peakFrame - 2, first); i <= std::min (peakFrame + 2, last); ++i, ++frames)
        framed += level.span ((long long) i * hop, (long long) i * hop + frameSize);
    return frames > 0 && heard > 0.0 ? std::min (1.0, framed / frames / heard) : 1.0;
}

/** How far under the level a note is let go at the level its fall still
    heads for at the note-off may lie: 0.8, 2 dB. */
constexpr double stillFallingFloor = 0.8;
/** How far from the source's the time such a fall takes to come within 10 %
    of the level let go at may stray. */
constexpr double settleTimeSlack = 0.05;

/** The decay of a note that falls from its peak to the level it stands at
    when let go: that level as its sustain, and the time the fall takes to
    come within 10 % of it as its decay, a straight stage reaching that point
    at 90 %. Nothing unless the fall takes 0.3 s or more to a level between
    5 % and 90 % of the peak. */
void decayOntoLevelAtNoteOff (const FineLevel& level, long long peakSample, double peakLevel, const ReleaseKnee& knee,
                              Info& info)
{
    const double sustain = knee.held / peakLevel;
    const double seconds = (double) (knee.noteOff - peakSample) / level.sampleRate();
    if (! (sustain > 0.05 && sustain < 0.9) || seconds < 0.3)
        return;
    // Read on the level over 50 ms, past the ripple of the partials' beats,
    // from where that level peaks. A level that stays near its peak for a
    // while as it starts to fall (a low-pass closing slowly on a pluck) is
    // timed from where it first stood there: the frame that stood out as
    // the peak can lie well along that stretch. A stretch longer than the
    // 50 ms read (and the peak it rounds) counts, 0.1 s or more, and only
    // one longer than the rise into it: a slow swell comes within a few
    // percent of its top long before it gets there, and is still rising.
    const auto half = (long long) std::llround (0.025 * level.sampleRate());
    const auto smooth = [&] (long long at) { return level.span (at - half, at + half); };
    auto [top, peakHeld] = heardPeak (level, peakSample);
    long long stoodFrom = top;
    while (stoodFrom - level.hop() >= 0 && std::abs (smooth (stoodFrom - level.hop()) / peakHeld - 1.0) <= 0.03)
        stoodFrom -= level.hop();
    if (top - stoodFrom >= 4 * half && (double) (top - stoodFrom) / level.sampleRate() > info.ampAttack)
        top = stoodFrom;
    // Where the fall stands out of the level's swing over the later half of
    // the hold, the level it settles to is read the same way as the fall,
    // over the 50 ms before it is let go (one period's level there stands a
    // beat's swing off it), and the fall has settled where the level goes
    // under that and stays under for 0.1 s: a brief dip of the partials'
    // beating (two strings, a body's modes) reaches under it long before the
    // fall does. A level that swings as far as it falls (a bow, a voice
    // through a body) settles nowhere of its own: the first time it comes
    // near the level it is let go at is taken.
    const double settledLevel = smooth (knee.noteOff - half);
    double loud = 0.0, quiet = 1.0e30;
    for (long long at = (top + knee.noteOff) / 2; at <= knee.noteOff - half; at += 16 * level.hop())
        loud = std::max (loud, smooth (at)), quiet = std::min (quiet, smooth (at));
    const bool standsOut = quiet > 0.0 && settledLevel > 0.0 && smooth (top) / settledLevel > loud / quiet;
    const double settledTo = standsOut ? settledLevel : knee.held;
    const double near = settledTo + 0.1 * (smooth (top) - settledTo);
    const auto stay = standsOut ? (long long) std::llround (0.1 * level.sampleRate()) : 0LL;
    long long settled = top;
    for (long long at = top; at < knee.noteOff && at <= settled + stay; at += level.hop())
        if (smooth (at) > near)
            settled = at + level.hop();
    // A pick's or a bow's flash over the first milliseconds is not where
    // the played fall starts: the sustain then stands against the peak the
    // fall is timed from, on the same level; a flash would set it too low.
    // It is the level the fall settles to, read as the fall is: where the
    // fall stands out of the swing, over the 50 ms before the note-off,
    // past the beats that swing one period's level there.
    info.ampSustain = (float) std::min (0.99, std::max (settledTo / peakLevel, settledTo / smooth (top)));
    info.ampDecay = clampTime ((double) (settled - top) / level.sampleRate() / 0.9);
    info.ampCurveKind[1] = stageLinear;
    info.ampCurveBend[1] = 0.0f;
    // The fall keeps the time it takes to settle, and its own shape on the
    // way: a level that falls fast from the peak and slows as it nears
    // where it settles (modes ringing away onto a held tone, a room filling
    // in under it) is played too loud for too long by a straight stage,
    // and then drops late. Of the straight stage and the falls that start
    // fast, each timed to come within 10 % at the same point, the one
    // closest in decibels to the level on the way is taken (the straight
    // one on a tie). A fall that starts slowly and drops late is a filter
    // closing over the partials, whose level the filter envelope plays.
    const double from = smooth (top), onto = std::min (settledTo / from, 0.99);
    const double settledSeconds = (double) (settled - top) / level.sampleRate();
    const double heldSeconds = (double) (knee.noteOff - top) / level.sampleRate();
    if (! (settledSeconds > 0.0))
        return;
    // A fall bent hard enough to follow a strike's fast start (a mallet on a
    // bar) takes longer than the hold to come all the way down: it is still
    // on its way at the note-off, within 2 dB of where it ends, and passes
    // through the level let go at there onto one a little under it, as a
    // bar held on goes on dying away. Any other is over by the note-off.
    const double sustainPerOnto = info.ampSustain / onto;
    const long long step = std::max (1LL, std::llround (0.005 * level.sampleRate()));
    // The level let go at was read over the 50 ms before the note-off.
    const double readSeconds = 2.0 * (double) half / level.sampleRate();
    double bestError = 1.0e30;
    for (const auto& shape : fallShapes())
    {
        if (shape.type != stageLinear && ! (shape.type == stagePower && shape.bend < 0.0f))
            continue;
        const double nearAt = bisect (0.0, 1.0, 40, [&] (double x) { return stageFall (shape.type, shape.bend, x) > 0.1; });
        const double time = settledSeconds / std::max (nearAt, 1.0e-3);
        // What of the fall is still to come there, read as that level was.
        double rest = 0.0;
        for (int k = 0; k < 10; ++k)
            rest += 0.1 * stageFall (shape.type, shape.bend, (heldSeconds - readSeconds * (k + 0.5) / 10.0) / time);
        const double floor = (onto - rest) / (1.0 - rest);
        if (! (floor >= stillFallingFloor * onto))
            continue;
        // Onto that level it must still come within 10 % of the level let go
        // at where the source does: the dB it heads on down counts for more
        // the shallower the fall.
        const double share = (onto + 0.1 * (1.0 - onto) - floor) / (1.0 - floor);
        const double comes = time * bisect (0.0, 1.0, 40, [&] (double x) { return stageFall (shape.type, shape.bend, x) > share; });
        if (std::abs (comes / settledSeconds - 1.0) > settleTimeSlack)
            continue;
        double error = 0.0;
        for (long long at = top; at <= knee.noteOff - half; at += step)
        {
            const double x = (double) (at - top) / level.sampleRate() / time;
            const double played = floor + (1.0 - floor) * stageFall (shape.type, shape.bend, x);
            const double missDb = 20.0 * std::log10 (std::max (played, 1.0e-6) / std::max (smooth (at) / from, 1.0e-6));
            error += missDb * missDb;
        }
        if (error < bestError - 1.0e-9)
        {
            bestError = error;
            info.ampDecay = clampTime (time);
            info.ampSustain = (float) (floor * sustainPerOnto);
            info.ampCurveKind[1] = shape.type;
            info.ampCurveBend[1] = shape.bend;
        }
    }
}

/** A note whose fall from its peak settles onto a level it holds until it
    is let go (a pluck held on a sustain, a note in a room whose reverb
    fills in under it): over the half second before the release it falls
    at under a third of its mean rate from the peak. Or one that falls in
    two slopes, fast after the strike and then ringing slowly on to where
    it is let go (a mallet on a bar): one fall to silence lands between
    the two, too slow at first and too fast later, while what is heard of
    its decay is the fast fall onto the ring. */
void settleOntoHeldLevel (const FineLevel& level, long long peakSample, double peakLevel, const ReleaseKnee& knee,
                          Info& info)
{
    const double sustain = knee.held / peakLevel;
    const double seconds = (double) (knee.noteOff - peakSample) / level.sampleRate();
    if (! (sustain > 0.0 && seconds > 0.0))
        return;
    if (knee.fallBefore <= -20.0 * std::log10 (sustain) / seconds / 3.0
        || fallsFastThenRings (level, peakSample, peakLevel, knee.noteOff))
        decayOntoLevelAtNoteOff (level, peakSample, peakLevel, knee, info);
}

/** A note let go while it still rings away, whose fall to silence misses
    the level it is let go at by more than 1 dB: no fall to silence of the
    family follows a fall that stays straight in dB for long, and the fit
    to the loud start then leaves the note several dB too quiet by its
    note-off, where the release takes over. The decay then falls onto a
    level of its own, as low as still fits the hold, through that level. */
void fallOntoLevelAtNoteOff (const FineLevel& level, long long peakSample, const ReleaseKnee& knee, Info& info)
{
    // Both against the peak as it is heard, where the played fall starts.
    const auto heard = heardPeak (level, peakSample).second;
    const double arrive = levelLetGoAt (level, knee) / heard, rate = level.sampleRate();
    const double x = (double) (knee.noteOff - peakSample) / rate / std::max (1.0e-3, (double) info.ampDecay);
    const double ringsDb = 20.0 * std::log10 (std::max (1.0e-6, stageFall (info.ampCurveKind[1], info.ampCurveBend[1], x)));
    const double missDb = ringsDb - 20.0 * std::log10 (std::max (1.0e-6, arrive));
    const auto onto = fitFallOnto (level, peakSample, heard, knee.noteOff, arrive);
    if (std::abs (missDb) <= 1.0 || ! onto.found)
        return;
    info.ampSustain = onto.floor;
    info.ampDecay = onto.time;
    info.ampCurveKind[1] = onto.kind;
    info.ampCurveBend[1] = onto.bend;
}

/** A note left to ring that falls in two slopes (a bar or a bell whose
    upper modes die within a tenth of a second, its fundamental then ringing
    on slowly): no fall to silence of the family starts fast, so one fitted
    to the whole ring falls too slowly at first and too fast later, and is
    let go too quiet. A stage bent to start fast falling onto a level of its
    own comes down through the ring as the note does, while the release
    rings on from wherever the note is let go as the single fall does.
    A stage follows a ring straight in dB for about 30 dB: the ring is
    followed that far from the note's peak as heard (or to the file's end),
    and a note held on past there falls onto the lowest level that fits
    about as well, the nearest a stage comes to a ring that goes on dying
    away. Taken only where it follows the ring far better than the fall to
    silence already fitted. */
void ringOntoItsOwnLevel (const FineLevel& level, long long strike, long long start, Info& info)
{
    // The peak as heard over 50 ms from the strike on, the level the
    // played fall starts from: the strike's flash, read alone, stands over
    // it and would leave the whole ring too quiet.
    const long long half = std::llround (0.025 * level.sampleRate());
    double reference = 0.0;
    for (long long centre = strike; centre <= strike + 4 * half; centre += level.hop())
    {
        double sum = 0.0;
        int n = 0;
        for (long long at = std::max (strike, centre - half); at <= std::min (centre + half, level.size()); at += level.hop(), ++n)
            sum += level.at (at);
        reference = std::max (reference, n > 0 ? sum / n : 0.0);
    }
    if (! (reference > 0.0))
        return;
    const double followedTo = std::pow (10.0, -30.0 / 20.0);
    long long end = start;
    while (end + level.hop() <= level.size() && level.at (end) > followedTo * reference)
        end += level.hop();
    // Only a ring that starts fast: over its first tenth of a second it falls
    // a fifth more steeply than over the rest of what is followed (a ring
    // straight in dB, a pluck dying away alone, stays a fall to silence,
    // which a note held on goes on dying away with).
    const auto rate = level.sampleRate();
    const auto tenth = (long long) std::llround (0.1 * rate), near = (long long) std::llround (0.005 * rate);
    const auto heardDb = [&] (long long at) { return 20.0 * std::log10 (std::max (level.span (at - near, at + near), 1.0e-9)); };
    if (end - start < 3 * tenth)
        return;
    const double early = (heardDb (start + near) - heardDb (start + tenth)) / (double) (tenth - near);
    const double later = (heardDb (start + tenth) - heardDb (end - near)) / (double) (end - near - start - tenth);
    if (! (later > 0.0 && early >= 1.2 * later))
        return;
    const auto onto = fitFallOnto (level, start, reference, end, level.at (end) / reference);
    if (! onto.found || ! (onto.floor > 0.0f))
        return;
    const auto meanMissDb = [&] (double floor, float time, int kind, float bend) {
        double sum = 0.0;
        int n = 0;
        for (long long at = start; at <= end; at += level.hop(), ++n)
        {
            const double x = (double) (at - start) / level.sampleRate() / std::max (time, 1.0e-3f);
            const double played = floor + (1.0 - floor) * stageFall (kind, bend, x);
            sum += std::abs (20.0 * std::log10 (std::max (played, 1.0e-6) / std::max (level.at (at) / reference, 1.0e-6)));
        }
        return n > 0 ? sum / n : 0.0;
    };
    const double single = meanMissDb (0.0, info.ampDecay, info.ampCurveKind[1], info.ampCurveBend[1]);
    if (! (meanMissDb (onto.floor, onto.time, onto.kind, onto.bend) <= 0.7 * single))
        return;
    info.ampSustain = onto.floor;
    info.ampDecay = onto.time;
    info.ampCurveKind[1] = onto.kind;
    info.ampCurveBend[1] = onto.bend;
}

/** A note that rings away (struck, plucked): its decay to silence fitted in
    decibels on the samples, where a straight line fitted to the level holds
    the loud part too long and then drops too far. Without a release of its
    own the note rings on the same way after note-off. Its strike lies after
    `onset`, no later than the loudest frame, which starts at `frameStart`. */
void fitRingingNote (const FineLevel& level, long long onset, long long frameStart, int frameSize, Info& info)
{
    const auto [peakSample, peakLevel] = finePeak (level, frameStart, frameSize);
    // A note damped while it rings (a string stopped by a finger, a key let
    // go) falls faster from there: that is its release, and the decay is
    // the fall before it.
    auto knee = findReleaseKnee (level, peakSample, peakLevel);
    if (! knee.found())
    {
        knee.noteOff = findDamping (level, peakSample, peakLevel);
        knee.held = knee.noteOff >= 0 ? level.at (knee.noteOff) : 0.0;
    }
    const long long damped = knee.noteOff;
    info.ringNoteOffSample = damped;
    // The fall is read from where the strike's flash has passed: the upper
    // modes of a bar or a bell stand far over the fundamental for the first
    // few periods and die within milliseconds, which no falling stage
    // follows, and one read from the flash's top bends onto it and leaves
    // the ring too quiet. It starts where the level first comes down to
    // the note's peak as heard over 50 ms, at the level there.
    const long long strike = strikePeak (level, onset, frameStart, frameSize).first;
    const auto [heardTop, heardLevel] = heardPeak (level, strike);
    long long fallStart = strike;
    while (fallStart < heardTop && level.at (fallStart) > heardLevel)
        fallStart += level.hop();
    const auto decay = fitFall (level, fallStart, level.at (fallStart), damped >= 0 ? damped : level.size());
    if (! decay.found)
        return;
    info.ampSustain = 0.0f;
    info.ampDecay = info.ampRelease = decay.time;
    info.ampCurveKind[1] = info.ampCurveKind[2] = decay.kind;
    info.ampCurveBend[1] = info.ampCurveBend[2] = decay.bend;
    info.ampHold = 0.0f;
    if (knee.found())
        settleOntoHeldLevel (level, peakSample, peakLevel, knee, info);
    if (knee.found() && info.ampSustain <= 0.0f)
        fallOntoLevelAtNoteOff (level, peakSample, knee, info);
    if (damped < 0)
        ringOntoItsOwnLevel (level, strike, fallStart, info);
    // Its release falls from the level it is heard at when let go, as its
    // decay arrives there.
    const auto release = damped >= 0 ? fitOwnRelease (level, knee, levelLetGoAt (level, knee)) : FallFit {};
    if (! release.found)
        return;
    applyRelease (release, info);
}

/** A note too short for the frames to show a held part in (a staccato
    note, a blip), which on the samples rises, holds near its peak and then
    dies away faster than it held: its sustain is the level it held, with
    no decay before it, and its release is the fall after it. A frame
    stretches such a note's every stage over its window. False, changing
    nothing, when the level does not hold so (a note ringing away falls
    slower than it held near its peak). */
bool fitShortHeldNote (const FineLevel& level, long long frameStart, int frameSize, Info& info)
{
    const auto [peakSample, peakLevel] = finePeak (level, frameStart, frameSize);
    if (! (peakLevel > 0.0))
        return false;
    // Held while within 1.5 dB of the peak, with the follower's ripple on a
    // steady tone well inside that.
    const double near = 0.84 * peakLevel;
    const long long hop = level.hop();
    long long heldFrom = peakSample, heldTo = peakSample;
    while (heldFrom - hop >= 0 && level.at (heldFrom - hop) >= near)
        heldFrom -= hop;
    while (heldTo + hop <= level.size() && level.at (heldTo + hop) >= near)
        heldTo += hop;
    const long long held = heldTo - heldFrom;
    if (held < 4LL * level.window() || held < std::llround (0.01 * level.sampleRate()))
        return false;
    // Let go: 20 dB down within the time it held, and never back up.
    const double heldLevel = level.span (heldFrom, heldTo);
    long long down = -1;
    for (long long s = heldTo; s <= std::min (level.size(), heldTo + held); s += hop)
        if (level.at (s) <= 0.1 * heldLevel)
        {
            down = s;
            break;
        }
    if (down < 0)
        return false;
    for (long long s = down; s <= level.size(); s += hop)
        if (level.at (s) > 0.3 * heldLevel)
            return false;
    // The band reaches a little way into the fall; the release starts
    // where the level last stood at the held level.
    while (heldTo - hop > heldFrom && level.at (heldTo) < 0.97 * heldLevel)
        heldTo -= hop;
    const auto release = fitRelease (level, heldFrom, heldTo, heldTo, down);
    if (! release.found)
        return false;
    info.ampSustain = (float) std::min (1.0, heldLevel / peakLevel);
    info.ampDecay = 0.001f;
    info.ampHold = 0.0f;
    info.ampCurveKind[1] = stageLinear;
    info.ampCurveBend[1] = 0.0f;
    applyRelease (release, info);
    return true;
}

/** A held note's release as read on a level, and what it was read from. */
struct HeldRelease
{
    FallFit release;
    ReleaseKnee knee;
    bool fromKnee = false;      // read from where the samples turn steeper
    bool fellBefore = false;    // the level fell into that turn while held
    bool swungThere = false;    // ... by a steady swing, not a fall of the hold
};

/** How long before the note-off a held stretch must end for the level to
    have left it while still held: 0.1 s, some ten frames. */
constexpr double fallPastStretchSeconds = 0.1;

/** The level a held note fell from into its note-off. A swell that sags
    after its peak until it is let go stands under its held stretch over
    the last of the hold, which the frames no longer count as held: the
    last 0.3 s (`lastHeld`) lie on that sag, and a turn into the release
    only a little under them still ends a fall from the stretch, whose
    level it fell from. A stretch held on to the note-off keeps `lastHeld`. */
double heldBeforeLastFall (const FineLevel& level, const Structure& st, long long hop, int frameSize, double lastHeld)
{
    const bool leftBeforeNoteOff = (double) ((st.releaseStart - 1 - st.sustainEnd) * hop)
                                   >= fallPastStretchSeconds * level.sampleRate();
    if (! leftBeforeNoteOff)
        return lastHeld;
    const auto at = [&] (int frame) { return (long long) frame * hop + frameSize / 2; };
    return std::max (lastHeld, level.span (at (st.sustainStart), at (st.sustainEnd)));
}

HeldRelease readHeldRelease (const FineLevel& level, const Structure& st, long long hop, int frameSize)
{
    HeldRelease r;
    // The level the release falls from is the one just before it: a
    // beating hold can end its steady run well before the note-off.
    const long long heldTo = (long long) std::max (st.sustainEnd, st.releaseStart - 1) * hop + frameSize / 2;
    const long long sustainFrom = (long long) st.sustainStart * hop + frameSize / 2;
    const long long heldFrom = std::max (sustainFrom, heldTo - std::llround (0.3 * level.sampleRate()));
    r.release = fitRelease (level, heldFrom, heldTo, heldTo, (long long) st.releaseStart * hop + 2 * frameSize);
    // A level that already falls when the note ends (a pluck held, a filter
    // closing) is under the held level by then, and the reading above times
    // that fall as part of the release; the release begins where the fall
    // turns steeper. The fall before must have brought the level there
    // steadily: a knee within a release that bends (a linear fall, steeper
    // in decibels as it goes) is not where the release began.
    const double held = level.span (heldFrom, heldTo);
    const auto& knee = r.knee = findReleaseKnee (level, heldFrom, held);
    const double heldBefore = heldBeforeLastFall (level, st, hop, frameSize, held);
    if (r.release.found && knee.found() && knee.noteOff > r.release.start && knee.held < 0.94 * heldBefore)
    {
        const double seconds = (double) (knee.noteOff - r.release.start) / level.sampleRate();
        const double steady = level.at (r.release.start) * std::pow (10.0, -knee.fallBefore * seconds / 20.0);
        // And it must have come there by that fall: a drop from the held
        // level larger than the fall before the knee makes since the middle
        // of the held stretch is the release's own start, a knee just after
        // a held note is let go, and the level held is still the sustain.
        const double sinceHeld = (double) (knee.noteOff - (heldFrom + heldTo) / 2) / level.sampleRate();
        const double dropDb = 20.0 * std::log10 (held / knee.held);
        r.fellBefore = knee.held > 0.8 * steady && dropDb <= std::max (0.0, knee.fallBefore) * sinceHeld + 1.5;
    }
    // A level that swings at a steady rate about a steady level (a vibrato
    // carrying the partials across a body's resonances, a bow's slower
    // wander) stands in a trough or on a crest of its swing when let go,
    // wherever that falls. Let go in a trough, it falls from where it
    // stands, as a level that fell there does; but its hold did not fall:
    // the swing played over the hold takes it there.
    r.swungThere = r.fellBefore && steadySwingLevel (level, sustainFrom, knee.noteOff) > 0.0;
    // A release read from the held level of a hold that beats (copies a
    // few cents apart) that begins 50 ms or more before the knee began
    // where the beat dips into a trough before the note-off, under the
    // stretch the frames call held: the release is the knee's, from the
    // level it is let go at. A release that only steepens as it goes (a
    // linear fade) bends into a knee of its own after a steady hold.
    const bool startsInTrough = r.release.found && knee.found()
                                && (double) (knee.noteOff - r.release.start) >= 0.05 * level.sampleRate()
                                && heldLevelBeats (level, r.release.start, held);
    if (knee.found() && (r.fellBefore || ! r.release.found || startsInTrough || knee.tailFrom >= 0 || knee.floorFrom >= 0))
    {
        // Otherwise a level that had not fallen before the release (a
        // beating hold, whose follower stands in a trough at the knee)
        // falls from the level it held.
        r.release = fitOwnRelease (level, knee, r.fellBefore || startsInTrough ? -1.0 : std::max (held, knee.held));
        r.fromKnee = true;
    }
    return r;
}

/** The release of a held note as its tail falls in decibels, read on the
    samples: a frame stretches a short release, and a straight line fitted to
    the level misses the quiet part of an exponential tail. The release is
    read on `ownLevel`, the note's level with any steady swing taken out
    (`level` itself where there is none); what the hold fell to before it,
    on the level as it is heard. */
void fitHeldRelease (const FineLevel& level, const FineLevel& ownLevel, const Structure& st, long long hop,
                     int frameSize, long long peakFrameStart, Info& info)
{
    const auto heard = readHeldRelease (level, st, hop, frameSize);
    // Its hold is a fall to where it stands when let go (a lead sagging
    // on, a pluck held): the decay goes there, not to the held stretch.
    if (heard.fromKnee && heard.fellBefore && ! heard.swungThere)
    {
        const auto [peakSample, peakLevel] = finePeak (level, peakFrameStart, frameSize);
        decayOntoLevelAtNoteOff (level, peakSample, peakLevel, heard.knee, info);
    }
    const auto own = &ownLevel == &level ? heard : readHeldRelease (ownLevel, st, hop, frameSize);
    if (own.fromKnee)
        info.ampReleaseAtNoteOff = own.release.found;
    if (! own.release.found)
        return;
    applyRelease (own.release, info);
}
/** The release of a note whose frames show a held stretch and no release
    after it (a room's tail filling in under the fall, a level a moving
    filter keeps changing, draw the fall out past what the frames call a
    release): where the samples show the fall turning steeper after the
    held stretch, the release is read from there as a held note's is, down
    to where a slower tail takes over. The release is left as it is where
    they show no such turn. */
void fitReleaseThatFramesMiss (const FineLevel& level, const Structure& st, long long hop, int frameSize, Info& info)
{
    const long long heldFrom = (long long) st.sustainStart * hop + frameSize / 2;
    const long long heldTo = (long long) st.sustainEnd * hop + frameSize / 2;
    const auto knee = findReleaseKnee (level, heldFrom, level.span (heldFrom, heldTo));
    if (! knee.found())
        return;
    const auto release = fitOwnRelease (level, knee);
    if (! release.found)
        return;
    applyRelease (release, info);
    info.ampReleaseAtNoteOff = true;
}

/** Under this a rise read on the samples is a strike's (a hammer, a mallet,
    a pick), whose flash the envelope plays as its peak. */
constexpr double transientSeconds = 0.006;

/** The attack that plays the rise as it is heard, for a note whose rise the
    follower read as `fineAttack` (neither a strike's flash nor a swell):
    the rise of the level over two periods from 10 % to 90 % of the note's
    own peak, turned into a ramp by laying trial ramps over the note's later
    periods. The follower of one period and its first rise misread a note
    whose partials come in over a few periods (a hammer, a low pluck, a
    mallet on a bar) by a third either way. `fineAttack` where that reading
    cannot be made. A strike read under 6 ms takes the heard rise only when
    that rise lasts 20 ms or more (a tongued or bowed start under its
    flash); then `heldShare` gets the level the note holds against its
    heard peak, which its sustain is read against in place of the flash. */
double heardAttack (const AmpEnvelopeInput& input, long long hop, double fineAttack, double* heldShare)
{
    const auto& x = *input.mono;
    const auto& st = input.structure;
    const HeardSignal note (x, input.sampleRate, input.fundamentalHz);
    const long long onset = soundStart (note, input.onsetSample);
    const int heldFrame = st.found && st.hasRelease ? st.releaseStart : input.activeEnd;
    const long long heldEnd = (long long) heldFrame * hop + input.frameSize / 2;
    double heardHeldShare = -1.0;
    const double heard = heardRiseSeconds (note, onset, heldEnd, &heardHeldShare);
    if (! (heard > 0.0) || heard >= 0.1 || (fineAttack < transientSeconds && heard < 0.02))
        return fineAttack;
    // The trials are laid over periods past the rise and its settling.
    const double ramp = rampForHeardRise (note, onset, std::max (0.1, 2.0 * heard), heard);
    if (ramp < 0.0)
        return fineAttack;
    // The flash stood for the peak the sustain was read against: once the
    // rise under it is played, the note holds against its heard peak.
    if (fineAttack < transientSeconds && heldShare != nullptr)
        *heldShare = heardHeldShare;
    return ramp;
}
} // namespace

float transientAttack (const std::vector<float>& mono, double sampleRate, int onsetSample, float peakRms)
{
    if (peakRms < 1.0e-9f)
        return 0.0f;
    const long long size = (long long) mono.size();
    const long long w = std::max (16LL, std::llround (0.003 * sampleRate));
    const long long s0 = std::max (0LL, onsetSample - std::llround (0.005 * sampleRate));
    const long long sEnd = std::min (s0 + std::llround (0.05 * sampleRate), size - w);
    const long long step = std::max (8LL, std::llround (0.001 * sampleRate));
    for (long long s = s0; s <= sEnd; s += step)
    {
        double sum = 0.0;
        for (long long k = s; k < s + w; ++k)
            sum += (double) mono[(size_t) k] * mono[(size_t) k];
        if (std::sqrt (sum / (double) w) < 0.5 * peakRms)
            continue;
        const double t = std::max (0.0, (double) (s + w / 2 - onsetSample) / sampleRate);
        if (t > 0.006)
            return 0.0f;
        return t < 0.0012 ? 0.001f : 0.002f;
    }
    return 0.0f;
}

namespace
{
/** Whether a moving filter opens from the note's first frame to its peak
    frame, so that the rise of the level there is the filter's: a filter
    closing into the peak (the noise of a bow or a breath dying under the
    tone) takes nothing from the level's rise. */
bool filterOpensIntoPeak (const AmpEnvelopeInput& input, int first, int peakFrame)
{
    if (input.cutoffCurve == nullptr || input.cutoffCurve->empty())
        return true;
    const auto& cutoff = *input.cutoffCurve;
    const int last = (int) cutoff.size() - 1;
    return cutoff[(size_t) std::clamp (peakFrame, 0, last)] > cutoff[(size_t) std::clamp (first, 0, last)];
}

/** Whether the note's first sound, risen in `firstRise` seconds from the
    first sample that sounds (at a thousandth of the loudest, no later than
    the onset), holds on after its rise: the level over 40 to 100 ms after
    that rise stands at half or more of the level about its end. A scratch
    of noise (a bow biting in, a breath) flashes up and dies away under a
    tone still swelling in: its rise is not the note's. */
bool firstSoundHolds (const FineLevel& level, const std::vector<float>& mono, long long onset, double firstRise)
{
    const long long start = std::min (onset, firstAudibleSample (mono));
    const double rate = level.sampleRate();
    const auto ms = [rate] (double m) { return (long long) std::llround (0.001 * m * rate); };
    const long long end = start + (long long) std::llround (firstRise * rate);
    const double top = level.span (end - ms (10), end + ms (10));
    return top > 0.0 && level.span (end + ms (40), end + ms (100)) >= 0.5 * top;
}

/** The held stretch a note's release knee shows where the frames found
    none: the last 0.15 s before the fall turns steeper, the note let go
    there. Not found where that stretch would reach back to the peak. */
Structure heldBeforeKnee (const Levels& l, const ReleaseKnee& knee, int peakFrame, long long hop, int frameSize,
                          float frameSec)
{
    Structure st;
    const auto frames = [frameSec] (double seconds) { return (int) std::lround (seconds / frameSec); };
    const int releaseFrame = (int) std::lround ((double) (knee.noteOff - frameSize / 2) / (double) hop);
    if (releaseFrame > l.last || releaseFrame - frames (0.15) <= peakFrame)
        return st;
    st.found = st.hasRelease = true;
    st.releaseStart = releaseFrame;
    st.sustainEnd = releaseFrame - 1;
    st.sustainStart = releaseFrame - frames (0.15);
    st.sustainLevel = (float) l.mean (st.sustainStart, st.sustainEnd);
    st.peak = (float) l.avg5 (peakFrame);
    return st;
}

/** The release knee a note's samples show after its peak in frame
    `peakFrame`: the knee, the peak's level and how long after it the knee
    lies. The knee is found only 0.25 s or more after the peak and no
    higher than 1 dB under it (`sagRatio`), where the note has held or
    fallen for a while before it is let go. */
struct KneeAfterPeak
{
    ReleaseKnee knee;
    double peakLevel = 0.0, seconds = 0.0;
};

KneeAfterPeak kneeAfterPeak (const FineLevel& level, int peakFrame, long long hop, int frameSize)
{
    KneeAfterPeak after;
    const auto [peakSample, peakLevel] = finePeak (level, (long long) peakFrame * hop, frameSize);
    if (! (peakLevel > 0.0))
        return after;
    const auto knee = findReleaseKnee (level, peakSample, peakLevel);
    after.peakLevel = peakLevel;
    after.seconds = (double) (knee.noteOff - peakSample) / level.sampleRate();
    if (knee.found() && after.seconds >= 0.25 && knee.held <= sagRatio * peakLevel)
        after.knee = knee;
    return after;
}

/** A bowed or blown tone that swells slowly to its peak and sags on from it
    until it is let go holds no stretch level enough for the frames to read
    as held, and the frames' fit alone would then take the note's tail from
    inside its release. Where the samples show where it was let go (the
    fall turning steeper), 0.25 s or more after a rise of 0.15 s or more,
    and the level stands there 1 to 12 dB under the peak, the last 0.15 s
    before that turn is taken as the stretch it holds at. Not found for any
    other note: one that rings away from a quick strike keeps the frames'
    fit. */
Structure sagHeldToNoteOff (const Levels& l, const FineLevel& level, long long hop, int frameSize, float frameSec)
{
    const int peakFrame = l.loudest (l.first, l.last);
    const double framePeak = l.avg5 (peakFrame);
    if (! (framePeak > 1.0e-9) || l.rise.attackTime (framePeak, peakFrame) < 0.15f)
        return {};
    const auto after = kneeAfterPeak (level, peakFrame, hop, frameSize);
    if (! after.knee.found() || after.knee.held < 0.25 * after.peakLevel)
        return {};
    return heldBeforeKnee (l, after.knee, peakFrame, hop, frameSize, frameSec);
}

/** How fast at most a note struck at once may still fall over the half
    second before its release for that stretch to count as held: 6 dB a
    second, 3 dB over it, and at most half as fast as it fell on average
    from its peak to there. A string ringing away falls there about as fast
    as it fell all along. */
constexpr double heldFallDbPerSecond = 6.0, heldFallShareOfMean = 0.5;

/** A note struck at once that falls onto a level it holds until let go
    (a pluck with its key held), where the frames found no stretch level
    enough to read as held (the fall onto it still ending as the key is let
    go): the frames' fit alone gives it a release of a guess. Where the
    samples show the fall turning steeper 0.25 s or more after the peak,
    with the level settling (see `heldFallDbPerSecond`) over the half
    second before, the last 0.15 s before that turn is taken as the stretch
    it holds at. */
Structure struckHeldToNoteOff (const Levels& l, const FineLevel& level, int peakFrame, long long hop, int frameSize,
                               float frameSec)
{
    const auto after = kneeAfterPeak (level, peakFrame, hop, frameSize);
    if (! after.knee.found() || ! (after.knee.held > 0.0))
        return {};
    const double meanFall = 20.0 * std::log10 (after.peakLevel / after.knee.held) / after.seconds;
    if (after.knee.fallBefore > std::min (heldFallDbPerSecond, heldFallShareOfMean * meanFall))
        return {};
    return heldBeforeKnee (l, after.knee, peakFrame, hop, frameSize, frameSec);
}
} // namespace

float fitAmpEnvelope (const AmpEnvelopeInput& input, Info& info)
{
    float firstSoundAttack = 0.0f;
    info.ringNoteOffSample = -1;
    if (input.rms == nullptr || input.rms->empty())
        return firstSoundAttack;
    const Levels l (input);
    const float frameSec = input.hopSeconds;
    const auto hop = (long long) std::llround ((double) frameSec * input.sampleRate);
    std::optional<FineLevel> level;
    if (input.mono != nullptr)
        level.emplace (*input.mono, input.sampleRate, input.fundamentalHz);
    Structure st = input.structure;
    if (! st.found && level.has_value())
        st = sagHeldToNoteOff (l, *level, hop, input.frameSize, frameSec);

    int peakFrame = l.first;
    if (st.found && st.sustainLevel > 1.0e-9f && st.peak > 1.0e-9f)
        peakFrame = fitAmpAdsr (l, st, frameSec, info);
    else
    {
        fitAdsr (l.rms, l.first, l.last, frameSec, info.ampAttack, info.ampDecay, info.ampSustain, info.ampRelease);
        peakFrame = l.loudest (l.first, l.last);
        if (l.avg5 (peakFrame) > 1.0e-9)
            info.ampAttack = l.rise.attackTime (l.avg5 (peakFrame), peakFrame);
        // A note the frames read as falling onto a level it holds (one that
        // rings away reads under a tenth) goes the held note's way where
        // its samples show where it was let go.
        if (level.has_value() && info.ampSustain >= 0.1f)
            if (const auto held = struckHeldToNoteOff (l, *level, peakFrame, hop, input.frameSize, frameSec); held.found)
            {
                st = held;
                peakFrame = fitAmpAdsr (l, st, frameSec, info);
            }
    }

    // The dips of a beating note are no decay: its sustain is read on the
    // level averaged over the beats.
    const int heldEnd = st.found && st.hasRelease ? std::min (st.releaseStart, l.last) : l.last;
    const auto beatSustain = beatAveragedSustain (l, peakFrame, heldEnd, frameSec);
    if (beatSustain.has_value())
    {
        info.ampSustain = beatSustain->sustain;
        info.ampDecay = info.ampSustain > 0.94f ? 0.001f : beatSustain->decay;
    }

    // A frame smears a rise over its whole length, and a note that starts at
    // the file's first sample has no quiet frame before it: read the rise on
    // the samples instead, up to the end of the loudest frame.
    bool fineAttack = false;
    double strikeHeldShare = -1.0;
    const bool filterRise = info.filterMoving && filterOpensIntoPeak (input, l.first, peakFrame);
    if (input.mono != nullptr)
    {
        const long long peakSample = (long long) peakFrame * hop + input.frameSize;
        // A chord's notes beat against each other in any window that holds
        // them all; one partial standing apart from the rest rises alone.
        double attack = partialRiseAttack (*input.mono, input.sampleRate, input.risePartial, peakSample);
        if (attack < 0.0)
        {
            // A note that sounds part of the way up at once and swells on to
            // its peak is heard to rise until it is full; a rise a moving
            // filter makes by opening is the filter envelope's to play.
            const double first = measuredAttack (*level, *input.mono, peakSample);
            attack = filterRise ? first : measuredAttack (*level, *input.mono, peakSample, true);
            if (first >= 0.0 && attack > first && firstSoundHolds (*level, *input.mono, input.onsetSample, first))
                firstSoundAttack = clampTime (first);
            if (attack >= 0.0 && attack < 0.1)
                attack = heardAttack (input, hop, attack, &strikeHeldShare);
        }
        if (attack >= 0.0)
        {
            info.ampAttack = clampTime (attack);
            fineAttack = true;
        }
    }

    // A rise a moving filter makes by opening is the filter envelope's to play.
    // The first sound's own rise is kept beside the swell's: where the swell
    // turns out to be a stack's beat (its copies lining up at a crest of the
    // hold), the note's rise is that one.
    if (fineAttack && st.found && ! st.shortHold && ! filterRise)
        if (const float swell = swellAttack (l, st.sustainEnd, info.ampAttack); swell > info.ampAttack)
        {
            if (! (firstSoundAttack > 0.0f))
                firstSoundAttack = info.ampAttack;
            info.ampAttack = swell;
        }

    fitStageCurves (l, st, frameSec, riseBound (l, peakFrame, heldEnd, frameSec), info);
    if (st.found && strikeHeldShare > info.ampSustain)
        info.ampSustain = (float) std::min (1.0, strikeHeldShare);
    else if (level.has_value() && st.found && ! beatSustain.has_value() && info.ampSustain < 0.9f
             && info.ampAttack < transientSeconds)
    {
        // A struck note that falls from its flash onto what it holds
        // sustains against that flash as heard, which the envelope plays as
        // its peak.
        info.ampSustain *= (float) framedPeakShare (*level, peakFrame, l.first, l.last, hop, input.frameSize);
    }

    if (level.has_value() && ! st.found && ! beatSustain.has_value()
        && ! fitShortHeldNote (*level, (long long) peakFrame * hop, input.frameSize, info) && info.ampSustain < 0.1f)
        fitRingingNote (*level, input.onsetSample, (long long) peakFrame * hop, input.frameSize, info);
    if (level.has_value() && st.found)
    {
        // A level that swings steadily while held (a tremolo) swings on
        // through the release as the played note's does: the release is
        // read on the note's own level, from where the samples turn.
        const int heldFrame = st.hasRelease ? std::max (st.sustainEnd, st.releaseStart - 1) : st.sustainEnd;
        const auto steadied = withoutSteadySwing (*input.mono, *level, (long long) st.sustainStart * hop + input.frameSize / 2,
                                                  (long long) heldFrame * hop - input.frameSize / 2);
        std::optional<FineLevel> ownLevel;
        if (! steadied.empty())
            ownLevel.emplace (steadied, input.sampleRate, level->window());
        const FineLevel& releaseLevel = ownLevel.has_value() ? *ownLevel : *level;
        if (st.hasRelease)
            fitHeldRelease (*level, releaseLevel, st, hop, input.frameSize, (long long) peakFrame * hop, info);
        else
            fitReleaseThatFramesMiss (releaseLevel, st, hop, input.frameSize, info);
    }

    info.structureShortHold = st.shortHold;
    if (fineAttack)
    {
        // Measured on the samples, the rise needs no cap for short notes.
        info.ampAttackFromTransient = info.ampAttack < 0.006f;
        return firstSoundAttack;
    }
    info.ampAttack = std::min (info.ampAttack,
                               std::max (0.4f * (float) (input.activeEnd - input.activeStart + 1) * frameSec, 0.001f));
    if (info.ampAttack > 0.006f && input.mono != nullptr)
    {
        const int from = std::clamp (input.activeStart, 0, (int) l.rms.size() - 1);
        const int to = std::clamp (input.activeEnd, from, (int) l.rms.size() - 1);
        const float pk = *std::max_element (l.rms.begin() + from, l.rms.begin() + to + 1);
        const float candidate = transientAttack (*input.mono, input.sampleRate, input.onsetSample, pk);
        if (candidate > 0.0f && candidate < info.ampAttack)
        {
            info.ampAttack = candidate;
            info.ampAttackFromTransient = true;
        }
    }
    return firstSoundAttack;
}
} // namespace VeskSampleImport
