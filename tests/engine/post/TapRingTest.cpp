#include "engine/post/TapRing.h"

#include <gtest/gtest.h>

#include <numeric>

TEST (TapRing, KeepsTheNewestSamplesInOrderAcrossTheWrapAndCountsEveryOne)
{
    veskpost::TapRing<2> ring;
    constexpr int capacity = veskpost::TapRing<2>::capacity;
    std::vector<float> left ((size_t) capacity + 300), right (left.size());
    std::iota (left.begin(), left.end(), 0.0f);
    std::transform (left.begin(), left.end(), right.begin(), [] (float v) { return -v; });

    // Blocks that do not divide the capacity, then one longer than the whole ring.
    int written = 0;
    for (const int n : { 1000, 3333, 5000 })
    {
        const float* from[] = { left.data() + written % 300, right.data() + written % 300 };
        ring.push (from, n);
        written += n;
    }
    EXPECT_EQ (ring.samplesWritten(), (juce::uint64) written);
    const float* whole[] = { left.data(), right.data() };
    ring.push (whole, (int) left.size());
    const auto count = ring.samplesWritten();
    EXPECT_EQ (count, (juce::uint64) (written + (int) left.size()));

    std::vector<float> l (4096), r (4096);
    float* to[] = { l.data(), r.data() };
    ring.copyNewest (count, to, 4096);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_EQ (l[i], left[left.size() - 4096 + i]) << i;
        ASSERT_EQ (r[i], -l[i]) << i;
    }

    // Asking for more than was ever written copies only what there is.
    veskpost::TapRing<2> young;
    const float* few[] = { left.data() + 10, right.data() + 10 };
    young.push (few, 5);
    std::fill (l.begin(), l.end(), 99.0f);
    young.copyNewest (young.samplesWritten(), to, 64);
    EXPECT_EQ (l[0], 10.0f);
    EXPECT_EQ (l[4], 14.0f);
    EXPECT_EQ (l[5], 99.0f);
}
