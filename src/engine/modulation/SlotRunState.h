#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace veskmod
{
/** The run state of one MOD slot's sources (random steps, chaos, conditions,
    processors), restarted from fixed seeds on every prepare so that renders
    after a prepare start every source from the same point. */
struct SlotRunState
{
    struct Condition
    {
        juce::int64 counter = 0;
        juce::uint32 value = 0;
        juce::uint32 seed = 0;
    };

    struct Processor
    {
        float a[2] { -1.0f, -1.0f };
        float b[2] { -1.0f, -1.0f };
        int counters[2] {};
        bool flag = false;
    };

    juce::Random random;
    float randomNow = 0.0f, randomNext = 0.0f, randomThird = 0.0f;
    double chaosX = 0.1, chaosY = 0.0, chaosZ = 0.0;
    std::array<int, 3> indices { -1, -1, -1 };
    std::array<juce::int64, 8> counters {};
    juce::uint8 flag = 0;
    std::array<Condition, 2> conditions {};
    std::array<Processor, 4> processors {};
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
} // namespace veskmod
