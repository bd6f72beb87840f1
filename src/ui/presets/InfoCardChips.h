#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing shared by the preset and section info cards. */
namespace veskinfocard
{
/** The colour with its own alpha scaled by the ink alpha. */
juce::Colour timesInk (juce::Colour colour, float ink);
/** The colour's RGB with alpha k scaled by the ink alpha. */
juce::Colour alphaTimesInk (juce::Colour colour, float k, float ink);
/** Rows of a chip list at a width: 7 pixels a character (14 at least), 20 of margin and gap. */
int chipRows (const juce::StringArray& values, int width);
/** Height of a chip list's block including its gap; 0 for an empty list. */
int chipBlockAdvance (const juce::StringArray& values, int width);
/** A caption and one upper-cased chip per value, wrapped at the width; nothing for an empty list. */
void paintChipBlock (juce::Graphics& g, const juce::Component& card, const juce::String& caption,
                     const juce::StringArray& values, juce::Colour colour, int labelY, int width, float ink);
} // namespace veskinfocard
