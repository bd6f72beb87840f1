#include "engine/modulation/CurveBank.h"
#include "engine/modulation/CurveText.h"
#include "processor/params/CurveParam.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout curvedLayout (int count)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < count; ++i)
        layout.add (std::make_unique<veskcurve::Param> (juce::ParameterID { "p" + juce::String (i), 1 }, "P",
                                                        juce::NormalisableRange<float> { 0.0f, 10.0f }, 0.0f,
                                                        juce::AudioParameterFloatAttributes {}));
    return layout;
}

/** A processor shell for a parameter state of curved floats. */
struct CurvedProcessor : juce::AudioProcessor
{
    const juce::String getName() const override { return "curves"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** A bank attached to 300 curved parameters 0..10 (more than its 256 slots). */
struct BankFixture : ::testing::Test
{
    CurvedProcessor processor;
    juce::AudioProcessorValueTreeState state { processor, nullptr, "S", curvedLayout (300) };
    veskcurve::Bank bank;
    std::array<float, 512> squared {};

    BankFixture()
    {
        bank.attach (processor, state);
        for (int i = 0; i < 512; ++i)
            squared[(size_t) i] = (float) (i * i) / (511.0f * 511.0f);
    }

    const std::atomic<float>* value (int i) { return state.getRawParameterValue ("p" + juce::String (i)); }
    bool put (int i) { return bank.set ("p" + juce::String (i), squared.data(), "N 0,0 1,1 | 0.5", true, false); }
};

juce::String id (int i) { return "p" + juce::String (i); }
} // namespace

TEST_F (BankFixture, ReadsValuesThroughTheCurve)
{
    EXPECT_EQ (bank.effSlow (value (0), 5.0f), 5.0f);
    ASSERT_TRUE (put (0));
    EXPECT_EQ (bank.activeCount(), 1);
    EXPECT_NEAR (bank.effSlow (value (0), 5.0f), 10.0f * 0.25f, 0.01f);
    EXPECT_FLOAT_EQ (bank.effSlow (value (0), 10.0f), 10.0f) << "the maximum reads point 511";
    EXPECT_FLOAT_EQ (bank.effSlow (value (0), 0.0f), 0.0f);
    EXPECT_EQ (bank.effSlow (value (1), 5.0f), 5.0f);

    bank.clear (id (0));
    EXPECT_EQ (bank.effSlow (value (0), 5.0f), 5.0f);
    EXPECT_EQ (bank.activeCount(), 0);
}

TEST_F (BankFixture, IdentityOrEmptyRemovesAndUnknownIdsAreRefused)
{
    std::array<float, 512> identity {};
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
    EXPECT_EQ (bank.curvedIds().at (id (0)), first + 2) << "the search starts after the slot taken last";
    EXPECT_EQ (bank.activeCount(), 1);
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
    EXPECT_FALSE (bank.set (id (3), squared.data(), "N 0,0 1,0.5", true, true));
    EXPECT_EQ (bank.slot (bank.curvedIds().at (id (3))).table.data(), before);

    // With playback released nothing reads the tables any more.
    bank.clear (id (20));
    bank.audioStopped();
    EXPECT_TRUE (put (257));
}
