#include "engine/wavetable/RealFft.h"

#include <algorithm>
#include <cmath>

// With z[n] = x[2n] + i x[2n+1] and Z its M = N/2 point transform, the even
// and odd samples' transforms are E[k] = (Z[k] + conj Z[M-k]) / 2 and
// O[k] = (Z[k] - conj Z[M-k]) / 2i, and X[k] = E[k] + w^k O[k] with
// w = exp (-2 pi i / N). Bins k and M - k share their sums and differences, so
// each step of the split below produces both.

namespace vesktable
{
namespace
{
/** i * a * b, written out so that it compiles to plain arithmetic. */
inline Complex turnedProduct (Complex a, Complex b) noexcept
{
    return { -(a.real() * b.imag() + a.imag() * b.real()), a.real() * b.real() - a.imag() * b.imag() };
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
    half.forward (bins, z);

    const Complex z0 = z[0];
    for (int k = 1; k <= m / 2; ++k)
    {
        const Complex a = z[k], b = std::conj (z[m - k]);
        const Complex sum = a + b, twisted = turnedProduct (splitTwiddles[(size_t) k], a - b);
        bins[k] = 0.5f * (sum - twisted);
        bins[m - k] = 0.5f * std::conj (sum + twisted);
    }
    bins[0] = { z0.real() + z0.imag(), 0.0f };
    bins[m] = { z0.real() - z0.imag(), 0.0f };
    for (int k = 1; k < m; ++k)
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

    const float dc = bins[0].real(), nyquist = bins[m].real();
    z[0] = { 0.5f * (dc + nyquist), 0.5f * (dc - nyquist) };
    for (int k = 1; k <= m / 2; ++k)
    {
        const Complex a = bins[k], b = std::conj (bins[m - k]);
        const Complex sum = a + b, twisted = turnedProduct (std::conj (splitTwiddles[(size_t) k]), a - b);
        z[k] = 0.5f * (sum + twisted);
        z[m - k] = 0.5f * std::conj (sum - twisted);
    }
    half.inverse (z, bins);
    std::fill (data + n, data + 2 * n, 0.0f);
}
} // namespace vesktable
