#pragma once

#include <vector>

namespace VeskSampleImport
{
/** The fewest periods of f0 a stretch must hold for its gaps to be parted from its partials. */
constexpr double heldFloorPeriods = 12.0;

/** A floor between the partials over the whole hold this close to them
    (dB) is the sound's own, as it is heard: further down it is lost under
    the partials. */
constexpr double heldFloorHeardDb = -80.0;

/** The floor between the partials over a note's hold: the mean power midway
    between partials 1..12 (their stiffness `inharmonicity` B placing them)
    over the mean power of the partials, in dB, read once over samples
    `from` .. `to` under a window whose leakage lies over 90 dB down that
    far from a partial. Read over the whole hold, a steady tone leaves
    nothing there however its level falls or its pitch wavers; breath, a
    bow or a hiss does. -inf when the stretch holds too few periods to part
    the gaps from the partials. */
double heldFloorDb (const std::vector<float>& mono, double sampleRate, int from, int to, double f0, double inharmonicity);
} // namespace VeskSampleImport
