#pragma once

#include "analysis/sample/FineLevel.h"

namespace VeskSampleImport
{
/** A falling stage (time, curve kind and bend) fitted to a note's tail. */
struct FallFit
{
    bool found = false;
    float time = 0.0f;
    int kind = 1;
    float bend = 0.0f;
    float errorDb = 0.0f;   // mean decibel misfit over the tail
    long long start = 0;    // the sample the stage starts at
    float floor = 0.0f;     // the level (against the start) the stage falls to
};

/** Fits the release the envelope plays from the held level at note-off to
    the tail of the note, in decibels down to 60 dB below the held level, so
    the played tail falls as the source's does. `heldFrom`..`heldTo` (samples)
    is a held stretch just before the release; the release (not
    necessarily its fall) begins within `searchFrom`..`searchTo`. */
FallFit fitRelease (const FineLevel& level, long long heldFrom, long long heldTo, long long searchFrom,
                    long long searchTo);

/** Where a release from `reference` at `start` is first heard 20 dB down,
    where its fall slows on from there (the next 20 dB, or the next 0.3 s,
    fall at most 1 / 1.5 as fast: a room's tail taking over, a resonance
    ringing on); -1 where it does not. No stage shape follows a fall that
    slows: fitted down the whole tail, it comes 20 dB down late. */
long long heardToWhereTheFallSlows (const FineLevel& level, long long start, double reference, long long end);

/** Fits a stage falling from `reference` to silence from sample `start` on
    (up to `end`), in decibels down to 60 dB below the reference, louder
    parts weighing more: the decay of a note that rings away. With
    `heardTo` after `start`, only stages that come 20 dB down there: a
    fall the shapes cannot follow all the way (held up for a while before
    it gets there) still lasts as long as it is heard. */
FallFit fitFall (const FineLevel& level, long long start, double reference, long long end, long long heardTo = -1);

/** Fits a stage falling from `reference` at `start` onto a level of its
    own that arrives at `arrive` (against the reference) at `end`, the
    note-off, in decibels over that stretch: a note ringing away whose
    fall stays straight in dB over the hold (an exponential ring), which no
    fall to silence of the family follows for long. Of the falls that fit
    about as well, the one onto the lowest level, so that a note held on
    longer goes on dying away. */
FallFit fitFallOnto (const FineLevel& level, long long start, double reference, long long end, double arrive);

/** Where a note ringing away from `start` is damped: the point after which
    its fall in dB is at least 2.5 times as steep as before, when two straight
    lines meeting there fit the fall far better than one; -1 when none. */
long long findDamping (const FineLevel& level, long long start, double reference);

/** Whether a note falling from `start` up to `end` falls in two slopes: a
    fast fall after the strike, then a ring at most 1/2.5 as steep in dB,
    when two straight lines meeting somewhere between fit the fall far
    better than one (a mallet on a bar, a struck or plucked string whose
    first partials die out early). */
bool fallsFastThenRings (const FineLevel& level, long long start, double reference, long long end);
} // namespace VeskSampleImport
