#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** Filter 1 held still and fully open: its envelope moves nothing. */
void flatFilterEnvelope (Info& info) noexcept;

/** A cutoff on the normalised log scale: 20 Hz is 0, 20 kHz is 1. */
float normalisedLogCutoff (float hz) noexcept;

/** The cutoff in Hz at a position on that scale (its inverse). */
double cutoffHzOfNormalised (double n) noexcept;

/** Where a moving low-pass's path (`curve`, normalised log cutoffs per
    frame) came down onto its floor and the line it came down on. Under the
    third partial of `fundamentalHz` every lower cutoff darkens a frame
    alike, so a path that fell in a straight line sits flat from there on
    though the filter may have kept closing: `lands` is the frame from which
    it sits on its floor (the lowest it reads over `first`..`last`, within a
    third of a grid step) up to `last`, and `start` + `slope` × frame the
    line it fell on over the 0.3 s before. Not found for a floor over the
    third partial, a path off its floor at `last`, or one that did not come
    down in a falling straight line (scattering by more than a grid step). */
struct ClosingLanding
{
    bool found = false;
    int lands = 0;
    double start = 0.0, slope = 0.0;
};
ClosingLanding closingLanding (const std::vector<float>& curve, int first, int last, float hopSeconds, float fundamentalHz);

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
