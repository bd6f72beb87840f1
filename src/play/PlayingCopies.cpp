/*
 * Keeps the playing pattern and lanes, which may have evolved, in step with the drawn ones. The
 * home copies remember the drawn state last taken over, so an edit shows as a difference between
 * drawn and home, never between drawn and playing. One function passes on settings and handles
 * locking; the other copies edited content and then updates home.
 */
#include "play/PlayingCopies.h"

#include <cstddef>

namespace VeskPlay
{
namespace
{
/** Values count as changed only when they compare less or greater, so equal
    values and NaNs leave the evolved lane alone. */
template <typename T>
bool differs (T a, T b) noexcept
{
    return a < b || b < a;
}

template <typename T>
bool laneEdited (const Lane<T>& drawn, const Lane<T>& home) noexcept
{
    if (drawn.length != home.length)
        return true;
    for (int i = 0; i < maxSteps; ++i)
        if (differs (drawn.v[(std::size_t) i], home.v[(std::size_t) i]))
            return true;
    return false;
}

bool stepsEdited (const Pattern& drawn, const Pattern& home) noexcept
{
    if (drawn.length != home.length)
        return true;
    // All stored steps are compared, including those beyond the current length.
    for (int i = 0; i < maxSteps; ++i)
        if (drawn.steps[(std::size_t) i].index != home.steps[(std::size_t) i].index
            || drawn.steps[(std::size_t) i].rest != home.steps[(std::size_t) i].rest)
            return true;
    return false;
}

void takeDrawnSteps (Pattern& to, const Pattern& drawn) noexcept
{
    to.steps = drawn.steps;
    to.length = drawn.length;
}
} // namespace

void followDrawnSettings (Pattern& work, Pattern& home, Lanes& workLanes, const Pattern& drawn,
                          const Lanes& drawnLanes) noexcept
{
    work.length = drawn.length;
    work.mode = drawn.mode;
    work.stepMode = drawn.stepMode;
    work.randomTimeBeats = drawn.randomTimeBeats;
    work.wrap = drawn.wrap;
    work.wrapPitch = drawn.wrapPitch;
    work.wrapRange = drawn.wrapRange;
    work.evolve = drawn.evolve;
    work.seed = drawn.seed;
    // Only the change from unlocked to locked copies the steps, so the old flag must be tested
    // before it is overwritten below. Home is set too, so the same steps don't count as an edit
    // afterwards.
    if (drawn.locked && ! work.locked)
    {
        takeDrawnSteps (work, drawn);
        takeDrawnSteps (home, drawn);
    }
    work.locked = drawn.locked;

    forEachLane (
        [] (auto& playing, const auto& lane) {
            playing.length = lane.length;
            playing.gen = lane.gen;
            // As with the pattern, this needs the previous lock state, and a lane that stays
            // locked is not copied again.
            if (lane.locked && ! playing.locked)
                playing.v = lane.v;
            playing.locked = lane.locked;
        },
        workLanes, drawnLanes);
}

void carryOverDrawnEdits (Pattern& work, Pattern& home, Lanes& workLanes, Lanes& homeLanes, const Pattern& drawn,
                          const Lanes& drawnLanes) noexcept
{
    // A new length alone counts as an edit and replaces evolved steps as well.
    if (stepsEdited (drawn, home))
    {
        takeDrawnSteps (work, drawn);
        takeDrawnSteps (home, drawn);
    }

    forEachLane (
        [] (auto& playing, auto& homeLane, const auto& lane) {
            if (! laneEdited (lane, homeLane))
                return;
            playing.v = lane.v;
            playing.length = lane.length;
            // Without this the same edit would be found on the next call and wipe out whatever
            // evolved since.
            homeLane = lane;
        },
        workLanes, homeLanes, drawnLanes);
}
} // namespace VeskPlay
