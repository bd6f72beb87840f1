#pragma once

#include "analysis/sample/NoteStructure.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** Compares, in decibels, the tail the fitted amplifier envelope predicts
    with the measured level after the peak (or after the release point of a
    held note) and, when the prediction misses by 5 dB or more on average,
    searches one falling stage (shape and time) for the tail. A fit at least
    40 % better replaces the release, or the decay with sustain 0. Writes
    `tailRefined`, `tailErrorDb` and `tailLength` whenever it runs. */
void refineDecayTail (const std::vector<float>& rms, float hopSeconds, int activeStart, const Structure& structure,
                      Info& info);
} // namespace VeskSampleImport
