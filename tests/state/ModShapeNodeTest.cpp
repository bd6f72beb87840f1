/*
 * Checks that three types and three bends written to a tree node read back unchanged, and that the
 * reader replaces or limits values it cannot use.
 */
#include "state/ModShapeNode.h"

#include <gtest/gtest.h>

TEST (ModShapeNode, WritesSixPropertiesAndReadsBackWithDefaultsAndLimits)
{
    const int types[3] { 0, 3, 4 };
    const float bends[3] { -0.25f, 0.5f, 1.0f };
    const auto node = makeModShapeNode ("mod4", types, bends);
    EXPECT_EQ (node.getType().toString(), "mod4");
    ASSERT_EQ (node.getNumProperties(), 6);
    EXPECT_EQ (node.getPropertyName (1).toString(), "b0");

    int readTypes[3] {};
    float readBends[3] {};
    readModShapeNode (node, readTypes, readBends);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (readTypes[k], types[k]);
        EXPECT_EQ (readBends[k], bends[k]);
    }

    // A real copy, since assigning a ValueTree would share the data with node. The bend 3.5 is
    // limited to 1, the removed type reads as 1 and the text "bent" as 0.
    auto odd = node.createCopy();
    odd.setProperty ("b1", 3.5, nullptr);
    odd.removeProperty ("t2", nullptr);
    odd.setProperty ("b2", "bent", nullptr);
    readModShapeNode (odd, readTypes, readBends);
    EXPECT_EQ (readBends[1], 1.0f);
    EXPECT_EQ (readTypes[2], 1);
    EXPECT_EQ (readBends[2], 0.0f);

    // The arrays still hold type 0 and bend -0.25 from the read before, so an invalid tree has to
    // overwrite them with the defaults.
    readModShapeNode (juce::ValueTree(), readTypes, readBends);
    EXPECT_EQ (readTypes[0], 1);
    EXPECT_EQ (readBends[0], 0.0f);
}
