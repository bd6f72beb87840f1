#pragma once

#include <juce_core/juce_core.h>

/** Key names that address one MOD slot: "lfo", the slot number 1..12 in
    decimal, then "_" and a key for a parameter or a suffix for a root property. */
namespace veskstate
{
/** Whether the id is a MOD slot parameter: "lfo", one or more digits, then "_". */
bool isLfoParamId (const juce::String& id);

/** The slot index (number - 1) named after "lfo" by the longest run of digits,
    or -1 without digits. No upper bound: "lfo13x" gives 12, callers accept 0..11. */
int lfoSlotIndexFromName (const juce::String& name);
} // namespace veskstate

namespace vesksections
{
/** Whether the id is one of the 17 amplifier, filter-1 and filter-2 envelope parameters. */
bool isEnvelopeParamId (const juce::String& id);
} // namespace vesksections
