// The SYNC caption's live SYNC MULT parts: where they sit, how bright they
// are in effect and while waiting, and that repeating a reading does nothing.
#include "support/ui/RepaintRecorder.h"
#include "support/ui/Snapshot.h"
#include "ui/pattern/PlayPanelParts.h"

#include <gtest/gtest.h>

TEST (SyncCaption, PartsSitOnTheLeftHalfAndPastTheRightEdge)
{
    struct Case
    {
        int width;
        juce::Rectangle<int> left, right;
    };
    const Case cases[] = {
        { 100, { 0, 0, 32, 14 }, { 62, 0, 46, 14 } },
        { 39, { 0, 0, 1, 14 }, { 1, 0, 46, 14 } },   // half 19: the narrowest with a left part
        { 37, { 0, 0, 0, 14 }, { -1, 0, 46, 14 } },  // half 18
        { 20, { 0, 0, 0, 14 }, { -18, 0, 46, 14 } },
    };
    VeskSyncCaption caption;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        caption.setSize (c.width, 14);
        EXPECT_EQ (caption.leftPart.getBounds(), c.left);
        EXPECT_EQ (caption.rightPart.getBounds(), c.right);
    }
    EXPECT_FALSE (caption.leftPart.isVisible());
    bool takesClicks = true, childrenTakeClicks = true;
    caption.rightPart.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks) << "clicks reach the caption";

    caption.setEditable (true);
    caption.showEditor();
    ASSERT_NE (caption.getCurrentTextEditor(), nullptr);
    caption.setSize (90, 16);
    EXPECT_EQ (caption.getCurrentTextEditor()->getBounds(), caption.getLocalBounds());
    caption.hideEditor (true);
}

TEST (SyncCaption, LiveTextsAreBrightInEffectAndDimmedWhileWaiting)
{
    VeskSyncCaption caption;
    caption.setColour (juce::Label::textColourId, juce::Colour (0xC8405080));
    caption.setSize (100, 14);

    caption.setLive ("x2", "1/8", false);
    EXPECT_TRUE (caption.leftPart.isVisible());
    EXPECT_TRUE (caption.rightPart.isVisible());
    EXPECT_EQ (caption.leftPart.getText(), "x2");
    EXPECT_EQ (caption.rightPart.getText(), "1/8");
    // Each channel 37.5 % of the way to white, truncated; alpha kept.
    for (auto* part : { &caption.leftPart, &caption.rightPart })
        EXPECT_EQ (part->findColour (juce::Label::textColourId), juce::Colour (0xC88791AF));

    caption.setLive ("x4", "1/16", true);
    EXPECT_EQ (caption.leftPart.findColour (juce::Label::textColourId), juce::Colour (0x5A405080)); // 200 x 0.45 = 90

    caption.setLive ("", "1/16", false);
    EXPECT_FALSE (caption.leftPart.isVisible());
    EXPECT_FALSE (caption.rightPart.isVisible()) << "an empty step hides the division too";
}

TEST (SyncCaption, TheSameReadingTwiceAsksForNoRepaint)
{
    juce::Component window;
    window.setSize (120, 20);
    VeskSyncCaption caption;
    caption.setBounds (0, 0, 100, 14);
    window.addAndMakeVisible (caption);
    auto& repaints = vesktest::ui::RepaintRecorder::installOn (caption);

    for (const bool pending : { false, true })
    {
        SCOPED_TRACE (pending);
        caption.setLive ("x2", "1/8", pending);
        ASSERT_FALSE (repaints.nothingAsked());
        repaints.clear();
        caption.setLive ("x2", "1/8", pending);
        EXPECT_TRUE (repaints.nothingAsked());
    }
}

TEST (SyncCaption, SnapshotShowsTheLiveStepBrighterThanWhileWaiting)
{
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } backdrop;
    VeskSyncCaption caption;
    caption.setColour (juce::Label::textColourId, juce::Colour (0xFF808080));
    backdrop.setSize (120, 20);
    caption.setBounds (10, 2, 90, 16);
    backdrop.addAndMakeVisible (caption);

    caption.setLive ("x2", "1/8", false);
    const auto inEffect = vesktest::ui::renderComponent (backdrop);
    vesktest::ui::writeSnapshot (inEffect, "SyncCaption", "in-effect");
    caption.setLive ("x2", "1/8", true);
    const auto waiting = vesktest::ui::renderComponent (backdrop);
    vesktest::ui::writeSnapshot (waiting, "SyncCaption", "waiting");
    EXPECT_TRUE (vesktest::ui::identical (waiting, vesktest::ui::renderComponent (backdrop)));

    // The step is drawn on the caption's left half, the division from 38 px left of its right edge.
    const auto left = caption.leftPart.getBounds() + caption.getPosition();
    const auto right = caption.rightPart.getBounds().getIntersection (caption.getLocalBounds()) + caption.getPosition();
    for (const auto* image : { &inEffect, &waiting })
    {
        EXPECT_GT (vesktest::ui::countInk (*image, left, juce::Colours::black), 0);
        EXPECT_GT (vesktest::ui::countInk (*image, right, juce::Colours::black), 0);
    }
    const auto brightest = [] (const juce::Image& image, juce::Rectangle<int> area) {
        float b = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                b = juce::jmax (b, image.getPixelAt (x, y).getBrightness());
        return b;
    };
    EXPECT_GT (brightest (inEffect, left), brightest (waiting, left) + 0.2f);
}
