/*
 * Ties sliders, buttons and combo boxes to PLAY parameters in one of two modes, told apart by
 * editSlot. Below zero the controls edit the live parameters through JUCE attachments; from zero
 * up the attachments are gone, and the listener callbacks write into that stored slot's snapshot
 * instead. sync() moves between the modes and has to be called again for a change of edited or
 * playing slot to be noticed. While a stored slot is edited, it also copies the slot's values into
 * the controls, with syncing set so that the callbacks don't write them back.
 */
#include "ui/pattern/VeskPlaySlotBinder.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// Bindings hold plain pointers to the controls, so the controls must outlive the binder. A window
// that owns both therefore declares the binder after them, as members are destroyed in reverse
// order.
VeskPlaySlotBinder::~VeskPlaySlotBinder()
{
    for (auto& b : bindings)
    {
        if (b->slider != nullptr)
        {
            b->slider->removeListener (this);
            b->slider->getProperties().remove ("midiParam");
        }
        if (b->comboBox != nullptr)
            b->comboBox->removeListener (this);
        if (b->button != nullptr)
            b->button->removeListener (this);
    }
    bindings.clear();
}

void VeskPlaySlotBinder::addSlider (juce::Slider& slider, const juce::String& paramId)
{
    // The binding sits on the heap behind a unique_ptr, so this reference and the ones taken
    // earlier survive growth of the vector.
    auto& b = *bindings.emplace_back (std::make_unique<Binding>());
    b.paramId = paramId;
    b.slider = &slider;
    slider.getProperties().set ("midiParam", paramId);
    slider.addListener (this);
    attach (b);
}

void VeskPlaySlotBinder::addButton (juce::Button& button, const juce::String& paramId)
{
    auto& b = *bindings.emplace_back (std::make_unique<Binding>());
    b.paramId = paramId;
    b.button = &button;
    button.addListener (this);
    attach (b);
}

void VeskPlaySlotBinder::addComboBox (juce::ComboBox& comboBox, const juce::String& paramId)
{
    auto& b = *bindings.emplace_back (std::make_unique<Binding>());
    b.paramId = paramId;
    b.comboBox = &comboBox;
    comboBox.addListener (this);
    attach (b);
}

// Creates just the attachment that is absent, so repeated calls are harmless. A new attachment at
// once sets its control to the parameter's current value.
void VeskPlaySlotBinder::attach (Binding& b)
{
    if (processor == nullptr)
        return;
    auto& state = processor->getParameterState();
    if (state.getParameter (b.paramId) == nullptr)
        return; // an attachment to a missing parameter would assert
    if (b.slider != nullptr && b.sliderAttachment == nullptr)
        b.sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, b.paramId,
                                                                                                      *b.slider);
    if (b.comboBox != nullptr && b.comboBoxAttachment == nullptr)
        b.comboBoxAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
            state, b.paramId, *b.comboBox);
    if (b.button != nullptr && b.buttonAttachment == nullptr)
        b.buttonAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, b.paramId,
                                                                                                      *b.button);
}

// Gives the stored slot to edit, or -1 for the live parameters. With slot 2 playing, an edit slot
// of 2 gives -1 and an edit slot of 5 gives 5. The processor must be set.
int VeskPlaySlotBinder::targetSlot() const
{
    const int edit = processor->editSlot;
    if (edit < 0 || edit == processor->liveSlot)
        return -1; // editing the playing slot means editing the live parameters
    return juce::jlimit (0, 11, edit);
}

void VeskPlaySlotBinder::sync()
{
    if (processor == nullptr)
        return;
    const int t = targetSlot();
    const int before = editSlot;

    if (t == before)
    {
        if (t < 0)
            return;
    }
    else if (before < 0)
    {
        // Leaving live editing: the attachments have to go before refresh() below, or the stored
        // slot's values would pass through them into the live parameters.
        for (auto& b : bindings)
        {
            b->sliderAttachment.reset();
            b->comboBoxAttachment.reset();
            b->buttonAttachment.reset();
        }
        editSlot = t;
    }
    else
    {
        // Set before attaching, because a new attachment notifies the listeners: with the old
        // index still here, the live values would be written into the slot just left. Going from
        // slot 3 to slot 7 needs no attachments at all.
        editSlot = t;
        if (t < 0)
            for (auto& b : bindings)
                attach (*b);
    }

    // Runs even when the slot is unchanged, so a change made to its snapshot elsewhere reaches the
    // controls.
    if (editSlot >= 0)
        refresh();

    // Comes last, so the callback finds editSlot and the controls already switched.
    if (t != before && onEditSlotChanged)
        onEditSlotChanged();
}

void VeskPlaySlotBinder::refresh()
{
    const auto& record = processor->getPlaySlotBank().slots[(size_t) editSlot];
    const auto params = record.used ? record.snapshot.params : processor->readPlayParamsFromApvts();
    const bool saved = syncing;
    // The controls notify synchronously, so their callbacks run while this flag is set and
    // writing() turns them away. The former value is put back afterwards, which keeps a nested
    // call from clearing the flag early.
    syncing = true;
    for (auto& b : bindings)
    {
        float v = 0.0f;
        if (VeskAudioProcessor::playSnapshotParamRaw (params, b->paramId, v))
            refresh (*b, v);
    }
    syncing = saved;
}

// A control skipped here because it is in use catches up on a later sync().
void VeskPlaySlotBinder::refresh (Binding& b, float v)
{
    if (auto* s = b.slider)
    {
        // Never pull a knob from under the pointer or out of its text entry.
        if (s->isMouseButtonDown (true) || s->hasKeyboardFocus (true))
            return;
        if (std::abs (s->getValue() - (double) v) > 0.0001)
            s->setValue (v, juce::sendNotificationSync);
    }
    else if (auto* c = b.comboBox)
    {
        const int k = (int) std::nearbyint (v);
        if (c->getSelectedItemIndex() == k || c->isPopupActive())
            return;
        // getItemId counts real items only: separators and headings have id 0.
        const int id = k >= 0 && k < c->getNumItems() ? c->getItemId (k) : 0;
        // An index outside the list gives id 0, which clears the selection.
        c->setSelectedId (id, juce::sendNotificationSync);
    }
    else if (auto* button = b.button)
    {
        const bool wanted = v > 0.5f;
        if (button->getToggleState() != wanted)
            button->setToggleState (wanted, juce::sendNotificationSync);
    }
}

float VeskPlaySlotBinder::valueOf (const juce::String& paramId) const
{
    return valueOf (paramId, processor != nullptr ? processor->getParameterState().getRawParameterValue (paramId) : nullptr);
}

// Reads the slot set by the last sync(); an unused slot, or an id its snapshot doesn't hold, falls
// back to the live value.
float VeskPlaySlotBinder::valueOf (const juce::String& paramId, const std::atomic<float>* live) const
{
    if (processor == nullptr)
        return 0.0f;
    if (editSlot >= 0)
    {
        const auto& record = processor->getPlaySlotBank().slots[(size_t) juce::jlimit (0, 11, editSlot)];
        const auto params = record.used ? record.snapshot.params : processor->readPlayParamsFromApvts();
        float v = 0.0f;
        if (VeskAudioProcessor::playSnapshotParamRaw (params, paramId, v))
            return v;
    }
    return live != nullptr ? live->load() : 0.0f;
}

bool VeskPlaySlotBinder::writing() const { return processor != nullptr && editSlot >= 0 && ! syncing; }

// Takes the whole snapshot, changes one value and stores it all again, so the slot's other
// settings stay as they were. An id the snapshot doesn't know stores nothing.
void VeskPlaySlotBinder::write (const Binding& b, float value, bool recordUndo)
{
    // An empty slot starts from the live settings, pattern and lanes.
    auto snapshot = processor->getSlotSnapshot (editSlot);
    if (! VeskAudioProcessor::setPlaySnapshotParamRaw (snapshot.params, b.paramId, value))
        return;
    processor->editSlotSnapshot (editSlot, snapshot, recordUndo ? &processor->getUndoManager() : nullptr);
}

void VeskPlaySlotBinder::sliderValueChanged (juce::Slider* s)
{
    if (! writing())
        return;
    for (auto& b : bindings)
        if (b->slider == s)
        {
            // A drag is heard as it goes and recorded once when it ends; a wheel
            // step, a typed value or a reset is one undo step each.
            const bool held = s->isMouseButtonDown (true);
            write (*b, (float) s->getValue(), ! held);
            // Remembers that this slider has a write without an undo step. Dragging from 0.2 to
            // 0.5 makes several such writes, then sliderDragEnded() records 0.5 once.
            unrecordedDrag = held ? s : nullptr;
            return;
        }
}

void VeskPlaySlotBinder::sliderDragEnded (juce::Slider* s)
{
    // The slider wraps wheel steps in drag notifications too: only a drag that
    // left writes unrecorded becomes a step (a click that moved nothing is none).
    if (! writing() || unrecordedDrag != s)
        return;
    unrecordedDrag = nullptr;
    for (auto& b : bindings)
        if (b->slider == s)
        {
            write (*b, (float) s->getValue(), true);
            return;
        }
}

void VeskPlaySlotBinder::comboBoxChanged (juce::ComboBox* c)
{
    if (! writing())
        return;
    for (auto& b : bindings)
        if (b->comboBox == c)
        {
            // The value stored is the item's index, not its id: the third item is written as 2.0,
            // and refresh() turns 2.0 back into index 2. An index of -1 means nothing is selected
            // and is not written.
            const int index = c->getSelectedItemIndex();
            if (index >= 0)
                write (*b, (float) index, true);
            return;
        }
}

void VeskPlaySlotBinder::buttonClicked (juce::Button* button)
{
    if (! writing())
        return;
    for (auto& b : bindings)
        if (b->button == button)
        {
            write (*b, button->getToggleState() ? 1.0f : 0.0f, true);
            return;
        }
}
