#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Moving MOD slots to other slots: a slot map gives, per source slot 0..11,
    its destination slot or -1. Keys that name a slot ("lfo" or "mod", the slot
    number 1..12, then the rest) are renumbered on the way. */
namespace veskstate
{
using SlotMap = std::array<int, 12>;

/** Whether the key names a slot the map moves. */
bool slotKeyMapped (const juce::String& key, const SlotMap& map);

/** The key with its slot number replaced by the destination's; any other key unchanged. */
juce::String renumberSlotKey (const juce::String& key, const SlotMap& map);
} // namespace veskstate
