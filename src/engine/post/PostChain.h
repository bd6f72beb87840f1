#pragma once

#include "engine/post/CompModule.h"
#include "engine/post/EqModule.h"
#include "engine/post/ImageModule.h"
#include "engine/post/LimitModule.h"
#include "engine/post/TapRing.h"

#include <array>
#include <atomic>
#include <vector>

namespace veskpost
{
/** The post chain: COMP (0), EQ (1) and IMAGE (2) in a user order, each
    placed before or after the effects rack, each bypassed with a 15 ms
    linear crossfade and cleared once it has faded out. */
class PostChain
{
public:
    enum Module : int { compModule = 0, eqModule = 1, imageModule = 2, numModules = 3 };

    PostChain();

    /** Prepares the modules, sizes the crossfade buffers and sets each level
        to its bypass state without a fade. */
    void prepare (double rate, int blockSize);

    /** Clears the audio state of all three modules. */
    void reset() noexcept;

    /** Levels straight to the bypass state (preparation and panic). */
    void snapLevels() noexcept;

    /** The EQ analyser taps (output and input, mid signal) and the IMAGE tap (both channels). */
    void setAnalyserTaps (AnalyserTap eqWet, AnalyserTap eqDry, AnalyserTap imageOut) noexcept;

    /** Runs in place every module whose placement matches `beforeRack`; right may be null. */
    void process (bool beforeRack, float* left, float* right, int numSamples, const PostRackParams& params) noexcept;

    /** A module still to run in this group: not bypassed, or still fading. */
    bool anyActive (bool beforeRack) const noexcept;

    /** Message thread: order, bypass and placement, read by the audio thread at each block. */
    std::array<std::atomic<int>, numModules> order;
    std::array<std::atomic<bool>, numModules> bypass;
    std::array<std::atomic<bool>, numModules> beforeRackGroup;

    CompModule comp;
    EqModule eq;
    ImageModule image;
    AnalyserTap eqWetTap, eqDryTap, imageTap;

    double sampleRate = 44100.0;
    std::array<float, numModules> level {};
    std::array<bool, numModules> resetDone {};

private:
    void runModule (int m, float* left, float* right, int numSamples, const PostRackParams& params) noexcept;
    void clearModule (int m) noexcept;
    void processPiece (bool beforeRack, float* left, float* right, int numSamples, const PostRackParams& params) noexcept;
    void tapMid (const AnalyserTap& tap, const float* left, const float* right, int numSamples) noexcept;

    std::vector<float> dryL, dryR, mid;
};
} // namespace veskpost
