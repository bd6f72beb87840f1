#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Constant-power pan law: gainL[i] = sqrt2 cos(i pi/2048), gainR[i] = sqrt2 sin(i pi/2048),
    i = 0..1025 (1025 is a guard entry, the upper neighbour of 1024). */
struct PanLawTable
{
    static constexpr int size = 1026;
    std::array<float, size> gainL {};
    std::array<float, size> gainR {};

    /** Left and right gains of a pan position, -1 hard left .. +1 hard right. */
    void gains (float pan, float& left, float& right) const noexcept
    {
        const float x = pan < -1.0f ? 0.0f : ((pan > 1.0f ? 1.0f : pan) + 1.0f) * 512.0f;
        const int i = (int) x;
        const float f = x - (float) i;
        left = gainL[(size_t) i] + f * (gainL[(size_t) i + 1] - gainL[(size_t) i]);
        right = gainR[(size_t) i] + f * (gainR[(size_t) i + 1] - gainR[(size_t) i]);
    }
};

extern const PanLawTable kPanLaw;

/** Root properties of the state tree that belong to the user's view; loading a preset never changes them. */
extern const juce::StringArray kUiOnlyPresetProps;

/** Effect module names in module-number order. */
extern const std::array<const char*, 7> kFxNames;
