#include "engine/wavetable/RealFft.h"
#include "engine/wavetable/FftSimd.h"

#include <algorithm>
#include <cmath>

// With z[n] = x[2n] + i x[2n+1] and Z its M = N/2 point transform, the even
// and odd samples' transforms are E[k] = (Z[k] + conj Z[M-k]) / 2 and
// O[k] = (Z[k] - conj Z[M-k]) / 2i, and X[k] = E[k] + w^k O[k] with
// w = exp (-2 pi i / N). Bins k and M - k share their sums and differences, so
// each step of the split produces both: with s = Z[k] + conj Z[M-k] and
// t = i w^k (Z[k] - conj Z[M-k]), X[k] = (s - t) / 2 and X[M-k] = conj (s + t) / 2.
// The inverse undoes this step by step before an inverse M-point transform.

namespace vesktable
{
namespace
{
using namespace simd;

/** i * a * b, written out so that it compiles to plain arithmetic. */
inline Complex turnedProduct (Complex a, Complex b) noexcept
{
    return { -(a.real() * b.imag() + a.imag() * b.real()), a.real() * b.real() - a.imag() * b.imag() };
}

/** One step between the half-length transform and the bins, for indices k
    and m - k: with s = a[k] + conj a[m-k] and t = i w (a[k] - conj a[m-k]),
    the split (forward) gives b[k] = (s - t) / 2 and b[m-k] = conj (s + t) / 2;
    the merge (inverse) takes conj (w) and the other signs. */
template <bool merge>
inline void recombine (const Complex* from, Complex* to, Complex w, int k, int m) noexcept
{
    const Complex a = from[k], b = std::conj (from[m - k]);
    const Complex sum = a + b, twisted = turnedProduct (merge ? std::conj (w) : w, a - b);
    to[k] = 0.5f * (merge ? sum + twisted : sum - twisted);
    to[m - k] = 0.5f * std::conj (merge ? sum - twisted : sum + twisted);
}

/** recombine() over k = 1 .. m / 2, two steps per register where it can. */
template <bool merge>
void recombineAll (const Complex* from, Complex* to, const Complex* w, int m) noexcept
{
    int k = 1;
#if VESK_FFT_SSE2
    // m is a power of two of at least 4 here, so pairs of steps end exactly at m / 2.
    const auto halfGain = _mm_set1_ps (0.5f);
    for (; m >= 4 && k <= m / 2; k += 2)
    {
        const auto a = load2 (from + k), b = conjugate (swapValues (load2 (from + m - k - 1)));
        const auto sum = _mm_add_ps (a, b);
        const auto twisted = rotate<true> (multiply<merge> (_mm_sub_ps (a, b), load2 (w + k)));
        const auto low = merge ? _mm_add_ps (sum, twisted) : _mm_sub_ps (sum, twisted);
        const auto high = merge ? _mm_sub_ps (sum, twisted) : _mm_add_ps (sum, twisted);
        store2 (to + k, _mm_mul_ps (halfGain, low));
        store2 (to + m - k - 1, swapValues (conjugate (_mm_mul_ps (halfGain, high))));
    }
#endif
    for (; k <= m / 2; ++k)
        recombine<merge> (from, to, w[k], k, m);
}
} // namespace

RealFft::RealFft (int order) : fftOrder (order), half (std::max (0, order - 1))
{
    const int n = size();
    splitTwiddles.resize ((size_t) (n / 4 + 1));
    for (int k = 0; k <= n / 4; ++k)
    {
        const double phase = -6.283185307179586476925286766559 * k / n;
        splitTwiddles[(size_t) k] = { (float) std::cos (phase), (float) std::sin (phase) };
    }
}

void RealFft::forward (float* data) const noexcept
{
    const int n = size();
    if (n == 1)
    {
        data[1] = 0.0f;
        return;
    }

    const int m = n / 2;
    auto* bins = reinterpret_cast<Complex*> (data);
    auto* z = bins + m;
    const auto* w = splitTwiddles.data();
    half.forward (bins, z);

    const Complex z0 = z[0];
    recombineAll<false> (z, bins, w, m);
    bins[0] = { z0.real() + z0.imag(), 0.0f };
    bins[m] = { z0.real() - z0.imag(), 0.0f };

    // The negative frequencies, as the framework's layout holds them too.
    int k = 1;
#if VESK_FFT_SSE2
    for (; k + 1 < m; k += 2)
        store2 (bins + n - k - 1, swapValues (conjugate (load2 (bins + k))));
#endif
    for (; k < m; ++k)
        bins[n - k] = std::conj (bins[k]);
}

void RealFft::inverse (float* data) const noexcept
{
    const int n = size();
    if (n == 1)
    {
        data[1] = 0.0f;
        return;
    }

    const int m = n / 2;
    auto* bins = reinterpret_cast<Complex*> (data);
    auto* z = bins + m;
    const auto* w = splitTwiddles.data();

    const float dc = bins[0].real(), nyquist = bins[m].real();
    z[0] = { 0.5f * (dc + nyquist), 0.5f * (dc - nyquist) };
    recombineAll<true> (bins, z, w, m);
    half.inverse (z, bins);
    std::fill (data + n, data + 2 * n, 0.0f);
}
} // namespace vesktable
