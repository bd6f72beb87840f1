#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The house look-and-feel. Controls choose drawing styles through
    component properties; the skin images are cut from the embedded sheets
    into the shared image slots below the first time a window needs them. */
class VeskLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VeskLookAndFeel();

    static juce::Image valueWindow, winButton, winPreset, winSquare, winSeed, winRandomize, winSteps, winDir,
        winWide, winModCombo, winFiltCombo, winPolarity, winEngKey, winFxType, winFxToggle, winFxCombo,
        winModDisp, winFiltDisp, winModMeter, winModSaveDel, winStepSeq, winShowAll, engineSlot, sliderKnob,
        sliderKnobV;
};
