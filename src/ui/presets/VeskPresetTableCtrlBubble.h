#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The browser's preset and section tables: a wheel turned with Ctrl, Alt or
    Command zooms the browser instead of scrolling the list, and the skin may
    paint the table's face. */
class VeskPresetTableCtrlBubble : public juce::TableListBox
{
public:
    using juce::TableListBox::TableListBox;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
};
