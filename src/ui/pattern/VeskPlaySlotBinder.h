#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class VeskAudioProcessor;

/** Binds PLAY controls to whichever copy of the PLAY settings is edited.
    While the live content is edited every control holds the parameter
    attachment of its parameter (automation, host gestures and parameter
    undo behave as for any attached control) and the binder stays passive.
    While a stored slot is edited the attachments are gone and every change
    of a control is written into that slot's snapshot; `sync` refreshes the
    controls from it. Message thread only. The owner destroys the binder
    before the bound controls. */
class VeskPlaySlotBinder : private juce::Slider::Listener,
                           private juce::ComboBox::Listener,
                           private juce::Button::Listener
{
public:
    struct Binding
    {
        juce::String paramId;
        juce::Slider* slider = nullptr;
        juce::ComboBox* comboBox = nullptr;
        juce::Button* button = nullptr;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboBoxAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;
    };

    VeskPlaySlotBinder() = default;
    ~VeskPlaySlotBinder() override;

    /** Binds a slider and names its parameter on it ("midiParam"). */
    void addSlider (juce::Slider& slider, const juce::String& paramId);
    void addButton (juce::Button& button, const juce::String& paramId);
    /** Binds a combo box; its item index is the parameter's choice index. */
    void addComboBox (juce::ComboBox& comboBox, const juce::String& paramId);

    /** Creates the record's missing live attachment (which shows the live value). */
    void attach (Binding& binding);

    /** Follows the processor's edit slot: drops or re-creates the attachments
        as the edited copy changes and shows the stored slot's values. Runs
        `onEditSlotChanged` when the edited copy changed. */
    void sync();

    /** A PLAY field as the controls show it: the edited slot's value (the live
        settings while that slot is empty), else the live parameter; 0 for an
        id that names nothing or without a processor. */
    float valueOf (const juce::String& paramId) const;
    /** `valueOf` with the live parameter's value found beforehand (null: none). */
    float valueOf (const juce::String& paramId, const std::atomic<float>* live) const;

    std::function<void()> onEditSlotChanged;
    VeskAudioProcessor* processor = nullptr;
    std::vector<std::unique_ptr<Binding>> bindings;
    /** The copy the controls show: -1 the live content, 0..11 a stored slot. */
    int editSlot = -1;
    bool syncing = false;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    /** The slot the controls should show now, from the processor's edit and live slots. */
    int targetSlot() const;
    bool writing() const;
    void write (const Binding& binding, float value, bool recordUndo);
    void refresh();
    void refresh (Binding& binding, float value);

    juce::Slider* unrecordedDrag = nullptr; // dragged with writes not yet in the undo history
};
