#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace vesktest
{
/** n samples of a sum of partials: amplitude(k) at frequency(k) Hz, with the phase given per partial. */
inline std::vector<float> partialSum (int n, double rate, int partials, const std::function<double (int)>& frequency,
                                      const std::function<double (int)>& amplitude,
                                      const std::function<double (int)>& phase = [] (int) { return 0.0; })
{
    constexpr double pi = 3.14159265358979323846;
    std::vector<float> x ((size_t) n, 0.0f);
    for (int k = 1; k <= partials; ++k)
    {
        const double f = frequency (k);
        if (f >= rate / 2.0)
            break;
        const double a = amplitude (k), p = phase (k);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] += (float) (a * std::sin (2.0 * pi * f * i / rate + p));
    }
    return x;
}

/** A band-limited saw at f Hz. */
inline std::vector<float> sawWave (int n, double rate, double f, float level = 0.5f)
{
    return partialSum (n, rate, 400, [f] (int k) { return k * f; }, [level] (int k) { return level / k; });
}
} // namespace vesktest
