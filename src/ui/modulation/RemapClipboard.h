#pragma once

#include "engine/modulation/RoutingRemaps.h"

namespace veskremaptime
{
/** A routing's remap as copied from one overlay, to be pasted onto another
    routing: the VALUE curve's node text (empty when it had none) and the time
    settings with their own curve text. */
struct Clip
{
    bool filled = false;
    juce::String valueText;
    Cfg time;
};

/** The one remap clipboard of the process, shared by every overlay and every
    instance; empty until the first copy, then only overwritten. Message thread. */
Clip& clipboard();

/** Whether the routing holds anything a copy would take: a VALUE curve, TIME on or a TIME curve text. */
bool hasCopyableRemap (const veskmod::RoutingRemaps& remaps, int slot, int target);

/** Copies the routing's remap into the clipboard; false, with the clipboard as it
    was, when the routing is out of range or has no remap. */
bool copyRemap (const veskmod::RoutingRemaps& remaps, int slot, int target);

/** Whether the clipboard holds a remap and the routing can take it now: a TIME
    remap needs a free TIME entry, and a routing without any remap a free VALUE entry. */
bool canPasteRemap (const veskmod::RoutingRemaps& remaps, int slot, int target);
} // namespace veskremaptime
