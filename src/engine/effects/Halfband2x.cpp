#include "engine/effects/Halfband2x.h"

#include "engine/effects/EffectMath.h"

#include <cmath>

namespace veskfx
{
namespace
{
std::array<float, Halfband2x::numTaps> buildTaps() noexcept
{
    constexpr double pi = 3.14159265358979323846;
    std::array<float, Halfband2x::numTaps> h {};
    double sum = 0.0;
    for (int m = 0; m < Halfband2x::numTaps; ++m)
    {
        const int d = m - Halfband2x::centre;
        double ideal = 0.0;
        if (d == 0)
            ideal = 0.5;
        else if (m % 2 == 0)
            ideal = std::sin (d * pi / 2.0) / (d * pi);
        const double window = 0.42 - 0.5 * std::cos (2.0 * pi * m / 62.0) + 0.08 * std::cos (4.0 * pi * m / 62.0);
        const double v = ideal * window;
        h[(size_t) m] = (float) v;
        sum += v;
    }
    if (sum > 1.0e-9)
        for (auto& t : h)
            t = (float) ((double) t / sum);
    return h;
}
} // namespace

const std::array<float, Halfband2x::numTaps>& Halfband2x::taps() noexcept
{
    static const auto table = buildTaps();
    return table;
}

void Halfband2x::reset() noexcept
{
    buf.fill (0.0f);
    writePos = 0;
    newest = numTaps - 1;
}

void Halfband2x::write (float v) noexcept
{
    buf[(size_t) writePos] = v;
    buf[(size_t) (writePos + numTaps)] = v;
    newest = writePos + numTaps;
    if (++writePos == numTaps)
        writePos = 0;
}

void Halfband2x::interpolate (float x, float& out0, float& out1) noexcept
{
    const auto& h = taps();
    write (flush (x));
    // Even taps meet the real samples, the centre tap the stuffed zero's neighbour.
    float acc = 0.0f;
    for (int k = 0; k <= 31; ++k)
        acc += h[(size_t) (2 * k)] * buf[(size_t) (newest - 2 * k)];
    out0 = 2.0f * acc;
    write (0.0f);
    out1 = 2.0f * h[centre] * buf[(size_t) (newest - centre)];
}

void Halfband2x::push (float v) noexcept { write (flush (v)); }

float Halfband2x::dot() const noexcept
{
    const auto& h = taps();
    float acc = h[centre] * buf[(size_t) (newest - centre)];
    for (int m = 0; m < numTaps; m += 2)
        acc += h[(size_t) m] * buf[(size_t) (newest - m)];
    return acc;
}
} // namespace veskfx
