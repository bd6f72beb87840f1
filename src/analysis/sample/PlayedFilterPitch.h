#pragma once

#include "analysis/sample/SampleInfo.h"

namespace VeskSampleImport
{
/** The cents by which the patch of `info`, as it plays, sounds a partial at
    `hz` off its pitch over the samples `first` to `last` of a note that
    starts at `onset`: a tone at `hz` is rendered from the note's start
    through the filter its envelope moves, as the voice runs it, and its
    held pitch read as the source's was (its fundamental partial, phase
    turn by phase turn). A closing low-pass turns the partial's phase
    further back as it goes, so it sounds flat. 0 where no envelope moves
    the filter or the render gives no reading. */
double playedFilterDragCents (const Info& info, double hz, int first, int last, int onset, double sampleRate);
} // namespace VeskSampleImport
