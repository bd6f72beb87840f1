/*
 * Connects the side panel's controls to the EQ display, whose model and selected node are the only
 * copy of the values shown. A control's callback writes into that model and commits it through the
 * display; the display's callbacks then lead back to refreshPostEqSidePanel, which copies the
 * model into the controls. That return path sets values without notification, so a refresh can't
 * start another edit. Setup has to give the controls their ranges and items before its closing
 * refresh.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"

#include <cmath>

// The EQ page's side panel: NODES/PEN, the band label, the type box, FREQ,
// GAIN and Q of the selected node, and the DECADE/OCTAVE grid caption. The
// display owns the model; these controls edit its selected node through it,
// so every change is heard at once and undoes as the display's own edits do.

namespace
{
// The position in this table is the node's type number, and the type box uses that number plus one
// as its item id, so the order can't change on its own.
const char* const nodeTypeNames[] = { "PEAK", "LOWSHELF", "HIGHSHELF", "LP", "HP", "NOTCH" };

/** A wheel step or key on the type box keeps its new pick this long against a refresh. */
constexpr juce::uint32 typeBoxUserHoldMs = 250;

// Guards indexing by selectedNode, which is -1 without nodes and could also point past the end of
// a shorter node list.
bool hasValidSelection (const VeskPostEqDisplay& display)
{
    return display.selectedNode >= 0 && display.selectedNode < (int) display.model.nodes.size();
}

/** A mouse button is held on the component: its changes are only heard until the drag ends. */
bool mouseHeldOn (const juce::Component& c)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == &c)
            return true;
    return false;
}

void setTextIfDifferent (juce::Button& button, const juce::String& text)
{
    if (button.getButtonText() != text)
    {
        button.setButtonText (text);
        button.repaint();
    }
}

juce::String freqText (double hz)
{
    if (hz < 1000.0)
        return juce::String ((int) std::round (hz)) + " Hz";
    return juce::String (hz / 1000.0, 2) + " kHz";
}

// Reads back what freqText writes: "1.50 kHz" keeps "1.50" and the k makes it 1500, while "440 Hz"
// gives 440. A bare number is taken as Hz.
double freqFromText (const juce::String& text)
{
    const double value = text.retainCharacters ("0123456789.-").getDoubleValue();
    return text.containsIgnoreCase ("k") ? value * 1000.0 : value;
}

juce::String gainText (double db)
{
    return (db > 0.0 ? "+" : "") + juce::String (db, 1) + " dB";
}
} // namespace

void VeskEditorContent::setupPostEqSidePanel()
{
    const auto eqAccent = kFxAccent[2];
    auto& display = postEqDisplay;
    display.processor = &processor;
    display.accentColour = eqAccent;
    display.labelFont = veskLettersFont (10.0f, 0).withExtraKerningFactor (0.08f);
    // A change of nodes or selection also registers the modulation targets again; a change of
    // value, reported by onEdited, only refreshes the controls.
    display.onNodesChanged = [this] {
        refreshPostEqSidePanel();
        registerPostModTargets();
    };
    display.onEdited = [this] { refreshPostEqSidePanel(); };
    display.liveOffsetOf = [this] (int node, int field) {
        // Eight nodes have modulation slots, three each in the order frequency, gain, Q: the gain
        // of node 2 reads 440 + 6 + 1 = 447, and the Q of node 7 reads 463. Later nodes report no
        // offset.
        if (node < 0 || node > 7)
            return 0.0f;
        const int target = 440 + 3 * node + juce::jlimit (0, 2, field);
        return processor.getTargetModSums()[(size_t) target].load (std::memory_order_relaxed);
    };
    display.reloadFromProcessorIfChanged();
    eqEditButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    eqEditButton.getProperties().set ("winSkin", "button");
    eqEditButton.onClick = [this] { openEqEditor(); };
    addAndMakeVisible (eqEditButton);

    // The button doesn't toggle itself: its lit state is set from the model's mode in the refresh,
    // so it also follows a mode changed elsewhere.
    eqNodesButton.setClickingTogglesState (false);
    eqNodesButton.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    eqNodesButton.setColour (juce::TextButton::buttonOnColourId, eqAccent.withAlpha ((juce::uint8) 0xD9));
    eqNodesButton.getProperties().set ("winSkin", "fxtype");
    eqNodesButton.onClick = [this] {
        auto& d = postEqDisplay;
        d.model.mode = d.model.mode == 0 ? 1 : 0;
        d.pushCommit ("EQ mode");
        if (d.onEdited)
            d.onEdited();
        d.repaint();
        refreshPostEqSidePanel();
    };
    addAndMakeVisible (eqNodesButton);

    // The band label sits over the graph; clicks go through to the nodes under it.
    eqNodesCaption.setColour (juce::Label::textColourId, vkDim);
    eqNodesCaption.setJustificationType (juce::Justification::centred);
    eqNodesCaption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (eqNodesCaption);

    // Ids start at 1 because a ComboBox keeps 0 for "nothing selected".
    for (int t = 0; t < 6; ++t)
        eqBandCombo.addItem (nodeTypeNames[t], t + 1);
    eqBandCombo.setColour (juce::ComboBox::textColourId, vkText);
    eqBandCombo.getProperties().set ("winSkin", "fxcombo");
    eqBandCombo.onChange = [this] {
        auto& d = postEqDisplay;
        // Runs for the user's picks only, as the sync sets the box silently. The index is -1 when
        // no item is selected, which must not reach the model as a type.
        const int type = eqBandCombo.getSelectedItemIndex();
        if (! hasValidSelection (d) || type < 0)
            return;
        d.model.nodes[(size_t) d.selectedNode].type = type;
        d.pushCommit ("EQ node type");
        if (d.onEdited)
            d.onEdited();
        d.repaint();
    };
    addAndMakeVisible (eqBandCombo);

    static const char* const names[] = { "FREQ", "GAIN", "Q" };
    const juce::NormalisableRange<double>* ranges[] = { &veskpost::veskEqFreqKnobRange(),
                                                        &veskpost::veskEqGainKnobRange(),
                                                        &veskpost::veskEqQKnobRange() };
    // The field number ties names, ranges, knobs and setNodeParam together: 0 frequency, 1 gain, 2
    // Q. The callbacks capture it by value, since they outlive the loop.
    for (int field = 0; field < 3; ++field)
    {
        auto& knob = eqKnobs[(size_t) field];
        styleKnob (knob, eqCaptions[(size_t) field], names[field], eqAccent);
        knob.setNormalisableRange (*ranges[field]);
        knob.onValueChange = [this, field] {
            auto& k = eqKnobs[(size_t) field];
            // During a drag the value is only heard; a wheel step or typed value, with no button
            // held on the knob, is committed at once.
            postEqDisplay.setNodeParam (field, (float) k.getValue(), ! mouseHeldOn (k));
        };
        // Stores the final value and commits it, so a whole drag becomes one undo step. The
        // selection is checked again because it may have changed since the drag began.
        knob.onDragEnd = [this, field] {
            auto& d = postEqDisplay;
            if (! hasValidSelection (d))
                return;
            auto& k = eqKnobs[(size_t) field];
            const auto value = (float) juce::jlimit (k.getMinimum(), k.getMaximum(), k.getValue());
            auto& node = d.model.nodes[(size_t) d.selectedNode];
            (field == 0 ? node.freq : field == 1 ? node.gain : node.q) = value;
            d.pushCommit ("Edit EQ");
            if (d.onEdited)
                d.onEdited();
            d.repaint();
        };
    }
    eqKnobs[0].textFromValueFunction = freqText;
    eqKnobs[0].valueFromTextFunction = freqFromText;
    eqKnobs[1].textFromValueFunction = gainText;
    eqKnobs[2].textFromValueFunction = [] (double q) { return juce::String (q, 2); };
    eqKnobs[1].setDoubleClickReturnValue (true, 0.0);
    eqKnobs[2].setDoubleClickReturnValue (true, 1.0);
    // Assigning the text functions doesn't redraw text already made, so each knob rebuilds its
    // own.
    for (int field = 0; field < 3; ++field)
        eqKnobs[(size_t) field].updateText();

    // The grid caption: a bare text without face or outline.
    display.gridOctave = (int) processor.getParameterState().state.getProperty ("postEqGridOctave", 0) != 0;
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
        eqDecadeButton.setColour (id, juce::Colours::transparentBlack);
    eqDecadeButton.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    eqDecadeButton.setColour (juce::TextButton::textColourOffId, vkDim);
    setTextIfDifferent (eqDecadeButton, display.gridOctave ? "OCTAVE" : "DECADE");
    eqDecadeButton.onClick = [this] {
        auto& d = postEqDisplay;
        d.gridOctave = ! d.gridOctave;
        d.repaint();
        setTextIfDifferent (eqDecadeButton, d.gridOctave ? "OCTAVE" : "DECADE");
        // A view setting: the state's listeners hear it, the undo history does not.
        const int value = d.gridOctave ? 1 : 0;
        processor.getParameterState().state.setProperty ("postEqGridOctave", value, nullptr);
        processor.settings().setValue ("postEqGridOctave", value);
    };
    addAndMakeVisible (eqDecadeButton);

    // Comes last because a slider clips setValue to its range: with the default 0 to 10, a node at
    // 1000 Hz would show as 10.
    refreshPostEqSidePanel();
}

void VeskEditorContent::syncPostEqTypeBox()
{
    // Left alone while its popup is open or just after the user stepped it, so
    // a refresh can't take back the step; the display poll catches up after.
    auto& d = postEqDisplay;
    if (d.model.mode != 0 || ! hasValidSelection (d) || eqBandCombo.popupOpen
        || eqBandCombo.userTouchedWithin (typeBoxUserHoldMs))
        return;
    // The limit applies to the box alone: an out-of-range type shows as the nearest entry and the
    // model keeps its number. Type 2 selects id 3, HIGHSHELF.
    const int id = juce::jlimit (0, 5, d.model.nodes[(size_t) d.selectedNode].type) + 1;
    if (eqBandCombo.getSelectedId() != id)
        eqBandCombo.setSelectedId (id, juce::dontSendNotification);
}

void VeskEditorContent::refreshPostEqSidePanel()
{
    auto& d = postEqDisplay;
    setTextIfDifferent (eqNodesButton, d.model.mode == 0 ? "NODES" : "PEN");
    eqNodesButton.setToggleState (d.model.mode == 1, juce::dontSendNotification);

    const int n = (int) d.model.nodes.size(), s = d.selectedNode;
    // Without a valid node, or in pen mode, the controls are disabled and the caption is emptied;
    // the knobs keep their last values.
    const bool enabled = d.model.mode == 0 && hasValidSelection (d);
    eqNodesCaption.setText (enabled ? "BAND " + juce::String (s + 1) + " / " + juce::String (n) : juce::String(),
                            juce::dontSendNotification);
    eqBandCombo.setEnabled (enabled);
    for (int field = 0; field < 3; ++field)
        eqKnobs[(size_t) field].setEnabled (enabled);

    if (enabled)
    {
        const auto& node = d.model.nodes[(size_t) s];
        syncPostEqTypeBox();
        // Silent, because a notified setValue would run onValueChange and send the value back
        // through setNodeParam as a new edit.
        eqKnobs[0].setValue (node.freq, juce::dontSendNotification);
        eqKnobs[1].setValue (node.gain, juce::dontSendNotification);
        eqKnobs[2].setValue (node.q, juce::dontSendNotification);
    }
    repaint (postDetailShownRect);
}
