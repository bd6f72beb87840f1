/*
 * Checks that a bank keeps its editable slots apart from the immutable blocks a reader sees. Edits
 * reach readers only through publish, which adds a fresh block to `retired`. That list also holds
 * the live blocks, so it starts at 12 and freeRetired brings it back there once no copy is open.
 */
#include "play/SlotBank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using VeskPlay::SlotBank;

TEST (SlotBank, EverySlotHasADefaultBlockFromTheStart)
{
    SlotBank bank;
    for (int i = 0; i < SlotBank::numSlots; ++i)
    {
        const auto* block = bank.publishedBlock (i);
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (block->pattern.length, 8);
        EXPECT_FALSE (block->params.on);
        EXPECT_FALSE (bank.isPublishedUsed (i));
    }
}

TEST (SlotBank, PublishAndClearTakeClampedIndicesAndKeepOldBlocksUntilRetired)
{
    SlotBank bank;
    const auto before = bank.retired.size();
    auto& last = bank.slots[11];
    last.used = true;
    last.snapshot.params.transpose = 5;
    const auto* old = bank.publishedBlock (11);

    // Index 14 clamps to 11, so this publishes the slot edited above.
    bank.publish (14);
    EXPECT_EQ (bank.publishedBlock (11)->params.transpose, 5);
    EXPECT_TRUE (bank.isPublishedUsed (11));
    EXPECT_EQ (old->params.transpose, 0) << "a published block is never written again";
    bank.publish (11);
    EXPECT_EQ (bank.retired.size(), before + 2);

    auto& first = bank.slots[0];
    first.used = true;
    first.name = "Bass";
    first.snapshot.pattern.length = 3;
    bank.publish (0);
    // Clamps to slot 0 and publishes a default block there, so the length goes from 3 back to 8.
    bank.clear (-3);
    EXPECT_FALSE (first.used);
    EXPECT_TRUE (first.name.isEmpty());
    EXPECT_EQ (bank.publishedBlock (0)->pattern.length, 8);
    EXPECT_FALSE (bank.isPublishedUsed (0));
}

TEST (SlotBank, FreesOnlyBlocksNoSlotPublishesAndNoCopyCanHold)
{
    SlotBank bank;
    bank.freeRetired();
    EXPECT_EQ (bank.retired.size(), 12u) << "the published defaults stay";

    for (int i = 0; i < 3; ++i)
        bank.publish (5);
    // 12 live blocks plus 3 publishes make 15; only the newest block of slot 5 stays live, so
    // freeing drops 3.
    EXPECT_EQ (bank.retired.size(), 15u);
    bank.freeRetired();
    EXPECT_EQ (bank.retired.size(), 12u);

    // A copy under way when the block was replaced keeps it alive until the copy ends.
    bank.copyCounter.fetch_add (1);
    // An odd counter stands for an open copy, so the block replaced here must survive repeated
    // frees until the counter is even again.
    bank.publish (2);
    bank.freeRetired();
    EXPECT_EQ (bank.retired.size(), 13u);
    bank.freeRetired();
    EXPECT_EQ (bank.retired.size(), 13u);
    bank.copyCounter.fetch_add (1);
    bank.freeRetired();
    EXPECT_EQ (bank.retired.size(), 12u);

    VeskPlay::PlaySnapshot copy;
    bank.slots[3].snapshot.params.key = 4;
    bank.publish (3);
    ASSERT_TRUE (bank.copyPublished (3, copy));
    EXPECT_EQ (copy.params.key, 4);
    EXPECT_EQ (bank.copyCounter.load() % 2, 0u);
}

TEST (SlotBank, CopiesOnAnotherThreadWhileBlocksArePublishedAndFreed)
{
    SlotBank bank;
    std::atomic<bool> stop { false };
    std::atomic<int> copies { 0 };
    std::thread audio ([&] {
        VeskPlay::PlaySnapshot copy;
        while (! stop.load())
        {
            // The writer keeps transpose equal to length - 8, which the defaults (0 and 8) also
            // meet, so a mixed copy breaks the equality.
            for (int slot = 0; slot < SlotBank::numSlots; ++slot)
                if (bank.copyPublished (slot, copy) && copy.params.transpose != copy.pattern.length - 8)
                    std::abort(); // a torn or freed block
            copies.fetch_add (1);
        }
    });
    for (int round = 0; round < 2000; ++round)
    {
        auto& slot = bank.slots[(size_t) (round % SlotBank::numSlots)];
        slot.snapshot.params.transpose = round % 50;
        slot.snapshot.pattern.length = 8 + round % 50;
        bank.publish (round % SlotBank::numSlots);
        if (round % 7 == 0)
            bank.freeRetired();
    }
    // The reader may start late; waiting for ten full passes makes sure it has copied before it is
    // stopped.
    while (copies.load() < 10)
        std::this_thread::yield();
    stop = true;
    audio.join();
    bank.freeRetired();
    EXPECT_EQ (bank.retired.size(), (size_t) SlotBank::numSlots);
}
