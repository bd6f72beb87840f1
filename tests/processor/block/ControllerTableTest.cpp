/*
 * Feeds raw MIDI bytes straight into the controller table, with no processor around it, and checks
 * which entry each message moves. Applying a message sets a target, and advancing by samples
 * brings the current value there, so a test settles the table before reading it. Per-channel
 * entries are indexed by channel minus one.
 */
#include "processor/block/ControllerTable.h"

#include <gtest/gtest.h>

using veskblock::ControllerTable;

namespace
{
constexpr double rate = 48000.0;

struct Table : ::testing::Test
{
    ControllerTable t;
    void SetUp() override { t.prepare (rate); }

    void cc (int channel, int number, int value, bool mpe)
    {
        // The channel goes in twice, in the low bits of the status byte and as the 1-based
        // argument. The last value is the time in milliseconds.
        t.apply ((juce::uint8) (0xb0 | (channel - 1)), (juce::uint8) number, (juce::uint8) value, channel, mpe, 1000);
    }
    // One second, far longer than the 20 ms ramp.
    void settle() { t.advance ((int) rate); }
};
} // namespace

TEST_F (Table, RpnZeroSetsTheBendRangeOfAMemberChannelOnly)
{
    for (int ch : { 3, 1 })
    {
        cc (ch, 101, 0, true);
        cc (ch, 100, 0, true);
        cc (ch, 6, 12, true);
        cc (ch, 38, 50, true);
    }
    settle();
    // Controller 6 gives 12 semitones and 38 gives 50 cents: 12.5.
    EXPECT_FLOAT_EQ (t.bendRange[2], 12.5f);
    EXPECT_FLOAT_EQ (t.bendRange[0], 2.0f) << "the master channel tracks no RPN";
    EXPECT_FLOAT_EQ (t.bendRange[1], 48.0f);
    EXPECT_NEAR (t.controllers[6].current, 12.0f / 127.0f, 1e-6f) << "only channel 1's data entry reaches the table";
    EXPECT_NEAR (t.controllers[38].current, 50.0f / 127.0f, 1e-6f);
}

TEST_F (Table, DataEntryWithoutBendRpnSelectedChangesNothing)
{
    // Data entry on a member channel with no RPN selected is dropped, not passed on as controller
    // 6.
    cc (4, 6, 24, true);
    settle();
    EXPECT_FLOAT_EQ (t.bendRange[3], 48.0f);
    EXPECT_FLOAT_EQ (t.controllers[6].current, 0.0f);
}

TEST_F (Table, MpeMemberMessagesStayOnTheirChannel)
{
    cc (5, 74, 127, true);
    cc (1, 74, 64, true);
    t.apply (0xd1, 100, 0, 2, true, 7000);          // pressure on member channel 2
    t.apply (0xe4, 0x7f, 0x7f, 5, true, 0);          // bend up on channel 5
    t.apply (0xe0, 0x00, 0x00, 1, true, 0);          // master bend fully down
    settle();

    EXPECT_FLOAT_EQ (t.memberSlide[4].current, 1.0f);
    EXPECT_NEAR (t.controllers[74].current, 64.0f / 127.0f, 1e-6f) << "slide on a member never moves controller 74";
    EXPECT_NEAR (t.memberPressure[1].current, 100.0f / 127.0f, 1e-6f);
    EXPECT_FLOAT_EQ (t.channelPressure.current, 0.0f);
    // The time is stored plus one, so even a message at 0 ms differs from the 0 of no message.
    EXPECT_EQ (t.lastNotePressureMs.load(), 7001u);
    EXPECT_EQ (t.lastChannelPressureMs.load(), 0u);
    // Two data bytes of 0x7f make 16383, hence 8191 / 8192.
    EXPECT_NEAR (t.memberBend[4].current, 8191.0f / 8192.0f, 1e-6f);
    EXPECT_FLOAT_EQ (t.memberBend[0].current, 0.0f);
    EXPECT_FLOAT_EQ (t.pitchBend.current, -1.0f);
}

TEST_F (Table, WithMpeOffEveryChannelIsTheMaster)
{
    cc (5, 74, 127, false);
    t.apply (0xd4, 127, 0, 5, false, 40);
    t.apply (0xe4, 0x00, 0x40, 5, false, 0); // centre
    cc (9, 64, 127, false);
    cc (9, 1, 127, false);
    settle();
    EXPECT_FLOAT_EQ (t.controllers[74].current, 1.0f);
    EXPECT_FLOAT_EQ (t.memberSlide[4].current, 0.0f);
    EXPECT_FLOAT_EQ (t.channelPressure.current, 1.0f);
    EXPECT_EQ (t.lastChannelPressureMs.load(), 41u);
    EXPECT_FLOAT_EQ (t.pitchBend.current, 0.0f);
    EXPECT_FLOAT_EQ (t.sustain.current, 1.0f);
    // Pedal and mod wheel each have a smoothed value of their own, and the general table follows
    // too.
    EXPECT_FLOAT_EQ (t.controllers[64].current, 1.0f);
    EXPECT_FLOAT_EQ (t.modWheel.current, 1.0f);
}

TEST_F (Table, AChangeRampsOverTwentyMillisecondsAndARepeatDoesNotRestartIt)
{
    cc (1, 1, 127, false);
    t.advance (480); // half the ramp
    EXPECT_NEAR (t.modWheel.current, 0.5f, 1e-4f);
    cc (1, 1, 127, false);
    // Had the repeat begun a new ramp from 0.5, this would read 0.75.
    t.advance (480);
    EXPECT_FLOAT_EQ (t.modWheel.current, 1.0f) << "the repeated value must not restart the ramp";

    t.apply (0xa0, 60, 127, 1, false, 0);
    t.resetNotePressure (60);
    EXPECT_FLOAT_EQ (t.notePressure[60].current, 0.0f);
    // A target left at 1 would make the pressure climb again on the next advance.
    EXPECT_FLOAT_EQ (t.notePressure[60].target, 0.0f);
}
