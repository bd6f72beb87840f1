#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/HouseColours.h"

juce::Image VeskLookAndFeel::valueWindow, VeskLookAndFeel::winButton, VeskLookAndFeel::winPreset,
    VeskLookAndFeel::winSquare, VeskLookAndFeel::winSeed, VeskLookAndFeel::winRandomize, VeskLookAndFeel::winSteps,
    VeskLookAndFeel::winDir, VeskLookAndFeel::winWide, VeskLookAndFeel::winModCombo, VeskLookAndFeel::winFiltCombo,
    VeskLookAndFeel::winPolarity, VeskLookAndFeel::winEngKey, VeskLookAndFeel::winFxType, VeskLookAndFeel::winFxToggle,
    VeskLookAndFeel::winFxCombo, VeskLookAndFeel::winModDisp, VeskLookAndFeel::winFiltDisp, VeskLookAndFeel::winModMeter,
    VeskLookAndFeel::winModSaveDel, VeskLookAndFeel::winStepSeq, VeskLookAndFeel::winShowAll, VeskLookAndFeel::engineSlot,
    VeskLookAndFeel::sliderKnob, VeskLookAndFeel::sliderKnobV;

VeskLookAndFeel::VeskLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, vkBgDark);
    setColour (juce::PopupMenu::backgroundColourId, vkBgPanel);
    setColour (juce::Label::textColourId, vkText);
}
