/*
 * Writes and reads single settings by parameter id. Values are in the parameter's own units except
 * play_rate, which travels as a 0 to 1 position and is stored in Hz. Unknown ids and NaN are
 * refused without touching the settings.
 */
#include "play/SnapshotParams.h"

#include <gtest/gtest.h>

#include <limits>

using namespace VeskPlay;

TEST (SnapshotParams, WritesConvertRoundAndClamp)
{
    struct Case
    {
        const char* id;
        float in;
        float stored; // read back in parameter units, except the rate (Hz)
    };
    // The rate position is logarithmic: 0.5 gives sqrt(0.05 * 200) = 3.1623 Hz. Ties round to the
    // even number, so 2.5 octaves become 2 and 3.5 become 4.
    const Case cases[] = {
        { "play_rate", 0.0f, 0.05f },     { "play_rate", 1.0f, 200.0f },    { "play_rate", 0.5f, 3.1623f },
        { "play_rate", 2.0f, 200.0f },    { "play_rate", -1.0f, 0.05f },    { "play_octaves", 2.5f, 2.0f },
        { "play_octaves", 3.5f, 4.0f },   { "play_velmode", 0.5f, 0.0f },   { "play_velmode", 0.6f, 1.0f },
        { "play_transpose", 30.0f, 24.0f }, { "play_shift", 30.0f, 30.0f }, { "play_syncon", 0.4f, 0.0f },
        { "play_swing", 0.3f, 0.3f },     { "play_harm_width", 0.9f, 0.9f }, { "play_velocity", 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        Params p;
        ASSERT_TRUE (writeSnapshotParam (p, c.id, c.in)) << c.id;
        float back = -99.0f;
        ASSERT_TRUE (readSnapshotParam (p, c.id, back));
        // Reading gives back the position, so the rate is compared in the stored field, within 0.1
        // %.
        if (juce::String (c.id) == "play_rate")
            EXPECT_NEAR (p.rate, c.stored, 1.0e-3f * c.stored) << c.in;
        else
            EXPECT_FLOAT_EQ (back, c.stored) << c.id << " " << c.in;
    }

    Params p;
    p.rate = 200.0f;
    float position = 0.0f;
    ASSERT_TRUE (readSnapshotParam (p, "play_rate", position));
    EXPECT_FLOAT_EQ (position, 1.0f);
    // Below the 0.05 Hz floor the position stops at 0 and does not go negative.
    p.rate = 0.01f;
    readSnapshotParam (p, "play_rate", position);
    EXPECT_FLOAT_EQ (position, 0.0f);
}

TEST (SnapshotParams, RefusesWhatIsNoSlotParameter)
{
    for (const auto* id : { "play_on", "play_latch", "play_midiout", "play_triggeroctave", "play_launchquant", "play_syncnum",
                            "play_syncden", "PLAY_ORDER", "" })
    {
        Params p;
        // A refused read must leave the caller's value alone; 7 would show any overwrite.
        float v = 7.0f;
        EXPECT_FALSE (writeSnapshotParam (p, id, 1.0f)) << id;
        EXPECT_FALSE (readSnapshotParam (p, id, v)) << id;
        EXPECT_EQ (v, 7.0f);
        EXPECT_FALSE (p.on);
    }
    Params p;
    EXPECT_FALSE (writeSnapshotParam (p, "play_swing", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ (p.swing, 0.0f);
    EXPECT_EQ (slotParamIds().size(), 34u);
}
