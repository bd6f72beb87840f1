#pragma once

#include <array>

namespace veskvoice
{
/** Four-stage diode ladder with feedback, solved implicitly each sample. It
    runs at twice the base rate; g is the coefficient pre-warped for that rate. */
struct VeskDiode
{
    std::array<float, 4> s {};

    void reset() noexcept { s.fill (0.0f); }

    /** One oversampled step; returns the fourth stage. */
    float process (float x, float g, float resonance) noexcept;
};

/** What the transistor ladder derives from its coefficient and resonance;
    worked out once for both oversampled steps of a sample. */
struct LadderCoefficients
{
    float G = 0.0f, M = 1.0f, K = 0.0f, G2 = 0.0f, feedbackScale = 1.0f;
};

LadderCoefficients ladderCoefficients (float g, float resonance) noexcept;

/** Four tanh one-pole stages with predicted feedback; `s` are the stage
    memories. Returns the fourth stage for 24 dB, the second for 12 dB. */
float transistorLadderStep (float* s, float x, const LadderCoefficients& c, bool slope24) noexcept;
} // namespace veskvoice
