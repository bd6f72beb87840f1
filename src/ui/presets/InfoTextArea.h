#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The info card of the selected preset, with its list of similar presets. */
class InfoTextArea : public juce::Component
{
public:
    std::function<void (int index)> onSimilarClick;
    std::function<void (int index)> onSimilarDoubleClick;
};
