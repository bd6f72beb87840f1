#pragma once

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <memory>

namespace vesktable
{
using Complex = std::complex<float>;

/** Complex FFT of one power-of-two size with a fixed scaling convention:
    the forward transform is unnormalised and the inverse divides by the
    length, so a forward-then-inverse pass returns the input unchanged.
    All frame and mip arithmetic of the wavetable generator relies on this. */
class Fft
{
public:
    explicit Fft (int order);

    int order() const noexcept { return fftOrder; }
    int size() const noexcept { return 1 << fftOrder; }

    /** in and out hold size() values each and must not overlap. */
    void forward (const Complex* in, Complex* out) const noexcept;
    void inverse (const Complex* in, Complex* out) const noexcept;

private:
    int fftOrder;
    std::unique_ptr<juce::dsp::FFT> engine;
    float inverseCorrection = 1.0f;
};
} // namespace vesktable
