#include "analysis/cycle/LagProducts.h"
#include "analysis/cycle/DoubleRealFft.h"

#include <array>
#include <complex>
#include <memory>
#include <mutex>
#include <vector>

namespace VeskSampleImport
{
namespace
{
constexpr int maxOrder = 30;

int transformOrder (int n, int maxLag)
{
    int order = 1;
    while (order < maxOrder && (1LL << order) < (long long) n + maxLag)
        ++order;
    return order;
}

/** The transform's time per point and pass (forward and inverse together)
    in multiply-adds of the direct sums, fitted with the lag-sum benchmarks:
    about 0.23 ns a multiply-add, 0.65 to 1.0 ns a point and pass from 2^11 to
    2^14 points. */
constexpr double transformCostPerPointAndPass = 3.5;

bool transformIsCheaper (int n, int minLag, int maxLag)
{
    const double lags = maxLag - minLag + 1;
    const double direct = lags * (n - 0.5 * (minLag + maxLag));
    const int order = transformOrder (n, maxLag);
    const double transform = transformCostPerPointAndPass * (double) (1LL << order) * order;
    return transform < direct;
}

const DoubleRealFft& sharedTransform (int order)
{
    static std::array<std::once_flag, maxOrder + 1> built;
    static std::array<std::unique_ptr<const DoubleRealFft>, maxOrder + 1> transforms;
    std::call_once (built[(size_t) order], [order] { transforms[(size_t) order] = std::make_unique<const DoubleRealFft> (order); });
    return *transforms[(size_t) order];
}

void directSums (const float* x, int n, int minLag, int maxLag, double* out)
{
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        // Four running sums, so the products pipeline.
        double sums[4] = {};
        const int count = n - lag;
        int j = 0;
        for (; j + 4 <= count; j += 4)
            for (int u = 0; u < 4; ++u)
                sums[u] += (double) x[j + u] * (double) x[j + u + lag];
        for (; j < count; ++j)
            sums[0] += (double) x[j] * (double) x[j + lag];
        out[lag - minLag] = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }
}

/** The inverse transform of the power spectrum is the circular
    autocorrelation; with at least maxLag zeros after the samples, its first
    maxLag + 1 values are the plain sums. */
void transformSums (const float* x, int n, int minLag, int maxLag, double* out)
{
    const auto& fft = sharedTransform (transformOrder (n, maxLag));
    const int size = fft.size();
    std::vector<std::complex<double>> bins ((size_t) size / 2 + 1);
    auto* data = reinterpret_cast<double*> (bins.data());
    for (int j = 0; j < n; ++j)
        data[j] = (double) x[j];

    fft.forward (data);
    for (auto& bin : bins)
        bin = bin.real() * bin.real() + bin.imag() * bin.imag(); // not std::norm, which squares a hypot
    fft.inverse (data);

    for (int lag = minLag; lag <= maxLag; ++lag)
        out[lag - minLag] = data[lag];
}
} // namespace

void lagProducts (const float* x, int n, int minLag, int maxLag, double* out, LagSums method)
{
    const bool fits = (long long) n + maxLag <= (1LL << maxOrder);
    if (method == LagSums::cheaper)
        method = fits && transformIsCheaper (n, minLag, maxLag) ? LagSums::transform : LagSums::direct;
    if (method == LagSums::transform && fits)
        transformSums (x, n, minLag, maxLag, out);
    else
        directSums (x, n, minLag, maxLag, out);
}
} // namespace VeskSampleImport
