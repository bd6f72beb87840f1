#pragma once

#include "analysis/sample/FineLevel.h"

namespace VeskSampleImport
{
/** The level a held note stands at when let go at `to`, where its level
    swings at a steady rate about a steady level (a vibrato carrying its
    partials across a body's resonances, a tremolo): the RMS over the whole
    cycles of the swing just before `to`, which a reading of one moment (a
    trough, a crest) misses by the swing. Read over the second before `to`
    (from `from` at the earliest, at least half a second): a swing at 2.5 to
    15 Hz of 0.5 dB or more peak to peak, about a level that falls by less
    than half the swing and by under 1 dB over it; where there is none, a
    slower one from 1.5 Hz, over up to two seconds of a hold longer than
    one. 0 where the level does not swing so: a note that falls toward its
    note-off keeps its fall. */
double steadySwingLevel (const FineLevel& level, long long from, long long to);
} // namespace VeskSampleImport
