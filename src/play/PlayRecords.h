#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace VeskPlay
{
/** A held key, or a picked note. Empty entries hold note -1. */
struct HeldNote
{
    std::int32_t note = -1;
    std::int32_t channel = 1;
    std::int32_t velocity = 100;
    std::int32_t pressOrder = 0;
};

/** A fixed list of notes with its count. */
template <int capacity>
struct NoteList
{
    std::array<HeldNote, capacity> notes {};
    int count = 0;

    static constexpr int maxCount = capacity;
    void clear() noexcept { notes.fill ({}); count = 0; }
    bool push (HeldNote n) noexcept
    {
        if (count >= capacity)
            return false;
        notes[(std::size_t) count++] = n;
        return true;
    }
};

using HeldList = NoteList<32>;
using PickList = NoteList<128>;

/** Where a pattern or lane playhead stands. */
struct PlayheadState
{
    std::int32_t position = 0;
    std::int32_t direction = 1;
    bool finished = false;     // ONE SHOT has played its last step
    std::int32_t jumpCounter = 0;
};
} // namespace VeskPlay
