#pragma once

#include "ui/common/VeskLookAndFeel.h"
#include "ui/editor/VeskEditorContent.h"

/** The look of the tempo-division sliders: the house look, with buttons and a
    number box that let a popup click fall through to the slider (which opens
    its division menu) and the number box laid out beside the slider area. */
class VeskEditorContent::SyncDivLnf : public VeskLookAndFeel
{
public:
    /** A slider button that a popup click passes through. */
    class RightClickPassButton : public juce::TextButton
    {
    public:
        bool hitTest (int x, int y) override;
    };

    /** The number box: a popup click passes through unless it is being edited;
        the wheel does nothing over it; hidden from accessibility clients. */
    class RightClickPassLabel : public juce::Label
    {
    public:
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        bool hitTest (int x, int y) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};

/** A tempo-division slider: it wears its own SyncDivLnf. */
class VeskEditorContent::SyncDivSlider : public juce::Slider
{
public:
    SyncDivSlider();
    ~SyncDivSlider() override;

private:
    SyncDivLnf lnf;
};
