#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The choice box of the pop-out windows, the preset browser and the save
    dialog: the house popup (see veskcombo::preparePopup) with a synchronous
    change notification on a pick, and a wheel with Ctrl, Alt or Cmd left to
    the window, which zooms on it. */
class VeskZoomAwareCombo : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void showPopup() override;
};
