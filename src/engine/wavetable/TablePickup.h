#pragma once

#include "engine/wavetable/TableGenerator.h"

/** The audio side of the table-set hand-over. Every set it may still read is
    named in one of the generator's hazard slots (0 previous, 1 current,
    2 pending, 3 while picking up); a newly published set is crossfaded in
    over 25 ms, and one published during a fade waits in the pending slot.
    Never allocates, frees, locks or waits. */
class VeskTablePickup
{
public:
    explicit VeskTablePickup (VeskTableGenerator& generator) noexcept : gen (generator) {}
    ~VeskTablePickup() { release(); }

    /** Sets the fade length and takes the published set as current. */
    void prepare (double sampleRate) noexcept;

    /** Once per block, before the voices: adopts a newly published set. */
    void pickup() noexcept;

    /** After the voices: advances the crossfade by numSamples. */
    void advance (int numSamples) noexcept;

    /** Clears every hazard slot this side holds. */
    void release() noexcept;

    const VeskTableSet* current() const noexcept { return currentSet; }
    const VeskTableSet* previous() const noexcept { return previousSet; }
    /** Weight of the current set, 0 at the start of a fade to 1 at its end. */
    float fade() const noexcept { return fadeLength > 0 ? 1.0f - (float) fadeRemaining / (float) fadeLength : 1.0f; }
    int fadeSamples() const noexcept { return fadeLength; }

private:
    const VeskTableSet* acquire (int slot) noexcept;
    void startFadeTo (const VeskTableSet* next) noexcept;

    VeskTableGenerator& gen;
    const VeskTableSet* currentSet = nullptr;
    const VeskTableSet* previousSet = nullptr;
    const VeskTableSet* pendingSet = nullptr;
    int fadeLength = 1102;
    int fadeRemaining = 0;
};
