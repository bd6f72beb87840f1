#include "analysis/cycle/PeriodDetect.h"
#include "analysis/cycle/LagProducts.h"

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

    // Each lag's cross term first; the same array then holds the lag values.
    const size_t lags = (size_t) (maxLag - minLag + 1);
    std::vector<double> r (lags + (size_t) n + 1, 0.0);
    lagProducts (x, n, minLag, maxLag, r.data());

    // Prefix sums of the squares give each lag's energy term at once:
    // Σ x[j]² over 0..n-L-1 plus Σ x[j]² over L..n-1.
    double* squares = r.data() + lags;
    for (int j = 0; j < n; ++j)
        squares[j + 1] = squares[j] + (double) x[j] * (double) x[j];

    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const double cross = r[(size_t) (lag - minLag)];
        const double energy = squares[n - lag] + (squares[n] - squares[lag]);
        const double value = energy > 1.0e-12 ? 2.0 * cross / energy : 0.0;
        r[(size_t) (lag - minLag)] = value;
        best = std::max (best, value);
    }
    confidence = (float) best;

    if (best < (double) 0.6f || lags < 3)
        return 0.0;

    // The first interior peak that reaches 0.85 of the best: the fundamental
    // rather than a multiple of it that happens to correlate a little better.
    for (size_t i = 1; i + 1 < lags; ++i)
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
