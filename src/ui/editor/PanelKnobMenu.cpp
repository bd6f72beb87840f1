/*
 * Builds a knob's context menu as a flat list of optional groups and later maps the picked index
 * back to an action. Nothing is stored between the two: knobMenuPick tests the same conditions as
 * knobMenuItems and subtracts the size of each present group until the index falls inside one. A
 * change to a group's condition or item count must therefore be made in both methods. Two-way
 * modes are written as undoable parameter changes, except that the shift mode goes to a slot
 * snapshot while a play slot is being edited.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"

#include <cmath>

// The knob context menu: the range and position modes a knob's parameter has
// companions for, its response curve, and MIDI learn. The list is rebuilt on
// every menu and again at pick time, so a pick follows the state as it is now.

namespace
{
// An id without a raw value reads as off, so callers need no check of their own.
bool plainOn (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* value = state.getRawParameterValue (id);
    return value != nullptr && value->load() > 0.5f;
}

bool isShiftKnob (const juce::String& id) { return id == "play_shift" || id == "play_transpose"; }

/** The PROC stage whose x10 range the id's knob can switch: a SCALE stage's amount. */
bool scaleStageOf (VeskAudioProcessor& processor, const juce::String& id, int& slot, int& stage)
{
    // This call also fills slot and stage, which the callers go on to use for the x10 lookup and
    // for the parameter name. They mean something only when the function returns true.
    if (! VeskAudioProcessor::procAmtStageFor (id, slot, stage))
        return false;
    const auto& config = processor.getModEngine().slots[(size_t) juce::jlimit (0, 11, slot)];
    return (stage == 0 ? config.proc1 : config.proc2) == (int) tarvol::ProcType::scale;
}
} // namespace

// The function-local static makes this one hook for all panels. While it is empty, knobMenuPick
// opens or resets the curve itself.
std::function<void (VeskEditorContent&, const juce::String&, bool)>& VeskEditorContent::responseCurveHook()
{
    static std::function<void (VeskEditorContent&, const juce::String&, bool)> hook;
    return hook;
}

std::vector<veskassign::ExtraItem> VeskEditorContent::knobMenuItems (const juce::String& id) const
{
    auto& state = processor.getParameterState();
    std::vector<veskassign::ExtraItem> items;
    const auto add = [&items] (const juce::String& text, bool ticked) { items.push_back ({ text, ticked, true, {} }); };

    if (isShiftKnob (id))
    {
        // Read through the slot binder, not plainOn, because the mode may belong to the play slot
        // under edit and not to the live parameter.
        const bool degrees = playSlotBinder.valueOf ("play_shiftmode") > 0.5f;
        add ("MODE: SEMITONES", ! degrees);
        add ("MODE: SCALE DEGREES", degrees);
    }
    if (const auto mode = VeskAudioProcessor::envTimeModeParamFor (id); mode.isNotEmpty())
    {
        const bool x10 = plainOn (state, mode);
        add ("TIME: x1", ! x10);
        add ("TIME: x10 (UP TO 300 s)", x10);
    }
    int slot = 0, stage = 0;
    if (scaleStageOf (processor, id, slot, stage))
        add ("SCALE RANGE x10 (UP TO x20)", processor.lfoProcScaleX10 (slot, stage));
    // For a gain knob that has a curved response and a bound CC, the list is 0 and 1 position, 2
    // edit, 3 reset, 4 learn, 5 forget.
    if (id == "gain")
    {
        const bool after = plainOn (state, "gainpos");
        add ("POSITION: BEFORE POST LIMIT", ! after);
        add ("POSITION: AFTER POST LIMIT", after);
    }
    // The cast also yields null for an id that has no parameter, which leaves out the curve items.
    if (dynamic_cast<veskcurve::Param*> (state.getParameter (id)) != nullptr)
    {
        add ("EDIT RESPONSE CURVE...", false);
        if (processor.getCurveBank().curvedIds().count (id) > 0)
            add ("RESET RESPONSE CURVE", false);
    }
    // midiCcOf returns -1 when unbound, and CC 0 is a valid binding, hence the test against zero
    // inclusive.
    if (const int cc = midiCcOf (id); cc >= 0)
    {
        add ("MIDI LEARN (CC " + juce::String (cc) + ")", false);
        add ("FORGET CC " + juce::String (cc), false);
    }
    else
    {
        add ("MIDI LEARN", false);
    }
    return items;
}

// The index is zero-based and is consumed group by group. With gain curved and bound, index 5
// loses 2 for the position items and 2 for the curve items, leaving 1, which forgets the CC. The
// knob is passed on to midiArm and may be null.
void VeskEditorContent::knobMenuPick (const juce::String& id, int index, juce::Component* knob)
{
    auto& state = processor.getParameterState();

    // Each present group takes its items in turn; the first four never meet on one id.
    if (const auto mode = VeskAudioProcessor::envTimeModeParamFor (id); mode.isNotEmpty())
    {
        if (index < 2)
        {
            // The two items stand in the order of the parameter's choices, so the index doubles as
            // the choice to set.
            setChoiceParamUndoable (mode, index, index == 1 ? "ENV TIME x10" : "ENV TIME x1");
            refreshEnvTimeModeText();
            return;
        }
        index -= 2;
    }
    int slot = 0, stage = 0;
    if (scaleStageOf (processor, id, slot, stage))
    {
        if (index < 1)
        {
            // This group is a single ticked item, so a pick toggles the present state instead of
            // selecting a value. Slot 0, stage 1 gives the id "lfo1_p2x10".
            const bool on = processor.lfoProcScaleX10 (slot, stage);
            const auto param = "lfo" + juce::String (slot + 1) + (stage == 0 ? "_p1x10" : "_p2x10");
            setChoiceParamUndoable (param, on ? 0 : 1, on ? "PROC SCALE x2" : "PROC SCALE x10");
            refreshEnvTimeModeText();
            return;
        }
        index -= 1;
    }
    if (id == "gain")
    {
        if (index < 2)
        {
            setChoiceParamUndoable ("gainpos", index, index == 1 ? "GAIN AFTER POST LIMIT" : "GAIN BEFORE POST LIMIT");
            return;
        }
        index -= 2;
    }
    if (isShiftKnob (id))
    {
        if (index < 2)
        {
            pickPlayShiftMode (index == 1 ? 1.0f : 0.0f);
            return;
        }
        index -= 2;
    }
    if (dynamic_cast<veskcurve::Param*> (state.getParameter (id)) != nullptr)
    {
        // The reset item exists only for an id that has a curve, so the group's size must be
        // worked out again here or the MIDI items after it would shift by one.
        const int curveItems = processor.getCurveBank().curvedIds().count (id) > 0 ? 2 : 1;
        if (index < curveItems)
        {
            if (auto& hook = responseCurveHook())
                hook (*this, id, index == 1);
            else if (index == 1)
                resetResponseCurve (id);
            else
                openResponseEditor (id);
            return;
        }
        index -= curveItems;
    }
    // What remains is 0 for learn and 1 for forget. The binding is looked up again because it may
    // have gone while the menu was open.
    if (index == 0)
        midiArm (id, knob, true);
    else if (index == 1 && midiCcOf (id) >= 0)
        forgetMidiBinding (id);
}

void VeskEditorContent::pickPlayShiftMode (float value)
{
    // A negative editSlot means the knobs show the live parameters. Otherwise the mode is written
    // into that slot's snapshot and the live parameter stays as it is.
    const int edited = playSlotBinder.editSlot;
    if (edited < 0)
    {
        processor.getUndoManager().beginNewTransaction ("PLAY SHIFT MODE");
        if (auto* param = processor.getParameterState().getParameter ("play_shiftmode"))
        {
            param->beginChangeGesture();
            param->setValueNotifyingHost (value);
            param->endChangeGesture();
        }
    }
    else
    {
        const int slot = juce::jmin (edited, 11);
        auto snapshot = processor.getSlotSnapshot (slot);
        // The snapshot is a local copy, so it has to be handed back through editSlotSnapshot,
        // which also receives the undo manager. That happens only if the setter accepted the id.
        if (VeskAudioProcessor::setPlaySnapshotParamRaw (snapshot.params, "play_shiftmode", value))
            processor.editSlotSnapshot (slot, snapshot, &processor.getUndoManager());
    }

    // Both shift knobs print their value according to the mode, so their text is refreshed
    // although their values did not move. shiftModeShown skips this when the mode is unchanged.
    const int degrees = playSlotBinder.valueOf ("play_shiftmode") > 0.5f ? 1 : 0;
    if (degrees != shiftModeShown)
    {
        shiftModeShown = degrees;
        for (auto* knobId : { "play_shift", "play_transpose" })
            if (auto* slider = dynamic_cast<juce::Slider*> (findMidiKnob (knobId)))
            {
                slider->updateText();
                slider->repaint();
            }
    }
}

void VeskEditorContent::setChoiceParamUndoable (const juce::String& id, int choiceIndex, const juce::String& undoName)
{
    auto* param = processor.getParameterState().getParameter (id);
    if (param == nullptr)
        return;
    // Works on the normalised value, so it suits two-choice parameters only: any positive index
    // selects the far end.
    const float target = choiceIndex > 0 ? 1.0f : 0.0f;
    // Picking the mode already in force returns before a transaction is opened, so no new undo
    // step is begun for it.
    if (std::abs (param->getValue() - target) < 0.000001f)
        return;
    processor.getUndoManager().beginNewTransaction (undoName);
    param->beginChangeGesture();
    param->setValueNotifyingHost (target);
    param->endChangeGesture();
}
