#pragma once

#include "engine/wavetable/Fft.h"

#include <vector>

namespace vesktable
{
/** FFT of N = 2^order real samples, in place on a buffer of 2N floats, with
    the layout and scaling of juce::dsp::FFT's real-only transforms:
    - forward() reads N samples from the first half and leaves all N bins,
      unnormalised, as interleaved (real, imaginary) pairs; bins above N/2 are
      the conjugates of the ones below;
    - inverse() reads bins 0..N/2 (the imaginary parts of bins 0 and N/2 do not
      reach the samples), leaves the N samples divided by N in the first half
      and zeros in the second.
    It runs an N/2-point complex FFT on the samples taken as pairs and splits
    the result, using the second half of the buffer as its working space, so it
    allocates nothing and one instance may serve several threads at once. */
class RealFft
{
public:
    explicit RealFft (int order);

    int order() const noexcept { return fftOrder; }
    int size() const noexcept { return 1 << fftOrder; }

    /** data holds 2 * size() floats. */
    void forward (float* data) const noexcept;
    void inverse (float* data) const noexcept;

private:
    int fftOrder;
    Fft half;
    /** exp (-2 pi i k / N) for k = 0 .. N/4. */
    std::vector<Complex> splitTwiddles;
};
} // namespace vesktable
