#pragma once

#include <array>

namespace veskblock
{
/** Notes of the keys held in MONO glide mode, oldest first. */
struct MonoNoteStack
{
    static constexpr int capacity = 32;

    std::array<int, capacity> notes {};
    int count = 0;

    /** Adds a note on top; a full stack ignores it. */
    void push (int note) noexcept
    {
        if (count < capacity)
            notes[(size_t) count++] = note;
    }

    /** Removes the first occurrence of note; false when it is not on the stack. */
    bool remove (int note) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(size_t) i] == note)
            {
                for (int j = i + 1; j < count; ++j)
                    notes[(size_t) (j - 1)] = notes[(size_t) j];
                --count;
                return true;
            }
        return false;
    }

    bool contains (int note) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(size_t) i] == note)
                return true;
        return false;
    }

    bool empty() const noexcept { return count == 0; }
    int top() const noexcept { return notes[(size_t) (count - 1)]; }
    void clear() noexcept { count = 0; }
};
} // namespace veskblock
