#pragma once

#include "analysis/sample/Envelopes.h"
#include "analysis/sample/SampleInfo.h"

namespace VeskSampleImport
{
/** Level 0..1 of the fitted amplitude envelope in `info` (attack, decay,
    sustain, release and their curves) t seconds after the onset, for a note
    released `releaseTime` seconds after the onset. */
double ampModelLevel (const Info& info, double t, double releaseTime);

/** RMS difference between the level envelope (scaled to its peak) over the
    active frames and the fitted amplitude envelope; -1 when the active range
    is under 16 frames or silent. `releaseFrame` < 0 means no release. */
float ampEnvelopeResidual (const Envelopes& envelopes, int activeStart, int activeEnd, float onsetSeconds,
                           int releaseFrame, const Info& info);
} // namespace VeskSampleImport
