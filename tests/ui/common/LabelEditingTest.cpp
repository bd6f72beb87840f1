// A label grown while its inline editor is open, and put back afterwards.
#include "ui/common/LabelEditing.h"

#include <gtest/gtest.h>

TEST (LabelEditing, GrowingForTheEditorIsUndoneByRestoring)
{
    juce::Label label;
    label.setEditable (true);
    label.setBounds (10, 20, 120, 6);
    veskFitLabelEditor (label);  // no editor open: nothing happens
    EXPECT_FALSE (label.getProperties().contains ("veskEditOrigBounds"));

    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    veskFitLabelEditor (label);
    const auto grown = label.getBounds();
    EXPECT_GT (grown.getHeight(), 6);
    EXPECT_EQ (grown.getX(), 10);
    EXPECT_EQ (grown.getWidth(), 120);
    EXPECT_NEAR (grown.toFloat().getCentreY(), 23.0f, 1.0f);
    veskFitLabelEditor (label);  // a second grow keeps the first bounds kept
    veskRestoreLabelBounds (label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 20, 120, 6));
    EXPECT_FALSE (label.getProperties().contains ("veskEditOrigBounds"));

    label.getProperties().set ("veskEditOrigBounds", "10,20;30");
    veskRestoreLabelBounds (label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 20, 30, 0));
    veskRestoreLabelBounds (label);  // nothing kept: stays
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 20, 30, 0));
}
