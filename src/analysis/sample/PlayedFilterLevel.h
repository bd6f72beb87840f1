#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** Where in the file (seconds) the patch's envelopes start from: the
    note-on plays from the note's first sound, the start of its rise, where
    a slow rise (a filter opening from under the fundamental) is found as an
    onset well after it. */
double playedFromSeconds (const AnalysisContext& c);

/** The value (0..1) the fitted filter envelope of `info` plays `t` seconds
    after the note starts, while the note is held. */
double playedFilterEnvelope (const Info& info, double t);

/** The gain (0..1) the fitted amp envelope of `info` plays `t` seconds
    after the note starts, while the note is held. */
double playedAmpEnvelope (const Info& info, double t);

/** The cutoff, normalised (0..1), the fitted filter envelope of `info`
    plays `t` seconds after the note starts, while the note is held. */
double playedCutoffNormalised (const Info& info, double t);

/** The cutoff (Hz) the fitted filter envelope of `info` plays `t` seconds
    after the note starts, while the note is held. */
double playedCutoffHz (const Info& info, double t);

/** Whether the patch plays the fitted low-pass as two 12 dB sections in
    series (where a fitted resonator is not played in the second's place),
    once it writes a moving filter at all. */
bool playsTwoFilterSections (const Info& info);

/** The cents by which the fitted filter envelope of `info`, as the patch
    plays it, pulls a partial at `hz` off its pitch: the median over
    `fromSeconds` to `toSeconds` after the note starts of the turn of the
    partial's phase through the moving cutoff. A closing low-pass holds a
    partial under it ever further back, so it sounds flat, the more so the
    nearer the cutoff comes to it. 0 where no envelope moves the filter. */
double playedFilterPullCents (const Info& info, double hz, double fromSeconds, double toSeconds, double sampleRate);

/** The power of the main cycle of `info` through the fitted filter at the
    cutoff its filter envelope plays at each frame, from `from` to `noteOff`
    (held at those frames' values before and after). Empty unless a moving
    filter model was found and the envelope moves. */
std::vector<float> playedFilterPower (const AnalysisContext& c, const Info& info, int from, int noteOff);

/** How much more of the level the filter envelope takes away as the patch
    plays it than the moving filter model took out of the frames' level
    before the amp envelope was read, frame by frame from `from` (1 there
    and before) up to `noteOff` (held after it): the power of the main cycle
    through the model's filter at the cutoff the envelope plays, over the
    share the model's own path left, each against its value at `from`.
    Under 1 where the played filter closes further than that path, over 1
    where it stays more open. Empty unless a moving model was found and the
    envelope moves. */
std::vector<float> playedFilterShare (const AnalysisContext& c, const Info& info, int from, int noteOff);
} // namespace VeskSampleImport
