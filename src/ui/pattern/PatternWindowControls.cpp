/*
 * Builds the window's controls in the constructor and wires their actions to the window's working
 * copies. A handler for the ARP/SEQ or order choice writes `params` and calls commitParamsEdit,
 * one for a pattern field writes `pattern` and calls pushEdit, and the parameter-backed knobs get
 * no handler here because attach binds them later. A 33 ms timer keeps the controls in step until
 * closeContent or the destructor stops it. Two small components follow: a button that tells a
 * right press from a left one, and a handle that turns a mouse drag into one export call.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/EmbeddedIcons.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/LabelEditing.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

// The PLAY PATTERN window's construction: every control in order, with its
// caption, tooltip, look and action, the row table, and the GEN button and
// DRAG MIDI handle.

const std::array<veskpat::LaneSpec, veskpat::numRows> veskpat::laneSpecs { {
    { "PATTERN", "row 1 = your lowest held key", "semitone offset -24..+24", LaneKind::pattern, 0 },
    { "VELOCITY", "0 to 200% multiplier", "0 to 200% multiplier", LaneKind::percent, 0 },
    { "GATE", "0 to 200% multiplier", "0 to 200% multiplier", LaneKind::percent, 0 },
    { "OCTAVE", "-3 to +3", "-3 to +3", LaneKind::signedValue, 3 },
    { "TRANSPOSE", "-24 to +24 semitones", "-24 to +24 semitones", LaneKind::signedValue, 24 },
    { "CHANCE", "probability", "probability", LaneKind::percent, 0 },
    { "RATCHET", "1 to 8 repeats", "1 to 8 repeats", LaneKind::count, 8 },
    { "TIE", "hold into next step", "hold into next step", LaneKind::onOff, 0 },
    { "SLIDE", "glide into next note", "glide into next note", LaneKind::onOff, 0 },
    { "ACCENT", "velocity + filter push", "velocity + filter push", LaneKind::onOff, 0 },
    { "TIMBRE A", "-1 to +1, route with the target menu", "-1 to +1, route with the target menu", LaneKind::signedValue, 1 },
    { "TIMBRE B", "-1 to +1, route with the target menu", "-1 to +1, route with the target menu", LaneKind::signedValue, 1 },
    { "HARMONIC", "overtone 1-16 (0 = off)", "overtone 1-16 (0 = off)", LaneKind::count, 16 },
} };

namespace
{
// The resting look that styleToggle also builds on, so a colour changed here alters the off state
// of the toggles too.
void stylePlain (juce::TextButton& button, const juce::String& tooltip)
{
    button.setColour (juce::TextButton::buttonColourId, vkBgMid);
    button.setColour (juce::TextButton::textColourOffId, vkDim);
    button.setTooltip (tooltip);
}

/** The toggle look; `clickToggles` false for a button whose state only code sets. */
void styleToggle (juce::TextButton& button, const juce::String& tooltip, bool clickToggles = true)
{
    stylePlain (button, tooltip);
    button.setClickingTogglesState (clickToggles);
    // The alpha is a byte: 0x59 is 89 of 255, about 35 % opacity. The cast selects the byte
    // overload of withAlpha rather than the one that takes 0..1.
    button.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0x59));
    button.setColour (juce::TextButton::textColourOnId, vkAcid);
}

void styleCombo (juce::ComboBox& box, const juce::StringArray& items)
{
    // Item ids start at 1 because JUCE keeps id 0 for "nothing selected". An id is therefore the
    // item's index plus one, which is why refreshFromEditSlot selects a stored value + 1.
    box.addItemList (items, 1);
    box.setColour (juce::ComboBox::textColourId, vkText);
}

/** A tooltip on the box and on its text field, so it shows wherever the mouse rests. */
void setBoxTooltip (juce::ComboBox& box, const juce::String& tip)
{
    box.setTooltip (tip);
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setTooltip (tip);
}

void knobLook (VeskWindowKnob& knob)
{
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The `true` makes the value text read-only, so a number can't be typed into these knobs.
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 58, 16);
    // JUCE then sets no clip region for the knob, so whatever paints it must stay inside its
    // bounds.
    knob.setPaintingIsUnclipped (true);
    knob.setColour (juce::Slider::rotarySliderFillColourId, vkAcid);
    knob.setColour (juce::Slider::textBoxTextColourId, vkText);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

/** The index of a combo's selection clamped into its list. */
int pickedIndex (const juce::ComboBox& box, int last) { return juce::jlimit (0, last, box.getSelectedItemIndex()); }
} // namespace

void VeskPatternWindow::styleCaption (juce::Label& label, const juce::String& caption)
{
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, vkDim);
    label.setFont (lettersFontOf (11.0f));
    // Makes the window the label's parent, so captions are positioned in window coordinates,
    // beside their controls.
    addAndMakeVisible (label);
}

// Shows values at or below -0.5 as OFF and the rest as whole octaves: -1 reads "OFF", 3 reads "3".
// attach calls this a second time, because a slider attachment installs its own text function over
// this one.
void VeskPatternWindow::setTriggerOctaveText()
{
    triggerOctaveKnob.textFromValueFunction = [] (double v) {
        return v <= -0.5 ? juce::String ("OFF") : juce::String ((int) v);
    };
    // Setting the function alone leaves the old text standing until the value next changes.
    triggerOctaveKnob.updateText();
}

void VeskPatternWindow::setupKnob (VeskWindowKnob& knob, juce::Label& label, const juce::String& caption)
{
    knobLook (knob);
    addAndMakeVisible (knob);
    styleCaption (label, caption);
}

// Takes a WRAP knob's value into `field`, a reference to a member of the working pattern. While
// the mouse button is held the edit is pushed as unfinished; the knob's onDragEnd then pushes the
// finished one. A change without a held button, such as a wheel step, is finished at once.
void VeskPatternWindow::wrapKnobChanged (VeskWindowKnob& knob, int& field)
{
    // Rounds rather than truncates, so a value a hair under a whole number, such as 6.9999, gives
    // 7 and not 6.
    field = (int) std::lround (knob.getValue());
    pushEdit (! knob.isMouseButtonDown());
}

VeskPatternWindow::VeskPatternWindow()
{
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    // ARP / SEQ.
    styleToggle (arpButton, "ARP: PATTERN steps select which HELD note plays (pool index).");
    styleToggle (seqButton, "SEQ: PATTERN steps are signed semitone offsets from the lowest held note (a transposable "
                            "step sequencer).");
    for (auto* b : { &arpButton, &seqButton })
    {
        // The shared group id makes JUCE switch one button off when the other goes on, and a click
        // on the lit one leaves it lit.
        b->setRadioGroupId (9401);
        addAndMakeVisible (*b);
    }
    arpButton.onClick = [this] {
        // Mode 0 is ARP and 1 is SEQ; randomizeRow and showGenRange test for 1 to choose between
        // pool indices and semitone offsets.
        params.mode = 0;
        commitParamsEdit();
    };
    seqButton.onClick = [this] {
        params.mode = 1;
        commitParamsEdit();
    };

    // The position in this list is the number stored in params.order: UP is 0 and PATTERN is 14.
    // Inserting or moving an entry would change what stored orders mean.
    styleCombo (orderBox, { "UP", "DOWN", "UP/DN EXCL", "UP/DN INCL", "DOWN/UP", "CONVERGE", "DIVERGE", "THUMB",
                            "PINKY", "AS PLAYED", "CHORD", "RANDOM", "RAND NO-RPT", "RAND WALK", "PATTERN" });
    orderBox.onChange = [this] {
        // The upper limit is the list's last index and must grow with the list. With nothing
        // selected the index is -1, which the clamp turns into 0, UP.
        params.order = pickedIndex (orderBox, 14);
        commitParamsEdit();
    };
    styleCombo (playheadBox, { "NORMAL", "REVERSE", "PENDULUM", "RANDOM", "RAND START", "RAND END", "ONE SHOT", "STATIC" });
    setBoxTooltip (playheadBox, "PLAYHEAD - drives the PATTERN's own step cursor AND every lane below (phase 2b): "
                                "PENDULUM turns at each lane's own end; ONE SHOT freezes each lane at its last value.");
    playheadBox.onChange = [this] {
        // Stores the list position, NORMAL = 0 to STATIC = 7, so the order of the items is part of
        // the stored format.
        pattern.mode = pickedIndex (playheadBox, 7);
        pushEdit (true);
        // The playhead and WRAP handlers both run this after their edit, and refreshFromEditSlot
        // does so after a reload, so control enablement is brought up to date on either path.
        updatePlayRelevanceEnablement();
    };
    styleCombo (randomTimeBox, { "1/16", "1/8", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS" });
    randomTimeBox.onChange = [this] {
        // Unlike the other boxes this one stores a length in beats, not an index: "1/16" is stored
        // as 0.25 and "4 BARS" as 16. timeItemFor turns beats back into an item.
        pattern.randomTimeBeats = veskpat::timeStepBeats[(size_t) pickedIndex (randomTimeBox, 6)];
        pushEdit (true);
    };
    styleCombo (stepModeBox, { "NORMAL", "NEW ONLY", "CHORD", "CHORD (NEW)" });
    stepModeBox.onChange = [this] {
        pattern.stepMode = pickedIndex (stepModeBox, 3);
        pushEdit (true);
    };
    for (auto* box : { &orderBox, &playheadBox, &randomTimeBox, &stepModeBox })
        addAndMakeVisible (*box);

    stylePlain (closeButton, "Close the PATTERN window.");
    // Goes through closeContent so that the timer stops before the window is hidden.
    closeButton.onClick = [this] { closeContent(); };
    addAndMakeVisible (closeButton);

    styleToggle (polymeterButton, "OFF: every lane follows the PATTERN's LENGTH (turning it off sets them all to "
                                  "match), and editing any lane's LENGTH sets them all. ON: every lane's length is "
                                  "independent (true polymeter).");
    polymeterButton.onClick = [this] { polymeterClicked(); };
    addAndMakeVisible (polymeterButton);

    dragHandle.setTooltip ("Click and drag out of this handle to export one pass of the current PATTERN (at the held "
                           "chord, or a C major triad if nothing is held) as a .mid file into your DAW.");
    // The handle only detects the gesture; the export reads the working copies at that moment, so
    // it includes edits already made in the window.
    dragHandle.onDragOut = [this] { exportPatternAsMidiDrag(); };
    addAndMakeVisible (dragHandle);

    // A single click doesn't open the editor, a double click does, and losing the focus keeps the
    // typed text instead of discarding it.
    slotNameEditor.setEditable (false, true, false);
    slotNameEditor.setJustificationType (juce::Justification::centred);
    slotNameEditor.setColour (juce::Label::backgroundColourId, vkBgDark);
    slotNameEditor.setColour (juce::Label::textColourId, vkText);
    slotNameEditor.setColour (juce::Label::outlineColourId, vkAcid);
    slotNameEditor.onEditorShow = [this] { veskFitLabelEditor (slotNameEditor); };
    slotNameEditor.onEditorHide = [this] {
        veskRestoreLabelBounds (slotNameEditor);
        // renamingSlot is the slot under rename, or -1 for none. With -1, or with no processor,
        // closing the editor renames nothing and just hides the label.
        if (processor != nullptr && renamingSlot >= 0)
            processor->playSlotRename (renamingSlot, slotNameEditor.getText(), &processorUndo());
        slotNameEditor.setVisible (false);
        // Cleared after the rename has used it, so a later hide of the editor can't rename the
        // same slot again.
        renamingSlot = -1;
        repaint (slotBankArea);
    };
    // Added without being made visible, so the label stays hidden until a rename shows it.
    addChildComponent (slotNameEditor);

    // The row buttons.
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto r = (size_t) row;
        stylePlain (laneMinusButtons[r], "Shorten this lane's LENGTH by 1 step.");
        laneMinusButtons[r].setButtonText ("-");
        // `row` is captured by value; a reference to the loop variable would dangle once the
        // constructor's loop has ended.
        laneMinusButtons[r].onClick = [this, row] { nudgeLength (row, -1); };
        stylePlain (lanePlusButtons[r], "Lengthen this lane's LENGTH by 1 step (up to 64).");
        lanePlusButtons[r].setButtonText ("+");
        lanePlusButtons[r].onClick = [this, row] { nudgeLength (row, 1); };
        stylePlain (laneDiceButtons[r], "Randomize this lane (one undo step).");
        laneDiceButtons[r].setButtonText ("DICE");
        styleToggle (laneGenButtons[r], genTip (row));
        laneGenButtons[r].onClick = [this, row] { genClicked (row); };
        // Fired by GenButton::mouseUp for a right or Ctrl press. Such a press never reaches the
        // TextButton code, so opening the range popup leaves the GEN state alone.
        laneGenButtons[r].onRightClick = [this, row] { showGenRange (row); };
        laneDiceButtons[r].onClick = [this, row] { randomizeRow (row); };
    }

    stylePlain (timbreATargetButton, "TARGET - pick a knob for TIMBRE A to modulate. Finds or claims a MOD slot (SOURCE "
                                     "PLAY, OUTPUT TIMBRE A) and routes it there at 50% depth.");
    stylePlain (timbreBTargetButton, "TARGET - pick a knob for TIMBRE B to modulate. Finds or claims a MOD slot (SOURCE "
                                     "PLAY, OUTPUT TIMBRE B) and routes it there at 50% depth.");
    timbreATargetButton.onClick = [this] { openLaneTargetMenu (0, "TIMBRE A"); };
    timbreBTargetButton.onClick = [this] { openLaneTargetMenu (1, "TIMBRE B"); };
    // The light shows whether the modulation routings exist, so a click must not flip it by
    // itself. followAccent303 sets both the state and the tooltip, which is why the tooltip is
    // empty here.
    styleToggle (accent303Button, {}, false);
    accent303Button.onClick = [this] { accent303Clicked(); };
    // Gives the button its first tooltip. With no processor attached findAccent303Slot returns -1,
    // so the button starts in its off state.
    followAccent303();

    // The layer ignores clicks on its own empty area while its buttons still receive them. If it
    // took them itself, it would block mouse work on the grid and lanes underneath.
    laneLayer.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (laneLayer);
    // The list type is spelled out because GEN buttons have their own class, and a braced list of
    // differing pointer types can't be deduced. The row buttons belong to laneLayer, so their
    // bounds are relative to it and not to the window.
    for (int row = 0; row < veskpat::numRows; ++row)
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &laneMinusButtons[(size_t) row], &lanePlusButtons[(size_t) row], &laneDiceButtons[(size_t) row],
                 &laneGenButtons[(size_t) row] })
            laneLayer.addAndMakeVisible (*c);
    for (auto* b : { &timbreATargetButton, &timbreBTargetButton, &accent303Button })
        laneLayer.addAndMakeVisible (*b);

    lockIcon = veskEmbeddedDrawable ("Lock_svg", { { juce::Colours::white, vkAcid } });
    lockOpenIcon = veskEmbeddedDrawable ("LockOpen_svg", { { juce::Colours::white, vkAcid } });

    // Footer knobs and buttons.
    setupKnob (velDecayKnob, velDecayLabel, "VEL DECAY");
    velDecayKnob.setTooltip ("VEL DECAY - per-fired-step velocity ramp toward VEL TARGET.");
    setupKnob (velTargetKnob, velTargetLabel, "VEL TARGET");
    velTargetKnob.setTooltip ("VEL TARGET - velocity VEL DECAY ramps toward.");
    setupKnob (retrigEveryNKnob, retrigEveryNLabel, "RETRIG EVERY N");
    retrigEveryNKnob.setTooltip ("RETRIGGER EVERY N - resets the pattern cursor every N fired steps (0 = off); "
                                 "layered on top of the main RETRIGGER setting.");

    // Does the steps of setupKnob by hand, so that the OFF text is in place before the knob is
    // shown.
    knobLook (triggerOctaveKnob);
    setTriggerOctaveText();
    triggerOctaveKnob.setTooltip ("TRIGGER OCTAVE - the lowest MIDI octave (0..10, OFF) that launches SLOTS instead of "
                                  "playing notes.");
    addAndMakeVisible (triggerOctaveKnob);
    styleCaption (triggerOctaveLabel, "TRIGGER OCTAVE");

    // The items must be in place before attach, because JUCE's combo attachment spreads the
    // parameter's 0..1 over the item count. With seven items "1/4" has index 3, so it stands for 3
    // / 6 = 0.5; an extra item would shift that mapping.
    styleCombo (launchQuantBox, { "OFF", "1/16", "1/8", "1/4", "1/2", "1 BAR", "2 BARS" });
    setBoxTooltip (launchQuantBox, "LAUNCH QUANT - grid a slot launch snaps to.");
    addAndMakeVisible (launchQuantBox);
    styleCaption (launchQuantLabel, "LAUNCH QUANT");

    styleToggle (midiOutButton, "MIDI OUT - send generated notes to the plugin's own MIDI output bus.");
    styleToggle (velRetrigButton, "VEL RETRIG - reset the VEL DECAY ramp whenever the pattern retriggers.");
    addAndMakeVisible (midiOutButton);
    addAndMakeVisible (velRetrigButton);

    styleToggle (wrapButton, {});
    wrapButton.onClick = [this] {
        // JUCE flips the toggle before it calls onClick, so this reads the new state.
        pattern.wrap = wrapButton.getToggleState();
        pushEdit (true);
        updatePlayRelevanceEnablement();
    };
    addAndMakeVisible (wrapButton);

    setupKnob (wrapPitchKnob, wrapPitchLabel, "PITCH");
    wrapPitchKnob.setRange (0.0, 24.0, 1.0);
    setupKnob (wrapRangeKnob, wrapRangeLabel, "RANGE");
    // Starts at 1, so a user can't dial in a range of zero.
    wrapRangeKnob.setRange (1.0, 8.0, 1.0);
    wrapPitchKnob.onValueChange = [this] { wrapKnobChanged (wrapPitchKnob, pattern.wrapPitch); };
    wrapRangeKnob.onValueChange = [this] { wrapKnobChanged (wrapRangeKnob, pattern.wrapRange); };
    // The moves of a drag were pushed as unfinished by wrapKnobChanged. This closes the gesture,
    // and without it a drag would end with no finished edit.
    wrapPitchKnob.onDragEnd = [this] { pushEdit (true); };
    wrapRangeKnob.onDragEnd = [this] { pushEdit (true); };

    setupKnob (lockKnob, lockLabel, "LOCK");
    setupKnob (driftKnob, driftLabel, "DRIFT");
    setupKnob (homeKnob, homeLabel, "HOME");
    // The knob runs on 0..1, so a double click returns to 100 %, where the pattern stays as drawn.
    lockKnob.setDoubleClickReturnValue (true, 1.0);
    driftKnob.setDoubleClickReturnValue (true, 0.25);
    homeKnob.setDoubleClickReturnValue (true, 0.0);
    lockKnob.setTooltip ("LOCK - how much the pattern stays as drawn. 100%: never changes. Lower: steps in GEN lanes "
                         "start changing as they play; 0%: every step is redrawn each time.");
    driftKnob.setTooltip ("DRIFT - how far a changing step moves. Low: small nudges to a neighboring value. High: "
                          "anywhere in the lane's range.");
    homeKnob.setTooltip ("HOME - how strongly changed steps return to what you drew. 0%: they wander freely. 100%: "
                         "they snap back the next time they play.");

    setupKnob (harmAmountKnob, harmAmountLabel, "HARM AMOUNT");
    setupKnob (harmWidthKnob, harmWidthLabel, "HARM WIDTH");
    harmAmountKnob.setDoubleClickReturnValue (true, 0.5);
    harmWidthKnob.setDoubleClickReturnValue (true, 0.5);
    harmAmountKnob.setTooltip ("HARM AMOUNT - how strongly the HARMONIC lane's overtone is emphasized on PLAY notes. 0 "
                               "turns the effect off.");
    harmWidthKnob.setTooltip ("HARM WIDTH - how narrow the emphasized band is. Narrow picks out one overtone like "
                              "overtone singing; wide is a gentler tilt.");

    stylePlain (keepButton, "KEEP - make the pattern you're hearing the new drawn pattern (one undo step).");
    keepButton.onClick = [this] { keepClicked(); };
    stylePlain (newSeedButton, "NEW SEED - start a different evolution. The same seed always evolves the same way, so "
                               "playback and bounces repeat.");
    newSeedButton.onClick = [this] { newSeedClicked(); };
    addAndMakeVisible (keepButton);
    addAndMakeVisible (newSeedButton);

    updatePlayRelevanceEnablement();
    // About 30 ticks a second. timerCallback returns at once while no processor is attached, so
    // starting before attach does no work.
    startTimer (33);
}

// Ends the ticks before the members that timerCallback uses are destroyed.
VeskPatternWindow::~VeskPatternWindow() { stopTimer(); }

void VeskPatternWindow::closeContent()
{
    // A closed window would otherwise go on syncing and comparing patterns on each tick.
    stopTimer();
    hideAndReportClosed (*this);
}

// GEN button ------------------------------------------------------------------------------

void veskpat::GenButton::mouseDown (const juce::MouseEvent& e)
{
    // Ctrl counts as the right button here: Ctrl has no other meaning on GEN.
    rightPressed = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    // A right press is kept from the base class, so the button neither looks pressed nor toggles.
    if (! rightPressed)
        juce::TextButton::mouseDown (e);
}

// Relies on the kind of press noted in mouseDown instead of reading the modifiers again, since
// Ctrl may have been let go before the mouse button.
void veskpat::GenButton::mouseUp (const juce::MouseEvent& e)
{
    if (! rightPressed)
    {
        juce::TextButton::mouseUp (e);
        return;
    }
    rightPressed = false;
    // The right-button path bypasses TextButton and its enabled check, so it is made here: a
    // disabled button, or one inside a disabled parent, opens no popup.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;
    // As with a normal button, sliding off before the release cancels the action.
    if (getLocalBounds().contains (e.getPosition()) && onRightClick)
        onRightClick();
}

// DRAG MIDI handle --------------------------------------------------------------------------

void veskpat::DragMidiHandle::mouseDown (const juce::MouseEvent&) { dragStarted = false; }

void veskpat::DragMidiHandle::mouseDrag (const juce::MouseEvent& e)
{
    // Waits for 8 pixels of travel, rounded, so a click with a slight wobble exports nothing: 7.2
    // pixels still waits, 7.8 starts.
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) < 8)
        return;
    // Set before the callback, so further moves of the same press can't start a second export. The
    // next mouseDown clears it.
    dragStarted = true;
    if (onDragOut)
        onDragOut();
}

void veskpat::DragMidiHandle::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // The flat fill and border below are the fallback for when windowFace returns false.
    if (! veskcarapace::style::windowFace (g, *this, bounds.toNearestInt(), 3.0f, juce::Colour (0xFF141414), false, 1.0f))
    {
        g.setColour (juce::Colour (0xFF141414));
        g.fillRect (bounds);
        g.setColour (juce::Colour (0xFF333333));
        g.drawRect (bounds, 1.0f);
    }
    g.setFont (veskLettersFont (10.0f, juce::Font::plain));
    // Capped before the cast to a byte, which would wrap: a factor of 1.2 gives 306, and that
    // would come out as 50, nearly invisible.
    const int alpha = juce::jmin (255, juce::roundToInt (veskcarapace::inkAlphaFor (*this) * 255.0f));
    g.setColour (juce::Colour (0xFFA5A5A5).withAlpha ((juce::uint8) alpha));
    g.drawText ("DRAG MIDI", getLocalBounds(), juce::Justification::centred, true);
}
