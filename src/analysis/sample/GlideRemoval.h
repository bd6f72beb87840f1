#pragma once

#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** Offset in cents of the stored pitch envelope (Info's pitch-envelope
    fields) at t seconds after the onset. Times outside the glide hold its
    ends: before the onset the glide is at its start. */
float glideOffsetCents (const Info& info, float t);

/** Frequency tracks with the pitch glide divided out, so that a brightness
    change that only follows the glide is not taken for a filter movement. */
struct GlideFreeTracks
{
    std::vector<float> bright;        // brightness, or the centroid without a brightness track
    std::vector<float> centroid;
    bool hasBrightTrack = false;      // pitched, with a brightness value for every frame
};

/** Copies the tracks, divides the glide of a valid pitch envelope out of
    both frame by frame (frame k centred on k x hop + frameSize / 2) and then
    smooths the brightness track with a 5-point running median. Without a
    valid pitch envelope the tracks are plain copies. */
GlideFreeTracks removeGlide (const std::vector<float>& brightHz, const std::vector<float>& centroidHz,
                             const Info& info, int hop, int frameSize, double sampleRate, double onsetSeconds);
} // namespace VeskSampleImport
