#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The PLAY step runs before the block's modulation, so it plays with the
// modulation of its settings as the previous block left it.

namespace
{
constexpr int playRate = 464, playSlot = 498, playMute = 499, playSyncMult = 526;
} // namespace

void VeskAudioProcessor::latchPlayModulation() noexcept
{
    auto& l = playStep.latch;
    const auto& offset = routing.shared;
    const auto at = [&offset] (int target) { return offset[(size_t) target]; };

    l.rate = at (playRate);
    l.swing = at (playRate + 1);
    l.gate = at (playRate + 2);
    l.velocity = at (playRate + 3);
    l.lock = at (playRate + 4);
    l.drift = at (playRate + 5);
    l.home = at (playRate + 6);
    l.slot = at (playSlot);
    l.mute = at (playMute);
    l.chance = at (500);
    l.shift = at (501);
    l.order = at (502);
    l.octaves = at (503);
    l.range = at (504);
    l.transpose = at (505);
    l.syncMult = at (playSyncMult);
    l.syncMultRouted = anyActiveRoutingTo (playSyncMult);

    // SLOT picks among the used PLAY slots, in slot order.
    l.modSlot = -1;
    if (anyActiveRoutingTo (playSlot))
    {
        int used = 0;
        for (int i = 0; i < VeskPlay::SlotBank::numSlots; ++i)
            used += slotBank.isPublishedUsed (i) ? 1 : 0;
        if (used > 0)
        {
            const float v = std::clamp (l.slot, 0.0f, 1.0f);
            const int wanted = std::clamp ((int) std::floor ((float) used * v), 0, used - 1);
            for (int i = 0, k = 0; i < VeskPlay::SlotBank::numSlots; ++i)
                if (slotBank.isPublishedUsed (i) && k++ == wanted)
                {
                    l.modSlot = i;
                    break;
                }
        }
    }

    // MUTE gates the player, with hysteresis so a value near the middle does not chatter.
    if (! anyActiveRoutingTo (playMute))
        l.muteGateOpen = true;
    else if (l.mute > 0.55f)
        l.muteGateOpen = true;
    else if (l.mute < 0.45f)
        l.muteGateOpen = false;
    l.mutedByMod = ! l.muteGateOpen;
}
