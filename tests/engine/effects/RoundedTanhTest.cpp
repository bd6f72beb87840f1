/*
 * Holds roundedTanh against std::tanh by counting the floats between the two results, with at most
 * 2 allowed, and checks signed zeros, infinities, a huge input and NaN on their own.
 */
#include "engine/effects/RoundedTanh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using veskfx::roundedTanh;

namespace
{
/** Floats between two finite values of one sign. */
std::int64_t ulpsApart (float a, float b)
{
    // Within one sign, the bit pattern read as an integer rises with the magnitude, so 1.0f and
    // the next float up differ by 1. The 64-bit subtraction cannot overflow.
    return std::abs ((std::int64_t) std::bit_cast<std::int32_t> (a) - (std::int64_t) std::bit_cast<std::int32_t> (b));
}
} // namespace

TEST (RoundedTanh, StaysWithinFloatRoundingOfTheLibraryOverTheWholeRange)
{
    // From denormals through both of its branches to well past saturation,
    // on both sides and across the branch edges at 0.01 and 9.5.
    std::int64_t worst = 0;
    float worstAt = 0.0f;
    // nextafter guarantees progress by at least one float, whatever rounding does to the product.
    for (float a = 1.0e-40f; a < 40.0f; a = std::max (a * 1.0001f, std::nextafter (a, 100.0f)))
        for (const float x : { a, -a })
        {
            const auto d = ulpsApart (roundedTanh (x), std::tanh (x));
            if (d > worst)
            {
                worst = d;
                worstAt = x;
            }
        }
    EXPECT_LE (worst, 2) << "at " << worstAt;
    for (const float edge : { 0.01f, 9.5f })
        for (const float x : { std::nextafter (edge, 0.0f), edge, std::nextafter (edge, 100.0f) })
            EXPECT_LE (ulpsApart (roundedTanh (x), std::tanh (x)), 2) << x;
}

TEST (RoundedTanh, KeepsZeroInfinityAndNaNAsTheLibraryDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Compared as bits, because 0.0f == -0.0f would hide a lost sign.
    EXPECT_EQ (std::bit_cast<std::uint32_t> (roundedTanh (0.0f)), std::bit_cast<std::uint32_t> (0.0f));
    EXPECT_EQ (std::bit_cast<std::uint32_t> (roundedTanh (-0.0f)), std::bit_cast<std::uint32_t> (-0.0f));
    EXPECT_EQ (roundedTanh (inf), 1.0f);
    EXPECT_EQ (roundedTanh (-inf), -1.0f);
    EXPECT_EQ (roundedTanh (1.0e30f), 1.0f);
    EXPECT_TRUE (std::isnan (roundedTanh (std::numeric_limits<float>::quiet_NaN())));
}
