#include "analysis/sample/SustainFall.h"

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/FineLevel.h"
#include "analysis/sample/PlayedFilterLevel.h"
#include "analysis/sample/SampleInfo.h"
#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace VeskSampleImport
{
namespace
{
/** The sustain envelope's own rise: it is at full height 1 ms in. */
constexpr double sustainRiseSeconds = 0.001;
/** How far from the note's the time the played fall takes to settle may stray. */
constexpr double settleSlack = 0.1;
/** How far from the note's the level it is let go at may stray, in dB. */
constexpr double letGoSlackDb = 0.75;
/** How fast a ring must still fall where the note is let go, dB a second. */
constexpr double minRingDbPerSecond = 3.0, minHeldOnRingDbPerSecond = 1.0;
/** How much faster than it rings on a note must fall from its peak. */
constexpr double fastOverRing = 1.5;
/** How far from the note's the spread of the played level over the hold may stray. */
constexpr double moveSlack = 0.2;

/** The stages a ring is fitted from: straight, and those that start fast. */
std::array<Cand, 11> fastStartingFalls()
{
    std::array<Cand, 11> shapes {};
    shapes[0] = { stageLinear, 0.0f };
    for (int k = 1; k <= 10; ++k)
        shapes[(size_t) k] = { stagePower, -0.1f * (float) k };
    return shapes;
}

double toDb (double level) { return 20.0 * std::log10 (std::max (level, 1.0e-6)); }

/** Each value the mean of those within `half` places of it (fewer at the ends). */
void smoothOver (std::vector<double>& v, int half)
{
    std::vector<double> sums (v.size() + 1, 0.0);
    for (size_t j = 0; j < v.size(); ++j)
        sums[j + 1] = sums[j] + v[j];
    for (size_t j = 0; j < v.size(); ++j)
    {
        const size_t a = j > (size_t) half ? j - (size_t) half : 0, b = std::min (v.size(), j + (size_t) half + 1);
        v[j] = (sums[b] - sums[a]) / (double) (b - a);
    }
}

/** The level of an amp that rises and holds as `info` does and then falls
    onto `sustain(t)`, `decay` seconds on the curve `kind`/`bend`. */
template <typename Sustain>
double twoStageLevel (const Info& info, double t, float decay, int kind, float bend, Sustain&& sustain)
{
    const double attack = std::max (0.001f, info.ampAttack);
    if (t < attack)
        return stageRise (info.ampCurveKind[0], info.ampCurveBend[0], t / attack);
    const double u = t - attack;
    const double s = std::clamp (sustain (t), 0.0, 1.0);
    return s + (1.0 - s) * stageFall (kind, bend, u / std::max (0.001f, decay));
}

double sustainOnItsFall (const SustainFall& f, double t)
{
    return f.from * stageFall (f.kind, f.bend, (t - sustainRiseSeconds - f.hold) / std::max (0.001f, f.time));
}

/** A ring's fall to silence as a stage: its curve, its time, the level it
    falls from in dB, and its squared misfit summed over the points it was
    fitted to (1e30 where none was found). */
struct Ring
{
    int kind = stageLinear;
    float bend = 0.0f, time = 0.0f;
    double fromDb = 0.0, squares = 1.0e30;
};

/** Of the straight and fast-starting stages over `times` fall times from
    0.2 to 30 s, the one whose fall to silence, timed from `start` seconds,
    follows `levelDb (j)` over points first..last by least squares in dB,
    falling from `pinnedDb` or, without it, from the level that fits best
    (at most 0 dB). A stage that falls 80 dB before the last point fits
    nowhere. */
template <typename LevelDb>
Ring fitRing (const LevelGrid& heard, size_t first, size_t last, double start, int times, std::optional<double> pinnedDb,
              LevelDb&& levelDb)
{
    Ring best;
    const double m = (double) (last - first + 1);
    for (const auto& shape : fastStartingFalls())
        for (int i = 0; i < times; ++i)
        {
            const double time = 0.2 * std::pow (150.0, i / (times - 1.0));
            double sum = 0.0, squares = 0.0;
            bool reaches = true;
            for (size_t j = first; j <= last && reaches; ++j)
            {
                const double left = stageFall (shape.type, shape.bend, (heard.seconds (j) - start) / time);
                reaches = left > 1.0e-4;
                const double r = levelDb (j) - toDb (left);
                sum += r, squares += r * r;
            }
            if (! reaches)
                continue;
            const double fromDb = pinnedDb.has_value() ? *pinnedDb : std::min (0.0, sum / m);
            const double misfit = squares - 2.0 * fromDb * sum + m * fromDb * fromDb;
            if (misfit < best.squares)
                best = { shape.type, shape.bend, (float) time, fromDb, misfit };
        }
    return best;
}
} // namespace

double sustainFallLevel (const Info& info, const SustainFall& fall, double t)
{
    return twoStageLevel (info, t, fall.decay, fall.decayKind, fall.decayBend,
                          [&fall] (double at) { return sustainOnItsFall (fall, at); });
}

SustainFall fitSustainFall (const Info& info, const LevelGrid& heard, bool letGoAtTheEnd)
{
    SustainFall best;
    const size_t all = heard.db.size(), n = std::min (heard.compared, all);
    if (n < 20 || ! (heard.step > 0.0) || heard.peak + 10 >= n || (! heard.filterDb.empty() && heard.filterDb.size() != all))
        return best;
    const double noteOff = heard.seconds (n - 1);
    const double decayFrom = std::max (0.001f, info.ampAttack);
    if (! (noteOff - decayFrom > 0.3))
        return best;

    // The played level read as the heard one is: its power over 50 ms, in
    // dB against its own loudest, with the played filter's share in it.
    const int half = std::max (0, (int) std::lround (0.025 / heard.step));
    std::vector<double> played (all);
    const auto play = [&] (auto&& levelAt) {
        for (size_t j = 0; j < all; ++j)
        {
            const double v = levelAt (heard.seconds (j)) * (heard.filterDb.empty() ? 1.0 : std::pow (10.0, heard.filterDb[j] / 20.0));
            played[j] = v * v;
        }
        smoothOver (played, half);
        const double loudest = *std::max_element (played.begin(), played.end());
        for (auto& v : played)
            v = 10.0 * std::log10 (std::max (v, 1.0e-18) / std::max (loudest, 1.0e-18));
    };
    // In the mean of the dB missed: a dip of the partials' beating, which
    // no stage plays, counts for no more than its depth.
    const auto misfit = [&] {
        double sum = 0.0;
        for (size_t j = heard.peak; j < n; ++j)
            sum += std::abs (played[j] - heard.db[j]);
        return sum / (double) (n - heard.peak);
    };
    // What is heard of a decay is the time it takes from the peak to come
    // within a tenth of the way from the level let go at to the peak (and
    // stay there for a tenth of a second, past the dips of the partials'
    // beating): the fall played must take it as the note does, as well as
    // follow its level.
    const auto settles = [&] (const std::vector<double>& db) {
        size_t top = heard.peak;
        for (size_t j = 0; j < n; ++j)
            if (db[j] > db[top])
                top = j;
        const double held = std::pow (10.0, db[n - 1] / 20.0), near = held + 0.1 * (1.0 - held);
        double under = -1.0;
        for (size_t j = top; j < n; ++j)
        {
            if (std::pow (10.0, db[j] / 20.0) > near)
                under = -1.0;
            else if (under < 0.0)
                under = heard.seconds (j);
            if (under >= 0.0 && heard.seconds (j) - under >= 0.1)
                break;
        }
        return under < 0.0 ? -1.0 : under - heard.seconds (top);
    };
    const double heardSettles = settles (heard.db);
    // How far the level moves over the later three quarters of the hold (its
    // spread in dB), which a fall that comes down in time but rings on too
    // steeply or too flat misses.
    const auto moves = [&] (const std::vector<double>& db) {
        double sum = 0.0, squares = 0.0;
        for (size_t j = n / 4; j < n; ++j)
            sum += db[j], squares += db[j] * db[j];
        const double m = (double) (n - n / 4), mean = sum / m;
        return std::sqrt (std::max (0.0, squares / m - mean * mean));
    };
    const double heardMoves = moves (heard.db);
    // A note that has settled onto a level it holds is played by one decay
    // onto it: the ring must still fall over the last two fifths of the
    // hold, 3 dB a second or more, or 1 dB a second where that decay does
    // not follow the note.
    const auto ringsFrom = std::max (heard.peak, (size_t) std::ceil ((decayFrom + 0.6 * (noteOff - decayFrom)) / heard.step));
    double st = 0.0, sd = 0.0, stt = 0.0, stm = 0.0;
    for (size_t j = ringsFrom; j < n; ++j)
    {
        const double t = heard.seconds (j);
        st += t, sd += heard.db[j], stt += t * t, stm += t * heard.db[j];
    }
    const double m = (double) (n - ringsFrom), spread = m * stt - st * st;
    const double ringDbPerSecond = spread > 0.0 ? -(m * stm - st * sd) / spread : 0.0;
    if (! (heardSettles > 0.0) || n - ringsFrom < 10)
        return best;
    // How the played level stands to the heard: where it is let go, how long
    // it takes to settle and how far it moves over the hold, each within its
    // slack, and all of them with its misfit in one score (a tenth of the
    // settling time weighing as much as half a dB).
    struct Reading
    {
        double misfit = 1.0e30, score = 1.0e30;
        bool holds = false;
    };
    const auto read = [&] {
        Reading r;
        r.misfit = misfit();
        // A note left ringing is not let go where the comparison ends.
        const double letGo = letGoAtTheEnd ? std::abs (played[n - 1] - heard.db[n - 1]) : 0.0,
                     settle = std::abs (settles (played) / heardSettles - 1.0), move = std::abs (moves (played) - heardMoves);
        r.holds = letGo <= letGoSlackDb && settle <= settleSlack && move <= std::max (0.3, moveSlack * heardMoves);
        r.score = r.misfit + letGo + move + 5.0 * settle;
        return r;
    };
    play ([&] (double t) {
        return twoStageLevel (info, t, info.ampDecay, info.ampCurveKind[1], info.ampCurveBend[1],
                              [&info] (double) { return (double) info.ampSustain; });
    });
    const Reading single = read();
    // And it must fall faster from its peak than it rings on: a note dying
    // away straight in dB has one rate, which a fast decay would only bend,
    // as long as the one decay follows it. Held for long, such a note falls
    // further than any one stage follows straight in dB (some 30 dB), and
    // its decay settles onto a level it then holds.
    const auto early = std::min (heard.peak + (size_t) std::lround (0.15 / heard.step), heard.peak + (n - heard.peak) / 4);
    const bool fallsFast = early > heard.peak
                           && (heard.db[heard.peak] - heard.db[early]) / (heard.seconds (early) - heard.seconds (heard.peak))
                                  >= fastOverRing * ringDbPerSecond;
    if ((! fallsFast && single.holds) || ! (ringDbPerSecond >= (single.holds ? minRingDbPerSecond : minHeldOnRingDbPerSecond)))
        return best;

    Reading chosen;
    // Read from the first 50 ms that lie wholly after the strike.
    const auto heardAt = [&] (double t) { return heard.db[std::min (n - 1, (size_t) std::lround (t / heard.step))]; };
    const bool holdsAfterStrike = heardAt (decayFrom + 0.055) >= heardAt (decayFrom + 0.025) - 0.5;
    // Where the first fall has given way to the ring is not known: the ring
    // is fitted from several points on, each then joined by the fast fall
    // that best plays the whole hold with it.
    for (const double share : { 0.15, 0.3, 0.45, 0.6 })
    {
        const double ringFrom = decayFrom + share * (noteOff - decayFrom);
        const auto first = std::max (heard.peak, (size_t) std::ceil (ringFrom / heard.step));
        if (first + 10 >= n)
            continue;
        const auto ownLevelDb = [&] (size_t j) { return heard.db[j] - (heard.filterDb.empty() ? 0.0 : heard.filterDb[j]); };
        // The ring either falls from the note's start, under the fast fall,
        // or holds until it takes over from the decay and falls on from the
        // level heard there: a fall straight in dB for longer than one stage
        // follows it is played by the decay and then the ring.
        for (const bool held : { false, true })
        {
            const auto fitted = held ? fitRing (heard, first, n - 1, heard.seconds (first), 48, ownLevelDb (first), ownLevelDb)
                                     : fitRing (heard, first, n - 1, sustainRiseSeconds, 48, std::nullopt, ownLevelDb);
            SustainFall ring;
            ring.from = (float) std::pow (10.0, fitted.fromDb / 20.0);
            ring.hold = held ? (float) std::max (0.0, heard.seconds (first) - sustainRiseSeconds) : 0.0f;
            ring.time = fitted.time;
            ring.kind = fitted.kind;
            ring.bend = fitted.bend;
            if (! (ring.time > 0.0f) || ! (ring.from < 0.95f))
                continue;
            // The fast fall starts slowly only where the note holds for a
            // moment after its strike before it drops (a bar's swell): a pluck
            // that falls at once and is played so reads as though it rose later.
            const double longest = noteOff - decayFrom;
            for (const auto& shape : fallShapes())
                for (int i = 0; i < 32; ++i)
                {
                    if (! holdsAfterStrike && ! (shape.type == stageLinear || (shape.type == stagePower && shape.bend < 0.0f)))
                        continue;
                    auto candidate = ring;
                    candidate.decay = (float) (0.01 * std::pow (longest / 0.01, i / 31.0));
                    candidate.decayKind = shape.type;
                    candidate.decayBend = shape.bend;
                    play ([&] (double t) { return sustainFallLevel (info, candidate, t); });
                    const auto reading = read();
                    if (! reading.holds || reading.score >= chosen.score)
                        continue;
                    chosen = reading;
                    best = candidate;
                }
        }
    }
    best.singleMisfitDb = single.misfit;
    best.misfitDb = chosen.misfit;
    // Taken where it follows the level far closer, or where the one decay
    // misses how long the fall takes or how far the level moves over the
    // hold and this does not, no further off.
    best.found = chosen.holds
                 && ((chosen.misfit <= 0.6 * single.misfit && single.misfit - chosen.misfit >= 0.5)
                     || (! single.holds && chosen.score < single.score && chosen.misfit <= single.misfit));
    return best;
}

SustainFall ringOnPastTheDecay (const Info& info, const LevelGrid& heard)
{
    SustainFall ring;
    const size_t n = heard.db.size();
    // From where the one decay has come onto its level (within 1 dB: a
    // fast-starting stage is there well before its time is up), as long as
    // the ring goes on falling, down 30 dB more or to the file's end.
    const double attack = std::max (0.001f, info.ampAttack), sustain = info.ampSustain;
    const double settled = attack + std::max (0.001f, info.ampDecay);
    auto followed = std::max (heard.peak, (size_t) std::ceil (settled / heard.step));
    for (size_t j = std::max (heard.peak, (size_t) std::ceil (attack / heard.step)); j < followed; ++j)
        if (twoStageLevel (info, heard.seconds (j), info.ampDecay, info.ampCurveKind[1], info.ampCurveBend[1],
                           [sustain] (double) { return sustain; })
            <= sustain * std::pow (10.0, 1.0 / 20.0))
        {
            followed = j;
            break;
        }
    size_t last = followed;
    while (last + 1 < n && heard.db[last + 1] > heard.db[followed] - 30.0)
        ++last;
    if (followed >= n || last < followed + 10 || ! (info.ampSustain > 0.0f))
        return ring;
    // A ring goes on for a second or more, at no more than 40 dB a second:
    // a fall that comes down faster is a release the frames did not show.
    const double fallsDb = heard.db[followed] - heard.db[last], seconds = heard.seconds (last) - heard.seconds (followed);
    if (fallsDb < 10.0 || seconds < 1.0 || ! (fallsDb / seconds >= minRingDbPerSecond) || fallsDb / seconds > 40.0)
        return ring;
    ring.decay = info.ampDecay;
    ring.decayKind = info.ampCurveKind[1];
    ring.decayBend = info.ampCurveBend[1];
    ring.from = info.ampSustain;
    ring.hold = (float) heard.seconds (followed);
    // The shape and time whose fall, from where the sustain lets go, comes
    // down in dB as the ring does.
    const auto fitted = fitRing (heard, followed, last, heard.seconds (followed), 64, heard.db[followed],
                                 [&heard] (size_t j) { return heard.db[j]; });
    ring.time = fitted.time;
    ring.kind = fitted.kind;
    ring.bend = fitted.bend;
    ring.found = ring.time > 0.0f;
    ring.misfitDb = std::sqrt (fitted.squares / (double) (last - followed + 1));
    return ring;
}

void fitSustainFallStage (const AnalysisContext& c, Info& info)
{
    info.sustainFall = {};
    // A note with no note-off in the file.
    const bool leftRinging = ! (info.holdTime > 0.0f || info.ringNoteOffSample > 0);
    if (! info.pitched || info.gainMod.found || info.unisonFound || info.resoFitAccepted
        || c.filterModel.movesResonant() || c.mono.empty())
        return;
    const double rate = c.sampleRate;
    const FineLevel level (c.mono, rate, (double) info.fundamentalHz);
    const auto onset = (long long) c.onsetSample;
    // A note left ringing is read to the file's end.
    const long long noteOff = std::min (leftRinging            ? level.size()
                                        : info.holdTime > 0.0f ? (long long) std::llround ((double) info.holdTime * rate)
                                                               : info.ringNoteOffSample,
                                        level.size());
    // Every 5 ms, and at most some 1200 steps over a long hold.
    const auto half = (long long) std::llround (0.025 * rate);
    const auto step = std::max ((long long) std::llround (0.005 * rate), (noteOff - onset) / 1200);
    if (noteOff - onset < 20 * step)
        return;
    // The level's power over 50 ms at each step.
    const auto heard = [&] (long long at) { return level.span (at - half, at + half); };
    LevelGrid grid;
    grid.step = (double) step / rate;
    for (long long at = onset; at <= noteOff; at += step)
        grid.db.push_back (heard (at));
    grid.compared = (size_t) std::max (0LL, (noteOff - half - onset) / step + 1);
    const auto loudest = std::max_element (grid.db.begin(), grid.db.end());
    const double peak = *loudest;
    grid.peak = (size_t) (loudest - grid.db.begin());
    if (! (peak > 0.0))
        return;
    for (auto& v : grid.db)
        v = toDb (v / peak);
    if (leftRinging && info.ampSustain > 0.001f)
    {
        info.sustainFall = ringOnPastTheDecay (info, grid);
        return;
    }
    // The filter envelope's share of the level, as the patch plays it.
    const int frames = (int) c.envelopes.rms.size();
    const auto frameOf = [&] (double t) {
        return std::clamp ((int) std::lround (((double) onset / rate + t - c.envelopes.frameSeconds (0)) / c.hopSeconds), 0,
                           frames - 1);
    };
    if (frames > 0 && c.hopSeconds > 0.0f)
    {
        const size_t last = grid.db.size() - 1;  // through the note-off
        const auto power = playedFilterPower (c, info, c.activeStart, frameOf (grid.seconds (last)));
        const double atPeak = power.empty() ? 0.0 : power[(size_t) frameOf (grid.seconds (grid.peak))];
        if (atPeak > 0.0)
            for (size_t j = 0; j <= last; ++j)
                grid.filterDb.push_back (10.0 * std::log10 (std::max (1.0e-12, (double) power[(size_t) frameOf (grid.seconds (j))] / atPeak)));
    }
    // A note left ringing whose one decay falls to silence is compared
    // while its ring is still heard, 60 dB under its peak.
    if (leftRinging)
    {
        size_t heardTo = grid.peak;
        while (heardTo + 1 < grid.db.size() && grid.db[heardTo + 1] > -60.0)
            ++heardTo;
        grid.compared = heardTo + 1;
    }
    info.sustainFall = fitSustainFall (info, grid, ! leftRinging);
}
} // namespace VeskSampleImport
