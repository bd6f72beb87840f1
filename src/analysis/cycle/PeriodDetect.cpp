#include "analysis/cycle/PeriodDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VeskSampleImport
{
double detectPeriod (const float* x, int n, double sampleRate, float& confidence, int minLag, int maxLag)
{
    confidence = 0.0f;
    if (minLag < 0)
        minLag = std::max (2, (int) std::floor (sampleRate / 1200.0));
    if (maxLag < 0)
        maxLag = (int) std::ceil (sampleRate / 18.0);
    maxLag = std::min (maxLag, n / 2);
    if (x == nullptr || minLag >= maxLag)
        return 0.0;

    std::vector<double> r ((size_t) (maxLag - minLag + 1), 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        double cross = 0.0, energy = 0.0;
        for (int j = 0; j < n - lag; ++j)
        {
            const double a = x[j], b = x[j + lag];
            cross += a * b;
            energy += a * a + b * b;
        }
        const double value = energy > 1.0e-12 ? 2.0 * cross / energy : 0.0;
        r[(size_t) (lag - minLag)] = value;
        best = std::max (best, value);
    }
    confidence = (float) best;

    if (best < (double) 0.6f || r.size() < 3)
        return 0.0;

    // The first interior peak that reaches 0.85 of the best: the fundamental
    // rather than a multiple of it that happens to correlate a little better.
    for (size_t i = 1; i + 1 < r.size(); ++i)
    {
        const double a = r[i - 1], c = r[i], b = r[i + 1];
        if (c < 0.85 * best || c < a || c < b)
            continue;
        const double d = a - 2.0 * c + b;
        const double offset = std::abs (d) > 1.0e-12 ? std::clamp (0.5 * (a - b) / d, -1.0, 1.0) : 0.0;
        return (double) (minLag + (int) i) + offset;
    }
    return 0.0;
}
} // namespace VeskSampleImport
