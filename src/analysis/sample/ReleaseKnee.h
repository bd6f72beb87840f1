#pragma once

#include "analysis/sample/FineLevel.h"

#include <vector>

namespace VeskSampleImport
{
/** A level track in decibels with least-squares straight lines over any run
    of its points, from running sums. */
class DbTrack
{
public:
    /** The level every `step` samples from `start`, in dB against `reference`,
        while it stays above `floorDb` (at most `seconds` long). */
    DbTrack (const FineLevel& level, long long start, long long step, double reference, double floorDb, double seconds);

    int size() const noexcept { return (int) db.size(); }
    double seconds (int i) const noexcept { return (double) i * stepSeconds; }
    double at (int i) const noexcept { return db[(size_t) i]; }
    long long sample (int i) const noexcept { return first + (long long) i * step; }

    /** The lowest level of points a..b - 1 (a < b). */
    double lowest (int a, int b) const;
    /** The squared misfit of the line over points a..b - 1, and its slope in
        dB a second (and, when asked, its level at point b). */
    double line (int a, int b, double& slope, double* levelAtEnd = nullptr) const;

private:
    std::vector<double> db, st, sm, stt, stm, smm;
    long long first = 0, step = 1;
    double stepSeconds = 0.0;
};

/** Where a note's own release lies in its level, read as a change of its
    fall rate rather than as a fall from a steady level, so that it is found
    where the level already falls when the note ends (a pluck dying away, a
    level a filter moves). After the release, the fall may turn slower
    again while it still falls (a room's tail, a resonance ringing on), or
    stop at the file's floor (noise, an offset). */
struct ReleaseKnee
{
    long long noteOff = -1;    // where the release begins; -1 when none was found
    long long tailFrom = -1;   // where a slower tail takes over from it, or -1
    long long floorFrom = -1;  // where it stops at the file's floor, or -1
    double fallBefore = 0.0;   // dB a second the level fell over the 0.5 s before the note-off
    double held = 0.0;         // the level the release falls from, where the fall before it had come to

    bool found() const noexcept { return noteOff >= 0; }
};

/** Whether the level over the 0.5 s before sample `end` (in dB against
    `reference`) swings about its line as a held level that beats does
    (voices a few cents apart, partials beating, a tremolo): by 1 dB RMS or
    more. A stretch the file or the note's level cuts short of half of
    that may hide a slow beat, and counts as one. */
bool heldLevelBeats (const FineLevel& level, long long end, double reference);

/** The first release after `from` (a point at the note's level; levels in
    dB against `reference`): a point whose next 10 dB fall at 30 dB a second
    or more and at least 1.75 times as fast as the 0.15 s before it, confirmed
    where two lines, the fall before and one at least 1.75 times as steep
    after, meet, within 45 dB of the reference. A fall that the level rose
    into (by 10 dB a second or more, a swell's top) is passed over unless
    the level falls 24 dB from there without coming back within 3 dB and
    without turning 1.75 times as steep after its first 10 dB (a beat's
    fall from its crest running on into the release), and
    one after which the level holds again within 24 dB is a dip, not a
    release.
    The tail is the first 0.2 s, 6 dB or more under the knee, that falls at
    most 1 / 2.5 as fast as the release (its first 10 dB where they fall
    2.5 times as fast as its first 18 dB: a room's echoes holding it up
    on the way) and goes on falling by 10 dB a
    second or more (once the release has fallen 20 dB, over the 0.6 s from
    there: a room's first echoes lift the level back up for a moment), and
    the floor such a span that no longer falls so. A
    span after which the level falls 10 dB again, within 0.4 s, at two
    thirds of the release's rate or faster is a beat's trough in the
    release, no tail, floor or dip, where the level beat as it was held
    (swung 1 dB RMS or more about its line over the 0.5 s before). */
ReleaseKnee findReleaseKnee (const FineLevel& level, long long from, double reference);
} // namespace VeskSampleImport
