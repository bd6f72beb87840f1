#pragma once

#include <cstdint>

namespace veskvoice
{
/** The control values a voice hands the filter core each sample. */
struct FilterControls
{
    float cutoffNorm = 0.0f;
    float cutoffHz = 0.0f;
    float warped = -1.0f; ///< negative for types that compute their own coefficient
};

/** Eco filter rate: the voice recomputes the controls only every 16th sample
    of its life and glides linearly to them over the next 16 samples, so the
    tangent is not evaluated per sample. */
class FilterControlRamp
{
public:
    static constexpr int interval = 16;

    static bool isUpdateSample (std::int64_t voiceSampleCount) noexcept { return voiceSampleCount % interval == 0; }

    /** New targets on an update sample; the voice's first sample jumps to them. */
    void retarget (const FilterControls& target, bool firstSample) noexcept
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

    /** Whether next() gives the values it gives now at every later sample
        while each retarget names those same values: nothing is left to glide. */
    bool restsAt (const FilterControls& target) const noexcept
    {
        const auto same = [] (const FilterControls& a, const FilterControls& b) {
            return a.cutoffNorm == b.cutoffNorm && a.cutoffHz == b.cutoffHz && a.warped == b.warped;
        };
        // No step at all: the default controls' coefficient is -1, a step's none is 0.
        return same (value, goal) && same (goal, target) && (remaining == 0 || same (step, { 0.0f, 0.0f, 0.0f }));
    }

    /** The values for this sample; call once per sample. */
    FilterControls next() noexcept
    {
        if (remaining > 0)
        {
            // The last step lands exactly on the target so rounding never accumulates.
            if (--remaining == 0)
                value = goal;
            else
                value = { value.cutoffNorm + step.cutoffNorm, value.cutoffHz + step.cutoffHz, value.warped + step.warped };
        }
        return value;
    }

private:
    FilterControls value, step, goal;
    int remaining = 0;
};
} // namespace veskvoice
