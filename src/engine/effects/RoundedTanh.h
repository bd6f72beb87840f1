#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace veskfx
{
namespace detail
{
/** e^v by its series, for building tables at compile time. */
constexpr double seriesExp (double v) noexcept
{
    double sum = 1.0, term = 1.0;
    for (int n = 1; n < 30; ++n)
    {
        term *= v / n;
        sum += term;
    }
    return sum;
}

/** 2^(j / 32) for j = 0 .. 31. */
inline constexpr auto exp2Eighths = []
{
    std::array<double, 32> t {};
    for (int j = 0; j < 32; ++j)
        t[(std::size_t) j] = seriesExp (j * 0.693147180559945309417 / 32.0);
    return t;
}();

/** Adding and then taking away 1.5 * 2^52 rounds a double to a whole number. */
inline constexpr double roundShift = 6755399441055744.0;
/** ln 2 / 32 in two parts, the first with trailing zero bits, so n times it stays exact. */
inline constexpr double ln2High = 6.93147180369123816490e-01 / 32.0, ln2Low = 1.90821492927058770002e-10 / 32.0;
inline constexpr double thirtyTwoOverLn2 = 32.0 / 0.693147180559945309417;

/** From this magnitude on the curve gives 1: tanh rounds to 1 in float past 9.01. */
inline constexpr double saturatedFrom = 9.5;
/** At least the most n = round (64 |x| / ln 2) reaches below saturatedFrom. */
inline constexpr int largestStep = 878;

/** 2^(n / 32) for n = 0 .. largestStep, each exactly 2^(n >> 5) times
    exp2Eighths[n & 31]: what the scalar tanh builds from its bits, for lanes that look it up. */
inline constexpr auto exp2Steps = []
{
    std::array<double, largestStep + 1> t {};
    for (int n = 0; n <= largestStep; ++n)
    {
        double scale = 1.0;
        for (int k = 0; k < (n >> 5); ++k)
            scale *= 2.0;
        t[(std::size_t) n] = scale * exp2Eighths[(std::size_t) (n & 31)];
    }
    return t;
}();
} // namespace detail

/** tanh for the shapers' inner loops: worked in double and rounded once, so
    it lands within float rounding of std::tanh (mostly on the very same
    float) while staying inline, short in latency and free of library calls. */
inline float roundedTanh (float x) noexcept
{
    const double a = std::fabs ((double) x);
    if (! (a < detail::saturatedFrom)) // NaN stays NaN
        return std::isnan (x) ? x : std::copysign (1.0f, x);
    double t;
    if (a < 0.01)
    {
        // Odd series: the next term is below 1e-17 of the value here.
        const double a2 = a * a;
        t = a * (1.0 + a2 * (-1.0 / 3.0 + a2 * (2.0 / 15.0 + a2 * (-17.0 / 315.0))));
    }
    else
    {
        // exp (2a) as 2^(n / 32) e^r with |r| <= ln 2 / 64, where r's series
        // to the 4th power errs by about 1e-12.
        const double y = 2.0 * a;
        using detail::roundShift;
        const double n = (y * detail::thirtyTwoOverLn2 + roundShift) - roundShift;
        const double r = (y - n * detail::ln2High) - n * detail::ln2Low;
        const auto whole = (std::int64_t) n;
        const double r2 = r * r;
        const double p = (1.0 + r) + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * (1.0 / 24.0));
        const double scale = std::bit_cast<double> ((std::uint64_t) ((whole >> 5) + 1023) << 52)
                           * detail::exp2Eighths[(std::size_t) (whole & 31)];
        const double e = p * scale;
        t = (e - 1.0) / (e + 1.0);
    }
    return (float) std::copysign (t, (double) x);
}
} // namespace veskfx
