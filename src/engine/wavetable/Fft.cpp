#include "engine/wavetable/Fft.h"

#include <vector>

namespace vesktable
{
Fft::Fft (int order) : fftOrder (order), engine (std::make_unique<juce::dsp::FFT> (order))
{
    // The framework's inverse scaling differs between its back ends; measure
    // it once with a DC impulse so that inverse() always divides by N.
    const auto n = (size_t) size();
    std::vector<Complex> spectrum (n), time (n);
    spectrum[0] = Complex ((float) n, 0.0f);
    engine->perform (spectrum.data(), time.data(), true);
    const auto dc = time[0].real();
    inverseCorrection = std::abs (dc) > 1.0e-12f ? 1.0f / dc : 1.0f;
}

void Fft::forward (const Complex* in, Complex* out) const noexcept
{
    engine->perform (in, out, false);
}

void Fft::inverse (const Complex* in, Complex* out) const noexcept
{
    engine->perform (in, out, true);
    if (inverseCorrection != 1.0f)
        for (int i = 0, n = size(); i < n; ++i)
            out[i] *= inverseCorrection;
}
} // namespace vesktable
