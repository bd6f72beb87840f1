// The icon buttons: tint, status dots, the mirrored redo arrow.
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskIconButtons.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
// Red, green and blue are equal, so the face adds nothing to the red minus green measure used for
// the icon's opacity.
const juce::Colour face { 0xFF404040 };

/** An opaque dark window behind one button, which fills it; a skin host
    (with the skin off) whose ink alpha the test chooses. */
struct Backdrop : juce::Component, veskcarapace::SkinHost
{
    Backdrop (juce::Component& button, float inkAlpha) : ink (inkAlpha)
    {
        // The size is taken from the button, which must therefore have its final size before it
        // gets here; dress sees to that.
        setSize (button.getWidth(), button.getHeight());
        addAndMakeVisible (button);
    }
    void paint (juce::Graphics& g) override { g.fillAll (vkBgDark); }

    bool carapaceActive() const override { return false; }
    float carapaceInkAlpha() const override { return ink; }
    float carapaceModAlpha() const override { return 1.0f; }
    void carapaceWindowBackdrop (juce::Graphics&, juce::Component&, juce::Rectangle<int>) override {}

    float ink;
};

template <typename Button>
void dress (Button& button, VeskLookAndFeel& lnf, int size = 40)
{
    // The button refers to lnf without owning it, so lnf has to outlive the button or be cleared
    // first. The tests declare lnf before the buttons and also reset it at their end.
    button.setLookAndFeel (&lnf);
    button.setColour (juce::TextButton::buttonColourId, face);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    // The pixel positions probed in the tests below assume the default size of 40.
    button.setSize (size, size);
}

juce::Image renderOnBackdrop (juce::Component& button, float inkAlpha = 1.0f)
{
    Backdrop backdrop (button, inkAlpha);
    auto image = renderComponent (backdrop);
    // The backdrop ends with this function while the button goes on to further renders, so the
    // button is detached before its parent is destroyed.
    backdrop.removeChildComponent (&button);
    return image;
}
} // namespace

TEST (VeskGearButton, BadgesSitTopRightAcidAndBottomRightViolet)
{
    VeskLookAndFeel lnf;
    VeskGearButton gear;
    dress (gear, lnf);
    ASSERT_NE (gear.icon, nullptr);

    // Taken before the badges are switched on, as the reference for the halo comparison and for
    // the check that no dot is there by default.
    const auto plain = renderOnBackdrop (gear);
    gear.topBadge = gear.bottomBadge = true;
    const auto badged = renderOnBackdrop (gear);
    writeSnapshot (badged, "VeskIconButtons", "gearBothBadges");

    // On a 40 px button the dots are centred 6 px from the edges: 40 - 6 = 34.
    EXPECT_TRUE (coloursNear (badged.getPixelAt (34, 6), vkAcid, 6));
    EXPECT_TRUE (coloursNear (badged.getPixelAt (34, 34), vkViolet, 6));
    // Each dot sits on a dark halo, darker than the face around it.
    EXPECT_LT (badged.getPixelAt (38, 6).getBrightness(), plain.getPixelAt (38, 6).getBrightness() - 0.05f);
    // Four pixels out from the dot's centre (34 + 4 = 38) lies on the halo, outside the dot
    // itself.
    EXPECT_LT (badged.getPixelAt (34, 38).getBrightness(), plain.getPixelAt (34, 38).getBrightness() - 0.05f);
    // The tolerance is much wider than the 6 above because this check is negative: not even a
    // rough match to the acid colour may show.
    EXPECT_FALSE (coloursNear (plain.getPixelAt (34, 6), vkAcid, 40));
    gear.setLookAndFeel (nullptr);
}

TEST (VeskArrowButton, RedoIsTheUndoArrowMirrored)
{
    VeskLookAndFeel lnf;
    VeskArrowButton undo (false), redo (true);
    dress (undo, lnf);
    dress (redo, lnf);
    const auto u = renderOnBackdrop (undo);
    const auto r = renderOnBackdrop (redo);
    writeSnapshot (u, "VeskIconButtons", "undo");
    writeSnapshot (r, "VeskIconButtons", "redo");

    // The first count compares redo with undo flipped, column x against 39 - x (0 with 39). The
    // second compares undo with its own flip; were it near zero, the first would pass even for two
    // unmirrored arrows.
    int mismatched = 0, asymmetric = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // Edge pixels of a mirrored path may differ a little in anti-aliasing.
            mismatched += coloursNear (r.getPixelAt (x, y), u.getPixelAt (39 - x, y), 16) ? 0 : 1;
            asymmetric += coloursNear (u.getPixelAt (x, y), u.getPixelAt (39 - x, y), 16) ? 0 : 1;
        }
    EXPECT_EQ (mismatched, 0);
    EXPECT_GT (asymmetric, 50) << "the arrow itself is not symmetric, so the probe can tell";
    undo.setLookAndFeel (nullptr);
    redo.setLookAndFeel (nullptr);
}

TEST (VeskIconButtons, IconTakesTheButtonsTextColourAndFadesWhenDisabledAndWithTheInk)
{
    VeskLookAndFeel lnf;
    VeskArrowButton undo (false);
    dress (undo, lnf);
    undo.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
    // Leaves the square from 5 to 35 in both directions, which keeps the button's rim out of the
    // measurement.
    const auto inkArea = undo.getLocalBounds().reduced (5);
    // Red at opacity a over a grey face: red minus green is a x 255 where the icon covers a pixel.
    auto iconOpacity = [&] (const juce::Image& image) {
        int best = 0;
        for (int y = inkArea.getY(); y < inkArea.getBottom(); ++y)
            for (int x = inkArea.getX(); x < inkArea.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The largest difference comes from a pixel the icon covers fully; anti-aliased
                // edge pixels give less. At opacity 0.4 over grey 64, red is 102 + 38 and green
                // 38, so the result is 102 / 255 = 0.4.
                best = juce::jmax (best, (int) c.getRed() - (int) c.getGreen());
            }
        return (float) best / 255.0f;
    };

    struct Case
    {
        bool enabled;
        float inkAlpha, opacity;
    };
    // Disabling multiplies by 0.4 and the host's ink alpha multiplies on top of that: 0.4 x 0.5 =
    // 0.2.
    for (const auto& c : { Case { true, 1.0f, 1.0f }, Case { false, 1.0f, 0.4f }, Case { true, 0.5f, 0.5f },
                           Case { false, 0.5f, 0.2f } })
    {
        SCOPED_TRACE (juce::String (c.enabled ? "enabled" : "disabled") + " at ink " + juce::String (c.inkAlpha));
        undo.setEnabled (c.enabled);
        EXPECT_NEAR (iconOpacity (renderOnBackdrop (undo, c.inkAlpha)), c.opacity, 0.05f);
        // The colour field stays opaque red in all four cases, so the fade is not written back
        // into it and cannot add up over repeated renders.
        EXPECT_EQ (undo.iconColour, juce::Colours::red);
    }
    undo.setLookAndFeel (nullptr);

    VeskPopOutButton popOut;
    popOut.setSize (30, 30);
    // Rendered with no backdrop, so pixels the button leaves unpainted stay transparent and
    // anything else counts as ink.
    const auto resting = renderComponent (popOut);
    EXPECT_EQ (popOut.iconColour, juce::Colour (0xFFA1A4A4));
    EXPECT_GT (countInk (resting, popOut.getLocalBounds(), juce::Colours::transparentBlack), 20);
    EXPECT_EQ (popOut.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}
