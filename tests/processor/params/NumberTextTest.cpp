/*
 * Exponents too large for an int must still read as infinity or zero, and this is checked through
 * readDouble, finiteNumber and leadingNumber.
 */
#include "processor/params/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veskparams;

TEST (NumberText, LongExponentsReadAsInfinityOrZeroWithoutOverflow)
{
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        { "1.5e3", 1500.0 },
        { "2E-2", 0.02 },
        { "1e0009", 1.0e9 },
        { "1e99999999999999", INFINITY },
        { "-1e99999999999999", -INFINITY },
        { "1e-99999999999999", 0.0 },
        { "7", 7.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (readDouble (c.text), c.expected) << c.text;

    // An infinite reading becomes 0, while -2e40, finite as a double, is held at -1.0e30;
    // leadingNumber passes infinity on.
    EXPECT_EQ (finiteNumber ("1e99999999999999"), 0.0f);
    EXPECT_EQ (finiteNumber ("-2e40"), -1.0e30f);
    EXPECT_EQ (leadingNumber ("3e99999999999 dB"), INFINITY);
}
