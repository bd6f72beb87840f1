#include "engine/modulation/SlotRunState.h"

namespace veskmod
{
void SlotRunState::restart (int k) noexcept
{
    random.setSeed ((juce::int64) ((juce::uint64) (k + 1) * 0x2545F4914F6CDD1Dull));
    const auto bipolar = [] (float u) { return 2.0f * juce::jmin (u, 0.9999999f) - 1.0f; };
    randomNow = bipolar (random.nextFloat());
    randomNext = bipolar (random.nextFloat());
    randomThird = bipolar (random.nextFloat());

    chaosX = 0.1;
    chaosY = chaosZ = 0.0;
    indices = { -1, -1, -1 };
    counters.fill (0);
    flag = 0;

    for (auto& c : conditions)
    {
        c.counter = 0;
        c.value = 0;
        c.seed = 0x9E3779B9u + (juce::uint32) k * 0x2545F491u;
        if (c.seed == 0)
            c.seed = 0x9E3779B9u;
    }
    for (auto& p : processors)
        p = {};
    for (auto& v : lastValues)
        v = { -1.0f, -1.0f };
    lastCounters.fill (0);
}
} // namespace veskmod
