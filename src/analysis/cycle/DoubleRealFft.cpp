#include "analysis/cycle/DoubleRealFft.h"

#include <algorithm>
#include <cmath>
#include <utility>

// With z[n] = x[2n] + i x[2n+1] and Z its M = N/2 point transform, the even
// and odd samples' transforms are E[k] = (Z[k] + conj Z[M-k]) / 2 and
// O[k] = (Z[k] - conj Z[M-k]) / 2i, and X[k] = E[k] + w^k O[k] with
// w = exp (-2 pi i / N). Bins k and M - k share their sums and differences, so
// each step of the split produces both: with s = Z[k] + conj Z[M-k] and
// t = i w^k (Z[k] - conj Z[M-k]), X[k] = (s - t) / 2 and X[M-k] = conj (s + t) / 2.
// The inverse undoes this step by step before an inverse M-point transform.

namespace VeskSampleImport
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

/** a * b, or a * conj (b), written out: the library's complex product also
    handles infinities and would not inline. */
template <bool conjugateB>
inline std::complex<double> product (std::complex<double> a, std::complex<double> b) noexcept
{
    const double bi = conjugateB ? -b.imag() : b.imag();
    return { a.real() * b.real() - a.imag() * bi, a.real() * bi + a.imag() * b.real() };
}

/** i * a. */
inline std::complex<double> turned (std::complex<double> a) noexcept { return { -a.imag(), a.real() }; }
} // namespace

DoubleRealFft::DoubleRealFft (int order) : fftOrder (order)
{
    const int n = size(), m = n / 2;

    int bits = 0;
    while ((1 << bits) < m)
        ++bits;
    for (std::uint32_t i = 0; i < (std::uint32_t) m; ++i)
    {
        std::uint32_t reversed = 0;
        for (int b = 0; b < bits; ++b)
            reversed |= ((i >> b) & 1u) << (bits - 1 - b);
        if (i < reversed)
        {
            swaps.push_back (i);
            swaps.push_back (reversed);
        }
    }

    passTwiddles.resize ((size_t) std::max (1, m - 1));
    for (int h = 1; h < m; h *= 2)
        for (int j = 0; j < h; ++j)
            passTwiddles[(size_t) (h - 1 + j)] = std::polar (1.0, -0.5 * twoPi * j / h);

    splitTwiddles.resize ((size_t) (n / 4 + 1));
    for (int k = 0; k <= n / 4; ++k)
        splitTwiddles[(size_t) k] = std::polar (1.0, -twoPi * k / n);
}

template <bool isInverse>
void DoubleRealFft::transformHalf (Complex* z) const noexcept
{
    const int m = size() / 2;
    for (size_t i = 0; i < swaps.size(); i += 2)
        std::swap (z[swaps[i]], z[swaps[i + 1]]);

    // The first two passes together: their twiddles are 1 and -i (i inverse),
    // so they need no products.
    int h = 1;
    if (m >= 4)
    {
        for (int start = 0; start < m; start += 4)
        {
            Complex* g = z + start;
            const Complex s0 = g[0] + g[1], d0 = g[0] - g[1], s1 = g[2] + g[3];
            const Complex d1 = isInverse ? turned (g[2] - g[3]) : -turned (g[2] - g[3]);
            g[0] = s0 + s1;
            g[1] = d0 + d1;
            g[2] = s0 - s1;
            g[3] = d0 - d1;
        }
        h = 4;
    }

    for (; h < m; h *= 2)
    {
        const Complex* w = passTwiddles.data() + (h - 1);
        for (int start = 0; start < m; start += 2 * h)
        {
            Complex* low = z + start;
            Complex* high = low + h;
            for (int j = 0; j < h; ++j)
            {
                const Complex a = low[j], b = product<isInverse> (high[j], w[j]);
                low[j] = a + b;
                high[j] = a - b;
            }
        }
    }
}

void DoubleRealFft::forward (double* data) const noexcept
{
    const int m = size() / 2;
    auto* bins = reinterpret_cast<Complex*> (data);
    transformHalf<false> (bins);

    const Complex z0 = bins[0];
    for (int k = 1; k <= m / 2; ++k)
    {
        const Complex a = bins[k], b = std::conj (bins[m - k]);
        const Complex sum = a + b, twisted = turned (product<false> (a - b, splitTwiddles[(size_t) k]));
        bins[k] = 0.5 * (sum - twisted);
        bins[m - k] = 0.5 * std::conj (sum + twisted);
    }
    bins[0] = { z0.real() + z0.imag(), 0.0 };
    bins[m] = { z0.real() - z0.imag(), 0.0 };
}

void DoubleRealFft::inverse (double* data) const noexcept
{
    const int m = size() / 2;
    auto* bins = reinterpret_cast<Complex*> (data);

    // The 1 / N of the inverse is folded into the merge: 1 / 2 there, 1 / M here.
    const double scale = 1.0 / m;
    const double dc = bins[0].real(), nyquist = bins[m].real();
    for (int k = 1; k <= m / 2; ++k)
    {
        const Complex a = bins[k], b = std::conj (bins[m - k]);
        const Complex sum = a + b, twisted = turned (product<true> (a - b, splitTwiddles[(size_t) k]));
        bins[k] = (0.5 * scale) * (sum + twisted);
        bins[m - k] = (0.5 * scale) * std::conj (sum - twisted);
    }
    bins[0] = { (0.5 * scale) * (dc + nyquist), (0.5 * scale) * (dc - nyquist) };
    bins[m] = {};
    transformHalf<true> (bins);
}
} // namespace VeskSampleImport
