#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

namespace VeskSampleImport
{
/** The left/right correlation of `voices` equal, uncorrelated voices panned
    with equal power evenly over a stereo width of `width` (0..1). */
double unisonCorrelation (double width, int voices) noexcept;

/** The width whose unison correlation matches `correlation` (1 when even the
    full width correlates more). */
double unisonWidthForCorrelation (double correlation, int voices) noexcept;

/** Balance, side energy, per-channel cycles, correlation and width of a
    two-channel file; does nothing without two channels. */
void analyseStereo (AnalysisContext& context, Info& info);
} // namespace VeskSampleImport
