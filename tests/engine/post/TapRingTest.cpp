/*
 * Tests TapRing as a history buffer: a writer pushes blocks, and a reader takes the sample count
 * and copies the newest samples up to that count. The first test checks order and counting on one
 * thread, including a push longer than the ring. The second runs a writer thread against a reader,
 * with values that reveal their own write position.
 */
#include "engine/post/TapRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

TEST (TapRing, KeepsTheNewestSamplesInOrderAcrossTheWrapAndCountsEveryOne)
{
    veskpost::TapRing<2> ring;
    constexpr int capacity = veskpost::TapRing<2>::capacity;
    std::vector<float> left ((size_t) capacity + 300), right (left.size());
    std::iota (left.begin(), left.end(), 0.0f);
    std::transform (left.begin(), left.end(), right.begin(), [] (float v) { return -v; });

    // Blocks that do not divide the capacity, then one longer than the whole ring.
    int written = 0;
    // The offsets come out as 0, 100 and 133. Taking them modulo 300 keeps each read near the
    // front of the source, so the 5000-sample block still fits inside it.
    for (const int n : { 1000, 3333, 5000 })
    {
        const float* from[] = { left.data() + written % 300, right.data() + written % 300 };
        ring.push (from, n);
        written += n;
    }
    EXPECT_EQ (ring.samplesWritten(), (juce::uint64) written);
    const float* whole[] = { left.data(), right.data() };
    // This push is 300 samples longer than the ring. Its oldest samples cannot be kept, but the
    // count still has to include them.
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
    // The 99 marks untouched output: of the 64 samples asked for, only the first five may change.
    std::fill (l.begin(), l.end(), 99.0f);
    young.copyNewest (young.samplesWritten(), to, 64);
    EXPECT_EQ (l[0], 10.0f);
    EXPECT_EQ (l[4], 14.0f);
    EXPECT_EQ (l[5], 99.0f);
}

TEST (TapRingThreads, AReaderRacingTheWriterSeesEachSampleWhole)
{
    // The writer pushes a ramp; every sample a reader copies is the one it
    // asked for, or (overwritten during the copy) one a whole ring later.
    veskpost::TapRing<1> ring;
    // 2^21 is below 2^24, so each ramp value is an exact float and can be compared as an integer.
    constexpr int total = 1 << 21, block = 256, capacity = veskpost::TapRing<1>::capacity;
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        std::vector<float> ramp ((size_t) block);
        for (int start = 0; start < total; start += block)
        {
            for (int i = 0; i < block; ++i)
                ramp[(size_t) i] = (float) (start + i);
            const float* channels[] = { ramp.data() };
            ring.push (channels, block);
        }
        done = true;
    });
    std::vector<float> copy (2048);
    float* to[] = { copy.data() };
    int reads = 0;
    // The second condition forces one read even if the writer finishes before the loop begins.
    while (! done.load() || reads == 0)
    {
        const auto count = ring.samplesWritten();
        const int n = (int) juce::jmin ((juce::uint64) copy.size(), count);
        ring.copyNewest (count, to, n);
        for (int i = 0; i < n; ++i)
        {
            // A value equals its write position. With a count of 5120 and n = 2048, the first
            // sample wanted is 3072, and 3072 + capacity is also valid if the writer has just
            // lapped the reader.
            const auto wanted = (juce::int64) count - n + i;
            const auto got = (juce::int64) copy[(size_t) i];
            ASSERT_TRUE (got >= wanted && (got - wanted) % capacity == 0) << got << " for " << wanted;
        }
        ++reads;
    }
    writer.join();
    EXPECT_EQ (ring.samplesWritten(), (juce::uint64) total);
}
