#pragma once

#include "engine/modulation/SmoothingCache.h"

#include <juce_core/juce_core.h>

#include <array>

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

/** One sample of a PACHINKO slot: n cells per cycle, each fresh until the loop
    has come round once, then replayed with probability LOCK. */
float pachinkoSample (PachinkoRun& run, int cellCount, const PachinkoKnobs& knobs, juce::Random& random, double phase,
                      float glide, double sampleRate) noexcept;
} // namespace tarvol
