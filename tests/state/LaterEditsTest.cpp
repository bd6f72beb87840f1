// The state put back after a trial change: the state before it, with what the
// user edited since the trial laid over it, key by key and level by level.
#include "state/LaterEdits.h"

#include <gtest/gtest.h>

namespace
{
juce::ValueTree param (const char* id, double value) { return juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }); }

/** A state of three parameters, a root property and a child with its own entries. */
juce::ValueTree state (double a, double b, double c, int prop, int nodeX)
{
    juce::ValueTree root ("VESK", { { "fxOrder", prop } });
    root.appendChild (param ("a", a), nullptr);
    root.appendChild (param ("b", b), nullptr);
    root.appendChild (param ("c", c), nullptr);
    juce::ValueTree shapes ("shapes");
    shapes.appendChild (juce::ValueTree ("env1", { { "x", nodeX } }), nullptr);
    shapes.appendChild (juce::ValueTree ("slot1", { { "x", 7 } }), nullptr);
    root.appendChild (shapes, nullptr);
    return root;
}

double valueOf (const juce::ValueTree& root, const char* id)
{
    return root.getChildWithProperty ("id", id)["value"];
}
} // namespace

TEST (LaterEdits, WhatTheTrialStillHoldsGoesBackAndLaterEditsStay)
{
    const auto before = state (0.1, 0.2, 0.3, 1, 10);
    const auto left = state (0.9, 0.8, 0.3, 2, 20); // the trial moved a, b, the property and env1

    const struct
    {
        const char* what;
        juce::ValueTree now;
        double a, b, c;
        int prop, nodeX;
    } cases[] = {
        { "nothing edited", left.createCopy(), 0.1, 0.2, 0.3, 1, 10 },
        { "a trial knob turned", state (0.5, 0.8, 0.3, 2, 20), 0.5, 0.2, 0.3, 1, 10 },
        { "a knob the trial left alone", state (0.9, 0.8, 0.6, 2, 20), 0.1, 0.2, 0.6, 1, 10 },
        { "the property and a nested node", state (0.9, 0.8, 0.3, 3, 30), 0.1, 0.2, 0.3, 3, 30 },
    };
    for (const auto& c : cases)
    {
        const auto back = veskstate::withLaterEdits (before, left, c.now);
        EXPECT_DOUBLE_EQ (valueOf (back, "a"), c.a) << c.what;
        EXPECT_DOUBLE_EQ (valueOf (back, "b"), c.b) << c.what;
        EXPECT_DOUBLE_EQ (valueOf (back, "c"), c.c) << c.what;
        EXPECT_EQ ((int) back["fxOrder"], c.prop) << c.what;
        EXPECT_EQ ((int) back.getChildWithName ("shapes").getChildWithName ("env1")["x"], c.nodeX) << c.what;
        EXPECT_EQ ((int) back.getChildWithName ("shapes").getChildWithName ("slot1")["x"], 7) << c.what;
    }
    EXPECT_DOUBLE_EQ (valueOf (before, "a"), 0.1) << "the snapshot itself is not touched";
}

TEST (LaterEdits, AddedRemovedAndListedChildrenFollowTheUser)
{
    const auto before = state (0.1, 0.2, 0.3, 1, 10);
    auto left = before.createCopy();
    auto now = left.createCopy();
    now.appendChild (juce::ValueTree ("routings"), nullptr);         // added while the trial played
    now.removeChild (now.getChildWithProperty ("id", "c"), nullptr); // removed while it played
    auto back = veskstate::withLaterEdits (before, left, now);
    EXPECT_TRUE (back.getChildWithName ("routings").isValid());
    EXPECT_FALSE (back.getChildWithProperty ("id", "c").isValid());

    // Alike children (no key of their own) pair up by their place: only the one edited after the trial stays.
    auto listBefore = juce::ValueTree ("VESK");
    for (int k = 0; k < 2; ++k)
        listBefore.appendChild (juce::ValueTree ("node", { { "x", k } }), nullptr);
    auto listLeft = listBefore.createCopy();
    listLeft.getChild (0).setProperty ("x", 5, nullptr);
    auto listNow = listLeft.createCopy();
    listNow.getChild (1).setProperty ("x", 9, nullptr);
    back = veskstate::withLaterEdits (listBefore, listLeft, listNow);
    ASSERT_EQ (back.getNumChildren(), 2);
    EXPECT_EQ ((int) back.getChild (0)["x"], 0);
    EXPECT_EQ ((int) back.getChild (1)["x"], 9);
    back = veskstate::withLaterEdits (listBefore, listLeft, listLeft.createCopy());
    EXPECT_TRUE (back.isEquivalentTo (listBefore));
}
