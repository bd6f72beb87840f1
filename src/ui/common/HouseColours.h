#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The house colours. The four drawn colours start as copies of their bases;
    the high-contrast mode rewrites them from the bases at run time. */
extern const juce::Colour vkTextBase, vkDimBase, vkAcidBase, vkVioletBase;
extern juce::Colour vkText, vkDim, vkAcid, vkViolet;
extern const juce::Colour vkBypassRed, vkBgDark, vkBgMid, vkBgPanel;

/** Accent of each effect module in rack order (SATURATE .. RERE8R). Entries 0
    and 2 are the acid and violet of program load: they stay put when the
    high-contrast mode changes the live accents. */
extern const std::array<juce::Colour, 7> kFxAccent;

/** True while the high-contrast mode is on. */
extern bool vkHighContrastOn;

/** The editor's display scale (its width over 900), read by the house alerts. */
float& vkAlertScale();
/** `vkAlertScale` as the house alerts use it: within 0.75..2. */
float vkClampedAlertScale();

/** Switches the high-contrast mode: sets `vkHighContrastOn` and rewrites the
    four live colours (brightened forms when on, their bases when off). The
    caller re-applies the look-and-feel palettes and repaints. */
void veskSetContrastColours (bool on);

/** Applies a factor to a colour's alpha (rounded, at most 255); RGB kept. */
juce::Colour veskScaleAlpha (juce::Colour colour, float factor);

