#include "engine/voice/DiodeLadder.h"

#include <algorithm>
#include <cmath>

namespace veskvoice
{
namespace
{
float ladderFeedback (float resonance, float scale) noexcept { return ladderFeedbackOf (resonance, scale); }

float saturate (float x) noexcept { return ladderSaturate (x); }

float nextMemory (float y, float s) noexcept { return ladderNextMemory (y, s); }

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
    return ladderCoefficientsOf (g, resonance);
}
} // namespace veskvoice
