#pragma once

#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** Refines the filter envelope in `info` that the ADSR reader took from the
    normalised brightness curve over frames first..last: a hold at the top
    (`filterHold`, at least 0.1 s, only when the plateau ends inside the
    decay), and the curve of the decay and, for an attack of 0.12 s or more,
    of the attack. `rms` is the level envelope on the same frames; a curve
    moving less than 0.02 or a range under 12 frames changes nothing. */
void fitFilterCurves (const std::vector<float>& curve, int first, int last, float hopSeconds, Info& info,
                      const std::vector<float>& rms);
} // namespace VeskSampleImport
