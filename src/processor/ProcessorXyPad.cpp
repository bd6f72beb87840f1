#include "processor/PluginProcessor.h"
#include "processor/block/RoutingBlock.h"

void VeskAudioProcessor::setXyPad (int slot, float x, float y) noexcept
{
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
        return;
    // Each axis crosses on its own: a block that reads between the two stores
    // plays the new x with the old y, a position the pad passed through anyway.
    xyPadX[(size_t) slot].store (juce::jlimit (0.0f, 1.0f, x), std::memory_order_relaxed);
    xyPadY[(size_t) slot].store (juce::jlimit (0.0f, 1.0f, y), std::memory_order_relaxed);
    // Pad positions can reach the targets that shape the wavetables.
    tableGenerator.request (true);
}

float VeskAudioProcessor::xyPadShown (int slot, bool yAxis) const noexcept
{
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
        return 0.5f;
    // Each axis is a modulation target of its own; the routing stage publishes its sum per block.
    const int target = veskblock::targets::firstPad + 2 * slot + (yAxis ? 1 : 0);
    const float base = (yAxis ? xyPadY : xyPadX)[(size_t) slot].load (std::memory_order_relaxed);
    return juce::jlimit (0.0f, 1.0f, base + targetModSum[(size_t) target].load (std::memory_order_relaxed));
}
