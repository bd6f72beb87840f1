#pragma once

#include <juce_core/juce_core.h>

/** The value of one envelope stage from `from` to `to` at normalised time x
    (0..1) for a curve type (0 CURVE, 1 LINE, 2 HOLD, 3 EXP, 4 S-CURVE; any
    other counts as CURVE) and bend (-1..1). The graphs draw exactly the curve
    the envelope plays. */
float veskEnvSegmentValue (int curveType, float bend, float from, float to, float x) noexcept;

/** What the MOD drawer's module graph computes for display, free of drawing. */
namespace veskmodgraph
{
/** The slot's value A after its FUNC (0 NONE, 1..4 ABOVE..OUTSIDE, 5 ADD,
    6 SUBTRACT, 7 MULTIPLY, 8 MIN, 9 MAX, 10 CROSSFADE) with input B and the
    compare gate g (0..1). */
float functionOf (int func, float a, float inputB, float gate) noexcept;

/** An LFO shape's value (-1..1) at phase x for the display, from the slot's
    two random values; 0 for the attractors, which have no fixed curve. */
float shapeValue (int shape, float x, float randomNow, float randomNext) noexcept;

/** The reading of a CONTEXT slot's value v for its selection, as the LEVEL
    view writes it ("64", "C4", "+0.50", "3/8", "CC1 64"); empty for an
    unknown selection. */
juce::String contextValueText (int selection, float v, int ccNumber);
} // namespace veskmodgraph
