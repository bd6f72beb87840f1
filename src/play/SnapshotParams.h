#pragma once

#include "play/PlayParams.h"

#include <juce_core/juce_core.h>

#include <array>

/** The PLAY settings a slot keeps, addressed by parameter id, in parameter
    units. The PLAY panel edits a slot's copy through them. */
namespace VeskPlay
{
inline constexpr int numSlotParams = 34;

/** The slot parameter ids, in the order a slot is written into the live parameters. */
const std::array<const char*, numSlotParams>& slotParamIds() noexcept;

/** Fills `value` with the field of `id` in parameter units; false for an id
    that is not a slot parameter. */
bool readSnapshotParam (const Params& params, const juce::String& id, float& value) noexcept;

/** Stores `value` (parameter units) into the field of `id`; false, and
    nothing written, for an id that is not a slot parameter or a value that
    is not finite. */
bool writeSnapshotParam (Params& params, const juce::String& id, float value) noexcept;

/** The normalised "play_rate" position of a free rate in Hz, 0.05 Hz at 0 and 200 Hz at 1. */
float ratePosition (float hz) noexcept;
/** The free rate in Hz of a normalised "play_rate" position (below 0: 0.05 Hz; above 1 counts as 1). */
float rateFromPosition (float position) noexcept;

/** Whether the slot parameter is one of the five on/off switches. */
bool isSlotSwitch (const juce::String& id) noexcept;
} // namespace VeskPlay
