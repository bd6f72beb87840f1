#include "play/SlotBank.h"

#include <gtest/gtest.h>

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
    bank.clear (-3);
    EXPECT_FALSE (first.used);
    EXPECT_TRUE (first.name.isEmpty());
    EXPECT_EQ (bank.publishedBlock (0)->pattern.length, 8);
    EXPECT_FALSE (bank.isPublishedUsed (0));
}
