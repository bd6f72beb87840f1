#pragma once

#include "analysis/sample/OnsetRidge.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** Fits an instant-start glide and a two-stage glide (a short rise, then a
    fall) to the merged onset points by exhaustive search and writes the
    better one into `working` when it explains the points; the
    instant-start model only when `working` was already valid. Always
    stores the two relative errors. True when the model was rewritten. */
bool refineOnsetPitchEnv (PitchEnvEstimate& working, const std::vector<float>& times, const std::vector<float>& cents);

/** Runs the onset refit when `ridge` (null without the ridge path) has
    merged points, takes the ridge or the whole refitted copy into
    `estimate`, and stores the pitch envelope in `info`. */
void commitPitchEnvelope (PitchEnvEstimate& estimate, OnsetRidge* ridge, Info& info);
} // namespace VeskSampleImport
