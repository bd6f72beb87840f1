#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** A cutoff on the normalised log scale: 20 Hz is 0, 20 kHz is 1. */
float normalisedLogCutoff (float hz) noexcept;

/** The cutoff in Hz at a position on that scale (its inverse). */
double cutoffHzOfNormalised (double n) noexcept;

/** The filter envelope of the note from the best source of its brightness
    movement (the moving filter model, the brightness-to-cutoff track or the
    glide-free centroid): base and amount from the curve's range over the
    held part, times from the ADSR reader, stage curves and hold, and a
    brightness MSEG when a low-pass model explains the brightness and the
    envelope cannot follow it. A pitched note without a usable brightness
    map, a pitch sweep or a curve that hardly moves gets a flat envelope
    (base 1, amount 0). Gives, for an envelope read from the brightness
    map, the share of the power its filter leaves per frame against its top
    (empty otherwise). */
std::vector<float> fitFilterEnvelope (const AnalysisContext& context, Info& info);
} // namespace VeskSampleImport
