#pragma once

#include <cmath>

namespace veskfx
{
/** Stored DSP state never keeps a non-finite or denormal-sized value. */
inline float flush (float v) noexcept
{
    return (std::isfinite (v) && std::abs (v) > 1.0e-30f) ? v : 0.0f;
}

/** Zero for a non-finite value, otherwise the value. */
inline float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

/** The effects' LIMIT curve: unity below 0.7, then a tanh knee approaching 1. */
inline float softLimit (float y) noexcept
{
    const float a = std::abs (y);
    if (a <= 0.7f)
        return y;
    const float v = 0.7f + 0.3f * std::tanh ((a - 0.7f) / 0.3f);
    return y < 0.0f ? -v : v;
}

inline void softLimitBlock (float* data, int numSamples) noexcept
{
    if (data != nullptr)
        for (int i = 0; i < numSamples; ++i)
            data[i] = softLimit (data[i]);
}

/** 4-point Catmull-Rom interpolation between p0 and p1 at fraction t. */
inline float catmullRom (float pm1, float p0, float p1, float p2, float t) noexcept
{
    const float c1 = 0.5f * (p1 - pm1);
    const float c2 = pm1 - 2.5f * p0 + 2.0f * p1 - 0.5f * p2;
    const float c3 = 0.5f * (p2 - pm1) + 1.5f * (p0 - p1);
    return ((c3 * t + c2) * t + c1) * t + p0;
}

/** Reads a circular line `delay` samples behind writeIndex with Catmull-Rom. */
inline float readFractional (const float* line, int length, int writeIndex, double delay) noexcept
{
    double p = (double) writeIndex - delay;
    while (p < 0.0)
        p += length;
    int i = (int) p;
    const float t = (float) (p - (double) i);
    if (i >= length)
        i -= length;
    const float pm1 = line[i == 0 ? length - 1 : i - 1];
    const int i1 = i + 1 >= length ? i + 1 - length : i + 1;
    const int i2 = i + 2 >= length ? i + 2 - length : i + 2;
    return catmullRom (pm1, line[i], line[i1], line[i2], t);
}

/** Raised-cosine fade shape: 0 at x <= 0, 1 at x >= 1. */
inline float raisedCosine (float x) noexcept
{
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    return 0.5f - 0.5f * std::cos (3.1415927f * x);
}

/** 10^(dB / 20) for a level clamped to -24..24 dB. */
inline float trimGain (float dB) noexcept
{
    const float d = dB < -24.0f ? -24.0f : (dB > 24.0f ? 24.0f : dB);
    return std::pow (10.0f, d / 20.0f);
}
} // namespace veskfx
