#pragma once

#include <cmath>
#include <complex>

namespace VeskSampleImport
{
/** |H_t(f)|² of the engines' noise colour: 0 a 700 Hz one-pole low-pass, 0.5 flat, 1 its complement. */
inline double noiseColourGain (double t, double f, double sampleRate)
{
    constexpr double pi = 3.14159265358979323846;
    const double a = std::exp (-2.0 * pi * 700.0 / sampleRate);
    const std::complex<double> lp = (1.0 - a) / (1.0 - a * std::polar (1.0, -2.0 * pi * f / sampleRate));
    const std::complex<double> h = t <= 0.5 ? lp + 2.0 * t * (1.0 - lp) : 1.0 - (2.0 * t - 1.0) * lp;
    return std::norm (h);
}
} // namespace VeskSampleImport
