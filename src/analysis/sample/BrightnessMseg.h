#pragma once

#include "analysis/sample/Envelopes.h"
#include "analysis/sample/SampleInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace VeskSampleImport
{
/** A breakpoint shape of a brightness curve that the filter envelope cannot
    follow, as MSEG curve text. */
struct BrightMsegFit
{
    bool ok = false;                  // a shape was written
    juce::String text;
    float duration = 0.0f;            // seconds the shape spans
    float minLevel = 0.0f;            // lowest smoothed curve value (shape level 0)
    float maxLevel = 0.0f;            // highest smoothed curve value (shape level 1)
    float envelopeMisfit = 0.0f;      // RMS of curve minus envelope model, over hi - lo
    int pointCount = 0;
    int turns = 0;                    // direction reversals of the smoothed curve
};

/** One breakpoint of a shape: x in units of its length, y 0..1. */
struct MsegPoint
{
    float x = 0.0f, y = 0.0f;
};

/** MSEG curve text of straight segments through the points, looping over the
    whole shape; levels are limited to 0..1. */
juce::String msegTextOf (const std::vector<MsegPoint>& points);

/** Compares the normalised brightness `curve` over frames first..last with
    the filter envelope in `info` (spanning lo..hi on the curve's scale) and,
    when the envelope misses a curve that turns at least twice, writes a
    simplified shape of it. `onsetSeconds` is where the envelope starts. */
BrightMsegFit fitBrightnessMseg (const std::vector<float>& curve, const Envelopes& envelopes, int first, int last,
                                 double onsetSeconds, const Info& info, float lo, float hi);
} // namespace VeskSampleImport
