// The LISTEN panel's picture of what the listener hears: status, pitch,
// level meter, descriptor bars and the accent frame, probed at key pixels of
// a software render with the plain skin.
#include "processor/PluginProcessor.h"
#include "support/TestHost.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/settings/VeskListenPanel.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

struct ListenPicture : ::testing::Test
{
    vesktest::TestHost host;
    VeskListenPanel panel;

    void SetUp() override
    {
        host.render (2);
        panel.setSize (VeskListenPanel::designW, VeskListenPanel::designH);
        panel.processor = &host.vesk();
    }
    veskblock::ListenOffsetState& heard() { return host.vesk().listenOffsets; }
    juce::Image render() { return renderComponent (panel); }

    /** Pixels of the region within the tolerance of the colour. */
    static int pixelsNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tol = 6)
    {
        int n = 0;
        for (int y = region.getY(); y < region.getBottom(); ++y)
            for (int x = region.getX(); x < region.getRight(); ++x)
                n += coloursNear (image.getPixelAt (x, y), colour, tol) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (ListenPitchText, NamesTheHeardAndThePlayedPitch)
{
    const struct
    {
        bool valid;
        float heard, played;
        bool quantize;
        const char* text;
    } cases[] = {
        { true, 218.3f, 220.0f, true, "A3  218.3 Hz  ->  A3" },
        { true, 218.3f, 220.0f, false, "A3  218.3 Hz  ->  220.0 Hz" },
        { true, 440.0f, 0.0f, true, "A4  440.0 Hz" },
        { true, 0.0f, 0.0f, false, "  0.0 Hz" },
        { false, 440.0f, 440.0f, false, "NO PITCH" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (veskListenPitchText (c.valid, c.heard, c.played, c.quantize), c.text) << c.text;
}

TEST_F (ListenPicture, WithoutAProcessorOnlyTheBackgroundIsDrawn)
{
    panel.processor = nullptr;
    const auto image = render();
    EXPECT_EQ (image.getPixelAt (230, 300).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 80).getAlpha(), 0);
}

TEST_F (ListenPicture, OutlinesStatusMeterAndBarsFollowTheProcessor)
{
    heard().listenStatus = VeskListen::statusNotSet;
    host.vesk().getListenWorker().listenLevel = 0.5f;
    heard().listenShown[0] = 1.4f;
    heard().listenShown[1] = -0.2f;
    heard().listenShown[2] = 0.5f;
    const auto image = render();
    writeSnapshot (image, "ListenPanel", "not-set-half-level");
    ASSERT_EQ (image.getWidth(), VeskListenPanel::designW);

    // Outlines at ink 1: meter 0.6 -> 153, boxes 0.5 -> 128, over the well colour.
    const auto meter = panel.meterRect;
    EXPECT_TRUE (coloursNear (image.getPixelAt (meter.getRight() - 1, meter.getCentreY()),
                              vkBgMid.overlaidWith (vkDim.withAlpha ((juce::uint8) 153))));
    const auto bar1 = panel.barRects[1];
    EXPECT_TRUE (coloursNear (image.getPixelAt (bar1.getX(), bar1.getCentreY()),
                              vkBgMid.overlaidWith (vkDim.withAlpha ((juce::uint8) 128))));

    // Level 0.5 fills 210 of the 420 meter pixels (the first is under the outline).
    const auto meterFill = vkBgMid.overlaidWith (vkAcid.withAlpha ((juce::uint8) 0xCC));
    EXPECT_EQ (pixelsNear (image, meter.withY (meter.getCentreY()).withHeight (1), meterFill, 3), 209);

    // Heard 1.4 fills the whole bar, -0.2 none, 0.5 half (inside the outline).
    const auto barFill = vkBgMid.overlaidWith (vkViolet.withAlpha ((juce::uint8) 0xD9));
    const auto column = [&] (int k) {
        const auto b = panel.barRects[(size_t) k];
        return pixelsNear (image, { b.getCentreX(), b.getY(), 1, b.getHeight() }, barFill, 3);
    };
    EXPECT_EQ (column (0), 20);
    EXPECT_EQ (column (1), 0);
    EXPECT_EQ (column (2), 10);

    // NOT SET is red on the status half of the row; LISTEN OFF is not.
    const auto statusHalf = panel.statusRect.withWidth (panel.statusRect.getWidth() / 2);
    const auto red = juce::Colour (0xFFFF0000);
    EXPECT_GT (pixelsNear (image, statusHalf, red, 40), 20);
    heard().listenStatus = VeskListen::statusOff;
    EXPECT_EQ (pixelsNear (render(), statusHalf, red, 40), 0);
}

TEST_F (ListenPicture, TheFrameTakesTheTargetsAccent)
{
    // The 1.2 wide outline covers 0.8 of the frame's second pixel column, at alpha 178.
    const auto frameAt = [this] (int target) {
        host.vesk().listenSettings.target = target;
        return render().getPixelAt (panel.frame.getX() + 1, panel.frame.getCentreY());
    };
    const juce::Colour accents[] = { vkAcid, vkViolet, vkText };
    for (int target = 0; target < 3; ++target)
    {
        const auto expected = vkBgPanel.overlaidWith (accents[target].withAlpha ((juce::uint8) std::lround (178 * 0.8)));
        EXPECT_TRUE (coloursNear (frameAt (target), expected, 6)) << target << " " << frameAt (target).toDisplayString (true);
    }
}
