#pragma once

#include "play/SlotBank.h"

#include <juce_data_structures/juce_data_structures.h>

/** The PLAY slot bank in a value tree: "playSlots" with twelve "Slot"
    children, each holding its used flag, name, settings and a "PatternData"
    child. */
namespace VeskPlay
{
/** Writes the slot settings as properties of `slot` (no undo), in key order. */
void writeSlotParams (juce::ValueTree& slot, const Params& params);

/** The settings stored in `slot`: defaults for missing keys, every value
    within the range of its control, non-finite values at their defaults. */
Params readSlotParams (const juce::ValueTree& slot);

/** A detached "playSlots" tree with the bank's twelve slots, used or not. */
juce::ValueTree makeSlotsTree (const SlotBank& bank);

/** Clears the twelve slots, reads the "Slot" children of `slots` (an "index"
    beyond 0..11 is clamped, a missing one takes the child's position, and of
    two children for one slot the later wins) and then publishes each used
    slot once. An invalid node leaves all slots cleared. */
void loadSlotsTree (const juce::ValueTree& slots, SlotBank& bank);
} // namespace VeskPlay
