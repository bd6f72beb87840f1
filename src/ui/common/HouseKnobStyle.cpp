/*
 * Styles sliders through one shared routine that fixes the order in which box, colours and style
 * are set. The house knob adds its accent property and unclipped painting before handing over to
 * it.
 */
#include "ui/common/HouseKnobStyle.h"

#include "ui/common/HouseColours.h"

void veskStyleHouseKnob (juce::Slider& knob, juce::Colour accent)
{
    knob.setPaintingIsUnclipped (true);
    // Stored as 64 bits because an opaque ARGB value, 0xFF000000 and up, does not fit a signed
    // 32-bit integer.
    knob.getProperties().set ("accentColour", (juce::int64) accent.getARGB());
    veskSetSliderLook (knob, juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, 52, 16,
                       { { juce::Slider::textBoxTextColourId, accent },
                         { juce::Slider::textBoxBackgroundColourId, vkBgMid },
                         { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack } });
}

void veskSetSliderLook (juce::Slider& slider, juce::Slider::SliderStyle style,
                        juce::Slider::TextEntryBoxPosition boxPosition, int boxWidth, int boxHeight,
                        std::initializer_list<std::pair<int, juce::Colour>> colours)
{
    // A slider passed in may already have a value box, so it is taken away before the first
    // colour.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, boxWidth, boxHeight);
    for (const auto& [id, colour] : colours)
        slider.setColour (id, colour);
    slider.setSliderStyle (style);
    slider.setTextBoxStyle (boxPosition, false, boxWidth, boxHeight);
}
