#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "analysis/listen/ListenWorker.h"
#include "analysis/pitch/PitchTracker.h"

namespace veskblock
{
/** Reads the side-chain input once per block, before the output overwrites
    it: splits it into mid and side, feeds the RERE8R and listen pitch
    trackers and the listen worker's ring, and keeps the per-block flags and
    hold counters their consumers read. Audio thread only, except the ring
    and its wake. */
struct SideChainFeed
{
    static constexpr int maxStableAge = 1 << 30;

    /** What the block knows when the feed runs. */
    struct Block
    {
        const float* const* channels = nullptr; // the side-chain bus, or null when it has no channels
        int numChannels = 0;
        int numSamples = 0;
        double sampleRate = 44100.0;
        bool needed = false;     // some consumer wants the side chain this block
        bool listenOn = false;
        int listenRange = 0;
        bool playSidechainSource = false;
        bool rezSidechainMode = false;
        float rezVoicesRaw = 0.0f; // raw "fxRez_scvoices"
        float rezRangeRaw = 0.0f;  // raw "fxRez_scrange"
    };

    /** Reserves the scratch for the block size and clears the flags. Allocates. */
    void prepare (double sampleRate, int blockSize);

    void run (const Block& block, veskpitch::Tracker& rezTracker, veskpitch::Tracker& listenTracker,
              VeskListen::Worker& worker) noexcept;

    // Scratch signals of the block; they grow to the longest block and never shrink.
    juce::AudioBuffer<float> sidechainMid, sidechainSide;
    int sidechainSamples = 0;

    bool rezTrackerRan = false;
    bool rezSidechainActive = false;
    int rezSignalHold = 0;

    bool listenTrackerRan = false;
    int listenSignalHold = 0;
    int pitchStableAge = maxStableAge;
    float pitchStableConfidence = 0.0f;
    int pitchMaxAge = 1323;
    float sidechainPitchHz = 0.0f;
    float sidechainLevel = 0.0f;
    bool sidechainPitchValid = false;
    bool listenRingFed = false;

private:
    void splitMidSide (const Block& block) noexcept;
    void feedRezTracker (const Block& block, veskpitch::Tracker& tracker, double rms) noexcept;
    void feedListenTracker (const Block& block, veskpitch::Tracker& tracker) noexcept;
    void feedListenRing (VeskListen::Worker& worker) noexcept;
    void noSideChain (const Block& block) noexcept;
};

/** Pushes samples into a tracker in pieces that end at its hop boundaries,
    running hopStep after each full hop. A tracker without buffers takes nothing. */
void pushByHops (veskpitch::Tracker& tracker, const float* samples, int count) noexcept;
} // namespace veskblock
