// Reordering the effects rack and the post chain by dragging their dots in
// the editor window.
#include "EditorOnDesktop.h"
#include "state/FxRackState.h"
#include "support/ui/Snapshot.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;

namespace
{
juce::uint32 rackWord (EditorOnDesktop& rig) { return veskstate::packFxOrder (rig.processor().getFxRack().slotOrder); }

std::array<int, 3> postOrder (EditorOnDesktop& rig)
{
    auto& order = rig.processor().getPostChain().order;
    return { order[0].load(), order[1].load(), order[2].load() };
}

enum Fx { saturate, grind, chorus, delay, reverb, smear, rere8r };
} // namespace

TEST (BarReorder, DraggingAnFxDotMovesTheModuleInTheRack)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("fxCollapsed", false, nullptr);
    auto& panel = rig.open();
    ASSERT_EQ (rackWord (rig), veskstate::defaultFxOrderWord);
    const int steps = rig.undoSteps();

    // A press that travels less than 5 px only focuses the module.
    const auto delayDot = panel.fxDotRect[delay].getCentre();
    rig.driver->drag (rig.at (delayDot), rig.at (delayDot.translated (4, 0)));
    EXPECT_EQ (panel.focusedFx, (int) delay);
    EXPECT_EQ (rackWord (rig), veskstate::defaultFxOrderWord);
    EXPECT_EQ (rig.undoSteps(), steps);

    // DELAY dropped on the first rack position.
    rig.driver->drag (rig.at (delayDot), rig.at (panel.fxDotRect[saturate].getCentre()));
    const std::array<int, 7> moved { delay, saturate, grind, rere8r, chorus, reverb, smear };
    EXPECT_EQ (rackWord (rig), veskstate::packFxOrder (moved));
    EXPECT_EQ ((int) rig.processor().getParameterState().state.getProperty ("fxOrderSlot0"), (int) delay);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reorder DELAY");
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    EXPECT_FALSE (panel.fxDragActive);
    // The dots follow the new order.
    EXPECT_LT (panel.fxDotRect[delay].getX(), panel.fxDotRect[saturate].getX());
    const auto image = vesktest::ui::renderComponent (panel);
    vesktest::ui::writeSnapshot (image.getClippedImage (panel.fxBarRect.expanded (0, 24)), "BarReorder", "fx_bar_after_reorder");
    const auto dot = panel.fxDotRect[delay];
    EXPECT_GT (vesktest::ui::countInk (image, dot, image.getPixelAt (dot.getX() - 12, dot.getY() - 12)), 20);

    // Dropped on its own position, the same order is written: nothing to undo.
    rig.driver->drag (rig.at (panel.fxDotRect[delay].getCentre()), rig.at (panel.fxDotRect[delay].getCentre().translated (20, 0)));
    EXPECT_EQ (rackWord (rig), veskstate::packFxOrder (moved));
    EXPECT_EQ (rig.undoSteps(), steps + 1);

    ASSERT_TRUE (rig.undo().undo());
    EXPECT_EQ (rackWord (rig), veskstate::defaultFxOrderWord);
}

TEST (BarReorder, PostDragsKeepLimitLast)
{
    EditorOnDesktop rig;
    rig.processor().getParameterState().state.setProperty ("postCollapsed", false, nullptr);
    auto& panel = rig.open();
    ASSERT_EQ (postOrder (rig), (std::array<int, 3> { 0, 1, 2 }));
    const int steps = rig.undoSteps();

    // COMP dragged past LIMIT lands on the last of the three movable places.
    rig.driver->drag (rig.at (panel.postDotRect[0].getCentre()), rig.at (panel.postDotRect[3].getCentre().translated (60, 0)));
    EXPECT_EQ (postOrder (rig), (std::array<int, 3> { 1, 2, 0 }));
    auto& state = rig.processor().getParameterState().state;
    EXPECT_EQ ((int) state.getProperty ("postOrder0"), 1);
    EXPECT_EQ ((int) state.getProperty ("postOrder2"), 0);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Reorder COMP");
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    EXPECT_GT (panel.postDotRect[3].getX(), panel.postDotRect[0].getX());

    // A drag from LIMIT never arms: it only focuses LIMIT.
    rig.driver->drag (rig.at (panel.postDotRect[3].getCentre()), rig.at (panel.postDotRect[1].getCentre()));
    EXPECT_EQ (postOrder (rig), (std::array<int, 3> { 1, 2, 0 }));
    EXPECT_EQ (panel.focusedPost, 3);
    EXPECT_EQ (rig.undoSteps(), steps + 1);
}
