/*
 * Starts each glide from where the values stand now, so a cutoff of 1000 Hz sent to 1160 Hz moves
 * by 10 Hz a sample until the last step.
 */
#include "engine/voice/FilterControlRamp.h"

namespace veskvoice
{
void FilterControlRamp::retarget (const FilterControls& target, bool firstSample) noexcept
{
    goal = target;
    if (firstSample)
    {
        value = target;
        step = {};
        remaining = 0;
        return;
    }
    constexpr float share = 1.0f / (float) interval;
    step = { (target.cutoffNorm - value.cutoffNorm) * share, (target.cutoffHz - value.cutoffHz) * share,
             (target.warped - value.warped) * share };
    remaining = interval;
}
} // namespace veskvoice
