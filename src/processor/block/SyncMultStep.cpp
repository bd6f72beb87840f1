/*
 * Picks a power-of-two step from the modulation and holds it back until a grid line falls inside
 * the block. The target follows the modulation at once, while the applied exponent catches up only
 * when the change may land.
 */
#include "processor/block/SyncMultStep.h"

#include <algorithm>
#include <cmath>

namespace veskblock
{
double blockQuarterNotes (int numSamples, double sampleRate, double bpm) noexcept
{
    const double beatsPerSecond = bpm > 1.0 ? bpm / 60.0 : 2.0;
    return numSamples / std::max (sampleRate, 1.0) * beatsPerSecond;
}

int SyncMult::advance (bool routed, float modSum, int set, int switchPoint, const Sync& sync, const Block& block) noexcept
{
    const int steps = stepsOf (set);
    const int middle = steps / 2;

    if (routed)
    {
        const double v = std::clamp ((double) modSum + 0.5, 0.0, 1.0);
        // With five steps, a sum of 0 gives x = 2, the middle, and 0.25 gives 3, exponent 1. A
        // chosen step is kept until x is more than 0.6 away, so jitter at a rounding edge does not
        // flip it.
        const double x = (steps - 1) * v;
        const bool keep = chosenStep >= 0 && chosenStep < steps && std::abs (x - chosenStep) <= 0.6;
        if (! keep)
            chosenStep = std::clamp ((int) std::lround (x), 0, steps - 1);
        targetExponent = std::min (chosenStep, steps - 1) - middle;
    }
    else
    {
        chosenStep = -1;
        targetExponent = 0;
    }

    if (targetExponent != appliedExponent)
    {
        bool land = true;
        if (sync.on)
        {
            double grid = 1.0;
            if (switchPoint == bar)
                grid = (block.numerator < 1 || block.denominator < 1) ? 4.0 : block.numerator * 4.0 / block.denominator;
            else if (switchPoint == cycle)
            {
                // The cycle length uses the exponent still in force: a quarter note at exponent 1
                // gives a grid of 0.5.
                grid = std::max (1, sync.numerator) / (double) std::max (1, sync.denominator) * 4.0
                     * std::exp2 (-(double) appliedExponent);
                if (! (grid > 0.0))
                    grid = 1.0;
            }

            const double p = block.songPosition, B = block.quarters;
            if (grid > 0.0 && B > 0.0 && std::isfinite (p))
            {
                const double next = grid * std::ceil ((p - 0.000001) / grid);
                land = next < p + B - 0.000001;
            }
        }
        if (land)
            appliedExponent = targetExponent;
    }

    shown.store (appliedExponent, std::memory_order_relaxed);
    shownRequested.store (targetExponent, std::memory_order_relaxed);
    return appliedExponent;
}
} // namespace veskblock
