// Three buffers handed from a writer thread to a reader thread: the reader
// never sees a buffer being filled, and never an older one than it had.
#include "platform/TripleHandover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

TEST (TripleHandover, ReaderTakesWholeNewerBuffersUnderConcurrentUse)
{
    // Stamped buffers: every buffer the reader takes is whole and newer than
    // the one before.
    constexpr int publishes = 20000;
    constexpr size_t words = 64;
    veskplatform::TripleHandover slots;
    std::array<std::vector<int>, 3> frames;
    for (auto& f : frames)
        f.assign (words, 0);

    std::thread writer ([&] {
        for (int serial = 1; serial <= publishes; ++serial)
        {
            std::fill (frames[(size_t) slots.writeSlot()].begin(), frames[(size_t) slots.writeSlot()].end(), serial);
            slots.publish();
        }
    });
    int last = 0;
    bool torn = false, backwards = false;
    while (last < publishes)
    {
        if (! slots.take())
            continue;
        const auto& f = frames[(size_t) slots.readSlot()];
        torn |= std::any_of (f.begin(), f.end(), [&] (int v) { return v != f[0]; });
        backwards |= f[0] <= last;
        last = f[0];
    }
    writer.join();
    EXPECT_FALSE (torn);
    EXPECT_FALSE (backwards);
}
