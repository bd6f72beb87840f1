#pragma once

#include "engine/effects/ChorusModule.h"
#include "engine/effects/DelayModule.h"
#include "engine/effects/GrindModule.h"
#include "engine/effects/ReverbModule.h"
#include "engine/effects/SaturateModule.h"
#include "engine/effects/RezModule.h"
#include "engine/effects/SmearModule.h"

#include <array>
#include <atomic>
#include <vector>

namespace veskfx
{
/** Module numbers of the rack. */
enum Module : int { saturate = 0, grind = 1, chorus = 2, delay = 3, reverb = 4, smear = 5, rere8r = 6, numModules = 7 };

/** The effects rack: seven modules run in a user-chosen slot order. */
class FxRack
{
public:
    static constexpr int gainVectorLength = 16384;

    FxRack()
    {
        bypass.fill (true);
        publish();
    }

    /** Builds every module's rate-dependent state, then the crossfades. */
    void prepare (double rate, int blockSize);

    /** Clears every module's lines and tails; settings stay. */
    void reset() noexcept;

    /** Ends every bypass crossfade at its final state. */
    void snapCrossfades() noexcept;

    /** Hands the current order and bypass flags to the audio thread as one
        packed order word (slot k in bits 3k..3k+2) and one bypass mask. */
    void publish() noexcept;

    std::array<int, numModules> slotOrder { saturate, grind, rere8r, chorus, delay, reverb, smear };
    std::array<bool, numModules> bypass {};
    std::array<float, numModules> crossfade {};
    std::array<bool, numModules> previousBypass {};
    std::array<std::vector<float>, numModules> gainVectors;
    /** The whole rack bypassed: written by the message thread, read by the audio thread. */
    std::atomic<bool> masterBypass { false };
    double sampleRate = 44100.0;
    int maxBlock = 512;

    std::atomic<juce::uint32> packedOrder { 0 };
    std::atomic<juce::uint32> bypassMask { 0 };

    /** Longest DELAY time the lines hold. */
    static constexpr double maxDelaySeconds = 5.0;

    SaturateModule saturateModule;
    GrindModule grindModule;
    ChorusModule chorusModule;
    DelayModule delayModule;
    ReverbModule reverbModule;
    SmearModule smearModule;
    RezModule rezModule;
};

inline void FxRack::prepare (double rate, int blockSize)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    maxBlock = blockSize;
    saturateModule.prepare (sampleRate);
    grindModule.prepare (sampleRate);
    chorusModule.prepare (sampleRate);
    delayModule.prepare (sampleRate, maxDelaySeconds);
    reverbModule.prepare (sampleRate);
    smearModule.prepare (sampleRate);
    rezModule.prepare (sampleRate);
    for (auto& g : gainVectors)
        g.assign ((size_t) gainVectorLength, 1.0f);
    snapCrossfades();
}

inline void FxRack::reset() noexcept
{
    saturateModule.reset();
    grindModule.reset();
    chorusModule.reset();
    delayModule.reset();
    reverbModule.reset();
    smearModule.reset();
    rezModule.reset();
}

inline void FxRack::snapCrossfades() noexcept
{
    for (int m = 0; m < numModules; ++m)
    {
        // The published mask, not the message thread's flags: a panic snaps on the audio thread.
        const bool off = (bypassMask.load (std::memory_order_relaxed) >> m) & 1u;
        crossfade[(size_t) m] = off ? 0.0f : 1.0f;
        previousBypass[(size_t) m] = off;
    }
}

inline void FxRack::publish() noexcept
{
    juce::uint32 order = 0, mask = 0;
    for (int k = 0; k < numModules; ++k)
    {
        order |= ((juce::uint32) slotOrder[(size_t) k] & 7u) << (3 * k);
        if (bypass[(size_t) k])
            mask |= 1u << k;
    }
    packedOrder.store (order);
    bypassMask.store (mask);
}
} // namespace veskfx
