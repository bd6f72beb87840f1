// The FUNC + PROC light: the chain button of the shown MOD slot lights in the
// slot's colour while its chain does something, set through the module's own
// boxes in the editor window, and goes dark again on undo.
#include "support/ui/DialogScript.h"
#include "support/ui/ManualClock.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "../editor/EditorOnDesktop.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using Module = VeskEditorContent::LfoModuleUI;

/** The editor with MODULATION open, MOD 1 and MOD 2 on and the chain band open. */
struct ChainWindow : EditorOnDesktop
{
    ChainWindow()
    {
        setActiveSlots ({ 0, 1 });
        processor().getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
        open();
        driver->click (driver->centreOf (module (0).chainButton));
        EXPECT_TRUE (panel().modChainOpen);
        undo().clearUndoHistory();
        tick();
    }

    Module& module (int slot) { return panel().lfoModules[(size_t) slot]; }
    juce::Colour chainText (int slot) { return module (slot).chainButton.findColour (juce::TextButton::textColourOffId); }
    bool lit (int slot) { return chainText (slot) == panel().slotColour[(size_t) slot]; }

    /** Opens the box with a click in the window and picks the entry from its menu. */
    void pick (VeskPickCombo& box, const juce::String& entry)
    {
        DialogScript script;
        ASSERT_TRUE (box.isShowing());
        driver->click (driver->centreOf (box));
        ASSERT_TRUE (drainMessages (1)); // the box opens its menu on the next turn of the loop
        ASSERT_TRUE (script.menuOpen()) << entry;
        ASSERT_TRUE (script.choosePath (entry)) << entry;
        ASSERT_TRUE (drainMessages (1));
    }
};
} // namespace

TEST (ModChainLight, LightsWhileTheChainDoesSomethingAndUndoPutsItOut)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<VeskPickCombo Module::*, const char*>> picks;
        bool lit;
    };
    const Case cases[] = {
        { "PROC 1", { { &Module::proc1Combo, "SLEW" } }, true },
        { "both PROC stages", { { &Module::proc1Combo, "SLEW" }, { &Module::proc2Combo, "INVERT" } }, true },
        { "PROC 1 back to NONE", { { &Module::proc1Combo, "CLAMP" }, { &Module::proc1Combo, "NONE" } }, false },
        { "IN B alone", { { &Module::inputBCombo, "CONTEXT" } }, false },
        { "a FUNCTION on another slot's output", { { &Module::inputBCombo, "SLOT" }, { &Module::funcCombo, "MULTIPLY" } }, true },
        { "a FUNCTION left without IN B",
          { { &Module::inputBCombo, "SLOT" }, { &Module::funcCombo, "ABOVE" }, { &Module::inputBCombo, "NONE" } },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ChainWindow rig;
        EXPECT_EQ (rig.chainText (0), vkDim);
        for (const auto& [box, entry] : c.picks)
            rig.pick (rig.module (0).*box, entry);
        rig.tick();
        EXPECT_EQ (rig.lit (0), c.lit);
        EXPECT_EQ (rig.module (0).chainButton.findColour (juce::TextButton::textColourOnId), rig.chainText (0));

        for (size_t k = 0; k < c.picks.size(); ++k)
            rig.driver->click (rig.driver->centreOf (rig.panel().undoButton));
        rig.tick();
        EXPECT_EQ (rig.chainText (0), vkDim);
    }
}

TEST (ModChainLight, FollowsTheShownSlotAndShowsInTheSnapshot)
{
    ManualClock clock;
    ChainWindow rig;
    auto& panel = rig.panel();
    rig.driver->click (rig.centre (panel.modDotRect[1]));
    ASSERT_EQ (panel.shownSlot(), 1);
    rig.pick (rig.module (1).proc1Combo, "QUANTIZE");
    rig.driver->click (rig.centre (panel.modDotRect[0]));
    rig.tick();
    ASSERT_EQ (panel.shownSlot(), 0);
    EXPECT_EQ (rig.chainText (0), vkDim);
    const auto dark = renderComponent (rig.module (0).chainButton);

    // Resting on MOD 2's dot previews it: its lit button is the one shown.
    rig.driver->hover (rig.centre (panel.modDotRect[1]));
    clock.advance (400);
    rig.tick();
    ASSERT_EQ (panel.shownSlot(), 1);
    EXPECT_TRUE (rig.lit (1));
    const auto litImage = renderComponent (rig.module (1).chainButton);
    writeSnapshot (litImage, "ModChainLight", "func-proc-lit");
    writeSnapshot (dark, "ModChainLight", "func-proc-dark");
    const auto area = litImage.getBounds().reduced (6, 4);
    EXPECT_GT (countNear (litImage, area, panel.slotColour[1], 40), 0);
    EXPECT_EQ (countNear (dark, area, panel.slotColour[1], 40), 0);
}
