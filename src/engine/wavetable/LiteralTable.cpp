#include "engine/wavetable/TableGenerator.h"

#include <algorithm>
#include <cmath>

// The imported (literal) wavetable: the message thread hands over its cycles
// under the literal mutex; the generator swaps them in at the start of a
// build and lays them out as the morph frames of table 0.

namespace
{
constexpr int literalFrames = VeskTable::numFrames;
constexpr int literalCycle = VeskTable::frameSize / 2;
constexpr size_t literalSamples = (size_t) literalFrames * VeskTable::frameSize;
} // namespace

void VeskTableGenerator::setLiteralCycles (const float* cycles, int numCycles)
{
    const std::lock_guard<std::mutex> lock (literalMutex);
    literalPending.assign (literalSamples, 0.0f);
    // Each 4096-sample frame carries two periods of its cycle.
    for (int f = 0; f < std::min (numCycles, literalFrames); ++f)
        for (int half = 0; half < 2; ++half)
            std::copy (cycles + (size_t) f * literalCycle, cycles + (size_t) (f + 1) * literalCycle,
                       literalPending.begin() + (ptrdiff_t) ((size_t) f * VeskTable::frameSize + (size_t) half * literalCycle));
    literalPendingFlag = true;
}

void VeskTableGenerator::takeLiteral()
{
    const std::lock_guard<std::mutex> lock (literalMutex);
    if (! literalPendingFlag)
        return;
    std::swap (literalPending, literalWorking);
    literalPendingFlag = false;
}

bool VeskTableGenerator::hasLiteral() const noexcept { return literalWorking.size() >= literalSamples; }

void VeskTableGenerator::renderLiteral (const VeskTableParams& p, VeskTable& table)
{
    float peak = 1.0e-6f;
    for (size_t i = 0; i < literalSamples; ++i)
        peak = std::max (peak, std::abs (literalWorking[i]));
    const float scale = 0.9f / peak;

    subOctave = true;
    for (int f = 0; f < literalFrames; ++f)
    {
        const float* src = literalWorking.data() + (size_t) f * VeskTable::frameSize;
        for (int i = 0; i < VeskTable::frameSize; ++i)
            frameBuf[(size_t) i] = src[i] * scale;
        buildMips (frameBuf.data(), table, f);
    }
    buildBlurLevels (table, p.blurOn, p.smearOn);
}
