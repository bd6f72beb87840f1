#include "engine/effects/Halfband2x.h"

#include "engine/effects/EffectMath.h"
#include "engine/voice/VoiceLanes.h"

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
/** The even taps, last first: the sum over the real samples runs oldest to
    newest over contiguous memory, four taps at a time. */
const std::array<float, 32>& evenTapsOldestFirst() noexcept
{
    static const auto table = []
    {
        std::array<float, 32> t {};
        for (int k = 0; k < 32; ++k)
            t[(size_t) (31 - k)] = Halfband2x::taps()[(size_t) (2 * k)];
        return t;
    }();
    return table;
}

/** Sum over k of the even tap 2k times the sample 2k before `newest`. */
float evenTapSum (const float* newest) noexcept
{
    using veskvoice::Quad;
    const auto& h = evenTapsOldestFirst();
    const float* oldest = newest - 2 * 31;
    Quad acc = Quad::splat (0.0f);
    for (int m = 0; m < 32; m += 4)
        acc = acc + Quad::load (h.data() + m) * Quad::evens (oldest + 2 * m);
    return acc.sum();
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
    out0 = 2.0f * evenTapSum (buf.data() + newest);
    write (0.0f);
    out1 = 2.0f * h[centre] * buf[(size_t) (newest - centre)];
}

void Halfband2x::push (float v) noexcept { write (flush (v)); }

float Halfband2x::dot() const noexcept
{
    const auto& h = taps();
    return h[centre] * buf[(size_t) (newest - centre)] + evenTapSum (buf.data() + newest);
}
} // namespace veskfx
