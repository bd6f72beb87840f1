#pragma once

#include "ui/modulation/VeskInputBMeterUI.h"
#include "ui/modulation/VeskModDisplayUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VeskAudioProcessor;

/** The MOD drawer under the MODULATION header: the container of the shown
    slot's module, which the panel sizes and the drawer layout fills. */
class VeskLfoDrawerContent : public juce::Component
{
public:
    /** Draws nothing: the panel's face shows through the drawer. */
    void paint (juce::Graphics&) override {}
};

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


/** The two-axis pad of X/Y slots; reports x and y in 0..1. */
class VeskXyPad : public juce::Component
{
public:
    VeskXyPad (float x, float y) : padX (x), padY (y) {}

    std::function<void (float, float)> onChange;
    float padX, padY;
    juce::Image face;
};

/** The envelope graph of a filter page or of the AMP ENV section. */
class VeskEnvDisplay : public juce::Component
{
public:
    VeskAudioProcessor* processor = nullptr;
    juce::Image frame;
    juce::Colour colour;
    juce::String attackId, decayId, sustainId, releaseId, timeModeId;
    bool amp = false;
    int filterIndex = 0;
};
