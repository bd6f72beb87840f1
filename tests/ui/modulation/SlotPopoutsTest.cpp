// The X/Y PADS and MACROS windows: their pane grids, the pads and knobs in
// them driven through the real windows, MIDI learn per pad axis and the
// macro knobs' live dots.
#include "processor/params/ModTargets.h"
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/editor/PluginEditor.h"
#include "ui/modulation/SlotPopouts.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The editor on the desktop with some MOD slots of one source kind. */
struct SlotKindRig : EditorOnDesktop
{
    // Slots are counted from 0 here, while parameter ids and names count from 1: slot 4 is "MOD
    // 5", and slot 1 has "mod2_padx".
    SlotKindRig (std::initializer_list<int> slots, tarvol::SourceType kind)
    {
        for (int s : slots)
        {
            processor().setLfoActive (s, true, nullptr);
            processor().setLfoSource (s, kind);
        }
        // The drawer has to be expanded for its pop-out buttons to show; like the slots, this is
        // set before the editor opens.
        processor().getParameterState().state.setProperty ("lfoCollapsed", false, nullptr);
        open();
    }
    // A member is built before the constructor's body runs, so the script is in place by the time
    // open() is called.
    DialogScript dialogs;
};
} // namespace

TEST (XyPadsWindow, PanesFillTheBodyWithTheLargestSquaresAndCentreEachRow)
{
    struct Case
    {
        int width, height, panes;
        std::vector<juce::Rectangle<int>> expected;
    };
    // The body keeps 10 px at the left, right and bottom and starts at y = 40, with 10 px between
    // panes. For 5 panes in 1000 x 300 one row gives (980 - 40) / 5 = 188 px squares, and the 250
    // px of height centre them at 40 + 31 = 71. For 3 panes in 400 x 430, two columns give (380 -
    // 10) / 2 = 185 px, against 120 px for one or three columns.
    const Case cases[] = {
        { 340, 370, 1, { { 10, 40, 320, 320 } } },
        { 1000, 300, 5, { { 10, 71, 188, 188 }, { 208, 71, 188, 188 }, { 406, 71, 188, 188 }, { 604, 71, 188, 188 },
                          { 802, 71, 188, 188 } } },
        // Two columns beat one and three, and the last row's single pane sits in the middle.
        { 400, 430, 3, { { 10, 40, 185, 185 }, { 205, 40, 185, 185 }, { 107, 235, 185, 185 } } },
        // Tall and narrow: one column.
        { 300, 600, 3, { { 62, 41, 176, 176 }, { 62, 227, 176, 176 }, { 62, 413, 176, 176 } } },
        { 20, 40, 2, { { 9, 29, 1, 1 }, { 9, 40, 1, 1 } } }, // no room: panes of one pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ (VeskXyPopout::paneRectsFor (c.width, c.height, c.panes), c.expected) << c.width << "x" << c.height;
}

TEST (XyPadsWindow, OpensFromTheDrawerMovesTheSlotsPadAndFollowsTheProcessor)
{
    SlotKindRig rig ({ 1, 4 }, tarvol::SourceType::xy);
    auto& panel = rig.panel();
    // Focusing an XY slot puts its controls in the drawer, and the tick lets the panel catch up
    // before the button is looked for.
    panel.setFocusedLfo (4);
    rig.tick();
    ASSERT_TRUE (panel.xyPopOutButton.isShowing());
    // The button's bounds are relative to the drawer, so they are converted to the panel first and
    // then to a point in the editor window.
    rig.driver->click (rig.centre (panel.getLocalArea (&panel.modDrawer, panel.xyPopOutButton.getBounds())));
    ASSERT_TRUE (veskPopoutShowing (panel.popouts.xyPopout));
    auto& window = *panel.popouts.xyPopout;
    auto& content = window.content;
    // One pane per XY slot in slot order, so panes[0] is slot 1 and panes[1] is slot 4.
    ASSERT_EQ (content.panes.size(), 2u);
    EXPECT_EQ (content.panes[0]->slot, 1);
    EXPECT_EQ (content.panes[1]->name, "MOD 5");
    EXPECT_EQ (content.panes[1]->colour, panel.slotColour[4]);

    // Dragging a pad in the window moves that slot's base position only.
    auto& pad = content.panes[1]->pad;
    // The pop-out is a window of its own and needs its own driver; rig.driver reaches only the
    // editor's.
    PeerDriver driver (window);
    const auto padArea = window.getLocalArea (&pad, pad.getLocalBounds());
    // Position (0, 0) lies pad.inset pixels inside the corner, not on the corner itself. The
    // tolerance of 0.02 below leaves room for whole-pixel mouse points.
    driver.drag (padArea.getCentre(), padArea.getTopLeft() + juce::Point<int> (pad.inset, pad.inset));
    EXPECT_NEAR (rig.processor().xyPadX[4].load(), 0.0f, 0.02f);
    EXPECT_NEAR (rig.processor().xyPadY[4].load(), 0.0f, 0.02f);
    EXPECT_FLOAT_EQ (rig.processor().xyPadX[1].load(), 0.5f);

    // A position from elsewhere (a controller, a load) reaches the pad on the next tick.
    rig.processor().setXyPad (1, 0.25f, 0.75f);
    // Called by hand, so the test does not wait for the window's own timer.
    content.syncTick();
    EXPECT_FLOAT_EQ (content.panes[0]->pad.x, 0.25f);
    EXPECT_FLOAT_EQ (content.panes[0]->pad.shownY, 0.75f);

    // Modulation of the position moves the dot; the base, where the next drag starts, stays.
    auto& sums = rig.processor().getTargetModSums();
    // Stands in for the audio side. X shows 0.25 + 0.2 = 0.45, while Y would be 0.75 + 0.5 = 1.25
    // and stops at 1.
    sums[(size_t) vesktargets::modTargetIndex ("mod2_padx")].store (0.2f);
    sums[(size_t) vesktargets::modTargetIndex ("mod2_pady")].store (0.5f);
    content.syncTick();
    EXPECT_FLOAT_EQ (content.panes[0]->pad.x, 0.25f);
    EXPECT_FLOAT_EQ (content.panes[0]->pad.shownX, 0.45f);
    EXPECT_FLOAT_EQ (content.panes[0]->pad.shownY, 1.0f) << "clamped to the pad";
    EXPECT_FLOAT_EQ (content.panes[0]->pad.y, 0.75f);

    // Renaming a slot rebuilds the panes; the window closes with Escape.
    rig.processor().getParameterState().state.setProperty ("lfo2Name", "WOBBLE", nullptr);
    content.syncTick();
    // Looked up afresh through content.panes: after a rebuild, references taken earlier, such as
    // pad, may point to panes that are gone.
    EXPECT_EQ (content.panes[0]->name, "WOBBLE");
    window.forceClose();
    // The window object outlives its closing, so its content can still be asked; the sync must not
    // go on running behind a closed window.
    EXPECT_FALSE (content.isSyncRunning());
}

TEST (XyPadsWindow, NoXySlotOpensNothing)
{
    SlotKindRig rig ({ 0 }, tarvol::SourceType::lfo);
    rig.panel().openXyPopout();
    EXPECT_FALSE (veskPopoutShowing (rig.panel().popouts.xyPopout));
}

TEST (XyPadsWindow, APadsMenuLearnsAndForgetsEachAxis)
{
    SlotKindRig rig ({ 2 }, tarvol::SourceType::xy);
    auto& panel = rig.panel();
    // Bound before the window opens, so the X axis starts with a controller to show and to forget
    // while Y has none.
    rig.processor().learnMap.bind (74, "mod3_padx");
    panel.openXyPopout();
    auto& window = *panel.popouts.xyPopout;
    auto& pane = *window.content.panes[0];
    PeerDriver driver (window);
    const auto padCentre = window.getLocalArea (&pane.pad, pane.pad.getLocalBounds()).getCentre();

    const auto texts = [&rig] {
        juce::StringArray out;
        for (const auto& item : rig.dialogs.menus.back())
            out.add (item.text);
        return out;
    };
    driver.rightClick (padCentre);
    ASSERT_TRUE (rig.dialogs.menuOpen());
    // FORGET appears only for an axis with a controller. Ids 2 and 3, chosen below, are the Y
    // learn entry and the X forget entry.
    EXPECT_EQ (texts(), juce::StringArray ({ "MIDI LEARN X (CC 74)", "MIDI LEARN Y", "FORGET X CC 74" }));
    ASSERT_TRUE (rig.dialogs.chooseId (2));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (rig.processor().armedId, "mod3_pady");
    EXPECT_EQ (panel.midiArmedId, "mod3_pady") << "the panel's own highlight follows";
    window.content.syncTick();
    // The pane learns of the armed axis on its tick, and its state reads 2 while Y is armed.
    EXPECT_EQ (pane.midiState, 2);

    driver.rightClick (padCentre);
    ASSERT_TRUE (rig.dialogs.chooseId (3));
    ASSERT_TRUE (drainMessages());
    window.content.syncTick();
    // -1 means that no controller is bound to the parameter.
    EXPECT_EQ (window.content.midiLink.ccForParam ("mod3_padx"), -1);
    driver.rightClick (padCentre);
    EXPECT_EQ (texts(), juce::StringArray ({ "MIDI LEARN X", "MIDI LEARN Y" }));
    rig.dialogs.dismissMenu();
    window.forceClose();
}

TEST (MacrosWindow, PaneCellsWrapIntoCentredRows)
{
    struct Case
    {
        int width, count, height;
        std::vector<juce::Rectangle<int>> expected;
    };
    // Panes are 120 x 112 with 10 px between and around them. At 290 px wide two fit (250 px) and
    // three do not (380 px), so the block starts at (290 - 250) / 2 = 20 and two rows need 10 +
    // 112 + 10 + 112 + 10 = 254 px. A last row that is not full keeps to the block's left column,
    // unlike in the pads window. With no panes only a 10 px margin remains.
    const Case cases[] = {
        { 400, 0, 10, {} },
        { 400, 3, 132, { { 10, 10, 120, 112 }, { 140, 10, 120, 112 }, { 270, 10, 120, 112 } } },
        { 290, 3, 254, { { 20, 10, 120, 112 }, { 150, 10, 120, 112 }, { 20, 132, 120, 112 } } },
        { 100, 2, 254, { { 10, 10, 120, 112 }, { 10, 132, 120, 112 } } }, // narrower than a pane: one column
    };
    for (const auto& c : cases)
    {
        // paneRectsFor returns the height through this argument; -1 is no valid result, so a call
        // that leaves it unset fails.
        int height = -1;
        EXPECT_EQ (VeskMacroPopout::paneRectsFor (c.width, c.count, height), c.expected) << c.width << " " << c.count;
        EXPECT_EQ (height, c.height);
    }
}

TEST (MacrosWindow, EachKnobPlaysItsSlotsMacroAndShowsTheLiveValue)
{
    SlotKindRig rig ({ 0, 3, 7 }, tarvol::SourceType::macro);
    auto& panel = rig.panel();
    panel.setFocusedLfo (3);
    rig.tick();
    rig.driver->click (rig.centre (panel.getLocalArea (&panel.modDrawer, panel.macrosPopOutButton.getBounds())));
    ASSERT_TRUE (veskPopoutShowing (panel.popouts.macroPopout));
    auto& window = *panel.popouts.macroPopout;
    auto& content = window.content;
    ASSERT_EQ (content.panes.size(), 3u);
    // Three panes in a row need 400 x 132, and the window adds 30 px of height to that.
    EXPECT_EQ (juce::Point<int> (window.getWidth(), window.getHeight()), juce::Point<int> (400, 162));

    // Dragging the MOD 4 knob moves lfo4_macro, and the knob is learnable by that id.
    auto& knob = content.panes[1]->knob;
    EXPECT_EQ (knob.getProperties()["midiParam"].toString(), "lfo4_macro");
    auto* macro = rig.processor().getParameterState().getParameter ("lfo4_macro");
    // getValue() is normalised to 0..1, so the 40 px drag upwards has to add more than a twentieth
    // of the range.
    const float before = macro->getValue();
    PeerDriver driver (window);
    const auto knobCentre = window.getLocalArea (&knob, knob.getLocalBounds()).getCentre() - juce::Point<int> (0, 8);
    driver.drag (knobCentre, knobCentre - juce::Point<int> (0, 40));
    EXPECT_GT (macro->getValue(), before + 0.05f);

    // The live value the audio side sums for the macro shows as a dot; a trace of it does not.
    auto& sums = rig.processor().getTargetModSums();
    const auto target = (size_t) vesktargets::modTargetIndex ("lfo4_macro");
    for (const auto& [published, shown] : { std::pair { 0.3f, 0.3f }, std::pair { 0.001f, 0.0f } })
    {
        // 0.3 is shown as it is, while 0.001 counts as no modulation and reads exactly 0.
        sums[target].store (published);
        content.syncTick();
        EXPECT_FLOAT_EQ (content.panes[1]->liveValue, shown);
    }
    window.forceClose();
}

TEST (MacrosWindow, SnapshotsInBothSkins)
{
    for (const int skin : { 0, 1 })
    {
        // The mode is shared by the whole process, so it is set before the rig builds its editor
        // and put back to -1 after the loop for the tests that follow.
        veskcarapace::globalSkinMode() = skin;
        SlotKindRig rig ({ 0, 5 }, tarvol::SourceType::macro);
        // Slot 2 becomes an XY slot beside the two macros, so that the pads window has a pane to
        // open with.
        rig.processor().setLfoActive (2, true, nullptr);
        rig.processor().setLfoSource (2, tarvol::SourceType::xy);
        rig.panel().openMacroPopout();
        rig.panel().openXyPopout();
        auto& macros = *rig.panel().popouts.macroPopout;
        auto& xy = *rig.panel().popouts.xyPopout;
        // lfo6_macro belongs to slot 5, the second pane. Without this value and the tick after it
        // there would be no live dot for the white count to find.
        rig.processor().getTargetModSums()[(size_t) vesktargets::modTargetIndex ("lfo6_macro")].store (0.25f);
        macros.content.syncTick();
        const auto macroImage = renderComponent (macros);
        const auto xyImage = renderComponent (xy);
        const juce::String suffix = skin == 1 ? "-skinned" : "-plain";
        writeSnapshot (macroImage, "MacrosWindow", "macros" + suffix);
        writeSnapshot (xyImage, "MacrosWindow", "xy-pads" + suffix);
        // Pane bounds are converted to window coordinates, because the image shows the whole
        // window.
        const auto paneArea = macros.getLocalArea (macros.content.panes[1].get(), macros.content.panes[1]->getLocalBounds());
        // Each pane draws its frame in its slot's colour (dimmed by the skin's ink); the live dot is near white.
        const auto frame = skin == 1 ? macroImage.getPixelAt (paneArea.getX(), paneArea.getCentreY()) : rig.panel().slotColour[5];
        EXPECT_TRUE (coloursNear (frame.withAlpha (1.0f), rig.panel().slotColour[5], 80));
        // In the plain skin frame is the slot's colour itself, so this count shows that it was
        // drawn. Skinned, frame is the pixel sampled from the pane's left edge, and the count
        // shows that it runs along the frame.
        EXPECT_GT (countNear (macroImage, paneArea, frame, 20), 200);
        EXPECT_GT (countNear (macroImage, paneArea, juce::Colours::white, 30), 4);
        const auto padArea = xy.getLocalArea (xy.content.panes[0].get(), xy.content.panes[0]->getLocalBounds());
        // The pads pane is tested against its own left edge pixel in both skins; the next check
        // ties that pixel to the slot's colour.
        EXPECT_GT (countNear (xyImage, padArea, xyImage.getPixelAt (padArea.getX(), padArea.getCentreY()), 20), 600);
        EXPECT_TRUE (coloursNear (xyImage.getPixelAt (padArea.getX(), padArea.getCentreY()), rig.panel().slotColour[2], 80));
        // Both windows are closed while the rig and its panel still exist.
        macros.forceClose();
        xy.forceClose();
    }
    veskcarapace::globalSkinMode() = -1;
}
