#pragma once

#include <array>

namespace VeskPlay
{
/** Pool indices of one pass of a note order; a pool holds at most 128 notes,
    a pass at most twice that. */
using OrderSequence = std::array<int, 256>;

/** Writes the pool indices that a sequence order (UP .. AS PLAYED) steps
    through for a pool of n notes and returns the pass length. Other orders
    step up. */
int buildOrderSequence (int order, int n, OrderSequence& out) noexcept;
} // namespace VeskPlay
