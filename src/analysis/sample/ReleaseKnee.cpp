#include "analysis/sample/ReleaseKnee.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
DbTrack::DbTrack (const FineLevel& level, long long start, long long stepSamples, double reference, double floorDb,
                  double seconds)
    : first (start), step (std::max (1LL, stepSamples)), stepSeconds ((double) step / level.sampleRate())
{
    const long long last = std::min (level.size(), start + (long long) std::llround (seconds * level.sampleRate()));
    for (long long s = start; s <= last && reference > 0.0; s += step)
    {
        const double value = 20.0 * std::log10 (std::max (level.at (s) / reference, 1.0e-9));
        if (value < floorDb)
            break;
        db.push_back (value);
    }
    const size_t n = db.size();
    st.assign (n + 1, 0.0);
    sm = stt = stm = smm = st;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i * stepSeconds, m = db[i];
        st[i + 1] = st[i] + t;
        sm[i + 1] = sm[i] + m;
        stt[i + 1] = stt[i] + t * t;
        stm[i + 1] = stm[i] + t * m;
        smm[i + 1] = smm[i] + m * m;
    }
}

double DbTrack::line (int a, int b, double& slope, double* levelAtEnd) const
{
    const double k = b - a, sT = st[(size_t) b] - st[(size_t) a], sM = sm[(size_t) b] - sm[(size_t) a];
    const double vT = (stt[(size_t) b] - stt[(size_t) a]) - sT * sT / k;
    const double cTM = (stm[(size_t) b] - stm[(size_t) a]) - sT * sM / k;
    const double vM = (smm[(size_t) b] - smm[(size_t) a]) - sM * sM / k;
    slope = vT > 0.0 ? cTM / vT : 0.0;
    if (levelAtEnd != nullptr)
        *levelAtEnd = sM / k + slope * (seconds (b) - sT / k);
    return std::max (0.0, vM - slope * cTM);
}

double DbTrack::lowest (int a, int b) const
{
    return *std::min_element (db.begin() + a, db.begin() + b);
}

namespace
{
/** The first point after `i` at least `drop` dB under it, or -1. */
int firstBelow (const DbTrack& track, int i, double drop, int within)
{
    for (int e = i + 1; e < std::min (track.size(), i + within); ++e)
        if (track.at (e) <= track.at (i) - drop)
            return e;
    return -1;
}

/** Whether the level falls away for good from point `at`: down 24 dB under
    it, or to the end of the track, without coming back up to within 3 dB
    of it once it has fallen 10 dB. The fall after a swell's top comes back
    with the next swell; a release does not. */
bool fallsAway (const DbTrack& track, int at)
{
    bool fallen = false;
    for (int i = at + 1; i < track.size(); ++i)
    {
        if (track.at (i) <= track.at (at) - 24.0)
            return true;
        fallen = fallen || track.at (i) <= track.at (at) - 10.0;
        if (fallen && track.at (i) > track.at (at) - 3.0)
            return false;
    }
    return true;
}

/** Whether the fall from point `at` takes up a rate 1.75 times as steep or
    more over its next 10 dB than over its first 10: a swell's or a beat's
    fall from its crest running on into the release, not the release. */
bool steepensOnward (const DbTrack& track, int at, int within)
{
    const int ten = firstBelow (track, at, 10.0, within);
    const int twenty = ten > at ? firstBelow (track, ten, 10.0, within) : -1;
    if (twenty < 0)
        return false;
    return track.seconds (ten - at) >= 1.75 * track.seconds (std::max (1, twenty - ten));
}

/** Whether, from point `from` on for `within` points, the level takes up a
    fall of 10 dB again at `rate` dB a second or faster. A stretch that
    falls slower is then a beat in the release (voices a few cents apart
    standing in a trough and falling on from it), not a room's tail, which
    falls on at its own slower rate to the end. */
bool fallResumes (const DbTrack& track, int from, int within, double rate)
{
    const int fastest = (int) std::floor (10.0 / rate / track.seconds (1));
    for (int k = from; k < std::min (track.size(), from + within); ++k)
        if (firstBelow (track, k, 10.0, fastest + 1) >= 0)
            return true;
    return false;
}
} // namespace

namespace
{
/** The knee near point `found`: where two lines, a slower fall before and
    one at least 1.75 times as steep (30 dB a second or more) after, fit the
    span around it best; -1 when none does. `steepest` gets the later slope.
    Where the level already falls from `found` to that knee at least as fast
    as it does after it, the release had begun by `found`: a beat in the
    release (voices a few cents apart, partials beating) bent the fall, and
    the lines only fit best across that beat. The knee then stays at `found`. */
int kneeAround (const DbTrack& track, int found, int before, int reach, double& steepest)
{
    const int end = std::max (found + 4, firstBelow (track, found, 18.0, 2 * reach));
    const int a = std::max (0, found - before);
    double best = 1.0e30;
    int at = -1;
    for (int k = a + 4; k <= end - 4; ++k)
    {
        double s1 = 0.0, s2 = 0.0;
        const double error = track.line (a, k, s1) + track.line (k, end + 1, s2);
        if (error < best && s2 < 1.75 * std::min (s1, 0.0) && s2 <= -30.0)
        {
            best = error;
            at = k;
            steepest = s2;
        }
    }
    if (at >= found + 4)
    {
        double fromFound = 0.0, release = 0.0;
        track.line (found, at + 1, fromFound);
        track.line (found, end + 1, release);
        if (fromFound <= steepest && release <= -30.0)
        {
            steepest = release;
            return found;
        }
    }
    return at;
}
} // namespace

bool heldLevelBeats (const FineLevel& level, long long end, double reference)
{
    constexpr double beatingSwingDb = 1.0;
    const long long step = std::max ((long long) level.hop(), (long long) std::llround (0.005 * level.sampleRate()));
    const int points = (int) std::lround (0.5 * level.sampleRate() / (double) step);
    const long long start = std::max (0LL, end - (long long) points * step);
    const DbTrack held (level, start, step, reference, -75.0, (double) (end - start) / level.sampleRate());
    if (held.size() < points / 2)
        return true;
    double slope = 0.0;
    return std::sqrt (held.line (0, held.size(), slope) / held.size()) >= beatingSwingDb;
}

ReleaseKnee findReleaseKnee (const FineLevel& level, long long from, double reference)
{
    ReleaseKnee knee;
    const long long step = std::max ((long long) level.hop(), (long long) std::llround (0.005 * level.sampleRate()));
    const DbTrack track (level, from, step, reference, -75.0, 12.0);
    const int before = (int) std::lround (0.15 / track.seconds (1));
    const int reach = (int) std::lround (0.3 / track.seconds (1));
    const int settling = (int) std::lround (0.05 / track.seconds (1)), heldSpan = (int) std::lround (0.5 / track.seconds (1));
    constexpr double drop = 10.0;

    // A point whose next 10 dB go by far faster than the level fell over
    // the span before it: the note-off lies within that span. A struck bar
    // let go falls less than twice as fast as it rang, the same steepening
    // the two lines that confirm the knee ask for, and a plucked string let
    // go at 40 dB a second takes the whole reach for 12 dB.
    int at = -1;
    double steepest = 0.0;
    for (int j = before; j < track.size() && track.at (j) > -45.0; ++j)
    {
        const int e = firstBelow (track, j, drop, reach);
        if (e < 0)
            continue;
        double slope = 0.0;
        track.line (j - before, j + 1, slope);
        if (drop / track.seconds (e - j) < std::max (30.0, 1.75 * -slope))
            continue;
        at = kneeAround (track, j, before, reach, steepest);
        if (at < 0)
            continue;
        // How fast the level fell before it, over a longer span up to a
        // little before it, so that the ripple of a held tone does not
        // count as a fall. A level that rose into the fall is a swell's
        // top (a bow's stroke, an ensemble's beat), not the note's end,
        // unless it falls away for good from there (let go as it swelled).
        double fall = 0.0, settledDb = 0.0;
        const int settled = std::max (2, at - settling);
        track.line (std::max (0, settled - heldSpan), settled, fall, &settledDb);
        knee.fallBefore = -fall;
        knee.held = reference * std::pow (10.0, (settledDb + fall * track.seconds (at - settled)) / 20.0);
        if (knee.fallBefore >= -10.0)
            break;
        if (fallsAway (track, at))
        {
            if (! steepensOnward (track, at, reach))
                break;
            // A beat's fall from its crest running on into the release:
            // the release is where the fall turns steeper.
            at = -1;
            continue;
        }
        at = -1;
        j = std::max (j, e);
    }
    if (at < 0)
    {
        knee.fallBefore = 0.0;
        return knee;
    }
    const bool beating = heldLevelBeats (level, track.sample (std::max (2, at - settling)), reference);
    // The follower reads a fall rounded over its window, so the lines meet
    // a little after the fall began: it began where, within two windows
    // before, the level last stood at what the fall before had brought it to.
    knee.noteOff = track.sample (at);
    const long long earliest = std::max (from, knee.noteOff - 2LL * level.window());
    // Where the fall before steepens as it nears the note-off (a low-pass
    // closing onto the fundamental), the line over it stands above the level
    // it has come to, and the walk back would pass over where the release
    // began: the level must also stand under the one it held just before
    // (over 5 ms at the least, past the ripple of a short window).
    const long long window = level.window(), run = std::max (window, (long long) std::llround (0.005 * level.sampleRate()));
    const auto heldJustBefore = [&] (long long point) { return level.span (point - window - run, point - window); };
    while (knee.noteOff - level.hop() >= earliest
           && level.at (knee.noteOff) < 0.97 * std::min (knee.held, heldJustBefore (knee.noteOff)))
        knee.noteOff -= level.hop();
    knee.held = std::min (knee.held, level.at (knee.noteOff) / 0.97);

    // A room's first echoes can hold the level up before the 18 dB the
    // knee's line runs to; that line then takes in their plateau and the
    // room's tail after it, and falls as slowly as the tail itself. Where
    // the release's first 10 dB fall 2.5 times as fast as that line or
    // faster, as a release does against its tail, they are its rate.
    if (const int tenDown = firstBelow (track, at, 10.0, reach); tenDown >= at + 4)
    {
        double own = 0.0;
        track.line (at, tenDown + 1, own);
        if (own <= 2.5 * steepest)
            steepest = own;
    }

    // After the fall, the first 0.2 s 6 dB or more under the knee that
    // falls at most 1 / 2.5 as fast as the fall did: a slower tail while it
    // still falls by 10 dB a second or more, else the level the file's
    // floor holds (noise, an offset), where the fall ends. A level that
    // holds again within 24 dB of the knee was a dip, not a release.
    const int span = (int) std::lround (0.2 / track.seconds (1));
    for (int i = at + 4; i + span < track.size(); ++i)
    {
        if (track.at (i) > track.at (at) - 6.0)
            continue;
        double slope = 0.0;
        track.line (i, i + span, slope);
        if (slope <= steepest / 2.5)
            continue;
        double later = slope;
        if (i + span + span / 2 < track.size())
            track.line (i + span / 2, i + span + span / 2, later);
        if (slope <= -10.0 && later > -10.0)
            continue;   // the fall settling onto the floor
        // A slower stretch that the level falls on from at two thirds of the
        // release's rate or faster within the next 0.4 s is a beat's trough
        // (voices a few cents apart), not a room's tail, a floor or a dip,
        // where the note beat as it was held. A room's echoes drop as
        // quickly between them after a note that held steady.
        if (beating && fallResumes (track, i, 2 * span, -steepest / 1.5))
            continue;
        // A room's first echoes lift the level back up for a moment once
        // the release has fallen 20 dB: over three such spans its tail
        // still falls on, where a dip or a floor holds.
        double onward = slope;
        if (slope > -10.0 && i + 3 * span < track.size() && track.lowest (at, i + 1) <= track.at (at) - 20.0)
            track.line (i, i + 3 * span, onward);
        if (slope <= -10.0 || (onward <= -10.0 && onward > steepest / 2.5))
            knee.tailFrom = track.sample (i);
        else if (track.at (i) < track.at (at) - 24.0)
            knee.floorFrom = track.sample (i);
        else
            return {};
        break;
    }
    return knee;
}
} // namespace VeskSampleImport
