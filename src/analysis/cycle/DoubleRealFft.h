#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace VeskSampleImport
{
/** FFT of N = 2^order real samples (order >= 1) in double precision, in place
    on a buffer of N + 2 doubles:
    - forward() reads the N samples and leaves bins 0..N/2, unnormalised, as
      interleaved (real, imaginary) pairs;
    - inverse() reads bins 0..N/2 of a real signal (the imaginary parts of
      bins 0 and N/2 do not reach the samples) and leaves the N samples,
      divided by N, in the first N places, so forward then inverse returns the
      input.
    Both run one N/2-point complex transform on the samples taken as pairs.
    Every twiddle is its own cosine and sine rather than a recurrence, so the
    error stays at a few roundings per pass. The tables are built in the
    constructor; the transforms allocate nothing and leave the object
    untouched, so one instance may serve several threads at once. */
class DoubleRealFft
{
public:
    explicit DoubleRealFft (int order);

    int order() const noexcept { return fftOrder; }
    int size() const noexcept { return 1 << fftOrder; }

    /** data holds size() + 2 doubles. */
    void forward (double* data) const noexcept;
    void inverse (double* data) const noexcept;

private:
    using Complex = std::complex<double>;

    /** The N/2-point complex transform in place, unnormalised both ways. */
    template <bool isInverse>
    void transformHalf (Complex* z) const noexcept;

    int fftOrder;
    /** Pairs (i, bit-reversed i) with i below its partner, N/2 points. */
    std::vector<std::uint32_t> swaps;
    /** exp (-pi i j / h) for j = 0 .. h - 1 at offset h - 1, for each pass's
        half length h = 1, 2, 4 .. N/4. */
    std::vector<Complex> passTwiddles;
    /** exp (-2 pi i k / N) for k = 0 .. N/4. */
    std::vector<Complex> splitTwiddles;
};
} // namespace VeskSampleImport
