#pragma once

#include "engine/effects/Halfband2x.h"

namespace veskfx
{
/** A 4x up/down pair of half-band stages: up1 (1x to 2x), up2 (2x to 4x),
    down2 (4x to 2x), down1 (2x to 1x). */
struct Fold4xOs
{
    HalfbandUp2x up1, up2;
    HalfbandDown2x down2, down1;

    void reset() noexcept
    {
        up1.reset();
        up2.reset();
        down2.reset();
        down1.reset();
    }

    /** One input sample to four fast samples. */
    void upsample (float x, float (&fast)[4]) noexcept
    {
        float a0, a1;
        up1.interpolate (x, a0, a1);
        up2.interpolate (a0, fast[0], fast[1]);
        up2.interpolate (a1, fast[2], fast[3]);
    }

    /** Four fast samples back to one; `carry` keeps the later 2x sample of
        the previous input sample for the final stage. */
    float downsample (const float (&fast)[4], float& carry) noexcept
    {
        const float c0 = down2.decimate (fast[0], fast[1]);
        const float c1 = down2.decimate (fast[2], fast[3]);
        const float y = down1.decimate (carry, c0);
        carry = c1;
        return y;
    }
};
} // namespace veskfx
