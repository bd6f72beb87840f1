#pragma once

#include "analysis/pitch/Follower.h"

#include <array>
#include <atomic>

namespace veskblock
{
/** The side-chain status the editor's timer polls, one relaxed atomic per field. */
struct RezScStatus
{
    std::array<std::atomic<float>, 4> voiceGlidedHz {}, voiceHeldHz {}, voiceConfidence {};
    std::atomic<int> voices { 1 };
    std::atomic<int> onsetCount { 0 };
    std::atomic<int> status { 0 };
    std::atomic<float> glidedHz { 0.0f }, heldHz { 0.0f }, confidence { 0.0f }, levelDb { -120.0f };
    std::atomic<bool> valid { false };
};

/** What the RERE8R note resolution keeps from block to block (audio thread). */
struct RezNoteState
{
    static constexpr int maxKeys = 8;
    static constexpr int neverOnset = 1 << 30;

    // KEYS: the last non-empty set of held notes.
    std::array<float, maxKeys> keyHz {};
    std::array<int, maxKeys> keyNote {};
    int keyCount = 0;

    // SIDECHAIN.
    veskpitch::Follower monoFollower;
    std::array<veskpitch::Follower, 4> voiceFollowers {};
    std::array<int, 4> voiceSerial {};
    std::array<float, 4> voiceLastHz {};
    std::array<bool, 4> voiceWasValid {};
    float lastConfidence = 0.0f;
    int chordRoot = 0, chordIndex = 0;
    bool chordValid = false;
    int scVoices = 1;
    int onsetSeen = 0;
    int sinceOnset = neverOnset;

    // TIMBRE.
    std::array<float, 64> timbre {};
    int timbreCountdown = 0;
    bool timbreValid = false;

    /** Followers, serials, last pitches, valid flags and the held chord start over. */
    void clearFollowing() noexcept
    {
        monoFollower.reset();
        for (auto& f : voiceFollowers)
            f.reset();
        voiceSerial = {};
        voiceLastHz = {};
        voiceWasValid = {};
        chordValid = false;
    }

    /** Prepare-to-play: everything but the kept keys. */
    void prepare() noexcept
    {
        clearFollowing();
        lastConfidence = 0.0f;
        onsetSeen = 0;
        sinceOnset = neverOnset;
        scVoices = 1;
    }
};
} // namespace veskblock
