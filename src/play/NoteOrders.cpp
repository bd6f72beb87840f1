/*
 * Turns a note order and a pool size into the list of pool indices for one pass, written through a
 * SequenceWriter over the caller's array. Only the returned count of entries belongs to the pass.
 */
#include "play/NoteOrders.h"

#include "play/PlayParams.h"
#include "play/SequenceWriter.h"

#include <algorithm>

namespace VeskPlay
{
int buildOrderSequence (int order, int n, OrderSequence& out) noexcept
{
    SequenceWriter w { out.data(), (int) out.size() };
    // r is the highest pool index. An n of 0 or less counts as one note, and more than 128 as 128.
    const int r = std::clamp (n, 1, 128) - 1;
    if (r == 0)
    {
        w.add (0);
        return w.count;
    }

    switch (static_cast<NoteOrder> (order))
    {
        case NoteOrder::down:
            w.addDown (r, 0);
            break;
        // The turn leaves out both end notes, so a repeated pass does not double them: four notes
        // give 0 1 2 3 2 1.
        case NoteOrder::upDownExclusive:
            w.addUp (0, r);
            w.addDown (r - 1, 1);
            break;
        // Both ends sound twice, as in 0 1 2 3 3 2 1 0. At 128 notes this fills all 256 entries.
        case NoteOrder::upDownInclusive:
            w.addUp (0, r);
            w.addDown (r, 0);
            break;
        case NoteOrder::downUp:
            w.addDown (r, 0);
            w.addUp (1, r - 1);
            break;
        case NoteOrder::converge:
            w.addConverge (r + 1);
            break;
        case NoteOrder::diverge:
            w.addDiverge (r + 1);
            break;
        case NoteOrder::thumb:
            w.addPairs (0, 1, r);
            break;
        case NoteOrder::pinky:
            w.addPairs (r, 0, r - 1);
            break;
        case NoteOrder::up:
        case NoteOrder::asPlayed:
        default:
            w.addUp (0, r);
            break;
    }
    return w.count;
}
} // namespace VeskPlay
