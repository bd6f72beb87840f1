#pragma once

#include <cmath>
#include <limits>
#include <vector>

namespace VeskSampleImport
{
/** The frequency the note's fundamental partial holds from sample `first`
    to `last`: in windows of about 85 ms every 20 ms, the strongest of a
    10-cent grid within a semitone of `f0`, refined by how far its phase
    turns over the next 256 samples (a period on a low note); the median
    over the windows. The copies of an ensemble stand at other levels on
    each partial (players of unlike tone), so a centre over all the
    partials lands away from the pitch its fundamental holds. NaN when fewer than three windows fit, the partial is not
    found, or the second partial stands 3 dB or more above it. */
struct FundamentalPartial
{
    double hz = std::numeric_limits<double>::quiet_NaN();
    /** How far apart, in cents, the middle half of the readings lie: a
        vibrato, or copies of like level cancelling in turn, scatter them. */
    double scatterCents = 0.0;
    int readings = 0;
    /** How far the median may lie from the partial's own frequency, in
        cents: about its scatter over the root of the readings. */
    double uncertaintyCents() const { return readings > 0 ? 0.93 * scatterCents / std::sqrt ((double) readings) : 1.0e9; }
};
FundamentalPartial fundamentalPartial (const std::vector<float>& signal, int first, int last, double sampleRate, double f0);
} // namespace VeskSampleImport
