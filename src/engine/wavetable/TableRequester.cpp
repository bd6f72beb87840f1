/*
 * Decides, once per audio block, whether the table generator is asked to build again. chooseAxes()
 * turns modulation depths into at most two layout axes; processBlock() compares the axes it is
 * given with those last requested and publishes them through atomics. Movement along layout axes
 * needs no rebuild of its own. Other movement does, but after a long stretch without voices it can
 * be parked, and noteStarted() then raises the request.
 */
#include "engine/wavetable/TableRequester.h"

#include <cmath>
#include <utility>

namespace vesktable
{
// Every modulated target counts, even those above 55 that cannot be an axis, so one of them beside
// a sweepable target gives no axes at all, as do three or more targets.
AxisChoice chooseAxes (const std::array<float, numShapingTargets>& depthSums, bool positionModulated) noexcept
{
    int count = 0, t1 = -1, t2 = -1;
    for (int i = 0; i < numShapingTargets; ++i)
        if (depthSums[(size_t) i] > 1.0e-6f)
        {
            ++count;
            if (t1 < 0)
                t1 = firstShapingTarget + i;
            else if (t2 < 0)
                t2 = firstShapingTarget + i;
        }

    auto sweepable = [] (int t) { return t >= 32 && t <= 55; };
    AxisChoice c;
    if (count == 1 && sweepable (t1))
    {
        c.axis0 = t1;
        c.withPosition = positionModulated;
    }
    else if (count == 2 && sweepable (t1) && sweepable (t2) && ! positionModulated)
    {
        const auto isStretch = [] (int t) { return t == 42 || t == 43; };
        // Targets 35 and 42 arrive as t1 = 35 and t2 = 42 and leave as axis0 = 42 and axis1 = 35.
        if (isStretch (t2) && ! isStretch (t1))
            std::swap (t1, t2); // stretch is always the frame axis
        c.axis0 = t1;
        c.axis1 = t2;
    }
    return c;
}
} // namespace vesktable

void VeskTableRequester::prepare (double sampleRate) noexcept
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    parkThreshold = (int64_t) std::llround (2.0 * rate);
    offlineInterval = (int64_t) std::llround (0.06 * rate);
    // Starts full, so the first offline move need not wait out the interval.
    offlineAccum = offlineInterval;
    samplesSinceVoice = 0;
    totalSamples = 0;
    parked = false;
}

void VeskTableRequester::processBlock (const Block& b, VeskTableGenerator& gen) noexcept
{
    bool moved = b.shapingMoved;
    const auto& axes = b.axes;
    if (axes.any())
        moved = false; // the voices follow that modulation inside the strip or grid
    modAxis0.store (axes.axis0);
    modAxis1.store (axes.axis1);
    modAxisWithPosition.store (axes.withPosition);

    if (axes.axis0 != publishedAxis0 || axes.axis1 != publishedAxis1 || axes.withPosition != publishedWithPosition)
    {
        publishedAxis0 = axes.axis0;
        publishedAxis1 = axes.axis1;
        publishedWithPosition = axes.withPosition;
        publishedPosition = b.position;
        publishedAxisSpan = b.axisSpan;
        gen.request (true);
    }
    else if (axes.any() && ((! axes.withPosition && b.position != publishedPosition) || b.axisSpan != publishedAxisSpan))
    {
        publishedPosition = b.position;
        publishedAxisSpan = b.axisSpan;
        gen.request (true);
    }
    if (axes.any())
        gen.requestDisplay();

    samplesSinceVoice = b.anyVoiceActive ? 0 : samplesSinceVoice + b.numSamples;
    const bool idle = samplesSinceVoice > parkThreshold;

    if (! b.offline)
    {
        if (moved && (b.editorOpen || ! idle))
            gen.request (false);
        parked = moved && idle && ! b.editorOpen;
    }
    else
    {
        const bool parkedBefore = parked;
        parked = moved && idle;
        // At 48000 Hz the interval is 2880 samples, so blocks of 512 let a request through on
        // every sixth block, at 3072. A deferred build is asked for again at the same spacing, and
        // a move still parked from the block before skips the wait.
        offlineAccum += b.numSamples;
        if ((moved && ! idle) || gen.buildDeferred.load())
            if (offlineAccum >= offlineInterval || parkedBefore)
            {
                gen.request (false);
                offlineAccum = 0;
            }
    }

    totalSamples += b.numSamples;
    gen.setOfflineState (b.offline, (int) ((double) totalSamples * 1000.0 / rate));
}

void VeskTableRequester::noteStarted (VeskTableGenerator& gen) noexcept
{
    if (! parked)
        return;
    parked = false;
    samplesSinceVoice = 0;
    gen.request (true);
}
