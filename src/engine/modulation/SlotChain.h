#pragma once

#include "engine/modulation/SlotOutput.h"

#include <array>

namespace tarvol
{
/** A slot's output chain as the block set it up: its function with the
    condition knobs, its two processors and its output mapping. The block,
    the per-sample step and every voice run the same chain with their own
    condition and processor states. */
struct SlotChain
{
    int func = 0, inputBType = 0, condOutMode = 0;
    float threshold = 0.0f, width = 0.2f, slew = 0.025f, probability = 1.0f;
    int everyN = 1;
    int proc1 = 0, proc2 = 0;
    float amount1 = 0.0f, amount2 = 0.0f;
    bool naturallyBipolar = true, flip = false, bipolar = true;

    bool hasFunction() const noexcept { return func != 0 && inputBType != 0; }
};

/** Runs value v with second input b through the chain over dt seconds. */
float runSlotChain (const SlotChain& chain, float v, float b, CondState& condition, std::array<ProcState, 2>& processors,
                    float dt) noexcept;
} // namespace tarvol
