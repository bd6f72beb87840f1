#pragma once

#include <array>
#include <atomic>

namespace veskblock
{
/** The pattern player's held note taken from the side chain's pitch: the
    median of the last three pitches, pushed every 8 ms, picks the note; it
    changes only when the median moves more than 0.6 semitones away, takes a
    velocity from the side chain's level, and is released after 100 ms
    without a usable pitch. Audio thread only, except `display`. */
struct SideChainTrigger
{
    int note = -1;
    int velocity = 100;
    std::array<double, 3> history {}; // log2 Hz
    int historyIndex = 0;
    bool historyFilled = false;
    int pushes = 0;                   // pitches pushed since the last silence
    double clock = 0.0;               // samples toward the next push
    int silence = 0;                  // samples without a usable pitch
    std::atomic<int> display { -1 };  // the note, for the editor

    /** One block: `pitched` when the block carried side-chain samples with a valid pitch. */
    void update (bool pitched, float pitchHz, float level, int numSamples, double sampleRate) noexcept;

    /** The side chain is not PLAY's source: no note, history emptied. */
    void disable() noexcept;

    /** The note for the pattern player, -1 for none, and its velocity 1..127. */
    int playerNote() const noexcept { return note >= 0 && note <= 127 ? note : -1; }
    int playerVelocity() const noexcept { return velocity < 1 ? 1 : (velocity > 127 ? 127 : velocity); }

private:
    void emptyHistory() noexcept;
};
} // namespace veskblock
