#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The info card of the selected section preset. */
class SectionInfoTextArea : public juce::Component
{
};
