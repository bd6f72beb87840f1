/*
 * Runs one value through the slot's optional function, its processors and the output mapping, in
 * that order; the condition and processor states belong to the caller.
 */
#include "engine/modulation/SlotChain.h"

namespace tarvol
{
float runSlotChain (const SlotChain& c, float v, float b, CondState& condition, std::array<ProcState, 2>& processors,
                    float dt) noexcept
{
    if (c.hasFunction())
    {
        // Only functions 1 to 4 advance the condition; for others the gate stays 1.
        float gate = 1.0f;
        if (c.func >= 1 && c.func <= 4)
            gate = advanceCondition (c.func, b, c.threshold, c.width, c.condOutMode, c.slew, c.probability, c.everyN,
                                     condition, dt);
        v = applyFunction (c.func, v, b, gate);
    }
    if (c.proc1 != 0 || c.proc2 != 0)
    {
        v = applyProcessor (c.proc1, v, c.amount1, processors[0], dt);
        if (c.proc1 != 0 && c.proc2 != 0)
            v = applyProcessor (c.proc2, v, c.amount2, processors[1], dt);
    }
    return mapOutput (v, c.naturallyBipolar, c.flip, c.bipolar);
}
} // namespace tarvol
