// The X/Y pad widget: the position it reports for a mouse point, popup
// clicks handed to the owner, re-centring, and what it paints; and the
// dashed underline of a remapped edge button.
#include "support/ui/MouseEvents.h"
#include "support/ui/Snapshot.h"
#include "ui/editor/VeskEditorContent.h"
#include "ui/modulation/VeskXyPad.h"

#include <gtest/gtest.h>

#include <vector>

using vesktest::ui::mouseAt;
using vesktest::ui::rightPressAt;

namespace
{
struct Reports
{
    explicit Reports (VeskXyPad& pad)
    {
        pad.onChange = [this] (float x, float y) { seen.push_back ({ x, y }); };
    }
    std::vector<juce::Point<float>> seen;
};
} // namespace

TEST (XyPad, MousePositionsMapThroughTheInsetAndClamp)
{
    struct Case
    {
        int w, h, inset;
        juce::Point<float> mouse, expected;
    };
    const Case cases[] = {
        { 180, 180, 15, { 90.0f, 90.0f }, { 0.5f, 0.5f } },   // the middle of a pad of any size
        { 64, 40, 6, { 32.0f, 20.0f }, { 0.5f, 0.5f } },
        { 180, 180, 15, { 3.0f, 10.0f }, { 0.0f, 0.0f } },    // inside the margin at the top left
        { 180, 180, 15, { 200.0f, 178.0f }, { 1.0f, 1.0f } }, // beyond the bottom right
        { 180, 180, 15, { 165.0f, 15.0f }, { 1.0f, 0.0f } },  // no inversion: y grows downward
        { 20, 20, 15, { 14.0f, 16.5f }, { 0.0f, 1.0f } },     // smaller than twice the inset: divides by 1
    };
    for (const auto& c : cases)
    {
        VeskXyPad pad;
        pad.setSize (c.w, c.h);
        pad.inset = c.inset;
        Reports reports (pad);
        pad.mouseDown (mouseAt (pad, c.mouse));
        ASSERT_EQ (reports.seen.size(), 1u);
        EXPECT_NEAR (reports.seen[0].x, c.expected.x, 1.0e-6f) << c.w << " " << c.mouse.x;
        EXPECT_NEAR (reports.seen[0].y, c.expected.y, 1.0e-6f) << c.h << " " << c.mouse.y;
        EXPECT_EQ (pad.x, pad.shownX);
        EXPECT_EQ (pad.y, pad.shownY);
    }
}

TEST (XyPad, APopupPressGoesToTheOwnerAndItsDragLeavesTheDot)
{
    VeskXyPad pad;
    pad.setSize (180, 180);
    pad.inset = 15;
    Reports reports (pad);
    int popups = 0;
    pad.onRightClick = [&popups] (const juce::MouseEvent&) { ++popups; };

    pad.mouseDown (rightPressAt (pad, { 40.0f, 40.0f }));
    pad.mouseDrag (mouseAt (pad, { 150.0f, 150.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (popups, 1);
    EXPECT_TRUE (reports.seen.empty());
    EXPECT_EQ (pad.shownX, 0.5f);
    pad.mouseUp (mouseAt (pad, { 150.0f, 150.0f }));
    EXPECT_FALSE (pad.rightClickHeld);

    // A right-button double-click does nothing while the owner takes popups.
    pad.x = pad.shownX = 0.2f;
    pad.mouseDoubleClick (mouseAt (pad, { 90.0f, 90.0f }, juce::ModifierKeys::rightButtonModifier, 2));
    EXPECT_EQ (pad.x, 0.2f);

    // A plain drag after the release moves the dot again.
    pad.mouseDown (mouseAt (pad, { 15.0f, 165.0f }));
    pad.mouseDrag (mouseAt (pad, { 165.0f, 165.0f }));
    ASSERT_EQ (reports.seen.size(), 2u);
    EXPECT_EQ (reports.seen.back(), juce::Point<float> (1.0f, 1.0f));

    // Without an owner for popups, a right press moves the dot like any press.
    pad.onRightClick = nullptr;
    pad.mouseDown (rightPressAt (pad, { 90.0f, 90.0f }));
    EXPECT_EQ (reports.seen.back(), juce::Point<float> (0.5f, 0.5f));
}

TEST (XyPad, ADoubleClickReCentresAndReportsOnce)
{
    VeskXyPad pad;
    pad.setSize (180, 180);
    pad.x = pad.shownX = 0.1f;
    pad.y = pad.shownY = 0.9f;
    Reports reports (pad);
    pad.onRightClick = [] (const juce::MouseEvent&) {};
    pad.mouseDoubleClick (mouseAt (pad, { 10.0f, 10.0f }, {}, 2));
    ASSERT_EQ (reports.seen.size(), 1u);
    EXPECT_EQ (reports.seen[0], juce::Point<float> (0.5f, 0.5f));
    for (float v : { pad.x, pad.y, pad.shownX, pad.shownY })
        EXPECT_EQ (v, 0.5f);
}

TEST (XyPad, WithoutAFaceItPaintsADarkFrameTheGridAndTheRingAtTheShownPosition)
{
    using namespace vesktest::ui;
    VeskXyPad pad;
    pad.setSize (180, 180);
    pad.inset = 15;
    pad.accent = juce::Colour (0xFF2AD7FF);
    pad.x = 0.5f;
    pad.y = 0.5f;
    pad.shownX = 0.25f; // the owner shows a modulated position
    pad.shownY = 0.75f;
    const auto image = renderComponent (pad);
    writeSnapshot (image, "XyPad", "plain-face");

    EXPECT_EQ (image.getWidth(), 180);
    EXPECT_TRUE (coloursNear (image.getPixelAt (30, 5), vkBgDark, 2)) << "the face between frame and grid";
    EXPECT_TRUE (coloursNear (image.getPixelAt (0, 90), vkBgDark.interpolatedWith (vkDim, 0x66 / 255.0f), 3));
    // The ring around (0.25 × 150 + 15, 0.75 × 150 + 15), not around the base position.
    const juce::Rectangle<int> ring (52 - 10, 127 - 10, 21, 21);
    EXPECT_GT (countInk (image, ring, vkBgDark, 40), 30);
    EXPECT_EQ (countInk (image, ring.withCentre ({ 90, 90 }).reduced (1), vkBgDark, 60), 0);
    // Grid lines every 10 px from the centre: a scanline between them crosses 15 vertical lines.
    int crossings = 0;
    bool inLine = false;
    for (int px = 0; px < 180; ++px)
    {
        const bool ink = ! coloursNear (image.getPixelAt (px, 14), vkBgDark, 1);
        crossings += ink && ! inLine ? 1 : 0;
        inLine = ink;
    }
    EXPECT_EQ (crossings, 2 + 15) << "the frame's two sides and the grid";
    EXPECT_TRUE (identical (image, renderComponent (pad)));
}

TEST (XyPad, AFaceImageIsStretchedOverThePadInThePlainSkin)
{
    using namespace vesktest::ui;
    juce::Image face (juce::Image::ARGB, 8, 8, true);
    face.clear (face.getBounds(), juce::Colour (0xFF603020));
    VeskXyPad pad;
    pad.setSize (120, 90);
    pad.background = face;
    const auto image = renderComponent (pad);
    writeSnapshot (image, "XyPad", "face-image");
    // Corners lie outside the grid and the ring: the face alone shows there.
    for (const auto corner : { juce::Point<int> (1, 1), juce::Point<int> (118, 1), juce::Point<int> (1, 88),
                               juce::Point<int> (118, 88) })
        EXPECT_TRUE (coloursNear (image.getPixelAt (corner.x, corner.y), juce::Colour (0xFF603020), 3))
            << corner.toString();
}

TEST (XyEdgeButton, ARemappedEdgeIsUnderlinedEightPixelsInAndThreeAboveTheBottom)
{
    using namespace vesktest::ui;
    VeskEditorContent::XyEdgeButton button;
    button.setButtonText ({});
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::black);
    button.setSize (88, 18);
    const auto plain = renderComponent (button);
    button.remapped = true;
    button.lineColour = juce::Colours::yellow;
    const auto underlined = renderComponent (button);
    writeSnapshot (underlined, "XyEdgeButton", "remapped");

    juce::Rectangle<int> ink;
    for (int py = 0; py < 18; ++py)
        for (int px = 0; px < 88; ++px)
            if (underlined.getPixelAt (px, py).getRed() > plain.getPixelAt (px, py).getRed() + 60
                && underlined.getPixelAt (px, py).getBlue() < 120)
                ink = ink.isEmpty() ? juce::Rectangle<int> (px, py, 1, 1) : ink.getUnion ({ px, py, 1, 1 });
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getX(), 8, 1);
    EXPECT_NEAR (ink.getRight(), 80, 1);
    EXPECT_NEAR (ink.getCentreY(), 15, 1); // y = H - 4 + 1
    // Dashes: the line has gaps.
    int gaps = 0;
    for (int px = 9; px < 79; ++px)
        gaps += underlined.getPixelAt (px, 15) == plain.getPixelAt (px, 15) ? 1 : 0;
    EXPECT_GT (gaps, 5);
}
