// The overlay's drawing over real knobs of the main panel: a routed CUTOFF
// knob plain, remapped and bypassed, written as snapshots for people to look at.
#include "../editor/PanelRig.h"
#include "support/ui/OverlayRig.h"
#include "support/ui/Snapshot.h"

#include <gtest/gtest.h>

// The states build on one another on a single panel, and each is compared with the picture taken
// before any routing existed.
TEST (OverlayOnPanelSnapshot, ARoutingChangesPixelsOnlyAroundItsKnob)
{
    vesktest::ui::PanelRig rig;
    rig.setAllCollapsed (true);
    rig.processor().getParameterState().state.setProperty ("filterCollapsed", false, nullptr);
    // Slot 0 carries the routing below, so it is made active and focused before the first render;
    // done later, that change could count as a pixel difference too.
    rig.processor().setLfoActive (0, true, nullptr);
    auto& panel = rig.build();
    panel.setFocusedLfo (0);
    const auto square = vesktest::ui::registerKnobTarget (panel.mainOverlay, panel.filterPanels[0].cutoffKnob, "cutoff");
    const auto knobArea = panel.getLocalArea (&panel.mainOverlay, square).expanded (11);
    // The square is in overlay coordinates and is converted to the panel's, because the panel is
    // what gets rendered.
    const auto shown = knobArea.expanded (120, 40).getIntersection (panel.getLocalBounds());
    const int cutoff = vesktargets::modTargetIndex ("cutoff");

    const auto render = [&] (const char* name) {
        const auto image = vesktest::ui::renderComponent (panel).getClippedImage (shown);
        // At scale 2 the crop's position and size both double. Only the scale 1 image is returned
        // for comparison.
        vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (panel, 2.0f).getClippedImage (shown * 2),
                                     "ModOverlayOnPanel", name);
        return image;
    };
    const auto unrouted = render ("cutoff_unrouted");
    rig.processor().setRouting (0, cutoff, 0.75f);
    const auto routed = render ("cutoff_routed");
    rig.processor().applyRemapEdit (0, cutoff, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", {}, nullptr);
    const auto remapped = render ("cutoff_remapped");
    // Depth and remap stay set, so this differs from the previous picture by the bypass alone.
    rig.processor().setRoutingBypass (0, cutoff, true);
    const auto bypassed = render ("cutoff_bypassed");

    // Every state draws something different on the knob, and nothing outside its area.
    const auto local = knobArea - shown.getPosition();
    for (const auto* image : { &routed, &remapped, &bypassed })
    {
        int inside = 0, outside = 0;
        for (int y = 0; y < unrouted.getHeight(); ++y)
            for (int x = 0; x < unrouted.getWidth(); ++x)
                if (image->getPixelAt (x, y) != unrouted.getPixelAt (x, y))
                    ++(local.contains (x, y) ? inside : outside);
        EXPECT_GT (inside, 40);
        EXPECT_EQ (outside, 0);
    }
    // Differing from the unrouted picture does not prove two states differ from each other, so
    // successive ones are compared directly.
    EXPECT_FALSE (vesktest::ui::identical (routed, remapped));
    EXPECT_FALSE (vesktest::ui::identical (remapped, bypassed));
}
