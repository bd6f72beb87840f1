/*
 * Lays fingerprints out in two dimensions by principal component analysis. Each dimension is
 * standardised over the rows, the products are averaged into a square matrix, and power iteration
 * finds its dominant axis. That axis is then removed from the matrix and the iteration runs again
 * for the second one. The fingerprint weights supply only the number of dimensions here; they do
 * not scale the values.
 */
#include "ui/presets/FingerprintPca.h"

#include "ui/presets/FingerprintSchema.h"

#include <cmath>

namespace veskfp
{
namespace
{
using Matrix = std::vector<std::vector<double>>;

void normalise (std::vector<double>& v)
{
    double length = 0.0;
    for (const double x : v)
        length += x * x;
    length = std::sqrt (length);
    // A vector of almost no length is left as it is, to avoid dividing by zero. With one row, or
    // all rows equal, the matrix is zero, so the axes become zero and every point lands on (0, 0).
    if (length > 1.0e-12)
        for (auto& x : v)
            x /= length;
}

std::vector<double> times (const Matrix& m, const std::vector<double>& v)
{
    std::vector<double> w (v.size(), 0.0);
    for (size_t a = 0; a < m.size(); ++a)
        for (size_t b = 0; b < v.size(); ++b)
            w[a] += m[a][b] * v[b];
    return w;
}

/** A start vector drawn from the generator, in dimension order. */
std::vector<double> startVector (juce::Random& random, size_t d)
{
    std::vector<double> v (d);
    for (auto& x : v)
        x = 2.0 * random.nextDouble() - 1.0;
    return v;
}

/** A fixed number of power iterations: the run time stays bounded and the result reproducible. */
std::vector<double> dominantAxis (const Matrix& m, std::vector<double> v)
{
    normalise (v);
    for (int i = 0; i < 200; ++i)
    {
        auto w = times (m, v);
        normalise (w);
        v = std::move (w);
    }
    return v;
}

double dot (const std::vector<double>& a, const std::vector<double>& b)
{
    double s = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

std::vector<float> toFloats (const std::vector<double>& v) { return { v.begin(), v.end() }; }
} // namespace

// Row lengths are not checked: each row must hold at least as many values as there are weights.
// The axis pointers may be null.
std::vector<std::pair<float, float>> veskComputePCA2D (const std::vector<std::vector<float>>& rows,
                                                       std::vector<float>* axisX, std::vector<float>* axisY)
{
    std::vector<std::pair<float, float>> points;
    const size_t n = rows.size();
    if (n == 0)
        return points;
    const size_t d = veskFingerprintWeights().size();

    // Standardised with the population spread; a constant dimension gives 0.
    Matrix z (n, std::vector<double> (d, 0.0));
    for (size_t j = 0; j < d; ++j)
    {
        double mean = 0.0;
        for (const auto& row : rows)
            mean += (double) row[j];
        mean /= (double) n;
        double spread = 0.0;
        for (const auto& row : rows)
            spread += ((double) row[j] - mean) * ((double) row[j] - mean);
        spread = std::sqrt (spread / (double) n);
        // Values 1 and 3 have mean 2 and spread 1, so they become -1 and 1.
        if (spread > 1.0e-9)
            for (size_t i = 0; i < n; ++i)
                z[i][j] = ((double) rows[i][j] - mean) / spread;
    }

    Matrix c (d, std::vector<double> (d, 0.0));
    for (size_t a = 0; a < d; ++a)
        for (size_t b = 0; b < d; ++b)
        {
            double s = 0.0;
            for (size_t i = 0; i < n; ++i)
                s += z[i][a] * z[i][b];
            c[a][b] = s / (double) n;
        }

    // "VESK" as a big-endian code: the same layout on every run.
    juce::Random random (0x5645534B);
    // Both start vectors come from one generator, this one first. Changing the order or number of
    // draws can flip an axis and mirror the map.
    const auto e1 = dominantAxis (c, startVector (random, d));
    const double lambda1 = dot (e1, times (c, e1));
    // Takes the first axis out, so the next run converges on the second. For {{1, 0.5}, {0.5, 1}},
    // lambda1 is 1.5 and 0.75 is subtracted from each cell, leaving {{0.25, -0.25}, {-0.25,
    // 0.25}}, whose dominant axis is at right angles to the first.
    for (size_t a = 0; a < d; ++a)
        for (size_t b = 0; b < d; ++b)
            c[a][b] -= lambda1 * e1[a] * e1[b];
    const auto e2 = dominantAxis (c, startVector (random, d));

    points.reserve (n);
    for (const auto& row : z)
        points.emplace_back ((float) dot (row, e1), (float) dot (row, e2));
    if (axisX != nullptr)
        *axisX = toFloats (e1);
    if (axisY != nullptr)
        *axisY = toFloats (e2);
    return points;
}
} // namespace veskfp
