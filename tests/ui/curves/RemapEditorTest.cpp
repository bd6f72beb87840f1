// The REMAP window of a routing, opened from the modulation overlay's remap
// menu in the real editor window: the VALUE and TIME views, the TIME row, what
// OK stores (one undo step) and what CANCEL or Escape puts back.
#include "../editor/EditorOnDesktop.h"
#include "support/ui/DialogScript.h"
#include "support/ui/OverlayRig.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseFonts.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;
using vesktest::ui::PeerDriver;

namespace
{
// The second node ends at 0.25, which a test reads back from the window. The whole text is also
// compared with what OK stores, so its number format has to survive a round trip.
const char* const rampDown = "N 0.0000,1.0000 1.0000,0.2500 | 0.0000 | 1";

/** The editor with FILTER open, MOD 1 routed to CUTOFF, the knob registered on the sections overlay. */
struct RemapRig : EditorOnDesktop
{
    // The order matters: the state is set before open(), the knob can only be registered once the
    // panel exists, and the undo history is cleared last.
    RemapRig()
    {
        processor().setLfoActive (0, true, nullptr);
        processor().getParameterState().state.setProperty ("filterCollapsed", false, nullptr);
        auto& p = open();
        square = vesktest::ui::registerKnobTarget (p.mainOverlay, p.filterPanels[0].cutoffKnob, "cutoff");
        processor().setRouting (0, cutoff, 0.5f);
        // The tests count steps from zero, so anything the set-up recorded must be gone before the
        // window opens.
        undo().clearUndoHistory();
    }

    /** Shift + right click on the routing's ring, then REMAP... in its menu. */
    VeskDesktopContentWindow<VeskDrawEditor>& openRemap()
    {
        // The click has to land on the ring, not on the knob's middle. For a square 50 px wide
        // that is 21 + 1 = 22 px above the centre, still inside the top edge at 25.
        const auto c = square.getCentre();
        const auto ring = c.translated (0, -juce::roundToInt (0.42f * (float) square.getWidth()) - 1);
        driver->rightClick (at (panel().getLocalPoint (&panel().mainOverlay, ring)), juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE (script.choosePath ("REMAP..."));
        vesktest::ui::drainMessages();
        EXPECT_TRUE (veskPopoutShowing (panel().popouts.remapEditor));
        // A plain pointer: the panel's popouts keep ownership. It and the driver are renewed on
        // every opening.
        window = panel().popouts.remapEditor.get();
        windowDriver = std::make_unique<PeerDriver> (*window);
        return *window;
    }

    // Valid only after openRemap(), since window is null until then.
    VeskDrawEditor& e() { return window->content; }
    void press (juce::Component& c)
    {
        windowDriver->click (windowDriver->centreOf (c));
        vesktest::ui::drainMessages();
    }
    /** Drags node i of the canvas to the value v, as a user does. */
    void dragNode (int i, float v)
    {
        // The node is read before the drag and only its height changes: both points share n.x.
        // Editor coordinates are converted to window coordinates because the driver clicks in the
        // window.
        const auto& n = e().nodes[(size_t) i];
        const auto from = window->getLocalPoint (&e(), juce::Point<float> (e().xToPx (n.x), e().ampToPy (n.y))).roundToInt();
        const auto to = window->getLocalPoint (&e(), juce::Point<float> (e().xToPx (n.x), e().ampToPy (v))).roundToInt();
        windowDriver->drag (from, to);
        vesktest::ui::drainMessages();
    }

    /** The routing's stored "tmode", -1 when "modRemaps" has no row for it. */
    int storedMode()
    {
        // If "modRemaps" does not exist, getChildWithName() returns an invalid tree with no
        // children, so the loop is skipped and the result is -1. A matching row without "tmode"
        // counts as mode 0.
        const auto rows = processor().getParameterState().state.getChildWithName ("modRemaps");
        for (const auto& row : rows)
            if ((int) row["lfo"] == 0 && row["tgt"].toString() == "cutoff")
                return (int) row.getProperty ("tmode", 0);
        return -1;
    }

    const veskmod::RoutingRemaps& remaps() { return processor().getRemaps(); }

    // Initialised before the constructor body runs, which already needs it for setRouting().
    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    juce::Rectangle<int> square;
    vesktest::ui::DialogScript script;
    VeskDesktopContentWindow<VeskDrawEditor>* window = nullptr;
    // Destroyed before the base class part of the rig, and so before the panel whose popouts own
    // the window it drives.
    std::unique_ptr<PeerDriver> windowDriver;
};
} // namespace

// OK on an untouched line must not create a remap: the value index stays -1 and the time settings
// equal a default Cfg.
TEST (RemapEditor, ARoutingWithoutRemapOpensOnValueAndOkWithoutDrawingLeavesItWithout)
{
    RemapRig rig;
    auto& window = rig.openRemap();
    auto& e = rig.e();
    EXPECT_EQ (window.name, "remapEditor");
    EXPECT_EQ (std::make_pair (window.defaultWidth, window.defaultHeight), std::make_pair (760, 508));
    EXPECT_EQ (std::make_pair (window.minWidth, window.minHeight), std::make_pair (640, 452));
    EXPECT_TRUE (e.remapKind);
    EXPECT_FALSE (e.responseKind);
    EXPECT_FALSE (e.remapTimeView);
    EXPECT_TRUE (e.title.startsWith ("REMAP: ")) << e.title;
    EXPECT_TRUE (e.title.contains (" -> ")) << e.title;
    EXPECT_EQ (e.clearButton.getButtonText(), "LINEAR");
    EXPECT_TRUE (e.remapValueButton.getToggleState());
    EXPECT_TRUE (e.timeSourceButton.isVisible());
    EXPECT_FALSE (e.timeSourceButton.isEnabled()); // TIME is not active in the VALUE view
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_NEAR (e.nodes[1].y, 1.0f, 1.0e-6f);
    vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (e), "RemapEditor", "remap-value");

    rig.press (e.okButton);
    EXPECT_FALSE (veskPopoutShowing (rig.panel().popouts.remapEditor));
    EXPECT_EQ (rig.remaps().valueIndex (0, rig.cutoff), -1);
    EXPECT_EQ (rig.remaps().timeCfg (0, rig.cutoff), veskremaptime::Cfg {});
}

TEST (RemapEditor, AValueEditIsHeardLiveOkIsOneNamedStepAndEscapePutsTheOpeningBack)
{
    RemapRig rig;
    rig.openRemap();
    auto& e = rig.e();
    rig.dragNode (1, 0.5f);
    // The edit reaches the processor from the editor's timer. Calling it directly avoids waiting
    // for a real tick.
    e.timerCallback();
    ASSERT_GE (rig.remaps().valueIndex (0, rig.cutoff), 0);
    // Input 1.0 is the right end of the curve, now at 0.5, and 0.5 * 2 - 1 = 0. The tolerance
    // covers the drag being rounded to whole pixels.
    EXPECT_NEAR (rig.processor().remapSlot (0, rig.cutoff, 1.0f, true), 0.0f, 0.05f); // top of the bipolar range now reads the middle
    EXPECT_FALSE (rig.undo().canUndo());

    // Escape cancels: the routing has no remap again and there is no step.
    e.grabKeyboardFocus();
    // Key presses go to the component with keyboard focus, hence the grab just before.
    rig.windowDriver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    vesktest::ui::drainMessages();
    EXPECT_FALSE (veskPopoutShowing (rig.panel().popouts.remapEditor));
    EXPECT_EQ (rig.remaps().valueIndex (0, rig.cutoff), -1);
    EXPECT_FALSE (rig.undo().canUndo());

    // Again, and OK: exactly one step, named after the target, stored as mode 0.
    rig.openRemap();
    // The reference e dates from the first opening, so this also relies on closing the window
    // keeping its content object alive.
    EXPECT_FALSE (e.remapTimeView);
    rig.dragNode (1, 0.5f);
    rig.press (e.okButton);
    EXPECT_GE (rig.remaps().valueIndex (0, rig.cutoff), 0);
    // The live pushes during the drag add no step of their own; only OK does.
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Remap cutoff");
    EXPECT_EQ (rig.storedMode(), 0);
}

TEST (RemapEditor, AnActiveTimeRemapOpensOnTimeAndBothStoresMode2)
{
    RemapRig rig;
    veskremaptime::Cfg cfg;
    cfg.timeOn = true;
    cfg.timeModel = rampDown;
    cfg.sync = false;
    cfg.rate = 2.0f;
    // Assigned straight on the processor, not through the window. It leaves no undo step, as the
    // count of 1 after OK shows.
    ASSERT_TRUE (rig.processor().assignRemapTime (0, rig.cutoff, cfg));
    rig.openRemap();
    auto& e = rig.e();
    EXPECT_TRUE (e.remapTimeView);
    EXPECT_TRUE (e.remapTimeButton.getToggleState());
    EXPECT_EQ (e.clearButton.getButtonText(), "FLAT");
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_NEAR (e.nodes[1].y, 0.25f, 1.0e-4f);
    // SYNC off: NUM, DEN and "/" grey out, RATE is live.
    EXPECT_FALSE (e.syncNumSlider.isEnabled());
    // The slash is a label, so its greyed state is checked by its alpha.
    EXPECT_NEAR (e.syncSlashLabel.getAlpha(), 0.4f, 1.0e-6f);
    EXPECT_TRUE (e.rateSlider.isEnabled());
    vesktest::ui::writeSnapshot (vesktest::ui::renderComponent (e), "RemapEditor", "remap-time");

    rig.press (e.remapBothButton);
    EXPECT_TRUE (e.remapBothButton.getToggleState());
    rig.press (e.okButton);
    // The stored mode is 0 for the value curve alone, 1 for time alone and 2 for both.
    EXPECT_EQ (rig.storedMode(), 2);
    EXPECT_EQ (rig.undoSteps(), 1);

    // Back on VALUE with BOTH off: the TIME curve is kept but stored inactive.
    rig.openRemap();
    EXPECT_TRUE (e.remapTimeView);
    rig.press (e.remapBothButton);
    rig.press (e.remapValueButton);
    EXPECT_FALSE (e.remapTimeView);
    // Switching views must not leave an entry in the window's own undo history.
    EXPECT_TRUE (e.undoStack.empty());
    rig.press (e.okButton);
    EXPECT_EQ (rig.storedMode(), 0);
    EXPECT_FALSE (rig.remaps().timeCfg (0, rig.cutoff).timeOn);
    // Only timeOn is dropped. The curve text stays identical, so turning TIME on again can bring
    // it back.
    EXPECT_EQ (rig.remaps().timeCfg (0, rig.cutoff).timeModel, rampDown);
}

TEST (RemapEditor, TheTimeRowCyclesRetrigShowsRatesAndTakesAModSlotAsSource)
{
    RemapRig rig;
    rig.openRemap();
    auto& e = rig.e();
    rig.press (e.remapTimeButton);
    ASSERT_TRUE (e.remapTimeView);
    ASSERT_EQ (e.nodes.size(), 2u);
    EXPECT_NEAR (e.nodes[0].y, 1.0f, 1.0e-6f); // flat at 100%

    // Each press advances one state, so a skipped or swapped state fails at its own caption.
    for (const char* caption : { "RETRIG VOICE", "RETRIG FIRST KEY", "RETRIG OFF" })
    {
        rig.press (e.retrigButton);
        EXPECT_EQ (e.retrigButton.getButtonText(), caption);
    }

    struct RateCase
    {
        double value;
        const char* text;
    };
    // The number of decimals depends on the size: 2.0 and 0.05 show two, 30.0 shows one.
    for (const auto& c : { RateCase { 2.0, "2.00 s" }, RateCase { 30.0, "30.0 s" }, RateCase { 0.05, "0.05 s" } })
        EXPECT_EQ (e.rateSlider.getTextFromValue (c.value), c.text);
    EXPECT_DOUBLE_EQ (e.rateSlider.getValueFromText ("5 s"), 5.0);

    // The routing's own slot is offered, marked, and taking it greys the clock controls.
    rig.press (e.timeSourceButton);
    // Fatal on purpose: back() on an empty container is undefined.
    ASSERT_FALSE (rig.script.menus.empty());
    const auto& items = rig.script.menus.back();
    const bool marked = std::any_of (items.begin(), items.end(), [] (const auto& item) {
        return item.text.endsWith ("  (THIS ROUTING'S OWN SOURCE)");
    });
    EXPECT_TRUE (marked);
    // The menu ids are 100 plus the slot, so 100 picks slot 0, the routing's own source.
    ASSERT_TRUE (rig.script.chooseId (100));
    vesktest::ui::drainMessages();
    EXPECT_EQ (e.remapCfg.sourceSlot, 0);
    EXPECT_TRUE (e.timeSourceButton.getButtonText().startsWith ("SOURCE: "));
    EXPECT_FALSE (e.timeSyncButton.isEnabled());
    EXPECT_FALSE (e.retrigButton.isEnabled());
    EXPECT_FALSE (e.rateSlider.isEnabled());

    // Choosing it again changes nothing and marks nothing for the live push.
    e.timerCallback();
    rig.press (e.timeSourceButton);
    ASSERT_TRUE (rig.script.chooseId (100));
    vesktest::ui::drainMessages();
    // The timer call before the second choice has flushed the first one's mark, so a flag set here
    // could only come from the repeated choice.
    EXPECT_FALSE (e.liveDirty);

    rig.press (e.okButton);
    EXPECT_EQ (rig.storedMode(), 1);
    EXPECT_EQ (rig.remaps().timeCfg (0, rig.cutoff).sourceSlot, 0);
}

// The two heights bracket the tolerance: an end 0.001 below the diagonal counts as no remap, one
// 0.01 below is kept as a curve.
TEST (RemapEditor, AValueCurveCloseToTheDiagonalIsHandedBackAsNone)
{
    RemapRig rig;
    rig.openRemap();
    auto& e = rig.e();
    e.nodes[1].y = 0.999f;
    // The node was written directly, without a mouse edit, so the curve has to be rebuilt from the
    // nodes before the edit is read.
    e.rasterize();
    EXPECT_TRUE (e.buildRemapEdit().valueCurve.isEmpty());
    e.nodes[1].y = 0.99f;
    e.rasterize();
    EXPECT_FALSE (e.buildRemapEdit().valueCurve.isEmpty());
    e.cancel();
}

TEST (RemapEditor, AnXyAxisRoutingReadsItsEdgeAsTheCurrentValue)
{
    RemapRig rig;
    rig.processor().setLfoSource (0, tarvol::SourceType::xy);
    // Opened by the panel directly, not by openRemap(), so the rig's window pointer stays null and
    // rig.e() must not be used here.
    rig.panel().openRemapEditor (0, rig.cutoff, 0);
    auto& e = rig.panel().popouts.remapEditor->content;
    EXPECT_TRUE (e.title.contains (" SOURCE A -> ")) << e.title;
    EXPECT_FALSE (e.remapBipolar);

    struct Row
    {
        float y, value;
    };
    // The rows follow max(0, 1 - 2y): 0.25 gives 0.5, 0.5 gives 0, and 0.9 would give -0.8 but is
    // held at 0.
    for (const auto& row : { Row { 0.0f, 1.0f }, Row { 0.25f, 0.5f }, Row { 0.5f, 0.0f }, Row { 0.9f, 0.0f } })
    {
        rig.processor().setXyPad (0, 0.5f, row.y);
        EXPECT_NEAR (e.getCurrentValue(), row.value, 1.0e-5f) << row.y;
    }
    e.cancel();
}

TEST (RemapEditor, AtTheDefaultSizeNothingOverlapsAndTheLongestCaptionsFit)
{
    RemapRig rig;
    auto& window = rig.openRemap();
    auto& e = rig.e();
    // The layout checks below are only meant for this width, so it is confirmed first.
    EXPECT_EQ (window.getWidth(), 760);
    rig.press (e.remapTimeButton);
    // The longest captions the TIME row takes.
    rig.press (e.retrigButton);
    rig.press (e.retrigButton);
    ASSERT_EQ (e.retrigButton.getButtonText(), "RETRIG FIRST KEY");
    rig.press (e.timeSourceButton);
    // Slot 11 has nothing active in it, which adds " (EMPTY)" to the caption and makes it longer.
    ASSERT_TRUE (rig.script.chooseId (100 + 11));
    vesktest::ui::drainMessages();
    ASSERT_TRUE (e.timeSourceButton.getButtonText().endsWith (" (EMPTY)"));

    // The tooltips are left out because they float above the other controls and may cover them.
    std::vector<juce::Component*> shown;
    for (auto* child : e.getChildren())
        if (child->isVisible() && child != &e.titleTooltip && child != &e.tooltipWindow)
            shown.push_back (child);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_TRUE (e.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getBounds().toString();
        // Starting j at i + 1 tests each pair once and never a control against itself. Rectangles
        // that merely share an edge do not intersect.
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                << shown[i]->getBounds().toString() << " and " << shown[j]->getBounds().toString();
        if (auto* button = dynamic_cast<juce::TextButton*> (shown[i]))
        {
            // The font comes from the look and feel at the button's real height, so the measured
            // width matches the drawn text.
            const auto font = e.getLookAndFeel().getTextButtonFont (*button, button->getHeight());
            // Leaves 4 px of slack: a button 100 px wide may hold a caption of at most 96 px.
            EXPECT_LE (veskTextWidth (font, button->getButtonText()), (float) button->getWidth() - 4.0f) << button->getButtonText();
        }
        // The canvas is a plain rectangle, not a child component, so the pair loop cannot catch a
        // control lying over it.
        EXPECT_FALSE (shown[i]->getBounds().intersects (e.curveArea)) << shown[i]->getBounds().toString();
    }
    e.cancel();
}
