#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the panel's painted areas are hit: "near" takes a 3 px margin around an
    area, "inside" only the area itself; an area of no size is never hit. */
namespace veskhit
{
inline bool near (juce::Rectangle<int> r, juce::Point<int> p)
{
    return r.getWidth() > 0 && r.getHeight() > 0 && r.expanded (3).contains (p);
}

inline bool inside (juce::Rectangle<int> r, juce::Point<int> p)
{
    return r.getWidth() > 0 && r.getHeight() > 0 && r.contains (p);
}
} // namespace veskhit
