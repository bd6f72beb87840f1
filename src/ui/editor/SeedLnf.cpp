/*
 * Draws the button face, with a highlight for hover or press, and splits the slider into a number
 * box and a button area.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/CarapaceSkin.h"

void VeskEditorContent::SeedLnf::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool highlighted, bool down)
{
    const bool enabled = ! vesklook::isDisabled (button);
    const int w = button.getWidth(), h = button.getHeight();
    // When no window face is drawn, the square image is stretched to the button's size instead.
    if (! veskcarapace::style::windowFace (g, button, button.getLocalBounds(), 3.0f, vesklook::noTint, down && enabled,
                                           1.0f))
    {
        // Images are drawn with the current opacity, so it is reset first.
        g.setOpacity (1.0f);
        if (winSquare.isValid())
            g.drawImageTransformed (winSquare, juce::AffineTransform::scale ((float) w / (float) winSquare.getWidth(),
                                                                             (float) h / (float) winSquare.getHeight()));
    }
    if (enabled && (highlighted || down))
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 0x80 : 0x33)));
        g.fillRoundedRectangle (2.0f, 2.0f, (float) juce::jmax (w - 4, 0), (float) juce::jmax (h - 4, 0), 3.0f);
    }
}

juce::Slider::SliderLayout VeskEditorContent::SeedLnf::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.textBoxBounds = { 0, 0, 92, slider.getHeight() };
    // A 6 px gap follows the box: a 150 px slider leaves 52 px for the buttons, and one under 98
    // px leaves none.
    layout.sliderBounds = { 98, 0, juce::jmax (slider.getWidth() - 98, 0), slider.getHeight() };
    return layout;
}
