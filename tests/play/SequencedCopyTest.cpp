#include "play/SequencedCopy.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

using VeskPlay::SequencedCopy;

namespace
{
/** A record that is whole only when every value is the same. */
struct Signature
{
    std::array<int, 300> values {};
    bool whole() const
    {
        for (int v : values)
            if (v != values[0])
                return false;
        return true;
    }
};
} // namespace

TEST (SequencedCopy, ReaderGivesUpRatherThanWaitingForAWriteUnderWay)
{
    SequencedCopy<Signature> copy;
    Signature s;
    s.values.fill (7);
    copy.publish (s);

    Signature out;
    ASSERT_TRUE (copy.read (out));
    EXPECT_EQ (out.values[299], 7);

    copy.beginWrite(); // the writer stalls half way
    EXPECT_FALSE (copy.read (out));
    copy.endWrite();
    EXPECT_TRUE (copy.read (out));
}

TEST (SequencedCopy, ReaderRacingAWriterNeverAcceptsATornCopy)
{
    SequencedCopy<Signature> copy;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, accepted { 0 };
    std::thread reader ([&] {
        Signature out;
        while (! done.load())
            if (copy.read (out))
            {
                ++accepted;
                torn += out.whole() ? 0 : 1;
            }
    });
    Signature s;
    // Writes until the reader has taken a good number of copies.
    for (int i = 0; i < 20000000 && accepted.load() < 200; ++i)
    {
        s.values.fill (i);
        copy.publish (s);
    }
    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (accepted.load(), 0);
}
