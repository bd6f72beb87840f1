#include "engine/voice/DiodeLadder.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
namespace
{
float saturate (float x) noexcept { return ladderSaturate (x); }

float nextMemory (float y, float s) noexcept { return ladderNextMemory (y, s); }

/** Feedback that brings the ladder to the edge of self-oscillation at full
    resonance (the loop's phase turns half a cycle where its gain is 1/17). */
constexpr float feedbackScale = 16.8f;

/** The upper half-power frequency of the linear ladder (3 dB below the
    highest point of its response: the pass band without resonance, the
    resonant peak with it), as a fraction of the frequency its coefficient
    is warped for, at resonance 0, 1/32, ... 1. Without feedback the stages'
    spread poles put it far below that frequency; feedback pulls it up toward
    where the loop turns half a cycle, 1/sqrt(2) of it. */
constexpr std::array<float, 33> halfPowerFraction {
    0.07469f, 0.08317f, 0.09953f, 0.12247f, 0.15235f, 0.18969f, 0.23435f, 0.28464f, 0.33753f,
    0.38691f, 0.42661f, 0.45966f, 0.48793f, 0.51255f, 0.53426f, 0.55359f, 0.57092f, 0.58654f,
    0.60068f, 0.61352f, 0.62522f, 0.63588f, 0.64562f, 0.65451f, 0.66264f, 0.67007f, 0.67685f,
    0.68303f, 0.68865f, 0.69374f, 0.69835f, 0.70251f, 0.70623f
};

float halfPowerFractionAt (float r) noexcept
{
    const float p = r * (float) (halfPowerFraction.size() - 1);
    const int i = std::min ((int) p, (int) halfPowerFraction.size() - 2);
    const float t = p - (float) i;
    return halfPowerFraction[(size_t) i] + (halfPowerFraction[(size_t) i + 1] - halfPowerFraction[(size_t) i]) * t;
}
} // namespace

DiodeCoefficients diodeCoefficients (float g, float resonance) noexcept
{
    // Anything but a resonance in (0, 1] (a NaN too) counts as its nearest end.
    const float r = resonance > 0.0f ? std::min (resonance, 1.0f) : 0.0f;

    // The bilinear map keeps the shape of the response and moves only its
    // frequencies: dividing the coefficient by the fraction moves the
    // half-power point onto the cutoff g was warped for.
    const float tuned = g / halfPowerFractionAt (r);

    DiodeCoefficients c;
    c.g = tuned;
    c.hg = 0.5f * tuned;
    c.G = tuned / (1.0f + tuned);
    c.M = 1.0f / (1.0f + tuned);
    c.h = 0.5f * c.G;
    c.K = ladderFeedbackOf (r, feedbackScale);
    // Feedback lowers a ladder's pass band by 1 + feedback. The output is
    // raised by what the diode's stronger feedback costs beyond the
    // transistor ladder's, so at any resonance both pass bands sit alike.
    // Raised after the stages, not before, it leaves their saturation (and
    // the resonance that would flatten) as it was.
    c.makeUp = (1.0f + c.K) / (1.0f + ladderFeedbackOf (r, transistorLadderFeedbackScale));

    // The stage estimates from the bottom up: z3 = b3 + h z2,
    // z2 = (b2 + h b3 + h z1) d2, z1 = (b1 + h e2 + h z0) d1. Every divisor
    // stays above a quarter (h < 1/2, G < 1, K >= 0).
    c.d2 = 1.0f / (1.0f - c.h * c.h);
    c.f2 = c.h * c.d2;
    c.d1 = 1.0f / (1.0f - c.h * c.f2);
    c.f1 = c.h * c.d1;
    c.d0 = 1.0f / (1.0f - c.G * c.f1 + c.K * c.G * c.h * c.f2 * c.f1);
    return c;
}

float VeskDiode::process (float x, const DiodeCoefficients& c) noexcept
{
    const float G = c.G, M = c.M, h = c.h, K = c.K;

    // The linear (trapezoidal) estimates z of the four stages, the first
    // stage's feedback from the last included.
    const float b0 = G * x + M * s[0], b1 = M * s[1], b2 = M * s[2], b3 = M * s[3];
    const float e2 = (b2 + h * b3) * c.d2;
    const float e1 = (b1 + h * e2) * c.d1;
    const float e3 = b3 + h * (e2 + c.f2 * e1);
    const float f3 = h * c.f2 * c.f1;
    const float z0 = (b0 + G * e1 - K * G * e3) * c.d0;
    const float z1 = e1 + c.f1 * z0;
    const float z2 = e2 + c.f2 * z1;
    const float z3 = e3 + f3 * z0;

    // Each stage moves by g times the saturated pull on it, taken at the
    // estimates; for small signals that lands it on its estimate. (Saturating
    // the pull against the memory instead would scale it by 1 + g, which a
    // corner tuned far above the cutoff makes large.)
    const float t0 = saturate (x - K * z3 + z1 - z0);
    const float t1 = saturate (z0 + z2 - 2.0f * z1);
    const float t2 = saturate (z1 + z3 - 2.0f * z2);
    const float t3 = saturate (z2 - 2.0f * z3);
    const float y[4] = { s[0] + c.g * t0, s[1] + c.hg * t1, s[2] + c.hg * t2, s[3] + c.hg * t3 };
    for (int i = 0; i < 4; ++i)
        s[(size_t) i] = nextMemory (y[i], s[(size_t) i]);
    return c.makeUp * y[3];
}

LadderCoefficients ladderCoefficients (float g, float resonance) noexcept
{
    return ladderCoefficientsOf (g, resonance);
}
} // namespace veskvoice
