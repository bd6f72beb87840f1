/*
 * Builds the list of transposition levels for one cycle, chosen by shape. The fixed shapes are
 * composed from SequenceWriter calls over k levels, the plain downward runs using negative ones.
 * The random shapes write k levels, and some carry their last result in TransposeMemory, so the
 * caller must pass the same memory again for the next cycle to continue from it.
 */
#include "play/TransposeSequence.h"

#include "play/SequenceWriter.h"

#include <algorithm>

namespace VeskPlay
{
namespace
{
// Sequences of K levels go up to 4 (K - 1) long; the table holds 256.
constexpr int maxLevels = 64;
} // namespace

int buildTransposeSequence (int shape, int range, Rng& rng, TransposeMemory& memory, TransposeLevels& out) noexcept
{
    // At 64 levels the longest sequence is 4 * 63 = 252 entries, inside the 256 of the table. A
    // range of 0 or less counts as 1.
    const int k = std::clamp (range, 1, maxLevels);
    const int m = k - 1;
    SequenceWriter w { out.data(), (int) out.size() };

    switch (static_cast<TransposeShape> (shape))
    {
        case TransposeShape::up:
            w.addUp (0, m);
            break;
        case TransposeShape::down:
            w.addDown (0, -m);
            break;
        // Slots store shapes by number, so both ids must stay although they give the same levels.
        case TransposeShape::upDown:
        case TransposeShape::upPlusDown:
            w.addUp (0, m);
            w.addDown (0, -m);
            break;
        case TransposeShape::downUp:
        case TransposeShape::downPlusUp:
            w.addDown (0, -m);
            w.addUp (0, m);
            break;
        case TransposeShape::thumbUp:
        case TransposeShape::thumbUpDown:
        case TransposeShape::pinkyUp:
        case TransposeShape::pinkyUpDown:
        {
            const auto kind = static_cast<TransposeShape> (shape);
            // With one level, m is 0 and there is nothing to pair the 0 with.
            if (k == 1)
                w.add (0);
            else if (kind == TransposeShape::thumbUp || kind == TransposeShape::thumbUpDown)
                w.addPairs (0, 1, m);
            else
                w.addPairs (m, 0, m - 1);
            if (kind == TransposeShape::thumbUpDown || kind == TransposeShape::pinkyUpDown)
                w.addReversedCopy();
            break;
        }
        case TransposeShape::converge:
            w.addConverge (k);
            break;
        case TransposeShape::diverge:
            w.addDiverge (k);
            break;
        case TransposeShape::convergeDiverge:
            w.addConverge (k);
            w.addDiverge (k);
            break;
        case TransposeShape::random:
            for (int i = 0; i < k; ++i) w.add (rng.below (k));
            break;
        case TransposeShape::randomNoDuplicate:
            for (int i = 0; i < k; ++i)
            {
                int draw = rng.below (k);
                // A repeat moves up one level and wraps: with k = 4, a draw of 3 after 3 becomes
                // 0. With k = 1 a repeat cannot be avoided.
                if (k > 1 && draw == memory.lastLevel)
                    draw = (draw + 1) % k;
                memory.lastLevel = draw;
                w.add (draw);
            }
            break;
        case TransposeShape::randomDrift:
            for (int i = 0; i < k; ++i)
            {
                const int step = (rng.next() & 1u) != 0 ? 1 : -1;
                // At an edge the walk may stay put: from 3 with k = 4, a step up gives 3 again.
                // The clamp also pulls in a level left from a wider range.
                memory.lastLevel = std::clamp (memory.lastLevel + step, 0, m);
                w.add (memory.lastLevel);
            }
            break;
        case TransposeShape::randomOnce:
            // onceTaken is not cleared here, so later cycles repeat the level until the memory is
            // reset.
            if (! memory.onceTaken)
            {
                memory.onceLevel = rng.below (k);
                memory.onceTaken = true;
            }
            for (int i = 0; i < k; ++i) w.add (memory.onceLevel);
            break;
        case TransposeShape::chord:
        default:
            w.add (0);
            break;
    }
    return w.count;
}
} // namespace VeskPlay
