// The PLAY section of the main window: its controls, their parameters and
// texts, the stored-slot editing they do through the binder, their menus,
// the detail layout and ORDER's dimming in SEQ.
#include "support/ui/DialogScript.h"
#include "support/ui/Snapshot.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/editor/PanelInk.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::EditorOnDesktop;

namespace
{
/** The desktop editor with only PLAY expanded. */
struct PlayRig : EditorOnDesktop
{
    // The collapse flag is written before open(), so the editor comes up with PLAY already
    // expanded. The null undo manager keeps this write out of the undo history that the tests
    // count.
    PlayRig()
    {
        processor().getParameterState().state.setProperty (VeskEditorContent::collapseKey (Play), false, nullptr);
        open();
    }

    // Reads the value in the parameter's own units, not 0 to 1. The id must exist, because the
    // pointer is dereferenced unchecked.
    float plain (const char* id) { return processor().getParameterState().getRawParameterValue (id)->load(); }
    // Changes which slot is edited and then ticks, so that the panel has taken up the change
    // before a test looks at it. Slots count from 0, and -1 means the live content.
    void editSlot (int slot)
    {
        processor().editSlot = slot;
        tick();
    }
    // Flushes first because a parameter change reaches the state tree, and with it the undo
    // history, only at a flush. Without it the description could still be that of an earlier step.
    juce::String lastUndo()
    {
        flushParameters();
        return undo().getUndoDescription();
    }

    // As a member it is constructed before the constructor body calls open(), so it is in place
    // before the editor exists.
    DialogScript dialogs;
};

/** Drags a knob 80 px up (or down), as a user turns it. */
void turn (PlayRig& rig, juce::Component& c, bool up = true)
{
    // Screen y grows downwards, so -80 is a drag up, which raises the value.
    const auto from = rig.driver->centreOf (c);
    rig.driver->drag (from, from.translated (0, up ? -80 : 80));
}
} // namespace

TEST (PlayPanelControls, KnobsAndButtonsEditTheirOwnParameterAndUndoBack)
{
    PlayRig rig;
    auto& panel = rig.panel();
    struct Case
    {
        juce::Slider* knob;
        juce::Label* caption;
        const char* text;
        const char* id;
        bool up = true; // the way that moves it from its default
    };
    // RATE, CHANCE and LOCK are turned down and the others up, so that every drag has room to
    // change the value. playKnobs[4], VELOCITY, is left out because whether it is enabled depends
    // on VEL MODE; a later test covers it.
    const Case cases[] = {
        { &panel.playKnobs[0], &panel.playCaptions[0], "RATE", "play_rate", false },
        { &panel.playKnobs[1], &panel.playCaptions[1], "SWING", "play_swing" },
        { &panel.playKnobs[2], &panel.playCaptions[2], "GATE", "play_gate" },
        { &panel.playKnobs[3], &panel.playCaptions[3], "OCTAVES", "play_octaves" },
        { &panel.playGenKnobs[0], &panel.playGenCaptions[0], "CHANCE", "play_chance", false },
        { &panel.transposeKnob, &panel.transposeCaption, "TRANSPOSE", "play_transpose" },
        { &panel.playGenKnobs[1], &panel.playGenCaptions[1], "SHIFT", "play_shift" },
        { &panel.playGenKnobs[2], &panel.playGenCaptions[2], "RANGE", "play_range" },
        { &panel.playGenKnobs[3], &panel.playGenCaptions[3], "OFFSET", "play_offset" },
        { &panel.playGenKnobs[4], &panel.playGenCaptions[4], "REPEATS", "play_repeats" },
        { &panel.lockKnob, &panel.lockCaption, "LOCK", "play_lock", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.caption->getText(), c.text);
        // The "midiParam" property names the parameter a knob is bound to. Checking it catches two
        // knobs swapped in the arrays even when their captions are right.
        EXPECT_EQ (c.knob->getProperties()["midiParam"].toString(), c.id);
        ASSERT_TRUE (c.knob->isShowing());
        EXPECT_TRUE (c.caption->getBounds().getBottom() <= c.knob->getY() && c.caption->getX() == c.knob->getX())
            << "the caption sits over its own knob";
        const float before = rig.plain (c.id);
        turn (rig, *c.knob, c.up);
        EXPECT_NE (rig.plain (c.id), before);
        // Together with the line before, this pins the direction: for RATE, up is false, so a
        // value that changed and is not greater must have dropped.
        EXPECT_EQ (rig.plain (c.id) > before, c.up);
        // The drag has to be flushed into the tree before undo() can take it back. Each row thus
        // ends at the value it started from and leaves nothing behind for the next.
        rig.flushParameters();
        rig.undo().undo();
        EXPECT_FLOAT_EQ (rig.plain (c.id), before);
    }

    // The toggles: sync on/off kept per slot, LATCH straight to its parameter.
    struct Toggle
    {
        juce::Button* button;
        const char* id;
    };
    for (const auto& t : { Toggle { &panel.playSyncButton, "play_syncon" }, Toggle { &panel.latchButton, "play_latch" },
                           Toggle { &panel.thruButton, "play_thru" } })
    {
        SCOPED_TRACE (t.id);
        const float before = rig.plain (t.id);
        rig.driver->click (rig.driver->centreOf (*t.button));
        EXPECT_NE (rig.plain (t.id), before);
        // A toggle parameter is a float, so above 0.5 counts as on.
        EXPECT_EQ (t.button->getToggleState(), rig.plain (t.id) > 0.5f);
    }
}

// Picks one choice per box through the parameter and reads the item's text, then picks the first
// item in the box and reads the parameter. A list whose order differs from the parameter's choices
// fails in one direction or the other.
TEST (PlayPanelControls, SelectorsListTheChoicesInParameterOrder)
{
    PlayRig rig;
    auto& panel = rig.panel();
    struct Case
    {
        juce::ComboBox* box;
        juce::Label* caption;
        const char* text;
        const char* id;
        int items;
        // In every row but OCT ORDER this is the last item, so an entry missing from or added to
        // the middle of a list shows up as a wrong text. It is never 0, which makes the later pick
        // of item 0 a real change.
        int index;
        const char* itemText;
        int width = -1; // a fixed width; else the widest item's
    };
    // The width of the step readout box: the text width or 140, whichever is larger, plus 16. A
    // text of 120 px gives 156 and one of 150 px gives 166. SOURCE may not be wider than this.
    const int stepBox = std::max (140, (int) std::lround (veskTextWidth (veskink::caption(), "STEP 999"))) + 16;
    const Case cases[] = {
        { &panel.playOrderCombos[0], &panel.playOrderCaptions[0], "ORDER", "play_order", 15, 14, "PATTERN" },
        { &panel.playOrderCombos[1], &panel.playOrderCaptions[1], "OCT ORDER", "play_octorder", 5, 3, "UP/DOWN" },
        { &panel.playOrderCombos[2], &panel.playOrderCaptions[2], "RETRIG", "play_retrig", 4, 3, "EVERY BAR" },
        { &panel.playCombos[0], &panel.playComboCaptions[0], "VEL MODE", "play_velmode", 2, 1, "FIXED",
          panel.comboWidthForItems (panel.playOrderCombos[2]) }, // RETRIG's column
        { &panel.playCombos[1], &panel.playComboCaptions[1], "KEY", "play_key", 12, 11, "B" },
        { &panel.playCombos[2], &panel.playComboCaptions[2], "SCALE", "play_scale", 15, 14, "WHOLE TONE" },
        { &panel.playCombos[3], &panel.playComboCaptions[3], "MODE", "play_mode", 2, 1, "SEQ" },
        { &panel.playCombos[4], &panel.playComboCaptions[4], "CHANCE\nMODE", "play_chancemode", 2, 1, "PRE" },
        { &panel.playCombos[5], &panel.playComboCaptions[5], "SHAPE", "play_rangeshape", 18, 17, "RND ONCE" },
        { &panel.playExtraCombo, &panel.playExtraCaption, "SOURCE", "play_source", 2, 1, "INPUT",
          std::min (panel.comboWidthForItems (panel.playExtraCombo), stepBox) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (c.caption->getText(), c.text);
        EXPECT_EQ (c.box->getNumItems(), c.items);
        EXPECT_TRUE (c.box->isShowing());
        // A width of 0 or more in the table is taken as it is; the default -1 asks the panel for
        // the width its items need.
        EXPECT_EQ (c.box->getWidth(), c.width >= 0 ? c.width : panel.comboWidthForItems (*c.box));
        rig.setParam (c.id, (float) c.index);
        EXPECT_EQ (c.box->getText(), c.itemText) << "item index = choice index";
        // A pick in the list writes the parameter back.
        c.box->setSelectedItemIndex (0, juce::sendNotificationSync);
        // The synchronous notification has already run the listeners, so the parameter can be read
        // at once.
        EXPECT_FLOAT_EQ (rig.plain (c.id), 0.0f);
    }
}

TEST (PlayPanelControls, ShiftAndTransposeReadInTheShiftModeAndVelocityFollowsVelMode)
{
    PlayRig rig;
    auto& panel = rig.panel();
    auto& shift = panel.playGenKnobs[1];
    auto& transpose = panel.transposeKnob;
    struct Case
    {
        float value;
        const char* shiftSemis;
        const char* transposeSemis;
        const char* degrees;
    };
    // In semitones only TRANSPOSE puts a plus before a positive value; in degrees both knobs do.
    // Zero has no sign in either mode. For 3 the texts are "3" and "+3", then "+3 DEG" for both.
    const Case cases[] = {
        { 3.0f, "3", "+3", "+3 DEG" },
        { 5.0f, "5", "+5", "+5 DEG" },
        { 0.0f, "0", "0", "0 DEG" },
        { -2.0f, "-2", "-2", "-2 DEG" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // The previous row left the mode at 1, so each row has to go back to semitones first.
        rig.setParam ("play_shiftmode", 0.0f);
        rig.setParam ("play_shift", c.value);
        rig.setParam ("play_transpose", c.value);
        rig.tick();
        // Asks the knob's own formatter for the text of its current value, so the check doesn't
        // depend on what a text box happens to show.
        EXPECT_EQ (shift.getTextFromValue (shift.getValue()), c.shiftSemis);
        EXPECT_EQ (transpose.getTextFromValue (transpose.getValue()), c.transposeSemis);
        // Switching the mode re-texts both and moves neither.
        rig.setParam ("play_shiftmode", 1.0f);
        rig.tick();
        EXPECT_EQ (shift.getTextFromValue (shift.getValue()), c.degrees);
        EXPECT_EQ (transpose.getTextFromValue (transpose.getValue()), c.degrees);
        EXPECT_FLOAT_EQ (rig.plain ("play_shift"), c.value);
        EXPECT_FLOAT_EQ (rig.plain ("play_transpose"), c.value);
    }

    // The velocity amount matters only in FIXED mode, so the knob is enabled there and disabled in
    // AS PLAYED.
    auto& velocity = panel.playKnobs[4];
    EXPECT_EQ (panel.playCaptions[4].getText(), "VELOCITY");
    rig.setParam ("play_velmode", 0.0f);
    EXPECT_FALSE (velocity.isEnabled()) << "AS PLAYED";
    rig.setParam ("play_velmode", 1.0f);
    EXPECT_TRUE (velocity.isEnabled()) << "FIXED";
}

TEST (PlayPanelControls, AStoredSlotIsEditedThroughTheSameControls)
{
    PlayRig rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    const float liveGate = rig.plain ("play_gate");
    // The number of targets with live content, kept to compare with while a stored slot is edited
    // and again after the return to live.
    const int targetsLive = (int) panel.mainOverlay.targets.size();

    // Index 3 is the fourth slot, which is why the undo text below says "slot 4".
    rig.driver->click (rig.centre (panel.playSlotRect[3]));
    ASSERT_EQ (panel.playSlotBinder.editSlot, 3);
    // The sync fraction is not kept per slot, so its two fields are disabled and dimmed while a
    // stored slot is edited.
    for (auto* sync : { &panel.playSyncNumerator, &panel.playSyncDenominator })
    {
        EXPECT_FALSE (sync->isEnabled());
        // JUCE keeps a component's alpha in 8 bits: 0.35 becomes 89/255, about 0.349. The
        // tolerance is roughly one such step. Full opacity is exact, so the later check needs
        // none.
        EXPECT_NEAR (sync->getAlpha(), 0.35f, 0.004f);
    }
    EXPECT_LT ((int) panel.mainOverlay.targets.size(), targetsLive) << "the PLAY knobs are no targets for a stored slot";

    const int steps = rig.undoSteps();
    // GATE is bound to "play_gate", but with slot 3 being edited the same drag must write the slot
    // and leave the live parameter alone.
    turn (rig, panel.playKnobs[2]);
    EXPECT_FLOAT_EQ (rig.plain ("play_gate"), liveGate);
    ASSERT_TRUE (p.getPlaySlotBank().slots[3].used);
    // The slot was empty and its first edit starts from the live settings, so turning the knob up
    // must end above the live gate.
    EXPECT_GT (p.getPlaySlotBank().slots[3].snapshot.params.gate, liveGate);
    // The drag passes through several values but counts as one undo step.
    EXPECT_EQ (rig.undoSteps(), steps + 1);
    EXPECT_EQ (rig.lastUndo(), "Edit PLAY slot 4");

    rig.editSlot (-1);
    // Back on live content the knob drops the slot's higher gate and shows the parameter, which
    // the drag never touched.
    EXPECT_NEAR (panel.playKnobs[2].getValue(), liveGate, 1.0e-4);
    for (auto* sync : { &panel.playSyncNumerator, &panel.playSyncDenominator })
    {
        EXPECT_TRUE (sync->isEnabled());
        EXPECT_FLOAT_EQ (sync->getAlpha(), 1.0f);
    }
    EXPECT_EQ ((int) panel.mainOverlay.targets.size(), targetsLive);
}

TEST (PlayPanelControls, ThruVoiceMenuWritesTheLiveParameterOrTheEditedSlot)
{
    PlayRig rig;
    auto& panel = rig.panel();
    auto& p = rig.processor();
    // Opens the menu afresh for each choice and reports whether one came up. The newest menu is
    // then at the back of dialogs.menus.
    const auto openMenu = [&] {
        rig.driver->rightClick (rig.driver->centreOf (panel.thruButton));
        return rig.dialogs.menuOpen();
    };
    ASSERT_TRUE (openMenu());
    const auto& menu = rig.dialogs.menus.back();
    // One heading and two choices. The heading takes index 0, so the choices are at 1 and 2, and
    // the tick on 1 matches the parameter's starting value of 0.
    ASSERT_EQ (menu.size(), 3u);
    EXPECT_TRUE (menu[0].sectionHeader);
    EXPECT_EQ (menu[0].text, "THRU VOICE");
    EXPECT_TRUE (menu[1].ticked);
    EXPECT_EQ (menu[2].text, "SEPARATE VOICE");
    EXPECT_FALSE (panel.thruButton.getToggleState()) << "the popup click does not toggle THRU";

    // The ticked item changes nothing.
    int steps = rig.undoSteps();
    ASSERT_TRUE (rig.dialogs.chooseId (1));
    // Runs the queued messages before the steps are counted, so a choice that did write something
    // late would still be noticed.
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rig.undoSteps(), steps);

    ASSERT_TRUE (openMenu());
    ASSERT_TRUE (rig.dialogs.choosePath ("SEPARATE VOICE"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_FLOAT_EQ (rig.plain ("play_thruvoice"), 1.0f);
    // lastUndo() also flushes, so the undo() two lines on finds this change in the history.
    EXPECT_EQ (rig.lastUndo(), "PLAY THRU VOICE");
    // The plus on the button marks the separate voice, so the setting can be read without opening
    // the menu.
    EXPECT_EQ (panel.thruButton.getButtonText(), "THRU+");
    rig.undo().undo();
    EXPECT_FLOAT_EQ (rig.plain ("play_thruvoice"), 0.0f);

    // A stored slot takes the choice; the parameter stays.
    rig.editSlot (6);
    panel.refreshThruText();
    // Slot 6 is still empty and so shows the live settings, where the undo has just put the voice
    // back to 0.
    EXPECT_EQ (panel.thruButton.getButtonText(), "THRU");
    ASSERT_TRUE (openMenu());
    ASSERT_TRUE (rig.dialogs.choosePath ("SEPARATE VOICE"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_TRUE (p.getPlaySlotBank().slots[6].snapshot.params.thruvoice);
    EXPECT_FLOAT_EQ (rig.plain ("play_thruvoice"), 0.0f);
    EXPECT_EQ (rig.lastUndo(), "Edit PLAY slot 7");
    // The plus now comes from the slot: the live parameter is still 0, so a text taken from it
    // would read "THRU".
    EXPECT_EQ (panel.thruButton.getButtonText(), "THRU+");
}

TEST (PlayPanelControls, SyncDivisionMenuSetsTheDenominatorAsOneStep)
{
    PlayRig rig;
    auto& panel = rig.panel();
    rig.setParam ("play_syncden", 4.0f);
    // Into the tree before the pick: 16 is the default, and an unflushed 4 would make the pick look like no change.
    rig.flushParameters();
    rig.driver->rightClick (rig.driver->centreOf (panel.playSyncDenominator));
    ASSERT_TRUE (rig.dialogs.menuOpen());
    const auto& menu = rig.dialogs.menus.back();
    std::vector<juce::String> texts;
    // Separators and headings are skipped, so only entries that can be picked are compared.
    for (const auto& item : menu)
        if (! item.separator && ! item.sectionHeader)
            texts.push_back (item.text);
    // The whole list is compared in order. The seven divisions come first, and the entries after
    // them share the same menu, so adding or moving any of them fails here.
    const std::vector<juce::String> expected { "1", "2", "4", "8", "16", "32", "64",
                                               "x1/4 TO x4 (DEFAULT)", "x1/2 TO x2", "x1/8 TO x8",
                                               "STEP (DEFAULT)", "BEAT", "BAR", "PATTERN",
                                               "SHOW LIVE RESULT", "ASSIGN TO..." };
    EXPECT_EQ (texts, expected);
    ASSERT_TRUE (rig.dialogs.choosePath ("16"));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_FLOAT_EQ (rig.plain ("play_syncden"), 16.0f);
    EXPECT_EQ (rig.lastUndo(), "PLAY sync division");
    // Undo must land on 4, not on the default 16, because the flush above put the 4 into the tree
    // ahead of the pick.
    rig.undo().undo();
    EXPECT_FLOAT_EQ (rig.plain ("play_syncden"), 4.0f);
}

TEST (PlayPanelControls, DetailControlsShowOnlyWhileExpandedAndOrderDimsInSeq)
{
    PlayRig rig;
    auto& panel = rig.panel();
    const auto controls = panel.playDetailControls();
    // The exact count makes a control added to or dropped from the list fail here, since the
    // visibility loops only see what the list holds.
    EXPECT_EQ (controls.size(), 52u);
    for (auto* c : controls)
        EXPECT_TRUE (c->isVisible());
    // The places that follow measured widths: KEY and EDIT centred under
    // SCALE, LATCH and THRU under OCT ORDER, the second row after CHANCE MODE
    // and SHAPE, REPEATS and LOCK stepping by 109 less half OCT ORDER.
    const auto w = [&panel] (juce::ComboBox& box) { return panel.comboWidthForItems (box); };
    // Text widths depend on the font, so the expected places are computed from measured widths
    // rather than written as fixed numbers.
    const auto measured = [] (const char* text) { return (int) std::lround (veskTextWidth (veskink::caption(), text)); };
    // The y values below are offsets from the top of the section's body.
    const int b = panel.playBodyRect.getY();
    const int wOct = w (panel.playOrderCombos[1]), wKey = w (panel.playCombos[1]), wScale = w (panel.playCombos[2]);
    const int wMode = w (panel.playCombos[3]), wCMode = w (panel.playCombos[4]), wShape = w (panel.playCombos[5]);
    // KEY, a gap of 8 and EDIT at 44 wide are centred under SCALE. With SCALE 120 and KEY 40 wide,
    // d is (120 - 40 - 52) / 2 = 14: the pair runs from 757 to 849 under a box from 743 to 863,
    // with 14 px free on each side.
    const int d = (wScale - wKey - 52) / 2, sw = std::max (140, measured ("STEP 999"));
    // lw is the caption's width, and e is 0 or negative: how far the caption reaches out to the
    // left of its box. With a box of 50 and a caption of 66, e is -8 and h is 21 / 2, cut to 10.
    const int lw = std::max (measured ("CHANCE") + 16, wCMode), e = (wCMode - lw) / 2, h = (e + 29) / 2;
    // k is the centre of the CHANCE knob, hence k - 29 for a knob 58 wide. With MODE 60 wide and
    // the numbers above, k is max (104, 92) = 104 and R is 139 - 8 + 66 = 197. With SHAPE 90 wide,
    // that box runs from 417 to 507 and OFFSET starts at 515, 8 px after it.
    const int k = std::max (wMode + 44, 110 + e - h), R = 139 + e + lw, offset = R + h + wShape + 218;
    const struct
    {
        juce::Component* c;
        juce::Rectangle<int> at;
    } places[] = {
        { &panel.playCombos[1], { 743 + d, b + 74, wKey, 22 } },
        { &panel.playEditButton, { 743 + d + wKey + 8, b + 74, 44, 22 } },
        { &panel.latchButton, { 446 + wOct / 2, b + 48, 50, 22 } },
        { &panel.thruButton, { 446 + wOct / 2, b + 74, 50, 22 } },
        { &panel.playCombos[0], { 564, b + 74, w (panel.playOrderCombos[2]), 22 } },
        { &panel.playGenKnobs[0], { k - 29, b + 127, 58, 76 } },
        { &panel.transposeKnob, { R + h, b + 127, 58, 76 } },
        { &panel.playCombos[5], { R + h + 210, b + 145, wShape, 22 } },
        { &panel.playGenKnobs[3], { offset, b + 127, 58, 76 } },
        { &panel.lockKnob, { offset + 2 * (109 - wOct / 2), b + 127, 58, 76 } },
        { &panel.playExtraCombo, { 872 - sw, b + 168, std::min (w (panel.playExtraCombo), sw + 16), 22 } },
    };
    for (const auto& place : places)
        EXPECT_EQ (place.c->getBounds(), place.at) << place.c->getName() << " " << place.c->getBounds().toString();
    // The step readout box ends at 888 whatever its text.
    EXPECT_EQ (panel.playDetailRect, juce::Rectangle<int> (872 - sw, b + 111, sw + 16, 34));

    // The CHANCE MODE caption is at least as wide as "CHANCE" plus 16.
    const int cw = (int) std::lround (veskTextWidth (veskink::caption(), "CHANCE")) + 16;
    // A long caption must not be cut off when the box's own items are narrow, so the wider of the
    // two wins.
    EXPECT_EQ (panel.playComboCaptions[4].getWidth(), std::max (cw, panel.comboWidthForItems (panel.playCombos[4])));
    juce::ComboBox empty;
    // With no items there is no text to measure, and the 16 px of padding is what remains.
    EXPECT_EQ (panel.comboWidthForItems (empty), 16);

    auto& order = panel.playOrderCombos[0];
    rig.setParam ("play_mode", 1.0f);
    rig.tick();
    EXPECT_FALSE (order.isEnabled());
    EXPECT_NEAR (order.getAlpha(), 0.35f, 0.004f);
    // While ORDER is disabled its help gives the reason instead of the usual description, which is
    // back once the mode returns to 0.
    EXPECT_EQ (panel.helpTextOf (order), "Inactive in SEQ: SEQ always plays the pattern grid.");
    rig.setParam ("play_mode", 0.0f);
    rig.tick();
    EXPECT_TRUE (order.isEnabled());
    EXPECT_FLOAT_EQ (order.getAlpha(), 1.0f);
    EXPECT_TRUE (panel.helpTextOf (order).startsWith ("ORDER - how held notes are stepped through"));

    // Collapsing PLAY from its header hides all of them; expanding shows them again.
    const auto header = panel.sectionHeaderRect[Play];
    rig.driver->click (rig.at ({ header.getX() + header.getWidth() / 3, header.getCentreY() }));
    ASSERT_TRUE (panel.sectionCollapsed[Play]);
    // isVisible() reads each control's own flag, so the controls must be hidden one by one; a
    // hidden parent would not satisfy this.
    for (auto* c : controls)
        EXPECT_FALSE (c->isVisible());
    // The header's y is read again because collapsing can move it; `header` is a copy from before
    // the first click. The x from that copy is still good.
    rig.driver->click (rig.at ({ header.getX() + header.getWidth() / 3, panel.sectionHeaderRect[Play].getCentreY() }));
    ASSERT_FALSE (panel.sectionCollapsed[Play]);
    for (auto* c : controls)
        EXPECT_TRUE (c->isVisible());
}

TEST (PlayPanelControls, TheExpandedSectionPaintsEveryControlAndRendersStably)
{
    // Set before the rig is built, so the editor is created in this skin. The setting is global,
    // so the last line of the test puts back -1 for the tests that follow.
    veskcarapace::globalSkinMode() = 0; // the plain skin
    PlayRig rig;
    auto& panel = rig.panel();
    const auto image = vesktest::ui::renderComponent (panel);
    vesktest::ui::writeSnapshot (image.getClippedImage (panel.playBodyRect), "PlayPanelControls", "expanded");
    // A second rendering must match pixel for pixel, so nothing painted may depend on time or on
    // how often the panel was drawn.
    EXPECT_TRUE (vesktest::ui::identical (image, vesktest::ui::renderComponent (panel)));
    // Every control draws something inside its own box.
    for (auto* c : panel.playDetailControls())
    {
        // The bounds are relative to the parent and are used directly as image coordinates, which
        // fits only controls that are direct children of the panel.
        const auto r = c->getBounds();
        if (dynamic_cast<juce::Label*> (c) != nullptr && dynamic_cast<juce::Label*> (c)->getText().isEmpty())
            continue; // the SYNC caption's live parts are empty at rest
        SCOPED_TRACE (r.toString());
        // The box's top-left pixel serves as the background colour, so a control that only filled
        // its box with one flat colour would not count as drawn.
        EXPECT_GT (vesktest::ui::countInk (image, r, image.getPixelAt (r.getX(), r.getY())), 4);
    }
    veskcarapace::globalSkinMode() = -1;
}
