/*
 * Feeds SideChainTrigger one pitch and level reading per block and checks the note and velocity it
 * settles on. The note follows the median of the last three pitches, with some reluctance to leave
 * the current note, and it outlasts short silences.
 */
#include "processor/block/SideChainTrigger.h"

#include <gtest/gtest.h>

#include <cmath>

using veskblock::SideChainTrigger;

namespace
{
constexpr double rate = 48000.0;
constexpr int hop = 384; // 8 ms: one pitch pushed per block

double noteHz (double note) { return 440.0 * std::exp2 ((note - 69.0) / 12.0); }
} // namespace

TEST (SideChainTrigger, GlideKeepsTheNoteUntilTheMedianIsMoreThanAFifthOfAToneAway)
{
    SideChainTrigger t;
    for (int i = 0; i < 3; ++i)
        t.update (true, 440.0f, 0.1f, hop, rate);
    ASSERT_EQ (t.note, 69);
    EXPECT_EQ (t.velocity, 85); // -20 dB

    // Glide up a cent per block toward 466 Hz, louder now.
    double pitch = 69.0, medianWhenChanged = 0.0, medianBefore = 0.0;
    double history[3] = { 69.0, 69.0, 69.0 };
    for (int b = 0; b < 120 && t.note == 69; ++b)
    {
        pitch += 0.01;
        history[b % 3] = pitch;
        medianBefore = medianWhenChanged;
        // Median of three, rebuilt here so that the moment of the change can be compared with what
        // the trigger sees.
        medianWhenChanged = std::max (std::min (history[0], history[1]), std::min (std::max (history[0], history[1]), history[2]));
        t.update (true, (float) noteHz (pitch), 0.5f, hop, rate);
    }
    EXPECT_EQ (t.note, 70);
    // Plain rounding would switch at 69.5. Waiting until 69.6 keeps a pitch that wavers around the
    // midpoint from flipping the note.
    EXPECT_GT (medianWhenChanged, 69.6);
    EXPECT_LE (medianBefore, 69.6 + 1.0e-3);
    EXPECT_EQ (t.velocity, 127);
}

TEST (SideChainTrigger, OneGlitchBetweenStableReadingsIsIgnored)
{
    SideChainTrigger t;
    // At most one 880 is in the window of three, so the median stays at 440.
    for (double hz : { 440.0, 440.0, 440.0, 440.0, 880.0, 440.0, 440.0 })
    {
        t.update (true, (float) hz, 0.1f, hop, rate);
        if (t.note >= 0)
            EXPECT_EQ (t.note, 69);
    }
    EXPECT_EQ (t.note, 69);
}

TEST (SideChainTrigger, ShortSilenceKeepsTheNoteAndLongSilenceReleasesIt)
{
    for (const auto& [silentMs, kept] : { std::pair { 50, true }, std::pair { 110, false } })
    {
        SideChainTrigger t;
        for (int i = 0; i < 3; ++i)
            t.update (true, 440.0f, 0.1f, hop, rate);
        // Blocks of 480 samples last 10 ms, so the release falls somewhere after 50 ms and by 110
        // ms.
        for (int ms = 0; ms < silentMs; ms += 10)
            t.update (false, 0.0f, 0.0f, 480, rate);
        EXPECT_EQ (t.playerNote(), kept ? 69 : -1) << silentMs;
        EXPECT_EQ (t.display.load(), t.note);
    }
}

TEST (SideChainTrigger, SilentLevelGivesTheLowestVelocityAndAPitchBelowOneHertzCountsAsOne)
{
    SideChainTrigger t;
    for (int i = 0; i < 3; ++i)
        t.update (true, 0.0f, 0.0f, hop, rate);
    // 69 + 12 x log2 (1 / 440) is about -36, which is limited to 0.
    EXPECT_EQ (t.playerNote(), 0); // 1 Hz lies far below note 0
    EXPECT_EQ (t.playerVelocity(), 1);

    t.disable();
    EXPECT_EQ (t.playerNote(), -1);
    EXPECT_EQ (t.playerVelocity(), 100);
}
