/*
 * Steps the pitch follower by hand with made-up readings, one call per block of 480 samples, and
 * checks which readings it accepts, which note it snaps to and how fast it glides. The follower
 * keeps its held pitch, snapped note and smoothed pitch between calls, so the order of the steps
 * matters within a test.
 */
#include "analysis/pitch/Follower.h"

#include <gtest/gtest.h>

namespace
{
/** Equal temperament, every note allowed in SEMI mode. */
struct Context
{
    // The default 0 leaves the pitch unsnapped; the snap test passes 1 for SEMI mode.
    int snap = 0;
    int mode() const { return snap; }
    float fraction() const { return 0.0f; }
    bool allows (int) const { return true; }
    float noteHz (float note) const { return 440.0f * std::exp2 ((note - 69.0f) / 12.0f); }
};

veskpitch::Reading reading (float hz, float confidence, float level = -20.0f)
{
    return { hz, confidence, level, true };
}

float noteOf (float hz) { return 12.0f * std::log2 (hz / 440.0f) + 69.0f; }
} // namespace

TEST (PitchFollower, SensitivitySetsTheConfidenceAndLevelNeeded)
{
    struct Case { float sens, confidence, level; bool accepted; };
    for (const auto& c : { Case { 0.0f, 0.96f, -20.0f, false }, Case { 0.0f, 0.97f, -20.0f, true },
                           Case { 1.0f, 0.6f, -70.0f, true }, Case { 1.0f, 0.6f, -71.0f, false } })
    {
        veskpitch::Follower f;
        f.step (reading (220.0f, c.confidence, c.level), true, c.sens, 0.0f, 480, 48000.0, Context {});
        EXPECT_EQ (f.accepted, c.accepted) << c.sens << " " << c.confidence << " " << c.level;
        EXPECT_EQ (f.heldHz, c.accepted ? 220.0f : 0.0f);
        // Status 3 is an accepted reading and 1 is a refused one with no pitch held; a refusal
        // while a pitch is held gives 2, as checked below.
        EXPECT_EQ (f.status, c.accepted ? 3 : 1);
    }

    // Held while the input is unclear.
    veskpitch::Follower f;
    f.step (reading (220.0f, 1.0f), true, 0.5f, 0.0f, 480, 48000.0, Context {});
    f.step (reading (300.0f, 0.1f), true, 0.5f, 0.0f, 480, 48000.0, Context {});
    EXPECT_EQ (f.heldHz, 220.0f);
    EXPECT_EQ (f.status, 2);
}

TEST (PitchFollower, SemitoneSnapHasHysteresis)
{
    Context semi { 1 };
    veskpitch::Follower f;
    auto stepAt = [&] (float note) {
        f.step (reading (semi.noteHz (note), 1.0f), true, 0.5f, 0.0f, 480, 48000.0, semi);
        return f.snappedNote;
    };
    // The note changes when the input is 0.7 semitones from the held one, but not at 0.6, in both
    // directions: 60.6 stays at 60, and 60.4 stays at 61.
    EXPECT_EQ (stepAt (60.0f), 60);
    EXPECT_EQ (stepAt (60.6f), 60);
    EXPECT_EQ (stepAt (60.7f), 61);
    EXPECT_EQ (stepAt (60.4f), 61);
    EXPECT_EQ (stepAt (60.3f), 60);
    EXPECT_NEAR (noteOf (f.outHz), 60.0f, 1.0e-3f);
}

TEST (PitchFollower, GlideMovesAFixedShareOfTheDistancePerBlock)
{
    veskpitch::Follower f;
    const Context off;
    f.step (reading (220.0f, 1.0f), true, 0.5f, 0.1f, 480, 48000.0, off);
    EXPECT_FLOAT_EQ (f.smoothedLog2, std::log2 (220.0f));
    f.step (reading (440.0f, 1.0f), true, 0.5f, 0.1f, 480, 48000.0, off);
    // A block lasts 480 / 48000 = 0.01 s against a glide of 0.1 s, so the share is 1 - exp(-0.1),
    // about 0.095 of the octave from 220 to 440 Hz. The first reading had no glide, as there was
    // no earlier pitch to start from.
    EXPECT_NEAR (f.smoothedLog2 - std::log2 (220.0f), 1.0f - std::exp (-0.1f), 1.0e-5f);
}
