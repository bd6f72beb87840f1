#pragma once

#include "play/Pattern.h"

namespace veskpat
{
/** A row's generator range: the pattern's two fields and the full range,
    which means no limit. */
struct GenRangeFields
{
    int VeskPlay::Pattern::*lo;
    int VeskPlay::Pattern::*hi;
    int fullLo, fullHi;

    bool isFull (const VeskPlay::Pattern& p) const noexcept { return p.*lo == fullLo && p.*hi == fullHi; }
};

/** The range of row 0..12, or null for TIE, SLIDE, ACCENT and rows out of range. */
inline const GenRangeFields* genRangeOf (int row) noexcept
{
    using P = VeskPlay::Pattern;
    static const GenRangeFields ranges[] = {
        { &P::genPatLo, &P::genPatHi, -24, 24 },       { &P::genVelLo, &P::genVelHi, 0, 200 },
        { &P::genGateLo, &P::genGateHi, 0, 200 },      { &P::genOctLo, &P::genOctHi, -3, 3 },
        { &P::genTranspLo, &P::genTranspHi, -24, 24 }, { &P::genChanceLo, &P::genChanceHi, 0, 100 },
        { &P::genRatchetLo, &P::genRatchetHi, 1, 8 },  { nullptr, nullptr, 0, 0 },
        { nullptr, nullptr, 0, 0 },                    { nullptr, nullptr, 0, 0 },
        { &P::genTimbALo, &P::genTimbAHi, -100, 100 }, { &P::genTimbBLo, &P::genTimbBHi, -100, 100 },
        { &P::genHarmLo, &P::genHarmHi, 0, 16 },
    };
    return row >= 0 && row < 13 && ranges[row].lo != nullptr ? &ranges[row] : nullptr;
}
} // namespace veskpat
