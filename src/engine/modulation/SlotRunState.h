#pragma once

#include "engine/modulation/SlotOutput.h"
#include "engine/modulation/SmoothingCache.h"

#include <juce_core/juce_core.h>

#include <array>

namespace veskmod
{
/** The run state of one MOD slot's sources (random steps, chaos, conditions,
    processors), restarted from fixed seeds on every prepare so that renders
    after a prepare start every source from the same point. */
struct SlotRunState
{
    /** Index of the state set used by the block-start evaluation and by the per-sample one. */
    static constexpr int blockSet = 0, sampleSet = 1;

    juce::Random random;
    float randomNow = 0.0f, randomNext = 0.0f, randomThird = 0.0f;
    double chaosX = 0.1, chaosY = 0.0, chaosZ = 0.0;

    /** The smoothed "Steppy RND" output and its 1.5 ms coefficient, per state set. */
    std::array<float, 2> stepped {};
    std::array<tarvol::SmoothingCache, 2> steppedCache {};

    std::array<int, 3> indices { -1, -1, -1 };
    std::array<juce::int64, 8> counters {};
    juce::uint8 flag = 0;
    std::array<tarvol::CondState, 2> conditions {};
    std::array<std::array<tarvol::ProcState, 2>, 2> processors {};
    std::array<std::array<float, 2>, 2> lastValues {};
    std::array<int, 2> lastCounters {};

    /** Restarts slot k (0..11) from its fixed seed. */
    void restart (int k) noexcept;
};

using SlotRunStates = std::array<SlotRunState, 12>;

inline void restartAll (SlotRunStates& slots) noexcept
{
    for (int k = 0; k < (int) slots.size(); ++k)
        slots[(size_t) k].restart (k);
}

/** One draw of a slot generator as a bipolar value: u = (state >> 16) / 2^32,
    limited to 0.9999999, returned as 2u - 1 (never +1). */
float drawBipolar (juce::Random& random) noexcept;
} // namespace veskmod
