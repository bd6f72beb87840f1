#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The displays as a small value, so that the rules that cap and clamp
    windows to a display can be given any display list. */
namespace veskdisplays
{
struct Display
{
    juce::Rectangle<int> totalArea, userArea;
    double scale = 1.0, dpi = 96.0;
    bool isMain = false;
};

using List = std::vector<Display>;

/** The displays the desktop knows now, unless a source is set. */
List current();

/** Replaces the display list (tests describe displays this way); an empty
    function restores the desktop's. Message thread. */
void setSource (std::function<List()> source);

/** The display whose total area overlaps the rectangle most; among equal
    overlaps the later display wins, and the first one is chosen when nothing
    overlaps. Null only for an empty list. */
const Display* holdingMost (const List& displays, juce::Rectangle<int> area);

/** The rectangle cut to the area's size and moved inside it. */
juce::Rectangle<int> constrainedInto (juce::Rectangle<int> r, juce::Rectangle<int> area);
} // namespace veskdisplays
