#pragma once

// Complex arithmetic shared by the FFT kernels: SSE2 on x86-64 (two complex
// values per register), plain scalar code elsewhere or when VESK_FFT_SCALAR
// is defined.

#include <complex>

#if (defined(__SSE2__) || defined(_M_X64)) && ! defined(VESK_FFT_SCALAR)
    #define VESK_FFT_SSE2 1
    #include <emmintrin.h>
#else
    #define VESK_FFT_SSE2 0
#endif

namespace vesktable::simd
{
using Complex = std::complex<float>;

#if VESK_FFT_SSE2
/** The complex values one register holds. */
using Lanes = __m128;
constexpr int laneCount = 2;

inline __m128 load2 (const Complex* p) noexcept { return _mm_loadu_ps (reinterpret_cast<const float*> (p)); }
inline void store2 (Complex* p, __m128 v) noexcept { _mm_storeu_ps (reinterpret_cast<float*> (p), v); }
inline __m128 add (__m128 a, __m128 b) noexcept { return _mm_add_ps (a, b); }
inline __m128 subtract (__m128 a, __m128 b) noexcept { return _mm_sub_ps (a, b); }

/** Two single complex values from unrelated places into one register. */
inline __m128 loadPair (const Complex* low, const Complex* high) noexcept
{
    const auto v = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (low));
    return _mm_loadh_pi (v, reinterpret_cast<const __m64*> (high));
}

inline __m128 swapParts (__m128 v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1)); }
inline __m128 flipReal() noexcept { return _mm_set_ps (0.0f, -0.0f, 0.0f, -0.0f); }
inline __m128 flipImag() noexcept { return _mm_set_ps (-0.0f, 0.0f, -0.0f, 0.0f); }

/** The two complex values in the opposite order. */
inline __m128 swapValues (__m128 v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 0, 3, 2)); }
inline __m128 conjugate (__m128 v) noexcept { return _mm_xor_ps (v, flipImag()); }

/** x * w for two complex values at once, or x * conj (w) for the inverse. */
template <bool conjugated>
inline __m128 multiply (__m128 x, __m128 w) noexcept
{
    const auto re = _mm_shuffle_ps (w, w, _MM_SHUFFLE (2, 2, 0, 0));
    const auto im = _mm_shuffle_ps (w, w, _MM_SHUFFLE (3, 3, 1, 1));
    const auto cross = _mm_xor_ps (_mm_mul_ps (swapParts (x), im), conjugated ? flipImag() : flipReal());
    return _mm_add_ps (_mm_mul_ps (x, re), cross);
}

/** x * -i for the forward transform, x * i for the inverse. */
template <bool isInverse>
inline __m128 rotate (__m128 x) noexcept
{
    return _mm_xor_ps (swapParts (x), isInverse ? flipReal() : flipImag());
}
#else
using Lanes = Complex;
constexpr int laneCount = 1;

inline Complex load2 (const Complex* p) noexcept { return *p; }
inline void store2 (Complex* p, Complex v) noexcept { *p = v; }
inline Complex add (Complex a, Complex b) noexcept { return a + b; }
inline Complex subtract (Complex a, Complex b) noexcept { return a - b; }

template <bool conjugated>
inline Complex multiply (Complex x, Complex w) noexcept
{
    const float wi = conjugated ? -w.imag() : w.imag();
    return { x.real() * w.real() - x.imag() * wi, x.imag() * w.real() + x.real() * wi };
}

template <bool isInverse>
inline Complex rotate (Complex x) noexcept
{
    return isInverse ? Complex (-x.imag(), x.real()) : Complex (x.imag(), -x.real());
}
#endif
} // namespace vesktable::simd
