#pragma once

#include "engine/modulation/EnvAdvance.h"
#include "engine/modulation/Relaxed.h"

#include <array>

namespace tarvol
{
/** The curve type and bend of an envelope's three curved segments (0 attack,
    1 decay, 2 release). Types are kept as stored so they round-trip; readers
    take them through segmentType, which only hands out types the envelope
    code knows. Written in place on the message thread, read once per block. */
struct EnvShape
{
    static constexpr int numSegments = 3;
    /** 0 CURVE, 1 LINE, 2 HOLD, 3 EXP, 4 S-CURVE. */
    static constexpr int line = 1, lastType = 4;

    std::array<veskmod::Relaxed<int>, numSegments> types { line, line, line };
    std::array<veskmod::Relaxed<float>, numSegments> bends {};

    /** Every segment LINE with bend 0. */
    void clear() noexcept
    {
        for (int k = 0; k < numSegments; ++k)
        {
            types[(size_t) k] = line;
            bends[(size_t) k] = 0.0f;
        }
    }

    /** The segment's type limited to 0..4; an unknown one counts as LINE. */
    int segmentType (int k) const noexcept
    {
        const int t = types[(size_t) k];
        return t >= 0 && t <= lastType ? t : line;
    }

    /** Sets the curve fields of an envelope's settings from this shape. */
    void applyTo (EnvConfig& config) const noexcept
    {
        config.attackCurve = segmentType (0);
        config.decayCurve = segmentType (1);
        config.releaseCurve = segmentType (2);
        config.attackBend = bends[0];
        config.decayBend = bends[1];
        config.releaseBend = bends[2];
    }
};
} // namespace tarvol
