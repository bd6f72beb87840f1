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
/** The even taps against a stream's last 32 samples, oldest first, four at
    a time. The newest sample comes in a register: it was stored a moment
    ago, and a four-wide load over a store still on its way waits for it. */
float evenTapSum (const float* oldest, float newest) noexcept
{
    using veskvoice::Quad;
    const auto& h = Halfband2x::evenTapsOldestFirst();
    Quad acc = Quad::splat (0.0f);
    for (int m = 0; m < 28; m += 4)
        acc = acc + Quad::load (h.data() + m) * Quad::load (oldest + m);
    return (acc + Quad::load (h.data() + 28) * Quad::shiftIn (Quad::load (oldest + 27), newest)).sum();
}
} // namespace

const std::array<float, Halfband2x::numTaps>& Halfband2x::taps() noexcept
{
    static const auto table = buildTaps();
    return table;
}

const std::array<float, 32>& Halfband2x::evenTapsOldestFirst() noexcept
{
    // The sum over the real samples then runs oldest to newest over contiguous memory.
    static const auto table = []
    {
        std::array<float, 32> t {};
        for (int k = 0; k < 32; ++k)
            t[(size_t) (31 - k)] = Halfband2x::taps()[(size_t) (2 * k)];
        return t;
    }();
    return table;
}

void HalfbandUp2x::interpolate (float x, float& out0, float& out1) noexcept
{
    // In the zero-stuffed stream the even taps meet the real samples and the
    // centre tap the stuffed zero's real neighbour 31 fast samples back.
    const float v = flush (x);
    input.write (v);
    out0 = 2.0f * evenTapSum (input.oldestFirst(), v);
    out1 = 2.0f * Halfband2x::taps()[Halfband2x::centre] * input.oldestFirst()[Halfband2x::centreInHistory];
}

float HalfbandDown2x::decimate (float first, float second) noexcept
{
    // The even taps meet the later samples of the pairs, the centre tap an earlier one.
    firsts.write (flush (first));
    const float newest = flush (second);
    seconds.write (newest);
    return Halfband2x::taps()[Halfband2x::centre] * firsts.oldestFirst()[Halfband2x::centreInHistory]
         + evenTapSum (seconds.oldestFirst(), newest);
}
} // namespace veskfx
