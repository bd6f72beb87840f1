#pragma once

#include "processor/block/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <limits>
#include <vector>

namespace veskblock
{
/** The master output gain around the limiter: before it or after it
    ("gainpos"), a move between the two crossfading over 15 ms by splitting
    the gain in the log domain; and the 3 Hz DC blocker that feeds the limiter. */
class OutputGain
{
public:
    static constexpr float outputClamp = 3.981072f; // +12 dB

    void prepare (double sampleRate, int maxBlock);
    void clearDcBlocker() noexcept;

    /** Longest stretch `applyBefore` and `applyAfter` take at once. */
    int capacity() const noexcept { return (int) after.size(); }

    /** Sets the block's gain (dB) and position; on `snap` both jump. */
    void setBlock (float gainDb, bool afterLimiter, bool snap) noexcept;

    /** Before the limiter: the part of the gain that sits there, then the DC
        blocker. Fills the after-limiter gains of the stretch. n <= capacity(). */
    void applyBefore (float* const* io, int channels, int n) noexcept;

    /** After the limiter: the part of the gain that sits there, clamped to +12 dB. */
    void applyAfter (float* const* io, int channels, int n) noexcept;

    LinearSmoother gain;
    float position = 0.0f; ///< 0 all before the limiter, 1 all after
    bool afterUsed = false;

private:
    std::vector<float> after;
    float target = 0.0f, step = 0.0f, dcCoef = 0.0f;
    std::array<float, 2> prevIn {}, prevOut {};
    /** The last level in dB and its gain: the level mostly holds from block to block. */
    float lastDb = std::numeric_limits<float>::quiet_NaN(), lastGain = 1.0f;
};
} // namespace veskblock
