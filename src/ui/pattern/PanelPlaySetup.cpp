/*
 * Styles the PLAY panel's controls, binds them to parameters and refreshes them when the edited
 * slot changes. Controls whose values follow the edited slot are registered with playSlotBinder,
 * while the sync numbers, LATCH and SOURCE are attached straight to the parameter state.
 * setupPlayControls() ends by hooking playEditSlotChanged() to the binder, which then redoes the
 * texts, the enabling and the painting that depend on the slot. The EDIT button opens or closes
 * the pattern window.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/LabelEditing.h"
#include "ui/common/SyncDivisionSlider.h"
#include "ui/editor/PanelInk.h"

#include <cmath>

// The PLAY panel's set-up and the panel's entry points into the pattern windows.

namespace
{
const char* const editTooltip = "EDIT - open the PATTERN window: step-grid editor for the PATTERN graph, all 13 lanes, "
                                "and the 12-slot bank (shortcut P).";

/** A shift or transpose amount as the user reads it in the current mode. */
juce::String shiftText (double value, bool degrees, bool signedSemitones)
{
    // Rounded before the sign is chosen, so 0.3 reads "0" and not "+0". In degree mode 2.0 reads
    // "+2 DEG"; in semitone mode it reads "+2" with signedSemitones and "2" without. Negative
    // numbers bring their own minus sign in either mode.
    const int n = (int) std::nearbyint (value);
    const auto sign = n > 0 && (degrees || signedSemitones) ? juce::String ("+") : juce::String();
    return sign + juce::String (n) + (degrees ? " DEG" : "");
}
} // namespace

void VeskEditorContent::setupPlayControls()
{
    // The binder gets its processor before any control is registered with it or any value is read
    // through it.
    playSlotBinder.processor = &processor;
    auto& state = processor.getParameterState();

    // Styles a knob and registers it with the slot binder under its parameter id. A negative
    // decimals leaves the knob's number of decimal places as it is; 0 shows whole numbers.
    const auto knob = [this] (VeskKnob& k, juce::Label& caption, const char* text, juce::Colour accent,
                              const char* id, int decimals) {
        styleKnob (k, caption, text, accent);
        if (decimals >= 0)
            k.setNumDecimalPlacesToDisplay (decimals);
        playSlotBinder.addSlider (k, id);
    };
    knob (playKnobs[0], playCaptions[0], "RATE", vkAcid, "play_rate", -1);
    knob (playKnobs[1], playCaptions[1], "SWING", vkDim, "play_swing", -1);
    knob (playKnobs[2], playCaptions[2], "GATE", vkDim, "play_gate", -1);
    knob (playKnobs[3], playCaptions[3], "OCTAVES", vkDim, "play_octaves", 0);
    knob (playKnobs[4], playCaptions[4], "VELOCITY", vkDim, "play_velocity", -1);

    playSyncButton.setClickingTogglesState (true);
    playSyncButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    playSyncButton.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xE6));
    playSyncButton.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    playSyncButton.getProperties().set ("winSkin", "square");
    addAndMakeVisible (playSyncButton);
    playSlotBinder.addButton (playSyncButton, "play_syncon");

    for (auto* slider : { &playSyncNumerator, &playSyncDenominator })
    {
        veskStyleSyncDivisionSlider (*slider);
        addAndMakeVisible (*slider);
    }
    // Both numbers open the same menu; the flag tells it which of the two sliders a picked
    // division goes to.
    playSyncNumerator.onRightClick = [this] { showPlaySyncDivMenu (true); };
    playSyncDenominator.onRightClick = [this] { showPlaySyncDivMenu (false); };
    // Attached directly and not through the binder, so these sliders show the live parameter even
    // while a stored slot is edited. playEditSlotChanged() disables them for that time.
    playSyncNumeratorAtt = std::make_unique<SliderAtt> (state, "play_syncnum", playSyncNumerator);
    playSyncDenominatorAtt = std::make_unique<SliderAtt> (state, "play_syncden", playSyncDenominator);

    playSyncSlash.setText ("/", juce::dontSendNotification);
    playSyncSlash.setJustificationType (juce::Justification::centred);
    playSyncSlash.setColour (juce::Label::textColourId, vkDim);
    playSyncSlash.setFont (veskLettersFont (20.0f, juce::Font::bold));
    playSyncSlash.setBorderSize (juce::BorderSize<int> (0));
    playSyncSlash.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (playSyncSlash);
    playSyncCaption.setText ("SYNC", juce::dontSendNotification);
    playSyncCaption.setJustificationType (juce::Justification::centred);
    playSyncCaption.setColour (juce::Label::textColourId, vkDim);
    addAndMakeVisible (playSyncCaption);

    // Item ids run from 1, so an item's index is the parameter's choice index.
    const auto combo = [this, &state] (juce::ComboBox& box, juce::Label& caption, const char* text,
                                       const juce::StringArray& items, const char* id) {
        caption.setText (text, juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setColour (juce::Label::textColourId, vkDim);
        caption.setFont (veskink::caption());
        addAndMakeVisible (caption);
        box.addItemList (items, 1);
        box.setColour (juce::ComboBox::textColourId, vkText);
        box.getProperties().set ("winSkin", "filtcombo");
        addAndMakeVisible (box);
        if (juce::String (id) == "play_source")
            playSourceAtt = std::make_unique<ComboAtt> (state, id, box); // not kept per slot
        else
            playSlotBinder.addComboBox (box, id);
    };
    // The position of a text is the value it stands for: "UP" is 0 and "PATTERN" is 14. Adding,
    // removing or moving an entry here changes what a pick writes, so the list and the parameter's
    // choices have to change together. The same holds for the other lists passed to combo().
    combo (playOrderCombos[0], playOrderCaptions[0], "ORDER",
           { "UP", "DOWN", "UP/DN EXCL", "UP/DN INCL", "DOWN/UP", "CONVERGE", "DIVERGE", "THUMB", "PINKY",
             "AS PLAYED", "CHORD", "RANDOM", "RAND NO-RPT", "RAND WALK", "PATTERN" },
           "play_order");
    combo (playOrderCombos[1], playOrderCaptions[1], "OCT ORDER", { "WITH ORDER", "UP", "DOWN", "UP/DOWN", "RANDOM" },
           "play_octorder");
    combo (playOrderCombos[2], playOrderCaptions[2], "RETRIG", { "OFF", "FIRST NOTE", "EVERY NOTE", "EVERY BAR" },
           "play_retrig");
    combo (playCombos[0], playComboCaptions[0], "VEL MODE", { "AS PLAYED", "FIXED" }, "play_velmode");
    combo (playCombos[1], playComboCaptions[1], "KEY",
           { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }, "play_key");
    combo (playCombos[2], playComboCaptions[2], "SCALE",
           { "OFF", "CHROMATIC", "MAJOR", "NATURAL MINOR", "HARMONIC MINOR", "MELODIC MINOR", "DORIAN", "PHRYGIAN",
             "LYDIAN", "MIXOLYDIAN", "LOCRIAN", "MAJ PENTATONIC", "MIN PENTATONIC", "BLUES", "WHOLE TONE" },
           "play_scale");
    // Hooked up after the box was bound, so the call below sets the knob's first state whether or
    // not binding changed the selection.
    playCombos[0].onChange = [this] { refreshPlayVelocityEnabled(); };
    refreshPlayVelocityEnabled();

    latchButton.setClickingTogglesState (true);
    thruButton.setClickingTogglesState (true);
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (auto* button : { (juce::TextButton*) &latchButton, (juce::TextButton*) &thruButton })
    {
        button->setColour (juce::TextButton::buttonColourId, vkBgPanel);
        button->setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xD9));
        addAndMakeVisible (*button);
    }
    latchAtt = std::make_unique<ButtonAtt> (state, "play_latch", latchButton);
    playSlotBinder.addButton (thruButton, "play_thru");
    // A left click toggles THRU itself, while a right click chooses how its notes use voices. That
    // second setting shows in the button's text, which refreshThruText() sets.
    thruButton.onRightClick = [this] { showThruVoiceMenu(); };
    refreshThruText();

    playEditButton.setClickingTogglesState (true);
    playEditButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    playEditButton.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xD9));
    playEditButton.getProperties().set ("winSkin", "button");
    playEditButton.setTooltip (editTooltip);
    playEditButton.onClick = [this] { playEditClicked(); };
    addAndMakeVisible (playEditButton);

    // Editing starts on a double click and not on a single one; the last false means that losing
    // focus keeps the typed text instead of discarding it.
    playRenameEditor.setEditable (false, true, false);
    playRenameEditor.setJustificationType (juce::Justification::centred);
    playRenameEditor.setColour (juce::Label::backgroundColourId, vkBgDark);
    playRenameEditor.setColour (juce::Label::textColourId, vkText);
    playRenameEditor.setColour (juce::Label::outlineColourId, vkAcid);
    playRenameEditor.setVisible (false);
    // Runs each time the label opens its text editor, because a Label creates a new editor for
    // each edit.
    playRenameEditor.onEditorShow = [this] { veskFitLabelEditor (playRenameEditor); };

    knob (playGenKnobs[0], playGenCaptions[0], "CHANCE", vkDim, "play_chance", -1);
    knob (transposeKnob, transposeCaption, "TRANSPOSE", vkDim, "play_transpose", 0);
    // The knob returns to 0 on a double click, and also on a single click with Alt held. LOCK does
    // the same below, but returns to 1.
    transposeKnob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    knob (playGenKnobs[1], playGenCaptions[1], "SHIFT", vkDim, "play_shift", 0);
    knob (playGenKnobs[2], playGenCaptions[2], "RANGE", vkDim, "play_range", 0);
    knob (playGenKnobs[3], playGenCaptions[3], "OFFSET", vkDim, "play_offset", 0);
    knob (playGenKnobs[4], playGenCaptions[4], "REPEATS", vkDim, "play_repeats", 0);
    knob (lockKnob, lockCaption, "LOCK", vkDim, "play_lock", -1);
    lockKnob.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);

    combo (playCombos[3], playComboCaptions[3], "MODE", { "ARP", "SEQ" }, "play_mode");
    combo (playExtraCombo, playExtraCaption, "SOURCE", { "KEYS", "INPUT" }, "play_source");
    combo (playCombos[4], playComboCaptions[4], "CHANCE MODE", { "POST", "PRE" }, "play_chancemode");
    combo (playCombos[5], playComboCaptions[5], "SHAPE",
           { "UP", "DOWN", "UP/DOWN", "DOWN/UP", "UP+DOWN", "DOWN+UP", "THUMB UP", "THUMB UD", "PINKY UP",
             "PINKY UD", "CONVERGE", "DIVERGE", "CON+DIVERGE", "CHORD", "RANDOM", "RND NO-DUP", "RND DRIFT",
             "RND ONCE" },
           "play_rangeshape");

    // Comes after both knobs are bound, so the texts are built from their bound values.
    setupShiftKnobText();
    playSlotBinder.onEditSlotChanged = [this] { playEditSlotChanged(); };
}

// Installs the text functions of SHIFT and TRANSPOSE and rebuilds what they show. It runs at
// set-up and again when the edited slot changes, as another slot can have another shift mode.
void VeskEditorContent::setupShiftKnobText()
{
    // The mode is read when the text is built, so a mode switch needs only a re-text.
    const auto degrees = [this] { return playSlotBinder.valueOf ("play_shiftmode") > 0.5f; };
    playGenKnobs[1].textFromValueFunction = [degrees] (double v) { return shiftText (v, degrees(), false); };
    transposeKnob.textFromValueFunction = [degrees] (double v) { return shiftText (v, degrees(), true); };
    // -1 matches neither mode, so the comparison below holds and both knobs are re-texted on each
    // call, even if the mode is the same as before.
    shiftModeShown = -1;
    const int mode = degrees() ? 1 : 0;
    if (mode != shiftModeShown)
    {
        shiftModeShown = mode;
        for (auto* k : { &playGenKnobs[1], &transposeKnob })
        {
            // A slider caches its text, so a new text function or mode does not show until
            // updateText() runs.
            k->updateText();
            k->repaint();
        }
    }
}

void VeskEditorContent::refreshPlayVelocityEnabled()
{
    // Index 1 is FIXED, where the knob supplies the velocity; with AS PLAYED, or with nothing
    // selected (index -1), the knob is disabled.
    playKnobs[4].setEnabled (playCombos[0].getSelectedItemIndex() == 1);
}

void VeskEditorContent::refreshThruText()
{
    const juce::String text = playSlotBinder.valueOf ("play_thruvoice") > 0.5f ? "THRU+" : "THRU";
    // Touches the button only when the text differs, so repeated calls cause no needless repaints.
    if (thruButton.getButtonText() != text)
    {
        thruButton.setButtonText (text);
        thruButton.repaint();
    }
}

// Brings the parts of the panel that the binder does not handle in line with the newly edited
// slot. The binder calls it through onEditSlotChanged, and a negative editSlot stands for the live
// content.
void VeskEditorContent::playEditSlotChanged()
{
    setupShiftKnobText();
    replacePlayKnobModTargets();
    // The sync division is not kept per slot: only the live content edits it.
    const bool live = playSlotBinder.editSlot < 0;
    for (auto* slider : { &playSyncNumerator, &playSyncDenominator })
    {
        slider->setEnabled (live);
        slider->setAlpha (live ? 1.0f : 0.35f);
    }
    refreshThruText();
    syncPlayOrderSeqDim (playSlotBinder.valueOf ("play_mode") >= 0.5f);
    // The slot strip is widened to the whole panel width before repainting. Clipping to the local
    // bounds drops an area that lies outside the panel or has no size yet.
    for (const auto area : { playSlotStripRect.withX (0).withWidth (getWidth()), playDetailRect })
        if (const auto clipped = area.getIntersection (getLocalBounds()); ! clipped.isEmpty())
            repaint (clipped);
}

// Goes by whether the window is showing and not by the button's toggle state, which the click has
// already flipped by the time this runs.
void VeskEditorContent::playEditClicked()
{
    if (veskPopoutShowing (popouts.patternWindow))
        popouts.patternWindow->forceClose();
    else
        openPatternWindow();
}
