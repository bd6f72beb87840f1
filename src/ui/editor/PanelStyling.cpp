/*
 * Gives the panel's controls their look, range and parent component in one call each. Captions
 * share one helper, and most methods both style a control and add it to the panel. Visibility
 * differs: knobs, combos, blend sliders and step boxes show at once, while draw buttons and X/Y
 * sliders are added hidden and need a later setVisible. Colours and the "winSkin" property are set
 * on the control itself.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "ui/common/HouseKnobStyle.h"

namespace
{
/** A caption: text without notification, centred, dim. */
void styleCaption (juce::Label& caption, const juce::String& text)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, vkDim);
}
} // namespace

void VeskEditorContent::styleKnob (juce::Slider& knob, juce::Label& caption, const juce::String& text,
                                   juce::Colour accent)
{
    veskStyleHouseKnob (knob, accent);
    addAndMakeVisible (knob);

    styleCaption (caption, text);
    addAndMakeVisible (caption);
}

void VeskEditorContent::styleShapeCombo (juce::ComboBox& combo, juce::Label& caption, juce::Colour accent)
{
    styleCaption (caption, "SHAPE");
    addAndMakeVisible (caption);
    // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected", so SAW is 1 and DRAW
    // is 8. Calling this twice on one combo would add the items again.
    combo.addItemList ({ "SAW", "SQUARE", "TRIANGLE", "RECT", "NOISE", "SINE", "WAVE", "DRAW" }, 1);
    combo.setColour (juce::ComboBox::textColourId, accent);
    // A new shape lays the whole panel out again.
    combo.onChange = [this] { resized(); };
    addAndMakeVisible (combo);
}

void VeskEditorContent::styleDrawButton (juce::TextButton& button, juce::Colour accent, int engine, int layer)
{
    // The bytes go through CharPointer_UTF8 because juce::String's plain char constructor expects
    // ASCII.
    const auto pencil = juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x8e"));
    // Styling a button again, for instance with another accent, skips the text change and its
    // repaint when the text is already there.
    if (button.getButtonText() != pencil)
    {
        button.setButtonText (pencil);
        button.repaint();
    }
    button.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    button.setColour (juce::TextButton::textColourOffId, accent);
    button.setTooltip ("Edit the drawn wave");
    // Engine and layer are captured by value, so each button keeps its own pair after this call
    // has returned.
    button.onClick = [this, engine, layer] { openDrawEditor (engine, layer); };
    addChildComponent (button);
}

void VeskEditorContent::styleBlendSlider (juce::Slider& slider, juce::Colour accent)
{
    veskSetSliderLook (slider, juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow, 52, 16,
                       { { juce::Slider::textBoxTextColourId, accent },
                         { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
                         { juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack } });
    slider.setRange (0.0, 1.0, 0.001);
    slider.getProperties().set ("winSkin", "engineslot");
    // Stored as 64 bits because an opaque ARGB value, 0xff000000 and up, doesn't fit a signed
    // 32-bit int.
    slider.getProperties().set ("accentColour", (juce::int64) accent.getARGB());
    addAndMakeVisible (slider);
}

void VeskEditorContent::styleStepBox (juce::Slider& slider, juce::Label& caption, const juce::String& text)
{
    styleCaption (caption, text);
    addAndMakeVisible (caption);
    veskSetSliderLook (slider, juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft, 30, 22,
                       { { juce::Slider::textBoxTextColourId, vkText },
                         { juce::Slider::textBoxBackgroundColourId, vkBgMid },
                         { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack } });
    slider.getProperties().set ("winSkin", "square");
    addAndMakeVisible (slider);
}

void VeskEditorContent::styleXyAxisSlider (juce::Slider& slider, bool vertical)
{
    slider.setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
    slider.setRange (0.0, 1.0);
    // A double click returns the axis to the middle of its 0..1 range.
    slider.setDoubleClickReturnValue (true, 0.5);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The cast picks the 8-bit overload of withAlpha, where 0x80 is about half opacity; the other
    // overload takes a float from 0 to 1.
    slider.setColour (juce::Slider::trackColourId, vkDim.withAlpha ((juce::uint8) 0x80));
    slider.getProperties().set ("winSkin", vertical ? "engineslotv" : "engineslot");
    // The parent is the modulation drawer, not the panel, so the slider's bounds are in the
    // drawer's coordinates.
    modDrawer.addChildComponent (slider);
}
