#pragma once

#include <cmath>
#include <complex>
#include <random>
#include <vector>

/** Reference arithmetic for checking the FFTs: a direct DFT in double
    precision and the error a float FFT may show against it. */
namespace fftcheck
{
/** Uniform values in -1..1, the same for the same seed. */
inline std::vector<std::complex<float>> randomComplex (int n, unsigned seed)
{
    std::mt19937 rng (seed + 1u);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    std::vector<std::complex<float>> x ((size_t) n);
    for (auto& v : x)
        v = { u (rng), u (rng) };
    return x;
}

/** sum over t of x[t] exp (sign 2 pi i k t / n), in double precision. */
template <typename Value>
std::complex<double> directDft (const std::vector<Value>& x, int k, double sign)
{
    const auto n = (long long) x.size();
    std::complex<double> sum;
    for (long long t = 0; t < n; ++t)
    {
        const double phase = sign * 6.283185307179586 * (double) ((k * t) % n) / (double) n;
        sum += std::complex<double> (x[(size_t) t]) * std::complex<double> (std::cos (phase), std::sin (phase));
    }
    return sum;
}

/** Root mean square magnitude of a sequence. */
template <typename Value>
double rms (const std::vector<Value>& x)
{
    double sum = 0.0;
    for (const auto& v : x)
        sum += std::norm (std::complex<double> (v));
    return std::sqrt (sum / (double) x.size());
}

/** A float FFT's error grows with the number of butterfly levels: each of
    the log2 N levels rounds one complex multiply and add, within about two
    float epsilons of the values' root mean square (the largest of N errors
    measures a few times below that). The bound fails at once on a wrong
    twiddle or index, whose error is of the order of the values themselves,
    and on twiddles of less than float accuracy. */
inline double tolerance (int order, double rmsMagnitude)
{
    constexpr double epsilon = 1.1920929e-7;
    return 2.0 * epsilon * (order + 1) * rmsMagnitude;
}

/** Every index for small sizes; for large ones the edges, the quarter points
    and a spread of others, so that a direct DFT stays affordable. */
inline std::vector<int> probeIndices (int n)
{
    std::vector<int> probes;
    if (n <= 256)
    {
        for (int i = 0; i < n; ++i)
            probes.push_back (i);
        return probes;
    }
    for (int i : { 0, 1, 2, 3 })
        for (int base : { 0, n / 4, n / 2, 3 * n / 4 })
            probes.push_back ((base + i) % n);
    for (int i : { 1, 2, 3 })
        probes.push_back (n - i);
    for (int i = 0; i < 64; ++i)
        probes.push_back ((int) ((2654435761u * (unsigned) i) % (unsigned) n));
    return probes;
}
} // namespace fftcheck
