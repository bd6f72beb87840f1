#include "engine/voice/DiodeLadder.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
namespace
{
/** Feedback amount for a resonance: off when negative, resonance capped at 1. */
float ladderFeedback (float resonance, float scale) noexcept
{
    if (resonance < 0.0f)
        return 0.0f;
    const float r = std::min (resonance, 1.0f);
    return r * std::sqrt (r) * scale; // r^1.5
}

/** The stages' saturation: tanh by its 7th-order continued fraction,
    within 1e-4 of it everywhere (far closer for small signals) at a
    fraction of the library call's cost, which the ladders make 32 times per
    voice sample. */
float saturate (float x) noexcept
{
    const float v = std::clamp (x, -10.0f, 10.0f);
    const float v2 = v * v;
    const float y = v * (135135.0f + v2 * (17325.0f + v2 * (378.0f + v2)))
                  / (135135.0f + v2 * (62370.0f + v2 * (3150.0f + 28.0f * v2)));
    return std::clamp (y, -1.0f, 1.0f);
}

float nextMemory (float y, float s) noexcept { return std::clamp (2.0f * y - s, -4.0f, 4.0f); }

/** Solves a 4x4 system in place (Gauss-Jordan, partial pivoting); near-zero
    pivots are skipped and their unknowns come out as zero. */
void solve4 (float a[4][4], float b[4], float z[4]) noexcept
{
    constexpr float tiny = 1.0e-12f;
    for (int col = 0; col < 4; ++col)
    {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::abs (a[r][col]) > std::abs (a[pivot][col]))
                pivot = r;
        if (pivot != col)
        {
            for (int c = 0; c < 4; ++c)
                std::swap (a[col][c], a[pivot][c]);
            std::swap (b[col], b[pivot]);
        }
        if (std::abs (a[col][col]) < tiny)
            continue;
        for (int r = 0; r < 4; ++r)
        {
            if (r == col)
                continue;
            const float f = a[r][col] / a[col][col];
            if (f == 0.0f)
                continue;
            for (int c = 0; c < 4; ++c)
                a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    for (int i = 0; i < 4; ++i)
        z[i] = std::abs (a[i][i]) > tiny ? b[i] / a[i][i] : 0.0f;
}
} // namespace

float VeskDiode::process (float x, float g, float resonance) noexcept
{
    const float G = g / (1.0f + g);
    const float inv = 1.0f / (1.0f + g);
    const float K = ladderFeedback (resonance, 16.8f);
    const float h = 0.5f * G;

    float a[4][4] = { { 1.0f, -G, 0.0f, K * G },
                      { -h, 1.0f, -h, 0.0f },
                      { 0.0f, -h, 1.0f, -h },
                      { 0.0f, 0.0f, -h, 1.0f } };
    float b[4] = { G * x + s[0] * inv, s[1] * inv, s[2] * inv, s[3] * inv };
    float z[4] {};
    solve4 (a, b, z);

    const float t0 = saturate (x - K * z[3] + z[1] - s[0]);
    // The inner stages integrate half their neighbours' sum, so their own memory
    // counts twice here; this keeps the stages in step with the linear estimate
    // (and the ladder at unity gain for slow signals).
    const float t1 = saturate (z[0] + z[2] - 2.0f * s[1]);
    const float t2 = saturate (z[1] + z[3] - 2.0f * s[2]);
    const float t3 = saturate (z[2] - 2.0f * s[3]);
    const float y[4] = { G * t0 + s[0], h * t1 + s[1], h * t2 + s[2], h * t3 + s[3] };
    for (int i = 0; i < 4; ++i)
        s[(size_t) i] = nextMemory (y[i], s[(size_t) i]);
    return y[3];
}

LadderCoefficients ladderCoefficients (float g, float resonance) noexcept
{
    LadderCoefficients c;
    c.G = g / (1.0f + g);
    c.M = 1.0f / (1.0f + g);
    c.K = ladderFeedback (resonance, 3.98f);
    c.G2 = c.G * c.G;
    c.feedbackScale = 1.0f + c.K * c.G2 * c.G2;
    return c;
}

float transistorLadderStep (float* s, float x, const LadderCoefficients& c, bool slope24) noexcept
{
    const float G = c.G, M = c.M, K = c.K, G2 = c.G2;

    // Predict the last stage from the memories, then run the stages with that feedback.
    const float S = M * (s[3] + G * s[2] + G2 * s[1] + G2 * G * s[0]);
    const float u = saturate ((x - K * S) / c.feedbackScale - s[0]);
    const float p1 = u * G + s[0];
    const float p2 = saturate (p1 - s[1]) * G + s[1];
    const float p3 = saturate (p2 - s[2]) * G + s[2];
    const float p4 = saturate (p3 - s[3]) * G + s[3];

    const float y1 = saturate (x - K * p4 - s[0]) * G + s[0];
    const float y2 = saturate (y1 - s[1]) * G + s[1];
    const float y3 = saturate (y2 - s[2]) * G + s[2];
    const float y4 = saturate (y3 - s[3]) * G + s[3];
    s[0] = nextMemory (y1, s[0]);
    s[1] = nextMemory (y2, s[1]);
    s[2] = nextMemory (y3, s[2]);
    s[3] = nextMemory (y4, s[3]);
    return slope24 ? y4 : y2;
}
} // namespace veskvoice
