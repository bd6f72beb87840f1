/*
 * Checks the hover help: the panel finds the text for the component under the mouse, appends notes
 * on its live state, lays the result out and places a box that the help overlay draws. Some tests
 * send mouse events through an editor on the desktop, while others call updateHelpFor() with a
 * component and a panel position. The sync multiplier notes are also checked on their own
 * functions. Help has to be enabled before a hover shows anything.
 */
#include "support/ui/Snapshot.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/editor/PanelRig.h"
#include "ui/editor/SyncMultText.h"

#include <gtest/gtest.h>

using vesktest::ui::EditorOnDesktop;
using vesktest::ui::PanelRig;

namespace
{
const char* const customCurve = "N 0.0000,0.3000 0.5000,0.3000 1.0000,1.0000 | 0.0000 0.0000 | 1 1";
} // namespace

TEST (HoverHelpLine, HoveringAKnobInTheRealWindowShowsItsTextThenTheMidiAndCurveNotes)
{
    EditorOnDesktop rig;
    // Section 1 is FILTER. It has to be expanded before the editor opens, or the cutoff knob would
    // not be laid out for the mouse to reach.
    rig.processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (1), false, nullptr);
    // Gives the knob a MIDI note, as the custom curve on the next line gives it a curve note.
    // Together they let the test check the order of the notes.
    rig.processor().learnMap.ids[74] = "cutoff";
    ASSERT_TRUE (rig.processor().setParamCurve ("cutoff", customCurve, false).wasOk());
    auto& panel = rig.open();
    auto& knob = panel.filterPanels[0].cutoffKnob;
    const auto over = rig.driver->centreOf (knob);

    // Off: hovering changes nothing.
    rig.driver->hover (over);
    EXPECT_TRUE (panel.helpText.isEmpty());
    EXPECT_TRUE (panel.helpBox.isEmpty());

    rig.driver->click (rig.driver->centreOf (panel.helpButton));
    ASSERT_TRUE (panel.helpEnabled);
    EXPECT_TRUE (panel.helpText.isEmpty()) << "nothing until the mouse moves";
    rig.driver->hover (over);
    // One pixel further right, so the box position expected below is worked out from this second
    // point.
    rig.driver->hover (over + juce::Point<int> (1, 0));
    const auto table = panel.helpTextOf (knob);
    ASSERT_TRUE (table.startsWith ("CUTOFF - "));
    // Table text first, then the assign hint of a modulation target, the MIDI note and the curve note.
    EXPECT_TRUE (panel.helpText.startsWith (table + " Right-click the control to ASSIGN TO a MOD.")) << panel.helpText;
    const int midi = panel.helpText.indexOf (" MIDI: CC 74.");
    EXPECT_GT (midi, table.length());
    // " MIDI: CC 74." is 13 characters long, so the curve note must follow it with nothing in
    // between.
    EXPECT_EQ (panel.helpText.indexOf (" RESPONSE CURVE: custom"), midi + 13);
    EXPECT_TRUE (panel.helpText.endsWith ("right-click > EDIT or RESET RESPONSE CURVE)."));

    // The hover point is in editor coordinates, while helpBox is in the panel's.
    const auto mouse = panel.getLocalPoint (rig.editor.get(), over + juce::Point<int> (1, 0));
    ASSERT_FALSE (panel.helpBox.isEmpty());
    EXPECT_EQ (panel.helpOverlay.box, panel.helpBox);
    // The box stands 16 px right of the mouse only while that leaves a 4 px margin at the panel's
    // right edge. Otherwise it flips, and this position does not apply.
    if (mouse.x + 16 + panel.helpBox.getWidth() <= panel.getWidth() - 4)
        EXPECT_EQ (panel.helpBox.getX(), mouse.x + 16);
    EXPECT_GE (panel.helpBox.getY(), 56);

    const auto image = vesktest::ui::renderComponent (*rig.editor);
    vesktest::ui::writeSnapshot (image, "HoverHelpLine", "cutoffCc74Curve");
    // The image shows the whole editor, so the box is moved from panel coordinates by the panel's
    // own offset.
    const auto box = panel.helpBox + panel.getBoundsInParent().getPosition();
    // The 3 px inset keeps the border out of the background count. The 9 px inset of the next
    // check is the text padding, so ink found there belongs to the text.
    EXPECT_GT (vesktest::ui::countNear (image, box.reduced (3), vkBgPanel, 2), box.getWidth() * box.getHeight() / 3);
    EXPECT_GT (vesktest::ui::countInk (image, box.reduced (9), vkBgPanel), 50) << "the text is drawn";

    // Over a section header the panel's own painted area speaks.
    const auto header = panel.sectionHeaderRect[1];
    // A strip 2 px wide near the right end of the header, where no child control answers and the
    // panel itself is hit.
    rig.driver->hover (rig.centre ({ header.getRight() - 4, header.getY(), 2, header.getHeight() }));
    EXPECT_EQ (panel.helpText, "Click to collapse or expand the FILTER section.");

    // The "?" again hides it at once.
    rig.driver->click (rig.driver->centreOf (panel.helpButton));
    EXPECT_FALSE (panel.helpEnabled);
    EXPECT_TRUE (panel.helpBox.isEmpty());
    EXPECT_TRUE (panel.helpOverlay.box.isEmpty());
}

TEST (HoverHelpLine, BoxSitsBesideTheMouseFlipsAtTheEdgesAndWrapsLongTexts)
{
    PanelRig rig;
    auto& panel = rig.build();
    // Set directly, because updateHelpFor() is called here without a click on the help button.
    panel.helpEnabled = true;
    auto& knob = panel.controlKnobs[0];
    const int W = panel.getWidth(), H = panel.getHeight();

    panel.updateHelpFor (&knob, { 100, 100 });
    ASSERT_FALSE (panel.helpBox.isEmpty());
    const int w = panel.helpBox.getWidth(), h = panel.helpBox.getHeight();
    // The padding is 9 px on each side, added after rounding up: a layout 200.3 px wide gives 201
    // + 18 = 219.
    EXPECT_EQ (w, (int) std::ceil (panel.helpLayout.getWidth()) + 18);
    EXPECT_EQ (h, (int) std::ceil (panel.helpLayout.getHeight()) + 18);

    // The normal place is 16 px right of and 20 px below the mouse. Near the right or bottom edge
    // the box changes sides, with the same gaps. The result is then held to x >= 4 and y >= 56: at
    // the corner y would be 0 + 20 = 20 and becomes 56, and at x = -50 the sum -34 becomes 4.
    const struct
    {
        const char* what;
        juce::Point<int> mouse, topLeft;
    } cases[] = {
        { "beside", { 100, 100 }, { 116, 120 } },
        { "right edge", { W - 10, 300 }, { W - 10 - w - 16, 320 } },
        { "bottom edge", { 100, H - 10 }, { 116, H - 10 - h - 20 } },
        { "top-left corner", { 0, 0 }, { 16, 56 } },
        { "beyond the left", { -50, 100 }, { 4, 120 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        panel.updateHelpFor (&knob, c.mouse);
        EXPECT_EQ (panel.helpBox.getPosition(), c.topLeft);
        // The wrap width does not depend on the space left at the mouse, so a box near an edge
        // moves and does not shrink.
        EXPECT_EQ (panel.helpBox.getWidth(), w);
    }

    // The settings text is the longest: it wraps at 280 px into many lines and the box grows down.
    panel.updateHelpFor (&panel.gearButton, { 100, 100 });
    EXPECT_LE (panel.helpLayout.getWidth(), 280.0f);
    EXPECT_GT (panel.helpLayout.getNumLines(), 20);
    EXPECT_EQ (panel.helpText, panel.helpTextOf (panel.gearButton)) << "standard tuning, no update: table text alone";

    // A child without its own entry shows its control's text; the background outside any area shows none.
    if (auto* child = knob.getChildComponent (0))
    {
        // Only the beginning is compared, since notes on the control's state may follow the table
        // text.
        panel.updateHelpFor (child, { 100, 100 });
        EXPECT_EQ (panel.helpText.substring (0, panel.helpTextOf (knob).length()), panel.helpTextOf (knob));
    }
    panel.updateHelpFor (&panel, { W - 2, H - 2 });
    EXPECT_TRUE (panel.helpBox.isEmpty());

    // A modulation overlay speaks for the knobs under it: in assign mode its own text, with no notes.
    panel.toggleAssignMode (0);
    ASSERT_EQ (panel.assignSlot, 0);
    // The overlay is passed as the component, so the knob has to be found from the position, given
    // here in panel coordinates.
    panel.updateHelpFor (&panel.mainOverlay, knob.getBoundsInParent().getCentre());
    EXPECT_TRUE (panel.helpText.startsWith ("ASSIGN MODE: CLICK ANYWHERE ON A KNOB")) << panel.helpText;
    EXPECT_FALSE (panel.helpText.contains ("MIDI:"));
    // The same call switches assign mode off again, so the check after the layout pass runs in the
    // normal state.
    panel.toggleAssignMode (0);

    // After a layout pass the help overlay is still the topmost child.
    panel.resized();
    // JUCE paints children in index order, so the last one lies on top. A control raised above the
    // overlay would cover the help box.
    EXPECT_EQ (panel.getChildComponent (panel.getNumChildComponents() - 1), &panel.helpOverlay);
}

TEST (HoverHelpLine, SyncMultiplierNotesNameTheStepAndTheDivision)
{
    juce::String multiplier, division;
    bool waiting = false;
    // DELAY 1/4 asking for x2 while x1 still applies.
    ASSERT_TRUE (vesksyncmult::effectColumns (0, 1, true, 1.0f, 4.0f, multiplier, division, waiting));
    EXPECT_EQ (" SYNC MULT NOW: " + multiplier + (waiting ? " (WAITING FOR ITS GRID LINE)" : "") + ", DIVISION " + division + ".",
               " SYNC MULT NOW: x2 (WAITING FOR ITS GRID LINE), DIVISION 1/8.");
    // With the third argument false there are no columns, even though the two steps differ.
    EXPECT_FALSE (vesksyncmult::effectColumns (0, 2, false, 1.0f, 4.0f, multiplier, division, waiting));

    // Unlike the effect columns, these notes give the division that applies now: x1/2 turns 3/16
    // into 3/8 whichever step is requested. Steps of 0 and 0 need no note. Step 7 has no
    // multiplier of its own and reads as x1, but it still gets a note.
    const struct
    {
        int applied, requested;
        const char* note;
    } mods[] = {
        { -1, 1, " SYNC MULT NOW: x1/2 > x2 (3/16 -> 3/8)." },
        { -1, 0, " SYNC MULT NOW: x1/2 > x1 (3/16 -> 3/8)." }, // the modulation removed, x1/2 still applies
        { 0, 0, "" },
        { 7, 7, " SYNC MULT NOW: x1 (3/16 -> 3/16)." },
    };
    for (const auto& m : mods)
        EXPECT_EQ (vesksyncmult::modNote (m.applied, m.requested, 3.0f, 16.0f), m.note) << m.applied << " " << m.requested;
    EXPECT_EQ (vesksyncmult::label (-4), "x1");

    // Through the panel: DELAY with sync off has no note at all.
    PanelRig rig;
    rig.setParam ("fxDelay_syncon", 0.0f);
    auto& panel = rig.build();
    EXPECT_FALSE (panel.fxSyncMultLiveColumns (3, multiplier, division, waiting));
}

TEST (HoverHelpLine, ModSlotSyncButtonNamesItsAnchor)
{
    PanelRig rig;
    rig.setActiveSlots ({ 0 });
    rig.processor().setLfoSource (0, tarvol::SourceType::lfo);
    auto& panel = rig.build();
    panel.helpEnabled = true;
    // A reference into the live engine: each case overwrites the stored anchor, and the next help
    // update must pick it up without rebuilding the panel.
    auto& config = rig.processor().getModEngine().slots[0];
    const struct
    {
        int stored;
        const char* name;
    } cases[] = { { 7, "FREE" }, { -2, "AUTO" }, { 1, "NOTE-ON" } };
    for (const auto& c : cases)
    {
        config.msegAnchor = c.stored;
        // Adding the stored value to y gives 107, 98 and 101, so no two calls in a row use the
        // same mouse position.
        panel.updateHelpFor (&panel.lfoModules[0].syncButton, { 100, 100 + c.stored });
        EXPECT_TRUE (panel.helpText.contains (juce::String (" ANCHOR: ") + c.name + ". Right-click to change")) << panel.helpText;
    }
}

TEST (HoverHelpLine, PresetBoxTextNotesAModifiedPreset)
{
    EditorOnDesktop rig;
    auto& panel = rig.open();
    EXPECT_EQ (panel.helpTextOf (panel.presetBox), panel.presetBoxHelpBase);
    // Pad.xml is never written: the panel only has to hold a current preset file for the modified
    // flag to refer to.
    panel.currentPresetFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Pad.xml");
    rig.processor().setPresetModified (true);
    // The text follows the flag at the poll. It is rebuilt from the base text each time, so
    // clearing the flag below removes the suffix completely.
    rig.tick();
    EXPECT_EQ (panel.helpTextOf (panel.presetBox), panel.presetBoxHelpBase + " Modified since load.");
    rig.processor().setPresetModified (false);
    rig.tick();
    EXPECT_EQ (panel.helpTextOf (panel.presetBox), panel.presetBoxHelpBase);
}
