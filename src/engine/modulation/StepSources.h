#pragma once

#include "engine/modulation/SmoothingCache.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace tarvol
{
struct StepPattern;

/** The run state of a STEP slot, kept from sample to sample. */
struct StepRun
{
    int lastIndex = -1;
    float target = 0.0f, output = 0.0f;
    std::array<float, 64> generated {};
    float walker = 0.0f;
    float perlinPosition = 0.0f, knotA = 0.0f, knotB = 0.0f;
    double x = 0.1, y = 0.0, z = 0.0;
    SmoothingCache cache;
};

/** The steps of a STEP slot whose values the editor changed since the audio
    thread last looked, one bit per step: the editor raises bits, the block
    takes the word whole, so no edit is lost between two blocks. */
struct EditedSteps
{
    std::atomic<std::uint64_t> bits { 0 };

    EditedSteps() = default;
    EditedSteps (const EditedSteps& other) noexcept { *this = other; }
    EditedSteps& operator= (const EditedSteps& other) noexcept
    {
        bits.store (other.bits.load (std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    /** The step's new value, written before, is seen by the block that takes it. */
    void raise (int step) noexcept { bits.fetch_or (std::uint64_t { 1 } << step, std::memory_order_release); }
    std::uint64_t take() noexcept
    {
        return bits.load (std::memory_order_relaxed) == 0 ? 0u : bits.exchange (0, std::memory_order_acquire);
    }
};

/** The run state of a PACHINKO slot. */
struct PachinkoRun
{
    int lastCell = -1;
    bool loopComplete = false;
    std::array<float, 16> cells {};
    float target = 0.0f, output = 0.0f;
    SmoothingCache cache;
};

/** A PACHINKO slot's knobs of the block (with their modulation). */
struct PachinkoKnobs
{
    float lock = 0.0f, scatter = 1.0f, tilt = 0.0f, grid = 0.0f;
};

/** The step a STEP pattern plays at phase p (0..1): direction and offset applied. */
int stepIndexAt (const StepPattern& pattern, double phase) noexcept;

/** One sample of a STEP slot at the slot's phase: a new step may take a new
    target (by its probability, or a generated value for RANDOM), and the
    output glides toward it with time constant 0.5 x glide seconds. */
float stepSample (StepRun& run, const StepPattern& pattern, juce::Random& random, double phase, float glide,
                  double sampleRate) noexcept;

/** Audio thread: when the step playing now is among the edited ones, the
    slot holds its new value at once instead of at the step's next entry
    (RANDOM plays generated values, so it keeps what it holds). */
void takeEditedSteps (StepRun& run, const StepPattern& pattern, std::uint64_t edited) noexcept;

/** One sample of a PACHINKO slot: n cells per cycle, each fresh until the loop
    has come round once, then replayed with probability LOCK. */
float pachinkoSample (PachinkoRun& run, int cellCount, const PachinkoKnobs& knobs, juce::Random& random, double phase,
                      float glide, double sampleRate) noexcept;
} // namespace tarvol
