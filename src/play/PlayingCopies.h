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

/** Calls f with lane `index` (0..11, in lane order) of each lane set;
    nothing for any other index. */
template <typename F, typename... LaneSets>
void withLane (F&& f, int index, LaneSets&... lanes)
{
    switch (index)
    {
        case 0: f (lanes.vel...); break;
        case 1: f (lanes.gate...); break;
        case 2: f (lanes.oct...); break;
        case 3: f (lanes.transp...); break;
        case 4: f (lanes.chance...); break;
        case 5: f (lanes.ratchet...); break;
        case 6: f (lanes.tie...); break;
        case 7: f (lanes.slide...); break;
        case 8: f (lanes.accent...); break;
        case 9: f (lanes.timbreA...); break;
        case 10: f (lanes.timbreB...); break;
        case 11: f (lanes.harmonic...); break;
        default: break;
    }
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
