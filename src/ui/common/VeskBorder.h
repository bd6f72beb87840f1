#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The UI border colour index that the editor and each pop-out window carry
    as the component property "veskUiBorderIdx"; alerts opened over such a
    window take the colour as their outline. */
namespace veskborder
{
const juce::Identifier& propId();

/** Sets the window's border colour index (-1: none chosen). */
void publish (juce::Component& window, int index);

/** The colour of an index 0..5; transparent black for any other. */
juce::Colour colour (int index);
} // namespace veskborder
