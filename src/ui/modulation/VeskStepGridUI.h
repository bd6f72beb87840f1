#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VeskAudioProcessor;

/** The step grid of a STEP slot in the MOD drawer. */
class VeskStepGridUI : public juce::Component
{
public:
    /** Binds the grid to its slot; called once by the panel that owns it. */
    void setUp (VeskAudioProcessor& p, int slotIndex, juce::Colour accentColour)
    {
        processor = &p;
        slot = slotIndex;
        accent = accentColour;
    }
    void mouseDoubleClick (const juce::MouseEvent&) override
    {
        if (onDoubleClick)
            onDoubleClick();
    }

    std::function<void()> onDoubleClick;
    VeskAudioProcessor* processor = nullptr;
    int slot = 0;
    juce::Colour accent;
};
