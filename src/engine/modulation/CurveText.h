#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One node of a drawn shape: position 0..1 and value (0..1, or -1..1 for a
    drawn single cycle). */
struct VeskMsegNode
{
    float x = 0.0f, y = 0.0f;
};

/** A parsed MSEG shape: nodes sorted by x (first at 0, last at 1), one bend
    (-1..1) and one segment type (0..4) per segment, and the loop region. */
struct VeskMsegModel
{
    std::vector<VeskMsegNode> nodes;
    std::vector<float> bends;
    std::vector<int> types;
    float loopStart = 0.0f, loopEnd = 1.0f;
};

namespace veskcurvetext
{
/** Segment types as the curve editor's menu lists them. */
enum SegmentType : int { curve = 0, line = 1, hold = 2, exponential = 3, sCurve = 4 };

/** Reads a curve text: the node-curve form keeps the node order of the text,
    the MSEG form sorts the nodes and reads the loop part. Node values are
    held within lowestY..1. On failure returns false, leaves `model`
    untouched and names the fault in `error`. */
bool parse (const juce::String& text, bool msegForm, VeskMsegModel& model, juce::String& error,
            float lowestY = 0.0f);

/** The node-curve text of a shape: "N", the nodes as x,y, then " |" and the
    bends, then " |" and the segment types; numbers with four decimals. */
juce::String nodeText (const VeskMsegModel& model);

/** The amplitudes of a harmonic text ("H" and up to `count` numbers), each
    held within 0..1; missing ones are 0. False for a text of another form. */
bool parseHarmonics (const juce::String& text, float* amplitudes, int count);

/** One segment's value at u (0..1) between y0 and y1, not clamped. */
float segmentValue (int type, float y0, float y1, float bend, float u) noexcept;

/** The shape's value (0..1) at position t (0..1). */
float evaluate (const VeskMsegModel& model, float t) noexcept;
} // namespace veskcurvetext

/** True and `model` replaced when the text is a valid MSEG model text; false and `model` untouched otherwise. */
bool veskParseMsegModel (const juce::String& text, VeskMsegModel& model);

/** The MSEG text of a shape: its node-curve text, then " | L " and the loop points. */
juce::String veskSerializeMsegModel (const VeskMsegModel& model);

/** Writes 2048 points of the MSEG text's shape (flat 0 for an invalid text)
    into table when it is not null, and always the loop points. */
void veskRasterizeMsegString (const juce::String& text, float* table, int length, float& loopStart, float& loopEnd);

/** Writes `length` (at least 2) points of a node-curve text's shape; false and
    nothing written for an invalid text. */
bool veskRasterizeNodeModel (const juce::String& text, float* table, int length);
