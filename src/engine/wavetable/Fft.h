#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace vesktable
{
using Complex = std::complex<float>;

/** Complex FFT of one power-of-two size with a fixed scaling convention:
    the forward transform is unnormalised and the inverse divides by the
    length, so a forward-then-inverse pass returns the input unchanged.
    All frame and mip arithmetic of the wavetable generator relies on this,
    and so do the spectral effects, which run it on the audio thread.

    Every table (bit reversal, twiddles) is built in the constructor; the
    transforms allocate nothing, take no lock and leave the object untouched,
    so one instance may serve several threads at once. */
class Fft
{
public:
    explicit Fft (int order);

    /** The process-wide transform of an order 0..16 (others are clamped),
        made on first use and kept for the life of the process. Safe from
        several threads at once; the first call for an order builds its
        tables, so the audio thread takes its transforms from here only
        through pointers fetched beforehand. */
    static const Fft& shared (int order);

    int order() const noexcept { return fftOrder; }
    int size() const noexcept { return 1 << fftOrder; }

    /** in and out hold size() values each and must not overlap. */
    void forward (const Complex* in, Complex* out) const noexcept;
    void inverse (const Complex* in, Complex* out) const noexcept;

private:
    template <bool isInverse>
    void transform (const Complex* in, Complex* out) const noexcept;
    template <bool isInverse>
    void firstPass (const Complex* in, Complex* out, float scale) const noexcept;
    template <bool isInverse>
    void radix4Pass (Complex* data, int quarter, const Complex* twiddles) const noexcept;

    int fftOrder;
    /** Bit-reversed source index of each first-pass butterfly group. */
    std::vector<std::uint32_t> groupSource;
    /** Forward twiddles of every radix-4 pass, one block per pass: for each
        pair of offsets j, j + 1 the pairs w^j, w^2j and w^3j of that pass's
        length. The inverse uses their conjugates. */
    std::vector<Complex> twiddles;
};
} // namespace vesktable
