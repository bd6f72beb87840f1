#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The lettering a component draws its small captions in: under the house
    look-and-feel (the component's own or its nearest ancestor's, else the
    desktop default) the letters font set at height 10 with its extra
    kerning of 0.08 and then sized to the height; under any other look the
    plain letters font at the height. */
juce::Font veskLettersFontFor (const juce::Component& component, float height);
