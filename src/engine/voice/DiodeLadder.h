#pragma once

#include "engine/voice/VoiceLanes.h"

#include <array>

namespace veskvoice
{
/** What the diode ladder derives from its coefficient and resonance; worked
    out once for both oversampled steps of a sample. */
struct DiodeCoefficients
{
    float g, hg, G, M, h, K, makeUp;
    float d2, f2, d1, f1, d0; ///< the stage estimates' elimination, bottom stage up
};

/** g is the coefficient pre-warped for the cutoff at the ladder's doubled
    rate. The ladder is retuned from it so that its upper half-power point
    (above the resonant peak, once there is one) lands on the cutoff at every
    resonance, and its output is raised so resonance costs it no more level
    than it costs the transistor ladder. */
DiodeCoefficients diodeCoefficients (float g, float resonance) noexcept;

/** Four coupled stages with feedback from the last to the first. Each inner
    stage is driven by both its neighbours, which spreads the poles: without
    resonance it rolls off gently from its corner. The stage estimates are
    solved implicitly each sample; it runs at twice the base rate. */
struct VeskDiode
{
    std::array<float, 4> s {};

    void reset() noexcept { s.fill (0.0f); }

    /** One oversampled step; returns the fourth stage, made up for the level its feedback costs. */
    float process (float x, const DiodeCoefficients& c) noexcept;
};

/** What the transistor ladder derives from its coefficient and resonance;
    worked out once for both oversampled steps of a sample. T is float for
    one voice, or Lanes for several voices at once. */
template <typename T>
struct LadderCoefficientsOf
{
    T G, M, K, G2, feedbackScale;
};
using LadderCoefficients = LadderCoefficientsOf<float>;

/** The transistor ladder's feedback at full resonance, just short of where it self-oscillates. */
constexpr float transistorLadderFeedbackScale = 3.98f;

/** Feedback amount for a resonance: off when negative, resonance capped at 1, r^1.5 times the scale. */
template <typename T>
VESK_LANES_INLINE T ladderFeedbackOf (T resonance, float scale) noexcept
{
    const T r = clampLanes (resonance, 0.0f, 1.0f);
    return r * sqrtLanes (r) * scale;
}

template <typename T>
VESK_LANES_INLINE LadderCoefficientsOf<T> ladderCoefficientsOf (T g, T resonance) noexcept
{
    LadderCoefficientsOf<T> c;
    c.G = g / (1.0f + g);
    c.M = 1.0f / (1.0f + g);
    c.K = ladderFeedbackOf (resonance, transistorLadderFeedbackScale);
    c.G2 = c.G * c.G;
    c.feedbackScale = 1.0f + c.K * c.G2 * c.G2;
    return c;
}

LadderCoefficients ladderCoefficients (float g, float resonance) noexcept;

/** The stages' saturation: tanh by its 7th-order continued fraction,
    within 1e-4 of it everywhere (far closer for small signals) at a
    fraction of the library call's cost, which the ladders make 32 times per
    voice sample. */
template <typename T>
VESK_LANES_INLINE T ladderSaturate (T x) noexcept
{
    const T v = clampLanes (x, -10.0f, 10.0f);
    const T v2 = v * v;
    const T y = v * (135135.0f + v2 * (17325.0f + v2 * (378.0f + v2)))
              / (135135.0f + v2 * (62370.0f + v2 * (3150.0f + 28.0f * v2)));
    return clampLanes (y, -1.0f, 1.0f);
}

template <typename T>
VESK_LANES_INLINE T ladderNextMemory (T y, T s) noexcept { return clampLanes (2.0f * y - s, -4.0f, 4.0f); }

/** Four tanh one-pole stages with predicted feedback; `s` are the stage
    memories. Returns the fourth stage for 24 dB, the second for 12 dB. */
template <typename T>
VESK_LANES_INLINE T transistorLadderStepOf (T* s, T x, const LadderCoefficientsOf<T>& c, bool slope24) noexcept
{
    const T G = c.G, M = c.M, K = c.K, G2 = c.G2;

    // Predict the last stage from the memories, then run the stages with that feedback.
    const T S = M * (s[3] + G * s[2] + G2 * s[1] + G2 * G * s[0]);
    const T u = ladderSaturate ((x - K * S) / c.feedbackScale - s[0]);
    const T p1 = u * G + s[0];
    const T p2 = ladderSaturate (p1 - s[1]) * G + s[1];
    const T p3 = ladderSaturate (p2 - s[2]) * G + s[2];
    const T p4 = ladderSaturate (p3 - s[3]) * G + s[3];

    const T y1 = ladderSaturate (x - K * p4 - s[0]) * G + s[0];
    const T y2 = ladderSaturate (y1 - s[1]) * G + s[1];
    const T y3 = ladderSaturate (y2 - s[2]) * G + s[2];
    const T y4 = ladderSaturate (y3 - s[3]) * G + s[3];
    s[0] = ladderNextMemory (y1, s[0]);
    s[1] = ladderNextMemory (y2, s[1]);
    s[2] = ladderNextMemory (y3, s[2]);
    s[3] = ladderNextMemory (y4, s[3]);
    return slope24 ? y4 : y2;
}

inline float transistorLadderStep (float* s, float x, const LadderCoefficients& c, bool slope24) noexcept
{
    return transistorLadderStepOf (s, x, c, slope24);
}
} // namespace veskvoice
