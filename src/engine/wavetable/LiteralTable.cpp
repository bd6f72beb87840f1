#include "engine/wavetable/TableGenerator.h"

#include <algorithm>
#include <cmath>

// The literal (imported or restored) wavetable: the message thread fills
// literalSource under literalSourceLock; the generator takes the records at
// the start of a build and lays them out as the morph frames of table 0.

namespace
{
constexpr int literalFrames = VeskTable::numFrames;
constexpr int literalCycle = VeskTable::frameSize / 2;
constexpr size_t literalSamples = (size_t) literalFrames * VeskTable::frameSize;
static_assert (literalSamples == (size_t) VeskTableGenerator::literalSourceSize);
} // namespace

void VeskTableGenerator::setLiteralCycles (const float* cycles, int numCycles)
{
    const std::lock_guard<std::mutex> lock (literalSourceLock);
    literalSource.assign (literalSamples, 0.0f);
    // Each 4096-sample record carries two periods of its cycle.
    for (int f = 0; f < std::min (numCycles, literalFrames); ++f)
        for (int half = 0; half < 2; ++half)
            std::copy (cycles + (size_t) f * literalCycle, cycles + (size_t) (f + 1) * literalCycle,
                       literalSource.begin() + (ptrdiff_t) ((size_t) f * VeskTable::frameSize + (size_t) half * literalCycle));
    literalSourcePending = true;
}

void VeskTableGenerator::takeLiteralSource()
{
    const std::lock_guard<std::mutex> lock (literalSourceLock);
    if (! literalSourcePending)
        return;
    // Both buffers keep their size, so the swap hands the records over without
    // copying and the next fill reuses the other buffer.
    if (literalSource.size() == literalSamples)
        literalRecords.swap (literalSource);
    literalSourcePending = false;
}

bool VeskTableGenerator::hasLiteral() const noexcept { return literalRecords.size() == literalSamples; }

void VeskTableGenerator::renderLiteral (const VeskTableParams& p, VeskTable& table)
{
    float peak = 1.0e-6f;
    for (size_t i = 0; i < literalSamples; ++i)
        peak = std::max (peak, std::abs (literalRecords[i]));
    const float scale = 0.9f / peak;

    subOctave = true;
    for (int f = 0; f < literalFrames; ++f)
    {
        const float* src = literalRecords.data() + (size_t) f * VeskTable::frameSize;
        for (int i = 0; i < VeskTable::frameSize; ++i)
            frameBuf[(size_t) i] = src[i] * scale;
        buildMips (frameBuf.data(), table, f);
    }
    buildBlurLevels (table, p.blurOn, p.smearOn);
}
