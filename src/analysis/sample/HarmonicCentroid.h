#pragma once

#include <vector>

namespace VeskSampleImport
{
struct Envelopes;

/** Per envelope frame, the centroid of only the harmonics of `f0` in the
    frame spectrum, each counted by its strongest bin near where it lies:
    the floor between them counts nowhere. Breath, a bow or a sample's own
    hiss lifts the plain centroid where the harmonics are no brighter; this
    one follows the harmonics. Where the frame spectrum cannot part the
    harmonics from the gaps between them (a low note), or for an unpitched
    sound (`f0` <= 0), the plain centroid of the envelopes is returned. */
std::vector<float> harmonicCentroidTrack (const std::vector<float>& mono, const Envelopes& env, double f0);
} // namespace VeskSampleImport
