#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

/** Signals and measurements shared by the effect module tests. */
namespace vesktest::fx
{
inline std::vector<float> sine (int length, double hz, double rate, float amplitude = 0.5f)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return v;
}

inline std::vector<float> impulse (int length, int at = 0, float height = 1.0f)
{
    std::vector<float> v ((size_t) length, 0.0f);
    v[(size_t) at] = height;
    return v;
}

/** Largest sample-to-sample change. */
inline float maxStep (const std::vector<float>& v, int start = 1)
{
    float m = 0.0f;
    for (size_t i = (size_t) std::max (1, start); i < v.size(); ++i)
        m = std::max (m, std::abs (v[i] - v[i - 1]));
    return m;
}

inline float peakOf (const std::vector<float>& v, int start = 0, int end = -1)
{
    float m = 0.0f;
    for (size_t i = (size_t) start; i < (end < 0 ? v.size() : (size_t) end); ++i)
        m = std::max (m, std::abs (v[i]));
    return m;
}

/** Largest difference between a[i] and b[i - lag] over start..end. */
inline float maxDiff (const std::vector<float>& a, const std::vector<float>& b, int start, int end, int lag = 0)
{
    float m = 0.0f;
    for (int i = start; i < end; ++i)
        m = std::max (m, std::abs (a[(size_t) i] - b[(size_t) (i - lag)]));
    return m;
}

inline bool allFinite (const std::vector<float>& v)
{
    for (float x : v)
        if (! std::isfinite (x))
            return false;
    return true;
}

/** Power per FFT bin of 2^order samples starting at `start` (rectangular
    window: use tones on exact bins). */
inline std::vector<double> binPowers (const std::vector<float>& v, int start, int order)
{
    const int n = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) (2 * n), 0.0f);
    std::copy (v.begin() + start, v.begin() + start + n, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::vector<double> p ((size_t) (n / 2));
    for (int k = 0; k < n / 2; ++k)
        p[(size_t) k] = (double) data[(size_t) k] * data[(size_t) k];
    return p;
}

/** Share of the power outside the harmonics of the tone on bin `toneBin`
    that fall below Nyquist, i.e. folded (aliased) products. */
inline double aliasShare (const std::vector<double>& power, int toneBin)
{
    double total = 0.0, harmonic = 0.0;
    const int bins = (int) power.size();
    for (int k = 1; k < bins; ++k)
    {
        total += power[(size_t) k];
        if (k % toneBin == 0)
            harmonic += power[(size_t) k];
    }
    return (total - harmonic) / std::max (total, 1.0e-30);
}

/** Share of the power on harmonics 2 and up of the tone on bin `toneBin`. */
inline double overtoneShare (const std::vector<double>& power, int toneBin)
{
    double total = 0.0, over = 0.0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        total += power[k];
        if ((int) k % toneBin == 0 && (int) k > toneBin)
            over += power[k];
    }
    return over / std::max (total, 1.0e-30);
}
} // namespace vesktest::fx
