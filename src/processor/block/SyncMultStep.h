#pragma once

#include <array>
#include <atomic>

namespace veskblock
{
/** SYNC MULT of one tempo-synced effect: turns the modulation of its target
    into a power-of-two step and lets a change land only on the beat, bar or
    cycle grid while the effect is synced. Audio thread, except `shown`. */
struct SyncMult
{
    /** Where a change may land: 3 BAR, 4 CYCLE, anything else BEAT. */
    enum Switch : int { bar = 3, cycle = 4 };

    /** The host's view of this block. */
    struct Block
    {
        double quarters = 0.0;    ///< block length in quarter notes
        double songPosition = 0.0; ///< quarter notes at the block start
        int numerator = 4, denominator = 4; ///< time signature
    };

    /** Step count and middle step of a set (0 x1/4..x4, 1 x1/2..x2, 2 x1/8..x8; 3 and up count as 0). */
    static int stepsOf (int set) noexcept { return set == 1 ? 3 : (set == 2 ? 7 : 5); }

    /** The effect's own synced note value. */
    struct Sync
    {
        bool on = false;
        int numerator = 1, denominator = 4;
    };

    /** Advances one block and returns the applied exponent (multiplier 2^e). */
    int advance (bool routed, float modSum, int set, int switchPoint, const Sync& sync, const Block& block) noexcept;

    int chosenStep = -1;
    int targetExponent = 0;
    int appliedExponent = 0;
    std::atomic<int> shown { 0 };          ///< the applied exponent, for the editor's live display
    std::atomic<int> shownRequested { 0 }; ///< the exponent the modulation asks for, for the editor

    void reset() noexcept
    {
        chosenStep = -1;
        targetExponent = appliedExponent = 0;
        shown.store (0, std::memory_order_relaxed);
        shownRequested.store (0, std::memory_order_relaxed);
    }
};

/** The SYNC MULT settings of CHORUS, DELAY and SMEAR, written by the state
    loader on the message thread and read once per block. */
struct SyncMultSettings
{
    std::array<std::atomic<int>, 3> set {};
    std::array<std::atomic<int>, 3> switchAt {};
};

/** Block length in quarter notes at this tempo (2 beats per second when the tempo is not above 1). */
double blockQuarterNotes (int numSamples, double sampleRate, double bpm) noexcept;
} // namespace veskblock
