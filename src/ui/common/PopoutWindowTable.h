#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** How a pop-out window sizes itself. */
enum class VeskWindowSizing
{
    standard,    // stored size, clamped to its display
    paneFitting, // whole rows and columns of panes
    fixedAspect  // one design size, zoom follows the width
};

/** One pop-out window of the program: its name (prefix of its settings keys
    and seed of its skin view), its sizes at zoom 1 and its sizing. */
struct VeskPopoutWindowSpec
{
    const char* name;
    int defaultWidth, defaultHeight, minWidth, minHeight;
    VeskWindowSizing sizing;
};

/** Every pop-out window the program opens. */
const std::array<VeskPopoutWindowSpec, 13>& veskPopoutWindows();

/** The row of a window name; the first row for an unknown name. */
const VeskPopoutWindowSpec& veskPopoutWindow (const juce::String& name);
