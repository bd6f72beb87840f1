#pragma once

#include <array>
#include <mutex>

namespace VeskPlay
{
/** The pattern player: turns held keys and a step pattern into notes. */
class PlayEngine
{
public:
    /** Forgets pending notes, held notes and playheads. */
    void hardResetBookkeeping() noexcept { numNoteOns = 0; numNoteOffs = 0; }

    int numNoteOns = 0;
    int numNoteOffs = 0;
};

/** One PLAY slot. */
struct PlaySnapshot
{
};

/** The bank of 12 PLAY slots. */
class SlotBank
{
public:
    static constexpr int numSlots = 12;
    std::array<PlaySnapshot, numSlots> slots {};
    std::mutex retireMutex;
};
} // namespace VeskPlay
