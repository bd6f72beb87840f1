#pragma once

#include "ui/common/VeskLookAndFeel.h"
#include "ui/editor/VeskEditorContent.h"

/** The look of the SEED slider: its +/- buttons on the skinned window face
    (or the square skin image when there is no skin) and a number box of a
    fixed 92 px on the left. */
class VeskEditorContent::SeedLnf : public VeskLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                               bool down) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};
