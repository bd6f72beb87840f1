#pragma once

#include "analysis/sample/NoteStructure.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** The share of its peak a stack's held level comes within to be played
    as no fall at all. */
constexpr float stackFullSustain = 0.94f;

/** The seconds over which a stack of `voices` copies spread evenly across
    +-`detuneCents` around `f0` beats once: neighbouring copies drift a whole
    period apart. 0 when there is no stack to beat. */
double stackBeatSeconds (double f0, float detuneCents, int voices);

/** Reads the amplifier envelope of a stack whose copies start spread, on its
    level averaged over the beats rather than frame by frame: where its copies
    happen to line up its level swells far above the held level, and where
    they cancel it dips, and neither is the note's peak or its decay. The held
    level is the mean power over the held stretch, the attack the linear rise
    that falls as far short of it in energy, and the note-off and release come
    from a held line and a falling line in decibels fitted to the whole fall.
    A level that holds over the beats gets full sustain; one that falls
    faster than the stack beats keeps the reading made before, as do a quick
    attack and a release the file ends before. A note too short to beat
    once keeps the reading made before, unless that reading decays to
    silence under a level still sounding at the note-off, or the level has
    the beat taken out (`beatTakenOut`), when its rise is read on it as it
    stands. A level that, averaged over the beats, keeps rising for longer than
    a beat has that rise read as its attack, its shape and all. `rms` holds one
    level a frame, `first`..`last` the sounding frames. Writes the `amp...`
    fields of `info` and returns the frame the note is let go at, -1 when
    nothing was read. A level with the beat taken out (`beatTakenOut`) that
    falls 2 dB or more over a hold of a beat and a half or longer has its sag
    read on itself, as the straight fall onto a steady level that fits it best
    from the end of the attack to the note-off. */
int readStackEnvelope (const std::vector<float>& rms, float hopSeconds, int first, int last,
                       const Structure& structure, double beatSeconds, Info& info, bool beatTakenOut = false);

/** Reads the sag of a stack whose copies start in phase onto its sustain,
    each frame's level against the level one beat later, so the beat itself
    drops out: the tops of its swells, where the copies line up again, read
    the first swell low (the note starts in the middle of it, and the frames
    there reach back before it), so a sag read against it ends high. Writes
    the sustain and a linear decay; leaves `info` as it is, and returns
    false, for a hold too short to compare a beat and a half (and a window's
    frames, `frameFrames`, the window's length in hops, at either end). */
bool readStackSag (const std::vector<float>& rms, float hopSeconds, int first, int last, const Structure& structure,
                   double beatSeconds, int frameFrames, Info& info);
} // namespace VeskSampleImport
