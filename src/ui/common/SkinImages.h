#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The embedded resource name of a skin file: spaces and dots become
    underscores, every other character that is not a letter, digit or
    underscore is dropped ("Vesk_13_PLAY-2.png" -> "Vesk_13_PLAY2_png"). */
juce::String veskSkinResourceName (const juce::String& fileName);

/** Decodes a skin sheet by file name: from the development override folder
    when one is set and holds that file, else from the embedded resources.
    A null image when neither has it or it does not decode. Message thread. */
juce::Image loadSkinImage (const juce::String& fileName);

namespace veskskin
{
/** The folder whose sheets replace the embedded ones. Debug builds start
    with a fixed development folder; release builds have none, so a shipped
    program never decodes files someone left there. Tests and tools may set
    one explicitly (an invalid File turns it off). */
void setOverrideFolder (const juce::File& folder);
juce::File overrideFolder();

/** Cuts a knob film strip into square frames (height / width of them, each a
    deep copy, frame 0 at the top); rows below the last whole frame are ignored. */
std::vector<juce::Image> cutKnobFrames (const juce::Image& strip);

/** Loads every class-wide skin slot of the house look-and-feel from its
    sheet, and empties them again. */
void fillSlots();
void clearSlots();
} // namespace veskskin
