#pragma once

#include "play/Rng.h"

#include <array>

namespace VeskPlay
{
/** Values of Params::rangeshape, in the order of their choice texts. */
enum class TransposeShape : int
{
    up = 0,
    down,
    upDown,
    downUp,
    upPlusDown,
    downPlusUp,
    thumbUp,
    thumbUpDown,
    pinkyUp,
    pinkyUpDown,
    converge,
    diverge,
    convergeDiverge,
    chord,
    random,
    randomNoDuplicate,
    randomDrift,
    randomOnce
};

using TransposeLevels = std::array<int, 256>;

/** What the random shapes carry from one cycle to the next. */
struct TransposeMemory
{
    int lastLevel = 0;     // last level drawn by RND NO-DUP and RND DRIFT
    int onceLevel = 0;     // the level RND ONCE took
    bool onceTaken = false;
};

/** Writes the transposition levels of one cycle of a shape over `range`
    levels and returns how many it wrote. The random shapes draw from `rng`. */
int buildTransposeSequence (int shape, int range, Rng& rng, TransposeMemory& memory, TransposeLevels& out) noexcept;
} // namespace VeskPlay
