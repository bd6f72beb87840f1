#pragma once

#include <juce_graphics/juce_graphics.h>

/** The house colours. The four drawn colours start as copies of their bases;
    the high-contrast mode rewrites them from the bases at run time. */
extern const juce::Colour vkTextBase, vkDimBase, vkAcidBase, vkVioletBase;
extern juce::Colour vkText, vkDim, vkAcid, vkViolet;
extern const juce::Colour vkBypassRed, vkBgDark, vkBgMid, vkBgPanel;
