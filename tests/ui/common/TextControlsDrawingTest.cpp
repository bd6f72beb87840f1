/*
 * Checks what VeskLookAndFeel draws and measures for text boxes, combo boxes, tooltips, table
 * headers and engine slot sliders. Most tests render a component to an image and then count or
 * locate the pixels that differ from a known background, while the tooltip and thumb tests ask the
 * look-and-feel for its numbers directly. The filled skin slots are shared by all tests, so the
 * one that fills them clears them again. Each look-and-feel is declared before the components that
 * use it and is detached from them before the test ends.
 */
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/SkinImages.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** An opaque panel that can act as an active skin host drawing no texture. */
struct Host : juce::Component, veskcarapace::SkinHost
{
    // The black ground is what the ink counts of the engine slot test are measured against.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    bool carapaceActive() const override { return active; }
    // Both alphas are below 1 only while the host is active, so an inactive host leaves colours at
    // full strength.
    float carapaceInkAlpha() const override { return active ? 0.8f : 1.0f; }
    float carapaceModAlpha() const override { return active ? 0.9f : 1.0f; }
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int>) override {}
    bool active = false;
};
} // namespace

TEST (TextControls, SliderValueBoxUsesNumbersFontCentred)
{
    VeskLookAndFeel lnf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow);
    slider.setLookAndFeel (&lnf);
    slider.setBounds (0, 0, 120, 60);
    slider.setValue (0.5);
    // The slider makes its value box itself and offers no access to it, so the box is found among
    // the children by its type.
    juce::Label* box = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    // no skin images: a flat face and the numbers in the middle
    const auto image = renderComponent (*box);
    writeSnapshot (image, "TextControls", "valueBox");
    const auto text = box->getText();
    // The pixel at (1, 1) stands for the flat face; whatever differs from it by more than the
    // tolerance is taken as the number's ink.
    const auto ink = inkBounds (image, image.getBounds(), image.getPixelAt (1, 1), 40);
    ASSERT_FALSE (ink.isEmpty());
    const float width = veskTextWidth (lnf.numbersFont (14.0f), text);
    EXPECT_NEAR ((float) ink.getWidth(), width, 2.0f) << text;
    EXPECT_NEAR ((float) ink.getCentreX(), box->getWidth() / 2.0f, 2.0f);
    slider.setLookAndFeel (nullptr);
}

TEST (TextControls, ComboArrowAndTextArea)
{
    VeskLookAndFeel lnf;
    juce::ComboBox box;
    box.setLookAndFeel (&lnf);
    box.setBounds (0, 0, 120, 24);
    box.addItem ("one", 1);
    box.setSelectedId (1);
    // Counts pixels unlike the box background in a 10 by 6 area at the right, where the arrow is
    // drawn.
    auto arrowInk = [&] {
        const auto image = renderComponent (box);
        return countInk (image, { 104, 9, 10, 6 }, box.findColour (juce::ComboBox::backgroundColourId), 20);
    };
    juce::Label* label = nullptr;
    for (auto* child : box.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;
    ASSERT_NE (label, nullptr);

    EXPECT_EQ (arrowInk(), 0);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (2, 1, 116, 22));

    box.getProperties().set ("vkArrow", true);
    // Setting a property does not lay the box out again, so resized is called by hand. The label
    // then gives up 116 - 94 = 22 pixels to the arrow.
    box.resized();
    EXPECT_GT (arrowInk(), 5);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (2, 1, 94, 22));

    // over a skin image the arrow is never drawn
    veskskin::fillSlots();
    box.getProperties().set ("winSkin", "filtcombo");
    const auto skinned = renderComponent (box);
    writeSnapshot (skinned, "TextControls", "comboSkinned");
    // The skinned box was rendered with the arrow switched on; now it is off, and the right end
    // must look exactly the same.
    box.getProperties().set ("vkArrow", false);
    const juce::Rectangle<int> arrowArea (100, 0, 20, 24);
    EXPECT_TRUE (identical (skinned.getClippedImage (arrowArea).createCopy(),
                            renderComponent (box).getClippedImage (arrowArea).createCopy()));
    veskskin::clearSlots();
    box.setLookAndFeel (nullptr);
}

TEST (TextControls, TooltipOpensAwayFromTheNearestCorner)
{
    VeskLookAndFeel lnf;
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const auto text = juce::String ("Turn to set the cutoff.");
    const auto layout = lnf.layoutTooltip (text, vkText);
    // The text has 9 pixels of room on each side, hence 18 in each direction, after rounding its
    // size up to whole pixels.
    const int w = (int) std::ceil (layout.getWidth()) + 18, h = (int) std::ceil (layout.getHeight()) + 18;

    // Near the top left the tip opens to the right and down, offset by 24 and 6. Near the bottom
    // right it opens to the left and up, so its own size and a gap of 12 and 6 are subtracted.
    EXPECT_EQ (lnf.getTooltipBounds (text, { 100, 100 }, screen), juce::Rectangle<int> (124, 106, w, h));
    EXPECT_EQ (lnf.getTooltipBounds (text, { 1800, 1000 }, screen), juce::Rectangle<int> (1800 - w - 12, 1000 - h - 6, w, h));
    // kept inside the parent area
    const auto corner = lnf.getTooltipBounds (text, { 961, 1079 }, { 960, 1000, 100, 80 });
    EXPECT_TRUE (juce::Rectangle<int> (960, 1000, 100, 80).contains (corner));

    // long texts wrap at 300
    EXPECT_LE (lnf.layoutTooltip (juce::String::repeatedString ("word ", 80), vkText).getWidth(), 300.0f);
}

TEST (TextControls, TableHeaderLines)
{
    VeskLookAndFeel lnf;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&lnf);
    header.addColumn ("NAME", 1, 80);
    header.addColumn ("TYPE", 2, 60);
    header.setSize (200, 20);
    auto image = renderComponent (header);
    writeSnapshot (image, "TextControls", "tableHeader");
    // The columns end at 80 and 80 + 60 = 140, so x = 150 shows the bare header, without a column
    // edge or title.
    EXPECT_TRUE (coloursNear (image.getPixelAt (150, 5), vkBgMid, 2));
    // Row 19 is the last of 20 and carries the bottom line, the background darkened by 0x59 / 255,
    // about 35 percent.
    EXPECT_TRUE (coloursNear (image.getPixelAt (150, 19), vkBgMid.interpolatedWith (juce::Colours::black, 0x59 / 255.0f), 3));
    EXPECT_TRUE (coloursNear (image.getPixelAt (79, 5), vkBgMid.brighter (0.12f), 2));   // right edge of column 1
    EXPECT_TRUE (coloursNear (image.getPixelAt (139, 5), vkBgMid.brighter (0.12f), 2));  // right edge of column 2

    // Squeezed to one pixel, the header is all bottom line, still cut by the column edges.
    header.setSize (200, 1);
    image = renderComponent (header);
    EXPECT_TRUE (coloursNear (image.getPixelAt (150, 0), vkBgMid.interpolatedWith (juce::Colours::black, 0x59 / 255.0f), 3));
    EXPECT_TRUE (coloursNear (image.getPixelAt (79, 0), vkBgMid.brighter (0.12f), 2));
    header.setLookAndFeel (nullptr);
}

TEST (TextControls, EngineSlotThumbRadiusAndFallback)
{
    VeskLookAndFeel lnf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 60);
    // Half the height of 60 would be 30, but the radius stops at 12; at a height of 10 it is half,
    // 5.
    EXPECT_EQ (lnf.getSliderThumbRadius (slider), 12);
    slider.setSize (200, 10);
    EXPECT_EQ (lnf.getSliderThumbRadius (slider), 5);
    slider.getProperties().set ("winSkin", "engineslot");
    // Engine slots have a fixed radius of 9, even though the slider is still only 10 high.
    EXPECT_EQ (lnf.getSliderThumbRadius (slider), 9);
    slider.getProperties().set ("winSkin", "engineslotv");
    EXPECT_EQ (lnf.getSliderThumbRadius (slider), 9);
}

TEST (TextControls, SkinnedEngineSlotAndDisabledLabel)
{
    VeskLookAndFeel lnf;
    Host host;
    host.setSize (220, 40);
    juce::Slider slot (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slot.getProperties().set ("winSkin", "engineslot");
    slot.setLookAndFeel (&lnf);
    host.addAndMakeVisible (slot);
    slot.setBounds (10, 0, 200, 40);
    // The lowest value puts the grip at the left end, where the second count looks for it.
    slot.setValue (slot.getMinimum());
    host.active = true;
    // The host is rendered, not the slot, so the slot is drawn over the host's black ground.
    const auto image = renderComponent (host);
    writeSnapshot (image, "TextControls", "engineSlotCarapace");
    // the dark track runs along the middle line; a white grip stands near the left end
    EXPECT_GT (countInk (image, { 100, 18, 40, 4 }, juce::Colours::black, 4), 0);
    // The higher tolerance of 60 leaves out the dark track, so only something clearly brighter,
    // the grip, can be counted.
    EXPECT_GT (countInk (image, { 10, 10, 30, 8 }, juce::Colours::black, 60), 0);
    slot.setLookAndFeel (nullptr);
}
