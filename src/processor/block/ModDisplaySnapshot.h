#pragma once

#include "engine/modulation/Relaxed.h"

#include <array>

namespace veskblock
{
/** What the editor's modulation displays read of the twelve MOD slots,
    written by the audio block once per block. Every entry is one relaxed
    atomic, so a reader may mix two blocks but never sees a torn value. */
struct ModDisplaySnapshot
{
    static constexpr int numSlots = 12;
    template <typename T>
    using Row = std::array<veskmod::Relaxed<T>, numSlots>;

    Row<float> phase, level, previousRandom, currentRandom, chaos, sourceValue;
    Row<float> envAttack, envHold, envDecay, envSustain, envRelease;
    Row<int> envMode, envStage;
    Row<float> envStageTime, voiceMsegPhase, functionOutput, output, inputB;
    /** What the other slots add to each slot's own DEPTH this block (0 while nothing modulates it). */
    Row<float> depthOffset;
    /** A follower tapping the side chain while the host sends none. */
    Row<bool> noSidechain;
    /** A RANDOM STEP slot's generated value per step, as its step grid draws them. */
    std::array<std::array<veskmod::Relaxed<float>, 64>, numSlots> stepGenerated {};

    /** The newest voice's amplifier and filter envelope stages and their times (0 without a voice). */
    veskmod::Relaxed<int> ampStage { 0 }, filterStage { 0 };
    veskmod::Relaxed<float> ampStageTime { 0.0f }, filterStageTime { 0.0f };
};
} // namespace veskblock
