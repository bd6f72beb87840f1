#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Routing depths of states of the older format, whose envelope-time targets
    spanned floor..5 s with skew 0.3 where they now span floor..30 s with skew
    0.16. */
namespace veskstate
{
/** The floor of a time target's range: 0.001 for the amplifier and filter
    envelope times and a MOD slot's "_atk", "_dec", "_rel"; 0 for its "_hold";
    nothing for a target that is no time. isModSlotParam tells MOD slot
    parameters from other "lfo" ids. */
std::optional<float> legacyTimeFloor (const juce::String& id, bool isModSlotParam);

/** The depth that swings a time target set at `value`, under the new range,
    over times as close as a search finds (in log time) to those the old depth
    d swung over under the old range. e is |d| times the slot's depth setting
    (halved for a bipolar slot). Limited to -1..1. */
float refitTimeDepth (float d, float e, bool bipolar, float floor, float value);
} // namespace veskstate
