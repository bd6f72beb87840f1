// The SEQUENCE window's keys through its own window: Ctrl+A, C and V select,
// copy and paste; the arrows shift and Delete clears; Escape deselects
// first and closes second; keys with other modifiers do nothing.
#include "SequenceRig.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

TEST (SequenceKeys, CommandKeysSelectCopyAndPasteAndEscapeDeselectsBeforeItCloses)
{
    SequenceRig rig (sequenceStepsText (4, 0, 0, { 0.1f, 0.2f, 0.3f, 0.4f }));
    auto& seq = rig.openWindow();
    ASSERT_TRUE (seq.hasKeyboardFocus (false));
    auto& keys = *rig.seqDriver;
    const auto ctrl = juce::ModifierKeys::commandModifier;

    keys.keyPress (juce::KeyPress ('a', ctrl, 0));
    EXPECT_EQ (seq.selStart, 0);
    EXPECT_EQ (seq.selEnd, 3);
    keys.keyPress (juce::KeyPress ('c', ctrl, 0));
    EXPECT_TRUE (seq.clipValid);

    keys.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (seq.hasSelection());
    EXPECT_TRUE (rig.windowShowing()) << "the first Escape only deselects";

    // Keys with other modifiers are not the window's.
    keys.keyPress (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0));
    keys.keyPress (juce::KeyPress ('a', ctrl | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_FALSE (seq.hasSelection());
    EXPECT_FLOAT_EQ (rig.pattern().values[0], 0.1f);

    keys.keyPress (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_FLOAT_EQ (rig.pattern().values[0], 0.2f);
    EXPECT_FLOAT_EQ (rig.pattern().values[3], 0.1f);
    keys.keyPress (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ (rig.pattern().values[0], 0.1f);
    keys.keyPress (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_FLOAT_EQ (rig.pattern().values[2], 0.0f);
    keys.keyPress (juce::KeyPress ('v', ctrl, 0));
    EXPECT_FLOAT_EQ (rig.pattern().values[2], 0.3f) << "the copy pasted back from cell 1";
    EXPECT_EQ (rig.undoSteps(), 4);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Edit MOD 3 Sequence");

    keys.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (rig.windowShowing());
}
