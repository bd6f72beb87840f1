#include "ui/common/HouseColours.h"

const juce::Colour vkTextBase { 0xFFF7F7F7 };
const juce::Colour vkDimBase { 0xFFB4B4B4 };
const juce::Colour vkAcidBase { 0xFFB4FF61 };
const juce::Colour vkVioletBase { 0xFFCF70FF };
juce::Colour vkText = vkTextBase;
juce::Colour vkDim = vkDimBase;
juce::Colour vkAcid = vkAcidBase;
juce::Colour vkViolet = vkVioletBase;
const juce::Colour vkBypassRed { 0xFFB0282C };
const juce::Colour vkBgDark { 0xFF080808 };
const juce::Colour vkBgMid { 0xFF141414 };
const juce::Colour vkBgPanel { 0xFF1E1E1E };
