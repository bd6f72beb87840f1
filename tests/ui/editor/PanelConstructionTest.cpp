// What the main panel's constructor provides to its sections: the shared
// styling of special controls and the one-time move of legacy modulation
// presets.
#include "ui/common/HouseColours.h"
#include "ui/editor/PanelRig.h"

#include <gtest/gtest.h>

namespace
{
using vesktest::ui::PanelRig;
} // namespace

TEST (PanelConstruction, StylingOfShapeSelectorsPencilsSteppersAndAxisSliders)
{
    PanelRig rig;
    auto& panel = rig.build();

    VeskEditorContent::ShapeComboBox combo;
    juce::Label caption;
    panel.styleShapeCombo (combo, caption, vkAcid);
    EXPECT_EQ (caption.getText(), "SHAPE");
    ASSERT_EQ (combo.getNumItems(), 8);
    // JUCE keeps item id 0 for "nothing selected", so ids start at 1 and the last entry, at index
    // 7, carries id 8. The picks below pass ids, not indexes.
    EXPECT_EQ (combo.getItemText (7), "DRAW");
    EXPECT_EQ (combo.getItemId (7), 8);
    EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId), vkAcid);

    // Any pick relays out the panel.
    int passes = 0;
    panel.onLayoutChanged = [&passes] { ++passes; };
    // The synchronous notification runs the callback before setSelectedId returns, so passes can
    // be read without a message loop. The two ids differ because a combo box notifies only when
    // its selection changes.
    combo.setSelectedId (2, juce::sendNotificationSync);
    combo.setSelectedId (8, juce::sendNotificationSync);
    EXPECT_EQ (passes, 2);

    auto& pencil = panel.drawButtons[3];
    panel.styleDrawButton (pencil, vkViolet, 1, 1);
    // CharPointer_UTF8 is needed because JUCE's plain const char* constructor expects ASCII.
    EXPECT_EQ (pencil.getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x8e")));
    EXPECT_EQ (pencil.getTooltip(), "Edit the drawn wave");
    EXPECT_EQ (pencil.getParentComponent(), &panel);
    // isVisible reads the button's own flag, whatever its parents show: styling adds the pencil to
    // the panel but leaves it hidden.
    EXPECT_FALSE (pencil.isVisible());

    juce::Slider steps;
    juce::Label stepsCaption;
    panel.styleStepBox (steps, stepsCaption, "STEPS");
    EXPECT_EQ (steps.getSliderStyle(), juce::Slider::IncDecButtons);
    EXPECT_EQ (steps.getTextBoxPosition(), juce::Slider::TextBoxLeft);
    EXPECT_EQ (steps.getProperties()["winSkin"].toString(), "square");
    EXPECT_EQ (stepsCaption.getText(), "STEPS");

    panel.styleXyAxisSlider (panel.yAxisSlider, true);
    EXPECT_EQ (panel.yAxisSlider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (panel.yAxisSlider.getDoubleClickReturnValue(), 0.5);
    EXPECT_EQ (panel.yAxisSlider.getProperties()["winSkin"].toString(), "engineslotv");
    // Unlike the pencil, the slider is a child of the drawer, so its bounds are relative to
    // modDrawer.
    EXPECT_EQ (panel.yAxisSlider.getParentComponent(), &panel.modDrawer);
    EXPECT_FALSE (panel.yAxisSlider.isVisible());

    // Both are locals that die before the rig, so they leave the panel while it still exists.
    panel.removeChildComponent (&steps);
    panel.removeChildComponent (&stepsCaption);
}

// The three moves share one pair of folders and build on each other: the first puts in place the
// wobble.xml that the second collides with, and the copy left behind is deleted before the third,
// so the subfolder alone keeps the old folder.
TEST (PanelConstruction, LegacyModulationPresetsMoveOnceWithoutOverwriting)
{
    vesktest::ScopedTempHome home;
    const auto presets = home.folder().getChildFile ("Presets");
    const auto oldFolder = presets.getChildFile ("Modulation");
    const auto newFolder = presets.getChildFile ("Sections/Modulation");
    // Creates the parent first, since the first move removes the old folder and later writes need
    // it again.
    const auto write = [] (const juce::File& f, const char* text) {
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
    };

    // Only XML files move; the folder goes once it is empty.
    write (oldFolder.getChildFile ("wobble.xml"), "old wobble");
    veskMoveLegacyModPresets (oldFolder, newFolder);
    EXPECT_EQ (newFolder.getChildFile ("wobble.xml").loadFileAsString(), "old wobble");
    EXPECT_FALSE (oldFolder.exists());

    // A name the new folder holds stays behind, and so does the old folder.
    write (oldFolder.getChildFile ("wobble.xml"), "second wobble");
    // A second file with a free name shows that one clash does not hold up the rest.
    write (oldFolder.getChildFile ("pulse.xml"), "pulse");
    veskMoveLegacyModPresets (oldFolder, newFolder);
    EXPECT_EQ (newFolder.getChildFile ("wobble.xml").loadFileAsString(), "old wobble");
    EXPECT_TRUE (oldFolder.getChildFile ("wobble.xml").existsAsFile());
    EXPECT_TRUE (newFolder.getChildFile ("pulse.xml").existsAsFile());
    EXPECT_TRUE (oldFolder.isDirectory());

    // A subfolder keeps the old folder too; files in it stay.
    oldFolder.getChildFile ("wobble.xml").deleteFile();
    write (oldFolder.getChildFile ("nested/deep.xml"), "deep");
    veskMoveLegacyModPresets (oldFolder, newFolder);
    EXPECT_TRUE (oldFolder.getChildFile ("nested/deep.xml").existsAsFile());
    // Looks at the top level, where a recursive search that flattened paths would have put it.
    EXPECT_FALSE (newFolder.getChildFile ("deep.xml").exists());
}
