#pragma once

#include "play/Pattern.h"

namespace VeskPlay
{
/** Calls f with the same lane of each lane set, for the twelve lanes in order. */
template <typename F, typename... LaneSets>
void forEachLane (F&& f, LaneSets&... lanes)
{
    f (lanes.vel...);
    f (lanes.gate...);
    f (lanes.oct...);
    f (lanes.transp...);
    f (lanes.chance...);
    f (lanes.ratchet...);
    f (lanes.tie...);
    f (lanes.slide...);
    f (lanes.accent...);
    f (lanes.timbreA...);
    f (lanes.timbreB...);
    f (lanes.harmonic...);
}

/** The per-block refresh of the playing pattern and lanes from the drawn
    ones: settings follow at once, and a lane or pattern that becomes locked
    returns to its drawn values. */
void followDrawnSettings (Pattern& work, Pattern& home, Lanes& workLanes, const Pattern& drawn,
                          const Lanes& drawnLanes) noexcept;

/** Carries the user's edits into the playing copies: steps or lane values
    that differ from the last drawn state seen replace the playing ones;
    untouched lanes keep their evolved values. */
void carryOverDrawnEdits (Pattern& work, Pattern& home, Lanes& workLanes, Lanes& homeLanes, const Pattern& drawn,
                          const Lanes& drawnLanes) noexcept;
} // namespace VeskPlay
