#include "engine/wavetable/Fft.h"
#include "engine/wavetable/FftSimd.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <mutex>

// The transform is a decimation-in-time FFT: the input is read in bit-reversed
// order by a first pass of length-4 (or, for odd orders, length-2) butterflies
// that needs no twiddles, and the rest is done by radix-4 passes, each of which
// merges four sub-transforms of length `quarter` into one of 4 * quarter.
// Radix-4 halves the number of sweeps over the data compared with radix-2 and
// needs three complex multiplies per four points instead of four.
//
// Within a group, after the earlier passes the four sub-transforms at offsets
// 0, q, 2q and 3q hold the transforms of the samples whose index is 0, 2, 1, 3
// modulo 4, so the point at q takes w^2j, the point at 2q takes w^j and the one
// at 3q takes w^3j, with w = exp (-2 pi i / 4q).

namespace vesktable
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

std::uint32_t reverseBits (std::uint32_t value, int bits) noexcept
{
    std::uint32_t r = 0;
    for (int b = 0; b < bits; ++b, value >>= 1)
        r = (r << 1) | (value & 1u);
    return r;
}
} // namespace

using namespace simd;

const Fft& Fft::shared (int order)
{
    // Each order is made once under its own flag, so callers on different
    // threads share the transforms without racing to fill a slot.
    static std::array<std::once_flag, 17> made;
    static std::array<std::unique_ptr<const Fft>, 17> cache;
    const auto i = (size_t) std::clamp (order, 0, 16);
    std::call_once (made[i], [i] { cache[i] = std::make_unique<const Fft> ((int) i); });
    return *cache[i];
}

Fft::Fft (int order) : fftOrder (order)
{
    assert (order >= 0 && order <= 24);
    const int n = size();
    if (order < 2)
        return;

    // The first pass forms groups of 4 for even orders and of 2 for odd ones,
    // so that every later pass is radix-4.
    const int firstLength = order % 2 == 0 ? 4 : 2;
    const int groups = n / firstLength, groupBits = order - (firstLength == 4 ? 2 : 1);
    groupSource.resize ((size_t) groups);
    for (int m = 0; m < groups; ++m)
        groupSource[(size_t) m] = reverseBits ((std::uint32_t) m, groupBits);

    for (int quarter = firstLength; quarter < n; quarter *= 4)
    {
        const double step = -twoPi / (4.0 * quarter);
        for (int j = 0; j < quarter; j += 2)
            for (int multiple = 1; multiple <= 3; ++multiple)
                for (int k = j; k < j + 2; ++k)
                {
                    const double phase = step * multiple * k;
                    twiddles.emplace_back ((float) std::cos (phase), (float) std::sin (phase));
                }
    }
}

void Fft::forward (const Complex* in, Complex* out) const noexcept { transform<false> (in, out); }

void Fft::inverse (const Complex* in, Complex* out) const noexcept { transform<true> (in, out); }

template <bool isInverse>
void Fft::transform (const Complex* in, Complex* out) const noexcept
{
    assert (in != out);
    const int n = size();
    const float scale = isInverse ? 1.0f / (float) n : 1.0f;
    if (fftOrder == 0)
    {
        out[0] = in[0];
        return;
    }
    if (fftOrder == 1)
    {
        out[0] = (in[0] + in[1]) * scale;
        out[1] = (in[0] - in[1]) * scale;
        return;
    }

    firstPass<isInverse> (in, out, scale);
    const Complex* passTwiddles = twiddles.data();
    for (int quarter = fftOrder % 2 == 0 ? 4 : 2; quarter < n; quarter *= 4)
    {
        radix4Pass<isInverse> (out, quarter, passTwiddles);
        passTwiddles += 3 * quarter;
    }
}

#if VESK_FFT_SSE2
template <bool isInverse>
void Fft::firstPass (const Complex* in, Complex* out, float scale) const noexcept
{
    const int n = size();
    const auto gain = _mm_set1_ps (scale);
    const auto* source = groupSource.data();
    if (fftOrder % 2 == 0)
    {
        const int q = n / 4;
        for (int m = 0; m < q; ++m, out += 4)
        {
            // a, b, c, d are the inputs whose index is 0, 2, 1, 3 within this length-4 transform.
            const Complex* x = in + source[m];
            const auto ac = loadPair (x, x + q), bd = loadPair (x + 2 * q, x + 3 * q);
            const auto sum = _mm_add_ps (ac, bd), diff = _mm_sub_ps (ac, bd);
            const auto turned = _mm_shuffle_ps (diff, rotate<isInverse> (diff), _MM_SHUFFLE (3, 2, 1, 0));
            const auto even = _mm_movelh_ps (sum, turned), odd = _mm_movehl_ps (turned, sum);
            auto low = _mm_add_ps (even, odd), high = _mm_sub_ps (even, odd);
            if constexpr (isInverse)
            {
                low = _mm_mul_ps (low, gain);
                high = _mm_mul_ps (high, gain);
            }
            store2 (out, low);
            store2 (out + 2, high);
        }
    }
    else
    {
        const int h = n / 2;
        for (int m = 0; m < h; m += 2, out += 4)
        {
            const Complex *x0 = in + source[m], *x1 = in + source[m + 1];
            const auto a = loadPair (x0, x1), b = loadPair (x0 + h, x1 + h);
            auto sum = _mm_add_ps (a, b), diff = _mm_sub_ps (a, b);
            if constexpr (isInverse)
            {
                sum = _mm_mul_ps (sum, gain);
                diff = _mm_mul_ps (diff, gain);
            }
            store2 (out, _mm_movelh_ps (sum, diff));
            store2 (out + 2, _mm_movehl_ps (diff, sum));
        }
    }
}
#else
template <bool isInverse>
void Fft::firstPass (const Complex* in, Complex* out, float scale) const noexcept
{
    const int n = size();
    const auto* source = groupSource.data();
    if (fftOrder % 2 == 0)
    {
        const int q = n / 4;
        for (int m = 0; m < q; ++m, out += 4)
        {
            const Complex* x = in + source[m];
            const Complex a = x[0], b = x[2 * q], c = x[q], d = x[3 * q];
            const Complex s0 = a + b, s1 = a - b, s2 = c + d, s3 = rotate<isInverse> (c - d);
            out[0] = (s0 + s2) * scale;
            out[1] = (s1 + s3) * scale;
            out[2] = (s0 - s2) * scale;
            out[3] = (s1 - s3) * scale;
        }
    }
    else
    {
        const int h = n / 2;
        for (int m = 0; m < h; ++m, out += 2)
        {
            const Complex* x = in + source[m];
            out[0] = (x[0] + x[h]) * scale;
            out[1] = (x[0] - x[h]) * scale;
        }
    }
}
#endif

// One radix-4 pass, laneCount offsets j at a time; the twiddle blocks hold
// offsets in pairs, so offset j's block starts at 3 * (j & ~1) + (j & 1).
template <bool isInverse>
void Fft::radix4Pass (Complex* data, int quarter, const Complex* passTwiddles) const noexcept
{
    const int n = size();
    for (int base = 0; base < n; base += 4 * quarter)
    {
        Complex* x0 = data + base;
        Complex *x1 = x0 + quarter, *x2 = x1 + quarter, *x3 = x2 + quarter;
        for (int j = 0; j < quarter; j += laneCount)
        {
            const Complex* w = passTwiddles + 3 * (j & ~1) + (j & 1);
            const Lanes a = load2 (x0 + j);
            const Lanes b = multiply<isInverse> (load2 (x1 + j), load2 (w + 2));
            const Lanes c = multiply<isInverse> (load2 (x2 + j), load2 (w));
            const Lanes d = multiply<isInverse> (load2 (x3 + j), load2 (w + 4));
            const Lanes s0 = add (a, b), s1 = subtract (a, b);
            const Lanes s2 = add (c, d), s3 = rotate<isInverse> (subtract (c, d));
            store2 (x0 + j, add (s0, s2));
            store2 (x1 + j, add (s1, s3));
            store2 (x2 + j, subtract (s0, s2));
            store2 (x3 + j, subtract (s1, s3));
        }
    }
}
} // namespace vesktable
