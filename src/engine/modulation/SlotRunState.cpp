/*
 * Seeds and resets the run state of a slot. A full restart seeds the generator before drawing from
 * it, so the same slot number gives the same values each time; the partial restarts leave the
 * generator's seed alone.
 */
#include "engine/modulation/SlotRunState.h"

namespace veskmod
{
float drawBipolar (juce::Random& random) noexcept
{
    const auto bits = (juce::uint32) random.nextInt();
    // Bits near 2^32 round up to 1.0 as a float, hence the cap.
    const float u = juce::jmin ((float) ((double) bits * (1.0 / 4294967296.0)), 0.9999999f);
    return 2.0f * u - 1.0f;
}

void SlotRunState::restart (int k) noexcept
{
    // (k + 1) x 0xF4914F6CDD1D modulo 2^48: the generator keeps 48 bits.
    random.setSeed ((juce::int64) (((juce::uint64) (k + 1) * 0xF4914F6CDD1Dull) & 0xFFFFFFFFFFFFull));
    randomNow = drawBipolar (random);
    randomNext = drawBipolar (random);
    randomThird = drawBipolar (random);
    restartChaos();
    restartEvaluation (k);
}

void SlotRunState::restartRandomAndChaos() noexcept
{
    randomNow = 0.0f;
    randomNext = drawBipolar (random);
    restartChaos();
}

void SlotRunState::restartChaos() noexcept
{
    chaosX = 0.1;
    chaosY = chaosZ = 0.0;
    stepped = {};
    steppedCache = {};
}

void SlotRunState::restartEvaluation (int k) noexcept
{
    indices = { -1, -1, -1 };
    counters.fill (0);
    flag = 0;

    // Passing k gives each slot its own trigger probability sequence.
    for (auto& c : conditions)
        c.reset (k);
    for (auto& set : processors)
        set = {};
    for (auto& v : lastValues)
        v = { -1.0f, -1.0f };
    lastCounters.fill (0);
}
} // namespace veskmod
