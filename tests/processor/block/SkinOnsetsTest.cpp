/*
 * Feeds bursts to SkinOnsets and counts the events it raises, one for every eight onsets, with the
 * count kept from one call of process to the next.
 */
#include "processor/block/SkinOnsets.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

/** Bursts of 10 ms at 0.5, one every `spacingMs`, fed in 5 ms blocks. */
int eventsFor (veskblock::SkinOnsets& onsets, int bursts, int spacingMs, bool reactive = true)
{
    const int spacing = (int) (rate * spacingMs / 1000.0), burst = (int) (rate * 0.01);
    const int total = bursts * spacing;
    const int before = onsets.events.load();
    juce::AudioBuffer<float> block (2, 240);
    for (int start = 0; start < total; start += 240)
    {
        for (int i = 0; i < 240; ++i)
        {
            const float v = ((start + i) % spacing) < burst ? 0.5f : 0.0f;
            block.setSample (0, i, v);
            // The right channel is the left one inverted, so a plain sum of both would cancel and
            // no onset would be found.
            block.setSample (1, i, -v);
        }
        onsets.process (block, reactive, rate);
    }
    return onsets.events.load() - before;
}
} // namespace

TEST (SkinOnsets, OneEventPerEightOnsets)
{
    veskblock::SkinOnsets onsets;
    EXPECT_EQ (eventsFor (onsets, 7, 200), 0);
    // The seven onsets from the call before still count, so a single burst completes the eight.
    EXPECT_EQ (eventsFor (onsets, 1, 200), 1);
    EXPECT_GT (onsets.eventLevel.load(), 0.0f) << "the level is taken as the onset is detected";
    EXPECT_LT (onsets.eventLevel.load(), 1.0f);
    EXPECT_EQ (eventsFor (onsets, 16, 200), 2);
}

TEST (SkinOnsets, HoldOffAndSwitchingOffRestartTheCount)
{
    veskblock::SkinOnsets onsets;
    // Every other one of 16 bursts makes 8 onsets, hence one event.
    EXPECT_EQ (eventsFor (onsets, 16, 80), 1) << "bursts inside the 120 ms hold-off count every other one";

    veskblock::SkinOnsets fresh;
    eventsFor (fresh, 7, 200);
    EXPECT_EQ (eventsFor (fresh, 4, 200, false), 0);
    // A count that survived the pause would reach 14 and raise an event.
    EXPECT_EQ (eventsFor (fresh, 7, 200), 0) << "switching on again starts the count afresh";
}
