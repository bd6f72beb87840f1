/*
 * Feeds the wavetable generator from the audio block and settles which engine mode applies while
 * modulation drives it. One step sums the routed depths of the modulation slots, derives the sweep
 * axes from the sums and hands a filled block description to the requester, which gets the
 * generator along with it. The other step turns the mode parameter plus its modulation into a held
 * mode, published through two atomics: a flag that modulation is in charge, and the mode itself.
 * The mode getter reads that pair and falls back to the plain parameter when the flag is clear.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The audio block's wavetable step: the block never renders tables, it only
// tells the generator when the shaping inputs moved and along which targets
// the layout must sweep. Lock-free and allocation-free.

namespace
{
constexpr int positionTarget = 0;
// Serves both as the target passed to the modulation engine and as an index into targetModSum, so
// the two must share one numbering.
constexpr int engineModeTarget = 513;

// The sign is dropped so that opposite routings add up instead of cancelling: depths of +0.5 and
// -0.5 on one target count as 1.0.
float routedDepth (const tarvol::VeskModEngine& engine, int slot, int target) noexcept
{
    return std::abs (engine.routedDepth (slot, target));
}
} // namespace

bool VeskAudioProcessor::anyVoiceActive() const noexcept
{
    auto& pool = *voicePool;
    for (int i = 0, n = pool.inUse(); i < n; ++i)
        if (pool[i].isActive())
            return true;
    return false;
}

void VeskAudioProcessor::runWavetableRequestStep (int numSamples) noexcept
{
    // Census: only slots whose output is not a pad count towards the layout;
    // the pads reach their targets through the edges.
    std::array<float, vesktable::numShapingTargets> depthSums {};
    bool positionModulated = false;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        const auto& slot = modEngine.slots[(size_t) s];
        if (! slot.active || slot.source == tarvol::SourceType::xy)
            continue;
        for (int i = 0; i < vesktable::numShapingTargets; ++i)
            depthSums[(size_t) i] += routedDepth (modEngine, s, vesktable::firstShapingTarget + i);
        // A depth of 1.0e-6 or less counts as no modulation of the position.
        positionModulated = positionModulated || routedDepth (modEngine, s, positionTarget) > 1.0e-6f;
    }

    VeskTableRequester::Block block;
    block.numSamples = numSamples;
    block.anyVoiceActive = anyVoiceActive();
    block.axes = vesktable::chooseAxes (depthSums, positionModulated);
    block.offline = rendersOffline();
    block.editorOpen = editorOpen.load (std::memory_order_relaxed);

    // A routing, pad edge or listen nudge moved a shaping target in this block.
    block.shapingMoved = routing.shapingModulated;

    // Without the parameter, block.position keeps its default. The curve bank is asked only while
    // it has active curves; otherwise the raw value goes through.
    if (auto* position = paramCache.paramPtrs.position)
    {
        const float raw = position->load (std::memory_order_relaxed);
        block.position = curveBank.activeCount() > 0 ? curveBank.effSlow (position, raw) : raw;
    }

    if (block.axes.any())
        for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        {
            if (! modEngine.slots[(size_t) s].active)
                continue;
            float depth = routedDepth (modEngine, s, block.axes.axis0);
            // A negative axis1 means there is no second axis. With depths of 0.5 and 0.25 on the
            // two axes and a slot setting of 0.8, the slot adds 0.6 to the span.
            if (block.axes.axis1 >= 0)
                depth += routedDepth (modEngine, s, block.axes.axis1);
            block.axisSpan += depth * slotDepthSetting (s);
        }

    tableRequests.processBlock (block, tableGenerator);
}

int VeskAudioProcessor::effectiveEngineMode() const noexcept
{
    if (engModeModulated.load (std::memory_order_relaxed))
        return engModeEffective.load (std::memory_order_relaxed);
    const auto* mode = paramCache.paramPtrs.engmode;
    return mode != nullptr ? (int) mode->load (std::memory_order_relaxed) : 1;
}

// Runs the modulated mode through a state machine: the first routed block seeds it from the
// parameter, later blocks move it only past the hysteresis, and the first block without a routing
// hands control back. Tables are requested only when the effective mode differs from the one
// before.
void VeskAudioProcessor::runEngineModeStep() noexcept
{
    const auto* modeParam = paramCache.paramPtrs.engmode;
    const int unclamped = modeParam != nullptr ? (int) modeParam->load (std::memory_order_relaxed) : 1;
    const int base = juce::jlimit (0, 2, unclamped);

    bool routed = false;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots && ! routed; ++s)
        routed = modEngine.slots[(size_t) s].active && slotDepthSetting (s) != 0.0f
              && routedDepth (modEngine, s, engineModeTarget) != 0.0f;

    if (routed)
    {
        if (! engModeModulated.load (std::memory_order_relaxed))
        {
            // The held mode starts at the clamped parameter because it indexes thresholds below,
            // while the published one starts at the unclamped value the getter returned until now,
            // so the comparison further down sees a real change.
            engModeHeld = base;
            engModeEffective.store (unclamped);
        }
        // Hysteresis of 0.05 around the thirds, so a mode does not flicker
        // while the modulation rests near a boundary.
        constexpr float thresholds[2] = { 1.0f / 3.0f, 2.0f / 3.0f };
        const float offset = targetModSum[(size_t) engineModeTarget].load (std::memory_order_relaxed);
        // Maps modes 0, 1 and 2 to 0, 0.5 and 1. With base 1, an offset of 0.3 gives 0.65 and
        // stays in mode 1, as leaving upwards takes about 0.717; 0.5 gives 0.75 and enters mode 2,
        // which then holds until p drops below about 0.617.
        const float p = juce::jlimit (0.0f, 1.0f, ((float) base + offset) * 0.5f);
        const int m = engModeHeld;
        // The tests on m come first because they keep both indices within 0..1. Once a boundary is
        // crossed the mode is picked from the plain thirds, so it can jump from 0 to 2 in one
        // block.
        if ((m <= 1 && p >= thresholds[m] + 0.05f) || (m >= 1 && p < thresholds[m - 1] - 0.05f))
            engModeHeld = p < thresholds[0] ? 0 : (p < thresholds[1] ? 1 : 2);

        engModeModulated.store (true);
        if (engModeHeld != engModeEffective.load (std::memory_order_relaxed))
        {
            engModeEffective.store (engModeHeld);
            tableGenerator.request (true);
        }
    }
    else if (engModeModulated.load (std::memory_order_relaxed))
    {
        engModeModulated.store (false);
        engModeHeld = base;
        // The getter returns the parameter again from here on, so new tables are needed only if
        // the last modulated mode differed from it.
        if (engModeEffective.load (std::memory_order_relaxed) != unclamped)
            tableGenerator.request (true);
    }
}
