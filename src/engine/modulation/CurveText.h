#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One node of a drawn shape: position and value, both 0..1. */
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
    the MSEG form sorts the nodes and reads the loop part. On failure returns
    false, leaves `model` untouched and names the fault in `error`. */
bool parse (const juce::String& text, bool msegForm, VeskMsegModel& model, juce::String& error);

/** The shape's value (0..1) at position t (0..1). */
float evaluate (const VeskMsegModel& model, float t) noexcept;
} // namespace veskcurvetext

/** True and `model` replaced when the text is a valid MSEG model text; false and `model` untouched otherwise. */
bool veskParseMsegModel (const juce::String& text, VeskMsegModel& model);

/** Writes 2048 points of the MSEG text's shape (flat 0 for an invalid text)
    into table when it is not null, and always the loop points. */
void veskRasterizeMsegString (const juce::String& text, float* table, int length, float& loopStart, float& loopEnd);

/** Writes `length` (at least 2) points of a node-curve text's shape; false and
    nothing written for an invalid text. */
bool veskRasterizeNodeModel (const juce::String& text, float* table, int length);
