#pragma once

#include <algorithm>

namespace VeskPlay
{
/** Builds the index sequences of the note orders and the transposition
    shapes into a caller's fixed table. */
struct SequenceWriter
{
    int* data;
    int capacity;
    int count = 0;

    void add (int value) noexcept
    {
        if (count < capacity)
            data[count++] = value;
    }

    /** from, from + 1, .., to (nothing when to < from). */
    void addUp (int from, int to) noexcept
    {
        for (int v = from; v <= to; ++v)
            add (v);
    }

    /** from, from - 1, .., to (nothing when to > from). */
    void addDown (int from, int to) noexcept
    {
        for (int v = from; v >= to; --v)
            add (v);
    }

    /** fixed, from, fixed, from + 1, .., fixed, to. */
    void addPairs (int fixed, int from, int to) noexcept
    {
        for (int v = from; v <= to; ++v)
        {
            add (fixed);
            add (v);
        }
    }

    /** 0, n-1, 1, n-2, .., ending on the middle value when n is odd. */
    void addConverge (int n) noexcept
    {
        for (int lo = 0, hi = n - 1; lo <= hi; ++lo, --hi)
        {
            add (lo);
            if (hi != lo)
                add (hi);
        }
    }

    void addDiverge (int n) noexcept
    {
        const int start = count;
        addConverge (n);
        std::reverse (data + start, data + count);
    }

    /** Appends everything written so far, backwards. */
    void addReversedCopy() noexcept
    {
        for (int i = count - 1; i >= 0; --i)
            add (data[i]);
    }
};
} // namespace VeskPlay
