/*
 * Holds one copied remap in a function-local static and decides whether a routing can be copied
 * from or pasted to. Copying goes through hasCopyableRemap, whose range check comes before the
 * table lookups.
 */
#include "ui/modulation/RemapClipboard.h"

namespace veskremaptime
{
namespace
{
bool inTables (int slot, int target) noexcept
{
    return slot >= 0 && slot < veskmod::RoutingRemaps::numSlots && target >= 0 && target < veskmod::RoutingRemaps::numTargets;
}
} // namespace

Clip& clipboard()
{
    static Clip clip;
    return clip;
}

bool hasCopyableRemap (const veskmod::RoutingRemaps& remaps, int slot, int target)
{
    if (! inTables (slot, target))
        return false;
    const auto& time = remaps.timeCfg (slot, target);
    return remaps.valueIndex (slot, target) >= 0 || time.timeOn || time.timeModel.isNotEmpty();
}

bool copyRemap (const veskmod::RoutingRemaps& remaps, int slot, int target)
{
    if (! hasCopyableRemap (remaps, slot, target))
        return false;
    auto& clip = clipboard();
    // A routing with TIME settings alone stores an empty value text, which also replaces the text
    // of an earlier copy.
    clip.valueText = remaps.valueIndex (slot, target) >= 0 ? remaps.valueModel (slot, target) : juce::String();
    clip.time = remaps.timeCfg (slot, target);
    clip.filled = true;
    return true;
}

bool canPasteRemap (const veskmod::RoutingRemaps& remaps, int slot, int target)
{
    const auto& clip = clipboard();
    // A clip with TIME on needs a free time curve even where the routing already has TIME on.
    if (! clip.filled || (clip.time.timeOn && ! remaps.hasFreeTimeCurve()))
        return false;
    // A routing that already holds an entry can take the paste when no value curve is free.
    const bool holdsEntry = inTables (slot, target)
                            && (remaps.valueIndex (slot, target) >= 0 || remaps.timeCfg (slot, target).timeOn);
    return holdsEntry || remaps.hasFreeValueCurve();
}
} // namespace veskremaptime
