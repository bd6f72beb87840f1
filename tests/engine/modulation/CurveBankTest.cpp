/*
 * Exercises how a bank hands its 256 table slots to parameters and reads values through them. The
 * fixture attaches the bank to a real parameter layout; the tests then set, replace and clear
 * curves by parameter index and check what a value reads as. A cleared or replaced table stays
 * reserved until blockStarted or audioStopped is called, so the order of those calls decides
 * whether the next set finds a slot.
 */
#include "engine/modulation/CurveBank.h"
#include "engine/modulation/CurveText.h"
#include "processor/params/CurveParam.h"
#include "processor/params/LayoutFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
/** A bank attached to the instrument's parameter layout, which holds more
    curved parameters than the bank has slots. */
struct BankFixture : ::testing::Test
{
    vesktest::LayoutProcessor processor;
    veskcurve::Bank bank;
    std::vector<juce::String> ids;
    // Point i holds (i / 511) squared, so a value halfway along reads about 0.25 through the curve
    // and 0.5 without it.
    std::array<float, 512> squared {};

    BankFixture()
    {
        bank.attach (processor, processor.state);
        for (auto* p : processor.getParameters())
            if (auto* curved = dynamic_cast<veskcurve::Param*> (p))
                if (curved->getParameterID() != "lfo1_macro")
                    ids.push_back (curved->getParameterID());
        // Index 0 has to be a parameter whose raw 0.5 lies halfway along the table. The loop above
        // skips this id so that it is not listed twice.
        ids.insert (ids.begin(), "lfo1_macro"); // linear 0..1
        for (int i = 0; i < 512; ++i)
            squared[(size_t) i] = (float) (i * i) / (511.0f * 511.0f);
    }

    // effSlow gets this pointer next to the value, and the pointer alone tells it whose curve
    // applies.
    const std::atomic<float>* value (int i) { return processor.state.getRawParameterValue (id (i)); }
    juce::String id (int i) const { return ids[(size_t) i]; }
    bool put (int i) { return bank.set (id (i), squared.data(), "N 0,0 1,1 | 0.5", true, false); }
};
} // namespace

TEST_F (BankFixture, ReadsValuesThroughTheCurve)
{
    ASSERT_GT (ids.size(), 257u);
    EXPECT_EQ (bank.effSlow (value (0), 0.5f), 0.5f);
    ASSERT_TRUE (put (0));
    EXPECT_EQ (bank.activeCount(), 1);
    // 0.5 falls between points 255 and 256, which hold 0.2490 and 0.2510; the tolerance admits
    // either of them or a blend.
    EXPECT_NEAR (bank.effSlow (value (0), 0.5f), 0.25f, 0.001f);
    EXPECT_FLOAT_EQ (bank.effSlow (value (0), 1.0f), 1.0f) << "the maximum reads point 511";
    EXPECT_FLOAT_EQ (bank.effSlow (value (0), 0.0f), 0.0f);
    EXPECT_EQ (bank.effSlow (value (1), 0.5f), 0.5f);

    bank.clear (id (0));
    EXPECT_EQ (bank.effSlow (value (0), 0.5f), 0.5f);
    EXPECT_EQ (bank.activeCount(), 0);
}

TEST_F (BankFixture, IdentityOrEmptyRemovesAndUnknownIdsAreRefused)
{
    std::array<float, 512> identity {};
    // The small offset keeps the table from being exactly the identity; set must still take it as
    // one and drop the curve.
    for (int i = 0; i < 512; ++i)
        identity[(size_t) i] = (float) i / 511.0f + 0.00001f;
    ASSERT_TRUE (put (3));
    EXPECT_TRUE (bank.set (id (3), identity.data(), "N 0,0 1,1", true, false));
    EXPECT_EQ (bank.curvedIds().count (id (3)), 0u);
    ASSERT_TRUE (put (3));
    EXPECT_TRUE (bank.set (id (3), squared.data(), "", true, false));
    EXPECT_EQ (bank.activeCount(), 0);

    EXPECT_FALSE (bank.set ("nope", squared.data(), "N 0,0 1,1", true, false));
    const int generation = bank.generation();
    // Clearing a parameter without a curve changes nothing, so the generation must not move.
    bank.clear (id (5));
    EXPECT_EQ (bank.generation(), generation);
}

TEST_F (BankFixture, ReplacingMovesToTheNextSlot)
{
    ASSERT_TRUE (put (0));
    ASSERT_TRUE (put (1));
    const int first = bank.curvedIds().at (id (0));
    const int generation = bank.generation();
    bank.clear (id (1));
    bank.blockStarted();
    ASSERT_TRUE (put (0));
    // Parameters 0 and 1 took first and first + 1. Although blockStarted has freed first + 1, the
    // new table goes to first + 2.
    EXPECT_EQ (bank.curvedIds().at (id (0)), first + 2) << "the search starts after the slot taken last";
    EXPECT_EQ (bank.activeCount(), 1);
    // The clear and the set add one each; blockStarted adds none.
    EXPECT_EQ (bank.generation(), generation + 2);
    EXPECT_FALSE (bank.slot (first).on);
}

TEST_F (BankFixture, AFullBankRefusesAndReleasedTablesWaitForTheNextBlock)
{
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (put (i)) << i;
    EXPECT_FALSE (put (256)) << "every slot is taken";
    EXPECT_EQ (bank.activeCount(), 256);
    EXPECT_EQ (bank.curvedIds().count (id (256)), 0u);

    // A released table may still be read by the block running now.
    bank.clear (id (10));
    EXPECT_FALSE (put (256));
    bank.blockStarted();
    EXPECT_TRUE (put (256));

    // A curve the parameter had stays when the bank cannot take its new one.
    const auto* before = bank.slot (bank.curvedIds().at (id (3))).table.data();
    // A replacement needs a free slot of its own before the old one is given up, so a full bank
    // refuses it.
    EXPECT_FALSE (bank.set (id (3), squared.data(), "N 0,0 1,0.5", true, true));
    EXPECT_EQ (bank.slot (bank.curvedIds().at (id (3))).table.data(), before);

    // With playback released nothing reads the tables any more.
    bank.clear (id (20));
    bank.audioStopped();
    EXPECT_TRUE (put (257));
}
