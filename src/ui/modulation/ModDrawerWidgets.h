#pragma once

#include "ui/modulation/VeskInputBMeterUI.h"
#include "ui/modulation/VeskEnvDisplay.h"
#include "ui/modulation/VeskModDisplayUI.h"
#include "ui/modulation/VeskStepGridUI.h"
#include "ui/modulation/VeskXyPad.h"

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
