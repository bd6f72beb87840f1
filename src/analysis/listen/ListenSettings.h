#pragma once

#include <atomic>

namespace VeskListen
{
/** Lock bits of the LISTEN panel's rows: bits 0..7 the descriptors in
    `descriptorParamId` order, bit 8 the choice of SHAPE 2. */
enum ListenDescriptor
{
    lockBright = 0, lockSoft, lockFull, lockJag, lockWarp, lockFormant, lockAir, lockWeight, lockShape
};

inline constexpr int shapeLockBit = 1 << lockShape;

/** The LISTEN settings. The panel writes them on the message thread and the
    block reads each once per block, so every field is its own atomic word
    (relaxed: a block sees either the old or the new value of each). */
struct ListenSettings
{
    std::atomic<bool> listenOn { false };      // never stored: every load switches LISTEN off
    std::atomic<int> target { 1 };             // 0 ENGINE A, 1 ENGINE B, 2 BOTH
    std::atomic<float> amount { 1.0f };        // used clamped to 0..1
    std::atomic<float> speedSec { 0.15f };     // how fast the pull follows the input
    std::atomic<bool> trackPitch { false };
    std::atomic<float> pitchSmoothSec { 0.0f };
    std::atomic<bool> pitchQuantize { false };
    std::atomic<int> pitchRange { 1 };         // 0 FULL, 1 LOW, 2 MID, 3 HIGH
    std::atomic<int> lockMask { shapeLockBit };

    bool on() const noexcept { return listenOn.load (std::memory_order_relaxed); }
    bool locked (int bit) const noexcept { return (lockMask.load (std::memory_order_relaxed) & (1 << bit)) != 0; }
    float clampedAmount() const noexcept
    {
        const float a = amount.load (std::memory_order_relaxed);
        return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    }
    bool movesEngineA() const noexcept
    {
        const int t = target.load (std::memory_order_relaxed);
        return t == 0 || t == 2;
    }
    bool movesEngineB() const noexcept
    {
        const int t = target.load (std::memory_order_relaxed);
        return t == 1 || t == 2;
    }
};
} // namespace VeskListen

namespace VeskListen
{
/** The LISTEN status the block publishes. */
enum ListenStatus
{
    statusOff = 0,      // LISTEN off
    statusNotSet = 1,   // no side-chain input in the block
    statusNoSignal = 2, // side chain quiet for half a second
    statusOk = 3        // side chain sounding
};

/** The LISTEN panel's line for a status. */
inline const char* statusText (int status) noexcept
{
    switch (status)
    {
        case statusNotSet: return "SIDECHAIN: NOT SET";
        case statusNoSignal: return "SIDECHAIN: NO SIGNAL";
        case statusOk: return "SIDECHAIN: OK";
        default: return "SIDECHAIN: LISTEN OFF";
    }
}
} // namespace VeskListen
