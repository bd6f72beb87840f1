#pragma once

#include "engine/wavetable/TableSet.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <utility>

/** The drawing rules of the WAVETABLE display's waterfall: frame lines
    receding diagonally into depth, the view tabs' strip names and the
    drawing density of the render scale. */
namespace veskwaterfall
{
/** A frame's value at a horizontal fraction 0..1. */
using Frame = std::function<float (float)>;

/** The name of a strip parameter index (clamped to 0..10). */
const char* stripName (int index);

/** Every how many frames a back line is drawn: 2, 4, 8 for render scale 1, 0.5, 0.25. */
int frameStep (double renderScale);
/** Every how many trail entries (and STRIP tables) a line is drawn: 1, 2, 4. */
int trailStep (double renderScale);
/** The frame index of a position: nearest(p x 63) of p clamped to 0..1. */
int frameOf (float position);

/** The table the MASTER view reads in layouts 2 and 3: the axis position's nearest table. */
int selectedTable (const VeskTableSet& set);
/** The strip positions 0..1 of the set's axes (first, second). */
std::pair<float, float> stripPositions (const VeskTableSet& set);

/** The plot inside the display rectangle and its frame lines. */
struct Geometry
{
    explicit Geometry (juce::Rectangle<int> display);

    /** The path of a frame at a depth 0..1 through points + 1 evenly spaced points. */
    juce::Path line (const Frame& frame, float depth, int points) const;
    void stroke (juce::Graphics&, const Frame& frame, float depth, int points, juce::Colour colour, float width) const;

    float x0 = 0, y0 = 0, pw = 0, ph = 0, amp = 0, baseY = 0, depthY = 0, depthX = 0, lineW = 0;
};

/** Sample floor(u x 2047) of a frame. */
Frame sampled (const float* samples);
/** Two frames mixed by t. */
Frame blended (const float* a, const float* b, float t);
} // namespace veskwaterfall
