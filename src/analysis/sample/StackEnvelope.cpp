#include "analysis/sample/StackEnvelope.h"

#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** Power summed over frames from..to - 1. */
struct Energy
{
    std::vector<double> sum;   // sum[i] = power of the frames before i

    explicit Energy (const std::vector<float>& rms) : sum (rms.size() + 1, 0.0)
    {
        for (size_t i = 0; i < rms.size(); ++i)
            sum[i + 1] = sum[i] + (double) rms[i] * rms[i];
    }

    double over (int from, int to) const
    {
        from = std::clamp (from, 0, (int) sum.size() - 1);
        to = std::clamp (to, from, (int) sum.size() - 1);
        return sum[(size_t) to] - sum[(size_t) from];
    }
    double mean (int from, int to) const { return to > from ? over (from, to) / (to - from) : 0.0; }
};

float clampStackTime (double seconds) { return (float) std::clamp (seconds, 0.001, 30.0); }

/** Writes a stack's fall onto its held level: a straight fall over
    `decaySeconds` onto `sustain` of the peak, or no fall at all where the
    level holds within `stackFullSustain` of it. */
void holdStackAt (Info& info, float sustain, double decaySeconds)
{
    info.ampSustain = sustain >= stackFullSustain ? 1.0f : sustain;
    info.ampDecay = sustain >= stackFullSustain ? 0.001f : clampStackTime (decaySeconds);
    info.ampHold = 0.0f;
    info.ampCurveKind[1] = 1;
    info.ampCurveBend[1] = 0.0f;
}

/** The stretch a held level is read over at either end of a hold shorter than its beat. */
constexpr double stretchSeconds = 0.3;

/** The stretch a level with a stack's beat taken out is averaged over
    where its rise is read: what is left of the beat in it, and the frames'
    own flutter, smoothed, where the rise of a pad still shows. */
constexpr double riseStretchSeconds = 0.05;

/** The frame a note stops holding at, and how steeply it falls then. */
struct Fall
{
    int noteOff = -1;
    double slopeDb = 0.0;   // dB a second
};

/** Where a beating note's level, in dB against `held` (a power), stops
    holding and starts to fall: the held line and the falling line that fit
    the frames from `from` on best by least squares (the held line ending at
    `knownNoteOff` when that is not -1). The ripple of the beat averages out
    over the whole fall. No fall when the file ends before the level is
    20 dB down. */

Fall fitFallAfterHold (const std::vector<float>& rms, int from, double held, float hopSeconds, int knownNoteOff)
{
    const double reference = std::sqrt (held);
    int to = from;
    for (int i = from; i < (int) rms.size(); ++i)
        if (rms[(size_t) i] >= 0.003 * reference)
            to = i + 1;
    std::vector<double> db;
    for (int i = from; i < to; ++i)
        db.push_back (20.0 * std::log10 (std::max ((double) rms[(size_t) i], 1.0e-9) / reference));
    const int n = (int) db.size();
    Fall best;
    double bestError = 1.0e300;
    for (int k = 4; k <= n - 4; ++k)
    {
        if (knownNoteOff >= 0 && from + k != std::clamp (knownNoteOff, from + 4, from + n - 4))
            continue;
        double level = 0.0;
        for (int i = 0; i < k; ++i)
            level += db[(size_t) i];
        level /= k;
        double across = 0.0, spread = 0.0;
        for (int i = k; i < n; ++i)
        {
            const double t = (i - k) * (double) hopSeconds;
            across += (db[(size_t) i] - level) * t;
            spread += t * t;
        }
        const double slope = spread > 0.0 ? across / spread : 0.0;
        if (! (slope < 0.0))
            continue;
        double error = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double model = i < k ? level : level + slope * (i - k) * (double) hopSeconds;
            error += (db[(size_t) i] - model) * (db[(size_t) i] - model);
        }
        if (error < bestError)
        {
            bestError = error;
            best = { from + k, slope };
        }
    }
    if (best.noteOff < 0)
        return best;
    // The knee is where the held line meets the fall, but the level the
    // fall starts from is wherever the beat stands at the note-off: a
    // stack let go in a dip falls from under its held line, and a fall
    // tied to that line reads steeper than the note fades. Its rate is
    // the straight line that fits the fall alone.
    const int knee = best.noteOff - from;
    double meanT = 0.0, meanDb = 0.0;
    for (int i = knee; i < n; ++i)
        meanT += (i - knee) * (double) hopSeconds, meanDb += db[(size_t) i];
    meanT /= n - knee;
    meanDb /= n - knee;
    double across = 0.0, spread = 0.0;
    for (int i = knee; i < n; ++i)
    {
        const double t = (i - knee) * (double) hopSeconds - meanT;
        across += t * (db[(size_t) i] - meanDb);
        spread += t * t;
    }
    if (spread > 0.0 && across < 0.0)
        best.slopeDb = across / spread;
    // A fall the file cuts off before it is 20 dB down tells no release.
    if (-best.slopeDb * (to - best.noteOff) * hopSeconds < 20.0)
        return {};
    return best;
}

/** The release stage that plays a fall straight in dB at `slopeDb` (dB a
    second): of the shapes that come 20 dB down where the fall does, the one
    that follows it best down to 60 dB, each moment weighing by the square
    root of its level, as a tail read on the samples is fitted. A straight
    line meets such a fall only there and lags it by several dB half way
    down, so a stack let go on a fading beat sounds held on too long; no
    shape follows it all the way, and one fitted over the whole fall alone
    lags at 20 dB, where a release is heard to end. */
struct ReleaseStage
{
    Cand shape;
    double seconds = 0.0;
};

ReleaseStage releaseFollowing (double slopeDb)
{
    constexpr double depthDb = 60.0;
    constexpr int points = 120;
    const double span = depthDb / -slopeDb, tenth = 20.0 / -slopeDb;
    // Where along a fall of the shape the level is 20 dB down.
    const auto tenthAt = [] (const Cand& shape) {
        double lo = 0.0, hi = 1.0;
        for (int k = 0; k < 40; ++k)
        {
            const double mid = 0.5 * (lo + hi);
            (stageFall (shape.type, shape.bend, mid) > 0.1 ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    ReleaseStage best;
    double bestError = 1.0e300;
    for (const auto& shape : fallShapes())
    {
        const double seconds = tenth / tenthAt (shape);
        double sum = 0.0, weights = 0.0;
        for (int i = 0; i <= points; ++i)
        {
            const double t = span * i / points, fall = slopeDb * t;
            const double model = std::max (-depthDb, 20.0 * std::log10 (std::max (stageFall (shape.type, shape.bend, t / seconds), 1.0e-6)));
            const double weight = std::pow (10.0, fall / 40.0) + 0.01;
            sum += weight * std::abs (model - fall);
            weights += weight;
        }
        if (sum / weights < bestError)
        {
            bestError = sum / weights;
            best = { shape, seconds };
        }
    }
    return best;
}

/** Power averaged over a centred run of `width` frames, those past either
    end left out. Over one beat of a stack its copies' line-ups and
    cancellations average out, and what is left is the note's own level. */
std::vector<double> overOneBeat (const std::vector<double>& power, int width)
{
    std::vector<double> sum (power.size() + 1, 0.0), out (power.size());
    for (size_t i = 0; i < power.size(); ++i)
        sum[i + 1] = sum[i] + power[i];
    const int n = (int) power.size();
    for (int i = 0; i < n; ++i)
    {
        const int a = std::max (0, i - width / 2), b = std::min (n, i - width / 2 + width);
        out[(size_t) i] = (sum[(size_t) b] - sum[(size_t) a]) / width;
    }
    return out;
}

/** The rise of a stack whose level, averaged over its beat, keeps rising
    for longer than that: the first beat from `start` stands 3 dB or more
    under the last beat before `end`. Frame by frame, the swells where the
    copies line up stand for the note's peak long before the level has
    risen, and the energy a rise falls short by leaves out how it rises; so
    the shape and time are those whose rise, averaged over the beat in the
    same way, follows the level so averaged best (by least squares on the
    amplitude, up to the last frame whose beat ends by `end`). Not found
    (seconds 0) for a level that holds over its beats. */
struct BeatRise
{
    Cand shape;
    double seconds = 0.0;
};

BeatRise riseOverBeats (const std::vector<float>& rms, float hopSeconds, int start, int end, int beat)
{
    end = std::min (end, (int) rms.size());
    if (beat < 2 || end - start < beat + 4)
        return {};
    std::vector<double> power ((size_t) end, 0.0);
    for (int i = 0; i < end; ++i)
        power[(size_t) i] = (double) rms[(size_t) i] * rms[(size_t) i];
    // The beat-long mean centred half a beat in from either end is the mean
    // over the first and over the last beat.
    const auto heard = overOneBeat (power, beat);
    if (! (heard[(size_t) (start + beat / 2)] <= 0.5 * heard[(size_t) (end - beat + beat / 2)]))
        return {};
    const int lastFit = end - 1 - (beat - beat / 2);
    if (lastFit - start < 4)
        return {};
    BeatRise best;
    double bestError = 1.0e300;
    std::vector<double> model ((size_t) end, 0.0);
    const int longest = (int) (0.8 * (end - start));
    for (int frames = 3; frames <= longest; ++frames)
        for (const auto& shape : fallShapes())
        {
            for (int i = 0; i < end; ++i)
            {
                const double r = i < start ? 0.0 : stageRise (shape.type, shape.bend, (i - start + 0.5) / frames);
                model[(size_t) i] = r * r;
            }
            const auto played = overOneBeat (model, beat);
            double across = 0.0, own = 0.0;
            for (int i = start; i <= lastFit; ++i)
            {
                const double m = std::sqrt (played[(size_t) i]);
                across += m * std::sqrt (heard[(size_t) i]);
                own += m * m;
            }
            if (! (own > 0.0))
                continue;
            const double scale = across / own;
            double error = 0.0;
            for (int i = start; i <= lastFit; ++i)
            {
                const double miss = std::sqrt (heard[(size_t) i]) - scale * std::sqrt (played[(size_t) i]);
                error += miss * miss;
            }
            if (error < bestError)
            {
                bestError = error;
                best = { shape, frames * (double) hopSeconds };
            }
        }
    return best;
}

/** A held level that sags in a straight line from the start of the hold
    onto its sustain: the sustain against the level the sag starts from,
    and the frames it takes. */
struct Sag
{
    float sustain = 1.0f;
    int frames = 0;
};

/** The straight fall onto a steady level, 1 - (1 - sustain) x
    min(1, (i + 0.5) / fall) over frames i of `length`, that `misfit` (of
    that model) finds best: sustains from 0.05 to 1 in steps of 0.01, fall
    times every `fallStep` frames. */
template <typename Misfit>
Sag bestStraightFall (int length, int fallStep, Misfit&& misfit)
{
    std::vector<double> model ((size_t) length);
    Sag best;
    double bestError = 1.0e300;
    for (int fall = fallStep; fall <= length; fall += fallStep)
        for (int step = 5; step <= 100; ++step)
        {
            const double sustain = 0.01 * step;
            for (int i = 0; i < length; ++i)
                model[(size_t) i] = 1.0 - (1.0 - sustain) * std::min (1.0, (i + 0.5) / fall);
            const double error = misfit (model);
            if (error < bestError)
            {
                bestError = error;
                best = { (float) sustain, sustain >= 1.0 ? 0 : fall };
            }
        }
    return best;
}

/** The sag of a beating note's level over frames from..to - 1. A beat
    repeats every `beat` frames, so a frame's level against the level one
    beat later is the envelope's fall over that beat, whatever the beat
    does within it: the straight fall onto a steady level that matches those
    ratios best by least squares (weighed by the level, so that the dips
    where the copies cancel count little). Averaging the level over a beat
    instead counts the swell the copies start in at the full level of the
    note's start, and a mean of the first beat against the last reads a sag
    still going on in the first beat as a shallower one. The first `skip`
    frames are left out of the fit (frames that reach back before the note's
    start read it low); the fall is still timed from `from`. */
Sag fitSagOverBeats (const std::vector<float>& rms, int from, int to, int beat, int skip = 0)
{
    const int length = to - from;
    if (beat < 1 || length - beat - skip < 2)
        return {};
    return bestStraightFall (length, 1, [&] (const std::vector<double>& model) {
        // Against the weight the model itself puts on each pair: unweighed,
        // a model that falls at once onto a faint sustain scales every miss
        // down with it and would always fit best.
        double error = 0.0, weight = 0.0;
        for (int i = skip; i + beat < length; ++i)
        {
            const double miss = (double) rms[(size_t) (from + i)] * model[(size_t) (i + beat)]
                                - (double) rms[(size_t) (from + i + beat)] * model[(size_t) i];
            error += miss * miss;
            weight += model[(size_t) i] * model[(size_t) i] * model[(size_t) (i + beat)] * model[(size_t) (i + beat)];
        }
        return error / weight;
    });
}

/** How far a level with the beat taken out must fall over the hold for
    the fall read on it to stand: 2 dB. What is left of the beat in it
    swings such a level by a dB or so. */
constexpr float sagOnLevelShare = 0.8f;

/** The straight fall onto a steady level that fits a level with no beat in
    it best by least squares over frames from..to - 1, the level it falls
    from fitted with it: the sustain against that level and the frames the
    fall takes. */
Sag fitSagOnLevel (const std::vector<float>& level, int from, int to)
{
    const int length = to - from;
    if (from < 0 || to > (int) level.size() || length < 4)
        return {};
    // Some 200 fall times over the hold: a long hold stays quick to read.
    return bestStraightFall (length, std::max (1, length / 200), [&] (const std::vector<double>& model) {
        double mm = 0.0, ml = 0.0, ll = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double m = model[(size_t) i], v = level[(size_t) (from + i)];
            mm += m * m, ml += m * v, ll += v * v;
        }
        return ll - ml * ml / mm;
    });
}
} // namespace

bool readStackSag (const std::vector<float>& rms, float hopSeconds, int first, int last, const Structure& structure,
                   double beatSeconds, int frameFrames, Info& info)
{
    if (rms.empty() || ! (hopSeconds > 0.0f) || ! (beatSeconds > 0.0))
        return false;
    const int frames = (int) rms.size();
    first = std::clamp (first, 0, frames - 1);
    last = std::clamp (last, first, frames - 1);
    const int end = structure.found && structure.hasRelease ? std::clamp (structure.releaseStart, first + 1, last + 1) : last + 1;
    const int attackEnd = first + (int) std::lround (info.ampAttack / hopSeconds);
    const int beat = (int) std::lround (beatSeconds / hopSeconds);
    if (beat < 1 || end - attackEnd < beat + 2 * frameFrames + std::max (frameFrames, beat / 2))
        return false;
    const auto sag = fitSagOverBeats (rms, attackEnd, end - frameFrames, beat, frameFrames);
    holdStackAt (info, sag.sustain, sag.frames * (double) hopSeconds);
    return true;
}

double stackBeatSeconds (double f0, float detuneCents, int voices)
{
    if (! (f0 > 0.0) || voices < 2 || ! (detuneCents > 0.0f))
        return 0.0;
    const double step = 2.0 * detuneCents / (voices - 1);
    return 1.0 / (f0 * (std::exp2 (step / 1200.0) - 1.0));
}

namespace
{
/** A stack held for less than its beat cannot have the beat averaged out of
    its level, and a reading made frame by frame may take a swell at its
    start and a dip late in the hold for a decay to silence. Such a reading
    stands only where the hold's last stretch is no louder than it plays
    there: a stack still sounding well above that at its note-off is read as
    sagging in a straight line from its first stretch onto its last (full
    sustain where the two are within half a decibel). */
void keepHeldLevel (const std::vector<float>& rms, const Energy& energy, float hopSeconds, int start, int last,
                    const Structure& structure, Info& info)
{
    if (info.ampSustain >= 0.1f || ! (info.ampDecay > 0.0f))
        return;
    const auto framesOf = [hopSeconds] (double seconds) { return (int) std::lround (seconds / hopSeconds); };
    const int attackEnd = start + framesOf (info.ampAttack), stretch = framesOf (stretchSeconds);
    int end = structure.found && structure.hasRelease ? structure.releaseStart : -1;
    if (end < 0)
        end = fitFallAfterHold (rms, attackEnd, energy.mean (attackEnd, last + 1), hopSeconds, -1).noteOff;
    if (end < 0 || end - attackEnd < 3 * stretch)
        return;
    const double held = std::sqrt (energy.mean (end - stretch, end) / energy.mean (attackEnd, attackEnd + stretch));
    const double playedThere = stageFall (info.ampCurveKind[1], info.ampCurveBend[1],
                                          std::min (1.0, (end - attackEnd) * (double) hopSeconds / info.ampDecay));
    if (! (held > 2.0 * playedThere))
        return;
    holdStackAt (info, (float) held, (end - stretch - attackEnd) * (double) hopSeconds);
}
} // namespace

int readStackEnvelope (const std::vector<float>& rms, float hopSeconds, int first, int last,
                       const Structure& structure, double beatSeconds, Info& info, bool beatTakenOut)
{
    if (rms.empty() || ! (hopSeconds > 0.0f) || ! (beatSeconds > 0.0))
        return -1;
    const int frames = (int) rms.size();
    first = std::clamp (first, 0, frames - 1);
    last = std::clamp (last, first, frames - 1);
    const float top = *std::max_element (rms.begin() + first, rms.begin() + last + 1);
    if (! (top > 1.0e-9f))
        return -1;

    // A slow swell starts well before the frame where the onset is read.
    int start = 0;
    while (start < first && rms[(size_t) start] < 0.02f * top)
        ++start;
    const Energy energy (rms);
    // Averaging over the beats needs the note to beat at least once. A
    // level with the beat taken out holds still as the copies swell and
    // cancel, and a low stack held for less than its beat (copies a few
    // cents apart on a low key drift apart over seconds) is read on it as
    // it stands, its rise over a short stretch.
    const bool beatsOnce = (last - start) * (double) hopSeconds >= beatSeconds;
    if (! beatsOnce && ! beatTakenOut)
    {
        keepHeldLevel (rms, energy, hopSeconds, start, last, structure, info);
        return -1;
    }

    // The attack ends where the held stretch begins, and the held stretch
    // ends at the note-off; each decides the other, and a few rounds settle
    // them. The release is read on the fall after the note-off, and so is
    // the note-off itself when the structure holds none.
    const auto framesOf = [hopSeconds] (double seconds) { return (int) std::lround (seconds / hopSeconds); };
    const bool noteOffKnown = structure.found && structure.hasRelease;
    int end = noteOffKnown ? std::clamp (structure.releaseStart, start + 2, frames) : last + 1;
    const auto swell = riseOverBeats (rms, hopSeconds, start, end, framesOf (beatsOnce ? beatSeconds : riseStretchSeconds));
    double attack = swell.seconds > 0.0 ? swell.seconds : std::max ((double) info.ampAttack, (double) hopSeconds);
    double slopeDb = 0.0;
    bool fallHeard = false;
    for (int round = 0; round < 4; ++round)
    {
        const int attackEnd = std::min (start + framesOf (attack), end - 1);
        const double held = energy.mean (attackEnd, end);
        if (! (held > 0.0))
            return -1;
        // Up to any point past its end, a linear rise of `attack` seconds
        // falls short of the held energy by two thirds of its length.
        const double shortfall = (end - start) * (double) hopSeconds - energy.over (start, end) * hopSeconds / held;
        if (! (swell.seconds > 0.0))
            attack = std::clamp (1.5 * shortfall, (double) hopSeconds, 0.8 * (end - start) * hopSeconds);
        const auto fall = fitFallAfterHold (rms, attackEnd, held, hopSeconds, noteOffKnown ? end : -1);
        fallHeard = fall.noteOff > 0;
        if (! fallHeard)
            break;
        slopeDb = fall.slopeDb;
        end = fall.noteOff;
    }
    // A rise within a few frames is finer than frames can tell: the reading
    // on the samples stands.
    if (attack >= 3.0 * hopSeconds)
    {
        info.ampAttack = clampStackTime (attack);
        info.ampAttackFromTransient = false;
        info.ampCurveKind[0] = swell.seconds > 0.0 ? swell.shape.type : 1;
        info.ampCurveBend[0] = swell.seconds > 0.0 ? swell.shape.bend : 0.0f;
    }

    // A stack held long enough to beat twice shows a fall as a quieter
    // last beat than its first. A shorter one is compared half against
    // half: a swell of the beat weighs on either, a fall only on the first.
    // A fall too short to tell from the beat is left to the reading before.
    // Where the beat has been taken out of the level, a fall of 2 dB or
    // more shows on the level itself once the hold lasts a beat and a half
    // (over one beat, what is left of the beat in it can pass for a fall):
    // it is read there as the straight fall onto a steady level that fits
    // it best.
    const int attackEnd = std::min (start + framesOf (attack), end - 1);
    const int beat = framesOf (beatSeconds);
    const int middle = (attackEnd + end) / 2;
    const bool sagsOverTheHold = energy.mean (middle, end) < 0.708 * energy.mean (attackEnd, middle);
    const bool beatsOften = 2 * (end - attackEnd) >= 3 * beat;
    const auto sag = beatTakenOut && beatsOften ? fitSagOnLevel (rms, attackEnd, end) : Sag {};
    if (sag.sustain < sagOnLevelShare)
        holdStackAt (info, sag.sustain, sag.frames * (double) hopSeconds);
    else if (end - attackEnd >= 2 * beat)
        holdStackAt (info,
                     (float) std::min (1.0, std::sqrt (energy.mean (end - beat, end) / energy.mean (attackEnd, attackEnd + beat))),
                     (end - beat - attackEnd) * (double) hopSeconds);
    else if (! sagsOverTheHold)
        holdStackAt (info, 1.0f, 0.0);

    // A note that stops at the end of the file keeps the release read before.
    if (! fallHeard)
        return end;
    const auto release = releaseFollowing (slopeDb);
    info.ampRelease = clampStackTime (release.seconds);
    info.ampCurveKind[2] = release.shape.type;
    info.ampCurveBend[2] = release.shape.bend;
    return end;
}
} // namespace VeskSampleImport
