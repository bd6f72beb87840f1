#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace vesktest
{
/** A tone of eight harmonics (amplitude 1/k, 0.5 overall) whose pitch is
    `centsAt` (seconds -> cents) away from `hz`, its phase accumulated so the
    pitch moves smoothly; `decay` (seconds) fades it exponentially, 0 holds it. */
inline std::vector<float> glideTone (double hz, double seconds, double sampleRate,
                                     const std::function<double (double)>& centsAt, double decay = 0.0)
{
    std::vector<float> x ((size_t) (seconds * sampleRate));
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        double v = 0.0;
        for (int k = 1; k <= 8; ++k)
            v += std::sin (k * phase) / k;
        x[i] = (float) (0.5 * v * (decay > 0.0 ? std::exp (-t / decay) : 1.0));
        phase += 2.0 * M_PI * hz * std::pow (2.0, centsAt (t) / 1200.0) / sampleRate;
        phase = std::fmod (phase, 2.0 * M_PI);
    }
    return x;
}
} // namespace vesktest
