// The stand-alone TAP button: every accepted press is reported and glows,
// the glow fades out on its own, and a button that is not active ignores presses.
#include "../editor/EditorOnDesktop.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
/** Pixels of the TAP button that differ from its look without a glow. */
int glowPixels (VeskTapButton& tap, const juce::Image& unlit)
{
    const auto now = vesktest::ui::renderComponent (tap);
    int n = 0;
    for (int y = 0; y < now.getHeight(); ++y)
        for (int x = 0; x < now.getWidth(); ++x)
            n += vesktest::ui::coloursNear (now.getPixelAt (x, y), unlit.getPixelAt (x, y), 3) ? 0 : 1;
    return n;
}
} // namespace

TEST (TapButton, PressesAreReportedAndGlowUntilTheGlowFades)
{
    vesktest::ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    EditorOnDesktop rig;
    auto& tap = rig.open().tapButton;
    int taps = 0;
    auto previous = tap.onTap;
    tap.onTap = [&] {
        ++taps;
        if (previous)
            previous();
    };
    const auto at = rig.driver->centreOf (tap);

    const auto unlit = vesktest::ui::renderComponent (tap);
    rig.driver->click (at);
    EXPECT_EQ (taps, 1);
    EXPECT_GT (glowPixels (tap, unlit), 0);

    // A second press part-way through the fade starts the glow again at full strength.
    for (int i = 0; i < 6; ++i)
        tap.timerCallback();
    EXPECT_LT (tap.flash, 0.5f);
    rig.driver->click (at);
    EXPECT_EQ (taps, 2);
    EXPECT_FLOAT_EQ (tap.flash, 1.0f);

    // 16 ms steps: gone after 31, about half a second.
    for (int i = 0; i < 30; ++i)
        tap.timerCallback();
    EXPECT_GT (tap.flash, 0.0f);
    tap.timerCallback();
    EXPECT_EQ (tap.flash, 0.0f);
    EXPECT_EQ (glowPixels (tap, unlit), 0);

    // While the tempo follows an outside clock the owner makes it inactive.
    tap.active = false;
    rig.driver->click (at);
    EXPECT_EQ (taps, 2);
    EXPECT_EQ (tap.flash, 0.0f);
}
