#include "play/RangedValues.h"

#include <gtest/gtest.h>

using Ranged = VeskPlay::RangedValues<int>;
using R = Ranged::Range;

TEST (RangedValues, SettingOverwritesSplitsAndJoins)
{
    Ranged v;
    v.set (R (0, 10), 1);
    v.set (R (4, 6), 2); // splits the first range in two
    ASSERT_EQ (v.size(), 3u);
    EXPECT_EQ (v.valueAt (3), 1);
    EXPECT_EQ (v.valueAt (4), 2);
    EXPECT_EQ (v.valueAt (6), 1);
    EXPECT_FALSE (v.valueAt (10).has_value());

    v.set (R (4, 6), 1); // equal neighbours join again
    ASSERT_EQ (v.size(), 1u);
    EXPECT_EQ (v[0].range, R (0, 10));

    v.erase (R (8, 20));
    EXPECT_EQ (v[0].range, R (0, 8));
    v.set (R (5, 5), 9); // an empty range changes nothing
    EXPECT_EQ (v.size(), 1u);
}
