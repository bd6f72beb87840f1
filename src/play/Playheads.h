#pragma once

#include "play/Pattern.h"
#include "play/PlayRecords.h"
#include "play/Rng.h"

namespace VeskPlay
{
/** The step a playhead plays now, and whether its move ended a pass. */
struct PlayheadMove
{
    int position = 0;
    bool cycleEnded = false;
};

/** Steps between two jumps of the random modes: the pattern's jump time in
    quarter notes over the step length, at least 1. */
int jumpPeriodSteps (float randomTimeBeats, float stepLenQuarters) noexcept;

/** Plays a playhead over `length` steps in a PatternMode and moves it on.
    The random modes draw from `rng` when they jump. A finished ONE SHOT keeps
    returning its last step; STATIC stays where it is. */
PlayheadMove movePlayhead (int mode, int length, int jumpPeriod, Rng& rng, PlayheadState& state) noexcept;

/** The step a lane plays now; moves its playhead. */
int advanceLanePlayhead (int mode, int length, float randomTimeBeats, float stepLenQuarters, Rng& rng,
                         PlayheadState& state) noexcept;

/** Puts every lane's playhead at `offset` within its own length. */
void resetLanePlayheads (const Lanes& lanes, int offset, std::array<PlayheadState, numLanes>& playheads) noexcept;

/** The length of a lane by its id. */
int laneLength (const Lanes& lanes, LaneId lane) noexcept;
} // namespace VeskPlay
