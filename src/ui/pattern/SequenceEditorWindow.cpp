/*
 * Sets up the window's controls and keeps them tied to one slot. showSlot asks slotSource for the
 * slot, refreshes and starts the timer; each tick asks again, and closes the window when there is
 * no slot. LENGTH writes to the processor, while the grid and snap choices go to its settings.
 * While `syncing` is set, the slider and combo callbacks return at once, so a value set by code is
 * not taken for an edit.
 */
#include "ui/pattern/VeskSequenceEditor.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/LabelEditing.h"
#include "ui/common/VeskLookAndFeel.h"

// The SEQUENCE window's content as a window: its controls, the toolbar
// layout, the typed-value editor's place, the 33 ms tick that follows the
// focused STEP slot, and closing.

namespace
{
// With this toggling on, the button flips its state before onClick runs, so the SNAP and LINE
// callbacks read the new state.
void styleToolToggle (juce::TextButton& button, const juce::String& tooltip)
{
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.setColour (juce::TextButton::textColourOffId, vkDim);
    button.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xE6));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    button.setTooltip (tooltip);
}
} // namespace

VeskSequenceEditor::VeskSequenceEditor()
{
    closeButton.setColour (juce::TextButton::buttonColourId, vkBgMid);
    closeButton.setColour (juce::TextButton::textColourOffId, vkDim);
    closeButton.setTooltip ("Close the SEQUENCE window (Escape).");
    closeButton.onClick = [this] { closeContent(); };
    addAndMakeVisible (closeButton);

    lengthSlider.setSliderStyle (juce::Slider::IncDecButtons);
    lengthSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 34, 22);
    lengthSlider.setRange (1.0, 64.0, 1.0);
    lengthSlider.setColour (juce::Slider::textBoxTextColourId, vkText);
    lengthSlider.setColour (juce::Slider::textBoxBackgroundColourId, vkBgMid);
    lengthSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    lengthSlider.setTooltip ("LENGTH - how many cells play (1-64). You can also drag the end marker on the ruler.");
    lengthSlider.onValueChange = [this] {
        if (syncing || processor == nullptr || slot < 0)
            return;
        // The transaction opens before the change, so that undo actions made after it start a new
        // named step. The refresh comes last, once the new count is set. Slots count from 0 but
        // are named from 1.
        processor->getUndoManager().beginNewTransaction ("Set MOD " + juce::String (slot + 1) + " Steps");
        processor->setStepCount (slot, juce::jlimit (1, 64, (int) lengthSlider.getValue()));
        writeStateTree();
        refresh (true);
    };
    addAndMakeVisible (lengthSlider);

    timeGridCombo.addItemList ({ "STEPS", "BEATS", "BARS" }, 1);
    timeGridCombo.setSelectedId (1, juce::dontSendNotification);
    timeGridCombo.setColour (juce::ComboBox::textColourId, vkText);
    timeGridCombo.setTooltip ("TIME GRID - vertical lines: every STEP, every BEAT, or every BAR. BEATS and BARS use the "
                              "slot's SYNC division and the host time signature; with SYNC off only STEPS is available.");
    timeGridCombo.onChange = [this] {
        if (syncing)
            return;
        // Holds an index from 0, although the combo ids start at 1. No selection gives -1, which
        // becomes 0, STEPS.
        timeGrid = juce::jlimit (0, 2, timeGridCombo.getSelectedItemIndex());
        storeSetting ("sequenceTimeGrid", timeGrid);
        repaint();
    };
    addAndMakeVisible (timeGridCombo);

    valueGridCombo.addItemList ({ "OFF", "4", "8", "12", "16", "24", "10%", "TARGET" }, 1);
    valueGridCombo.setSelectedId (1, juce::dontSendNotification);
    valueGridCombo.setColour (juce::ComboBox::textColourId, vkText);
    valueGridCombo.setTooltip (
        "VALUE GRID - horizontal lines: equal divisions of the -100..+100 range (4, 8, 12, 16, 24), every 10%, or "
        "TARGET: rows for what this slot drives (PLAY SLOT slots, ENGINE MODE, PLAY ORDER, semitones...), each snapping "
        "to the CENTER of that step (ON / OFF targets get two rows, continuous knobs get round values in their own "
        "units). TARGET needs a routing from this slot to any target.");
    valueGridCombo.onChange = [this] {
        if (syncing)
            return;
        // Holds the combo id, 1 for OFF up to 8 for TARGET, and so is one more than the ValueGrid
        // constant. No selection, id 0, becomes OFF.
        valueGrid = juce::jlimit (1, 8, valueGridCombo.getSelectedId());
        // OFF and TARGET are skipped here, so the last real division survives a visit to either.
        if (valueGrid != 1 && valueGrid != 8)
            lastDivisionGrid = valueGrid;
        storeSetting ("sequenceValueGrid", valueGrid);
        refresh (true);
    };
    addAndMakeVisible (valueGridCombo);

    targetCombo.setColour (juce::ComboBox::textColourId, vkText);
    targetCombo.setTooltip ("TARGET - which routing of this slot the TARGET grid follows (the slot drives more than one target).");
    targetCombo.onChange = [this] {
        if (syncing)
            return;
        // Ids start at 1, so id 1 is the first entry of targetGrids. With nothing selected the
        // index is -1 and followedTarget stays as it was, but the refresh still runs.
        const int index = targetCombo.getSelectedId() - 1;
        if (index >= 0 && index < (int) targetGrids.size())
            followedTarget = targetGrids[(size_t) index].target;
        refresh (true);
    };
    addChildComponent (targetCombo);

    styleToolToggle (snapButton, "SNAP - values land on the nearest grid row while you draw. Hold ALT (Option) to draw "
                             "freely. Does nothing while the VALUE GRID is OFF.");
    snapButton.setToggleState (true, juce::dontSendNotification);
    snapButton.onClick = [this] {
        snapOn = snapButton.getToggleState();
        storeSetting ("sequenceSnap", snapOn ? 1 : 0);
        repaint();
    };
    addAndMakeVisible (snapButton);

    styleToolToggle (lineButton, "LINE - while on, dragging in the value area draws a straight line from where you pressed "
                             "to the pointer (snapped per cell like normal drawing; ALT = free). Right-drag still sets "
                             "probability.");
    // Unlike SNAP, this choice is not stored in the settings.
    lineButton.onClick = [this] {
        lineOn = lineButton.getToggleState();
        repaint();
    };
    addAndMakeVisible (lineButton);

    toolsButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    toolsButton.setColour (juce::TextButton::textColourOffId, vkText);
    toolsButton.setTooltip ("TOOLS - SELECT ALL, SHIFT LEFT / RIGHT, REVERSE, INVERT, RANDOMIZE, COPY, PASTE, CLEAR. They "
                            "act on the selection (SHIFT-drag to select) or the whole LENGTH, follow SNAP and the VALUE "
                            "GRID, and are one undo step each.");
    toolsButton.onClick = [this] { showToolsMenu(); };
    addAndMakeVisible (toolsButton);

    // A double click opens the text editor, a single click does not. The last argument keeps typed
    // text when the focus is lost, so clicking elsewhere commits it.
    cellEditor.setEditable (false, true, false);
    cellEditor.setJustificationType (juce::Justification::centred);
    cellEditor.setColour (juce::Label::backgroundColourId, vkBgDark);
    cellEditor.setColour (juce::Label::textColourId, vkText);
    cellEditor.setColour (juce::Label::outlineColourId, vkAcid);
    cellEditor.onEditorShow = [this] { veskFitLabelEditor (cellEditor); };
    cellEditor.onEditorHide = [this] {
        veskRestoreLabelBounds (cellEditor);
        cellEditor.setVisible (false);
    };
    // JUCE calls this only when the text has changed, so closing the editor with the same text
    // commits nothing.
    cellEditor.onTextChange = [this] { commitTypedValue (cellEditor.getText()); };
    addChildComponent (cellEditor);

    // Lets the content itself take the focus that showSlot grabs; otherwise it could land on one
    // of the controls.
    setWantsKeyboardFocus (true);
    // An opaque component has to paint its whole area, as JUCE draws nothing behind it.
    setOpaque (true);
}

VeskSequenceEditor::~VeskSequenceEditor()
{
    stopTimer();
}

// Shared by the close button, showSlot and the tick. The timer stops first, so a closed window no
// longer polls; showSlot starts it again.
void VeskSequenceEditor::closeContent()
{
    stopTimer();
    cellEditor.setVisible (false);
    hideAndReportClosed (*this);
}

void VeskSequenceEditor::readSettings()
{
    if (processor == nullptr)
        return;
    auto& settings = processor->settings();
    timeGrid = juce::jlimit (0, 2, settings.getInt ("sequenceTimeGrid", 0));
    // Limited to the combo's ids, so a stored 12 is read as 8, TARGET. The time grid above is
    // limited in the same way.
    valueGrid = juce::jlimit (1, 8, settings.getInt ("sequenceValueGrid", 1));
    if (valueGrid != 1 && valueGrid != 8)
        lastDivisionGrid = valueGrid;
    snapOn = settings.getInt ("sequenceSnap", 1) != 0;
    snapButton.setToggleState (snapOn, juce::dontSendNotification);
}

void VeskSequenceEditor::showSlot()
{
    // An unset slotSource counts as no slot, just like a negative answer.
    slot = slotSource ? slotSource() : -1;
    if (slot < 0)
    {
        closeContent();
        return;
    }
    // Comes before the focus grab because JUCE gives the focus only to a component that is
    // showing. resized is called by hand, since showing the window at an unchanged size does not
    // trigger it.
    setVisible (true);
    grabKeyboardFocus();
    resized();
    refresh (true);
    startTimer (33);
}

void VeskSequenceEditor::storeSetting (const char* key, int value)
{
    if (processor != nullptr)
        processor->settings().setValue (key, value);
}

juce::Font VeskSequenceEditor::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }

void VeskSequenceEditor::resized()
{
    const int w = getWidth();
    closeButton.setBounds (w - 34, 5, 28, 20);

    auto row = juce::Rectangle<int> (10, 36, juce::jmax (w - 20, 0), 26);
    // Emptied first, because `place` appends to it on each layout.
    captions.clear();
    // Cuts caption, control and a 10 px gap from the left of `row`, so the order of the calls is
    // the order on screen. Each piece is limited to what is left: in a narrow window the last
    // controls shrink to nothing instead of running past the edge.
    const auto place = [this, &row] (juce::Component& control, int width, const juce::String& caption) {
        if (caption.isNotEmpty())
        {
            const int cw = juce::jmin ((int) std::ceil (veskTextWidth (lettersFontOf (10.0f), caption)) + 8, row.getWidth());
            captions.push_back ({ caption, row.removeFromLeft (cw) });
        }
        control.setBounds (row.removeFromLeft (juce::jmin (width, row.getWidth())));
        row.removeFromLeft (juce::jmin (10, row.getWidth()));
    };
    place (lengthSlider, 96, "LENGTH");
    place (timeGridCombo, 84, "TIME");
    place (valueGridCombo, 84, "VALUE GRID");
    place (snapButton, 56, {});
    place (lineButton, 50, {});
    place (toolsButton, 64, {});
    // Placed last because it takes the remaining room, 90 to 220 px; with less than 90 left,
    // `place` cuts it down. It gets its bounds even while hidden.
    place (targetCombo, juce::jlimit (90, 220, row.getWidth()), {});

    if (cellEditor.isVisible())
        layoutCellEditor();
    repaint();
}

void VeskSequenceEditor::layoutCellEditor()
{
    if (editCell < 0)
        return;
    const int w = getWidth(), h = getHeight();
    // The cells share the width from gridLeft to 10 px before the right edge. In a tiny window the
    // result is 0, never negative.
    const double cellW = (juce::jmax (w - gridLeft, 10) - 10) / (double) columns();
    const int half = (juce::jmax (h - 90, 74) - 74) / 2;

    const int cw = juce::roundToInt (cellW);
    // At least 64 px, so that a value can be typed over a narrow cell; x centres this width on the
    // cell.
    const int ew = juce::jmax (cw, 36) + 28;
    int x = juce::roundToInt (gridLeft + editCell * cellW) + cw / 2 - ew / 2;
    const float value = config.values[(size_t) juce::jlimit (0, 63, editCell)];
    // The value area starts at y = 90 and is twice `half` high, with 3 px kept free at both ends.
    // With h = 564, `half` is 200, and the values 1, 0 and -1 land at 93, 290 and 487.
    const int vy = (int) (90 + half - (half - 3) * value);
    // The 22 px editor is centred on the value but held inside the area. At h = 564 a value of -1
    // gives 476 - 11 = 465, so the editor ends at 487, above the area's end at 490. At vy = 104
    // centring gives 93 too, so there is no jump.
    int y = vy < 104 ? 93 : juce::jmin (vy, juce::jmax (h - 90, 74) + 2) - 11;
    // Pulls the editor back into the window at the outer cells; the size is cut as well if the
    // window is smaller than the editor.
    x = juce::jlimit (0, juce::jmax (w - ew, 0), x);
    y = juce::jlimit (0, juce::jmax (h, 22) - 22, y);
    cellEditor.setBounds (x, y, juce::jmin (ew, w), juce::jmin (h, 22));
}

void VeskSequenceEditor::timerCallback()
{
    if (processor == nullptr || ! isVisible())
        return;
    // Asked anew on each tick, so the window follows a change of focus made elsewhere. An
    // unchanged slot gets the light refresh (false).
    const int next = slotSource ? slotSource() : -1;
    if (next < 0)
    {
        closeContent();
        return;
    }
    if (next == slot)
        refresh (false);
    else
    {
        // Set before the refresh, so that refresh (true) already runs for the new slot.
        slot = next;
        refresh (true);
    }
}
