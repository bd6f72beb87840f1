#pragma once

#include <vector>

namespace VeskSampleImport
{
/** The power of `voices` copies of a partial whose neighbours stand `x`
    periods apart, over its mean: the middle copy at full level and the
    others falling in a straight line to `outerLevel` at the outermost, as a
    stack's blend plays them (1: equal copies, whose power is `voices` where
    they line up). */
double stackBeatPower (double x, int voices, double outerLevel = 1.0);

/** Where the copies of a stack spread evenly in pitch stand against each
    other when the note starts: the phase step, in periods (0..1), between
    neighbouring copies. Copies k steps apart drift k periods apart every
    `beatSeconds`, so the stack's level swells each time the steps come
    round to a whole period and all copies line up; the step is the one whose
    swells, under a linear rise of `attackSeconds` from `onsetSample`, the
    frames' power from the onset to frame `to` follows best. -1 when the
    power follows no such beat closely (the copies' phases are not evenly
    stepped, or the note is let go too soon). `rms` holds one level a frame,
    frame i covering samples i x `hop` on for `frameSize`. */
double stackPhaseStep (const std::vector<float>& rms, int hop, int frameSize, double sampleRate, int onsetSample,
                       double attackSeconds, int to, double beatSeconds, int voices);

/** How much of the held frames' power swing (about its mean) the beat of
    such a stack explains at its best phase step, each of its lowest
    harmonics with its own share of the power: up to 1, -1 where the stretch
    is too short to tell. */
double stackBeatFit (const std::vector<float>& rms, int hop, int frameSize, double sampleRate, int onsetSample,
                     double attackSeconds, int to, double beatSeconds, int voices);

/** The frames' levels with the beat of such a stack taken out: each frame
    from the onset on over the swell the beat gives it, read as the held
    frames up to `to` show the swell of each of the lowest harmonics'
    line-ups (copies a `phaseStep` apart at the onset). Where the copies
    cancel, the level is raised by at most 10 dB. Empty when the held frames
    tell no swell. */
std::vector<float> stackLevelsWithoutBeat (const std::vector<float>& rms, int hop, int frameSize, double sampleRate,
                                           int onsetSample, double attackSeconds, int to, double beatSeconds,
                                           int voices, double phaseStep);

/** The swell (power over its mean, frame by frame) that the beat of a stack
    whose copies start in phase (their levels as `stackBeatPower` plays them),
    its neighbours drifting a period apart every `beatSeconds` from
    `onsetSample`, gives the level: each of its lowest harmonics with the
    share of the power that makes frames `heldFrom`..`to` (a stretch where
    the note holds its level) best. 1 before the onset; empty where the
    stretch is too short or the shares cannot be told. */
std::vector<double> inPhaseStackSwell (const std::vector<float>& rms, int hop, int frameSize, double sampleRate,
                                       int onsetSample, int heldFrom, int to, double beatSeconds, int voices,
                                       double outerLevel);
} // namespace VeskSampleImport
