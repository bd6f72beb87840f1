/*
 * Checks how a drawn shape, a type and a bend for each of attack, decay and release, is handed to
 * an envelope config. Types are stored as given and mapped to ones the envelope knows only when
 * read through segmentType or applyTo. The result is judged by running an envelope with that
 * config.
 */
#include "engine/modulation/EnvShape.h"

#include <gtest/gtest.h>

namespace
{
/** The level halfway through a one-second attack drawn with this shape. */
float midAttackLevel (const tarvol::EnvShape& shape)
{
    tarvol::EnvConfig config;
    // Set before applyTo, which must leave stage times alone for sample 500 to be halfway.
    config.attack = 1.0f;
    shape.applyTo (config);
    tarvol::EnvState state;
    state.start (0.0f);
    float level = 0.0f;
    for (int i = 0; i < 500; ++i)
        level = tarvol::envAdvance (state, config, 1000.0);
    return level;
}
} // namespace

TEST (EnvShape, EnvelopesGetOnlyTypesTheyKnow)
{
    struct Case
    {
        int storedType;
        float bend;
        int handedOut;
        float midLevel;
    };
    const Case cases[] = {
        { 1, 0.0f, 1, 0.5f },   // LINE
        { 2, 0.0f, 2, 0.0f },   // HOLD: stays at the start
        { 3, 1.0f, 3, 0.03125f }, // EXP with bend 1: x^5
        { 7, 0.0f, 1, 0.5f },   // unknown types are LINE
        { -1, 0.0f, 1, 0.5f },
    };
    for (const auto& c : cases)
    {
        tarvol::EnvShape shape;
        shape.types[0] = c.storedType;
        shape.bends[0] = c.bend;
        EXPECT_EQ (shape.types[0].get(), c.storedType) << "kept as stored";
        EXPECT_EQ (shape.segmentType (0), c.handedOut) << c.storedType;
        EXPECT_NEAR (midAttackLevel (shape), c.midLevel, 0.01f) << c.storedType;
    }

    tarvol::EnvShape shape;
    // Index 0 is the attack, 1 the decay and 2 the release.
    shape.types[2] = 4;
    shape.bends[1] = -0.5f;
    tarvol::EnvConfig config;
    shape.applyTo (config);
    EXPECT_EQ (config.releaseCurve, 4);
    EXPECT_EQ (config.decayBend, -0.5f);
    shape.clear();
    EXPECT_EQ (shape.types[2].get(), 1);
    EXPECT_EQ (shape.bends[1].get(), 0.0f);
}
