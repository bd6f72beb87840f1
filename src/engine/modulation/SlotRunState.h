#pragma once

#include "engine/modulation/SlotOutput.h"
#include "engine/modulation/SmoothingCache.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace veskmod
{
/** The run state of one MOD slot's sources (random steps, chaos, conditions,
    processors), restarted from fixed seeds on every prepare so that renders
    after a prepare start every source from the same point. */
struct SlotRunState
{
    /** Index of the state set used by the block-start evaluation and by the per-sample one. */
    static constexpr int blockSet = 0, sampleSet = 1;

    juce::Random random;
    float randomNow = 0.0f, randomNext = 0.0f, randomThird = 0.0f;
    double chaosX = 0.1, chaosY = 0.0, chaosZ = 0.0;

    /** The smoothed "Steppy RND" output and its 1.5 ms coefficient, per state set. */
    std::array<float, 2> stepped {};
    std::array<tarvol::SmoothingCache, 2> steppedCache {};

    std::array<int, 3> indices { -1, -1, -1 };
    std::array<juce::int64, 8> counters {};
    juce::uint8 flag = 0;
    std::array<tarvol::CondState, 2> conditions {};
    std::array<std::array<tarvol::ProcState, 2>, 2> processors {};
    std::array<std::array<float, 2>, 2> lastValues {};
    std::array<int, 2> lastCounters {};

    /** Restarts slot k (0..11) from its fixed seed. */
    void restart (int k) noexcept;

    /** The smooth-random and chaos values back to their start, the next random
        value drawn afresh from the generator as it stands (no reseeding). */
    void restartRandomAndChaos() noexcept;

    /** Everything of slot k but the generator and the random and chaos values
        back to its start: counters, conditions, processors. */
    void restartEvaluation (int k) noexcept;

private:
    void restartChaos() noexcept;
};

using SlotRunStates = std::array<SlotRunState, 12>;

inline void restartAll (SlotRunStates& slots) noexcept
{
    for (int k = 0; k < (int) slots.size(); ++k)
        slots[(size_t) k].restart (k);
}

/** Pending run-state reset requests, a word of request bits per slot: the
    message thread raises bits, the audio thread takes a slot's word whole.
    Copying copies the words (an engine is only assigned while no block runs). */
template <int Slots>
struct RunResetRequests
{
    std::array<std::atomic<std::uint32_t>, Slots> words {};

    RunResetRequests() = default;
    RunResetRequests (const RunResetRequests& other) noexcept { *this = other; }
    RunResetRequests& operator= (const RunResetRequests& other) noexcept
    {
        for (size_t k = 0; k < words.size(); ++k)
            words[k].store (other.words[k].load (std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    /** Settings written before the raise are seen by the block that takes it. */
    void raise (int slot, std::uint32_t bits) noexcept { words[(size_t) slot].fetch_or (bits, std::memory_order_release); }
    /** Most blocks find nothing raised: a plain look first spares them the exchange. */
    std::uint32_t take (int slot) noexcept
    {
        auto& word = words[(size_t) slot];
        return word.load (std::memory_order_relaxed) == 0 ? 0u : word.exchange (0, std::memory_order_acquire);
    }
    /** Drops every raised bit outside `bits`. */
    void keepOnly (std::uint32_t bits) noexcept
    {
        for (auto& w : words)
            w.fetch_and (bits, std::memory_order_relaxed);
    }
};

/** One draw of a slot generator as a bipolar value: u = (state >> 16) / 2^32,
    limited to 0.9999999, returned as 2u - 1 (never +1). */
float drawBipolar (juce::Random& random) noexcept;
} // namespace veskmod
