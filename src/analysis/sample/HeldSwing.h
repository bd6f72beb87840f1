#pragma once

#include "analysis/sample/FineLevel.h"

#include <vector>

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

/** `mono` with a steady swing of its level taken out from `from` on: a
    swing at 1.5 to 15 Hz of 1 dB or more peak to peak that a sine in dB
    over a straight line follows closely over the held stretch `from`..`to`
    (a tremolo), carried on at its rate and phase past `to`. What is left is
    the note's own level, which falls from where it was let go at the turn
    of the samples, wherever on its swing that came. Empty where the level
    does not swing so. */
std::vector<float> withoutSteadySwing (const std::vector<float>& mono, const FineLevel& level, long long from,
                                       long long to);
} // namespace VeskSampleImport
