/*
 * Holds the conversions between the editable model, its text and the sampled curve. Nodes with
 * their bends and segment types, harmonics and EQ bands are rendered into penCurve, one value per
 * column; in pen mode of a drawn cycle that raster is itself the model. rasterize() is the common
 * way there and has to follow a change to the nodes. buildCycle() then samples the raster at the
 * fixed cycle length for the owner, while the text methods store and reload the model behind it.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "processor/params/NumberText.h"

#include <algorithm>
#include <cmath>

// The curve model of the editor: its texts, the raster and the drawn cycle.

const char* const VeskDrawEditor::defaultMsegText =
    "N 0.0000,0.0000 0.1000,1.0000 0.5000,0.6000 1.0000,0.0000 | 0.0000 0.0000 0.0000 | 0 0 0 | L 0.1000 0.5000";

namespace
{
/** The value of `p` at fractional index e, clamped to its ends. */
float interpolated (const std::vector<float>& p, double e)
{
    // The curve must have at least one value. At the last index both neighbours are the same
    // element, so nothing is read past the end; {0, 1} at 0.25 gives 0.25.
    const int n = (int) p.size();
    const int j = juce::jlimit (0, n - 1, (int) e);
    const int j1 = std::min (j + 1, n - 1);
    return p[(size_t) j] + (p[(size_t) j1] - p[(size_t) j]) * (float) (e - j);
}

// Leaves the loop points at the model's own defaults; serializeMsegModel() fills them in.
VeskMsegModel shapeOf (const std::vector<VeskDrawEditor::Node>& nodes, const std::vector<float>& bends,
                       const std::vector<int>& types)
{
    VeskMsegModel model;
    for (const auto& node : nodes)
        model.nodes.push_back ({ node.x, node.y });
    model.bends = bends;
    model.types = types;
    return model;
}
} // namespace

// The first letter tells deserializeModel() which form follows: H for harmonics, P for a pen
// drawing, otherwise the node text.
juce::String VeskDrawEditor::serializeModel() const
{
    if (mode == harmMode)
    {
        juce::String text ("H");
        for (float h : harmonics)
            text << " " << veskparams::fixedText (h, 4);
        return text;
    }
    // A drawn raster reaches the owner as the cycle itself, not in the text.
    if (mode == penMode && ! (remapKind || msegKind))
        return "P";
    return veskcurvetext::nodeText (shapeOf (nodes, bends, segTypes));
}

bool VeskDrawEditor::deserializeModel (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.startsWithChar ('P'))
    {
        // The text holds no shape in this case, so the raster stays as it is and has to come from
        // elsewhere.
        mode = penMode;
        return true;
    }
    if (trimmed.startsWithChar ('H'))
    {
        mode = harmMode;
        // Cleared first, so harmonics the text does not mention end up at zero.
        harmonics.assign (harmonicCount, 0.0f);
        veskcurvetext::parseHarmonics (trimmed, harmonics.data(), harmonicCount);
        synthHarm();
        return true;
    }
    if (! trimmed.startsWithChar ('N'))
        return false;

    // From here the raster is not refreshed, unlike for harmonics: after a node text the caller
    // has to run rasterize(). The nodes are replaced once the text has parsed.
    mode = nodesMode;
    VeskMsegModel read;
    juce::String error;
    if (! veskcurvetext::parse (trimmed, false, read, error, -1.0f))
        return false;
    nodes.clear();
    for (const auto& node : read.nodes)
        nodes.push_back ({ node.x, node.y, false });
    bends = read.bends;
    segTypes = read.types;
    return true;
}

juce::String VeskDrawEditor::serializeMsegModel() const
{
    auto model = shapeOf (nodes, bends, segTypes);
    model.loopStart = msegLoopStart;
    model.loopEnd = msegLoopEnd;
    return veskSerializeMsegModel (model);
}

// Takes no undo step; a caller that wants the load to be undoable pushes one beforehand.
void VeskDrawEditor::loadMsegModel (const VeskMsegModel& model)
{
    nodes.clear();
    for (const auto& node : model.nodes)
        nodes.push_back ({ node.x, node.y, false });
    bends = model.bends;
    segTypes = model.types;
    msegLoopStart = model.loopStart;
    msegLoopEnd = model.loopEnd;
    rasterize();
}

void VeskDrawEditor::resetMseg()
{
    VeskMsegModel model;
    veskParseMsegModel (defaultMsegText, model);
    loadMsegModel (model);
}

// Brings penCurve in line with the model. The live update is marked first, so the early returns
// below count as changes too.
void VeskDrawEditor::rasterize()
{
    liveDirty = true;
    // A stroke in progress is spliced into the model before the raster follows it.
    if (strokeActive)
        return;
    // Tested before the mode, so an EQ in pen mode also goes through rasterizeEq().
    if (eqKind)
    {
        rasterizeEq();
        return;
    }
    if (mode == penMode)
        return;
    if (mode == harmMode)
    {
        synthHarm();
        return;
    }

    // Segments without a type of their own are drawn as plain curves.
    segTypes.resize (bends.size(), veskcurvetext::curve);
    const int n = (int) nodes.size();
    const int columns = (int) penCurve.size();
    // A single column would divide by zero below, and a single node has no segment to draw.
    if (columns < 2 || n < 2)
        return;

    const float low = lowestValue();
    for (int i = 0; i < columns; ++i)
    {
        const float t = (float) i / (float) (columns - 1);
        // Finds the first segment whose right end reaches t, with the last one as the default. At
        // a shared x the left segment wins, so two nodes at 0.5 make a jump that shows from the
        // next column on.
        int k = n - 2;
        for (int s = 0; s <= n - 3; ++s)
            if (t <= nodes[(size_t) s + 1].x)
            {
                k = s;
                break;
            }
        const auto& a = nodes[(size_t) k];
        const auto& b = nodes[(size_t) k + 1];
        // Position within the segment: between x = 0.1 and 0.5, t = 0.2 gives 0.25. A segment of
        // no width uses its start.
        const float u = b.x > a.x ? juce::jlimit (0.0f, 1.0f, (t - a.x) / (b.x - a.x)) : 0.0f;
        const float bend = (size_t) k < bends.size() ? bends[(size_t) k] : 0.0f;
        const int type = (size_t) k < segTypes.size() ? segTypes[(size_t) k] : (int) veskcurvetext::curve;
        penCurve[(size_t) i] = juce::jlimit (low, 1.0f, veskcurvetext::segmentValue (type, a.y, b.y, bend, u));
    }
}

// Sums the sines over one full period, so the first and last columns meet at the same phase.
void VeskDrawEditor::synthHarm()
{
    const int columns = std::max (2, curveWidth);
    if ((int) penCurve.size() != columns)
        penCurve.assign ((size_t) columns, 0.0f);

    // The small starting value avoids a division by zero when the harmonics are all zero; the
    // curve is then a flat line.
    float peak = 0.000001f;
    for (int i = 0; i < columns; ++i)
    {
        const double t = (double) i / (double) (columns - 1);
        double v = 0.0;
        for (int k = 1; k <= harmonicCount && k <= (int) harmonics.size(); ++k)
            v += harmonics[(size_t) k - 1] * std::sin (juce::MathConstants<double>::twoPi * k * t);
        penCurve[(size_t) i] = (float) v;
        peak = std::max (peak, std::abs ((float) v));
    }
    // Scales the peak to 0.9, so the proportions between harmonics matter and their overall level
    // does not: a single one at 0.5 draws the same curve as at 1.
    for (auto& v : penCurve)
        v = juce::jlimit (-1.0f, 1.0f, v * 0.9f / peak);
    liveDirty = true;
}

// Writes cycleLength values, for which the caller provides the room. The ends of the raster land
// on the first and last sample.
void VeskDrawEditor::buildCycle (float* out) const
{
    const int n = (int) penCurve.size();
    if (n == 0)
    {
        std::fill (out, out + cycleLength, 0.0f);
        return;
    }
    double sum = 0.0;
    for (int i = 0; i < cycleLength; ++i)
    {
        out[i] = interpolated (penCurve, (double) i * (n - 1) / (cycleLength - 1));
        sum += out[i];
    }
    // The mean is removed before the peak is measured, because removing it changes the peak. A
    // ramp from 0 to 1 becomes -0.5 to 0.5 and then -0.9 to 0.9; a flat curve comes out as
    // silence.
    const auto mean = (float) (sum / cycleLength);
    float peak = 0.000001f;
    for (int i = 0; i < cycleLength; ++i)
    {
        out[i] -= mean;
        peak = std::max (peak, std::abs (out[i]));
    }
    const float gain = 0.9f / peak;
    for (int i = 0; i < cycleLength; ++i)
        out[i] *= gain;
}

void VeskDrawEditor::resampleCurveToWidth (int width)
{
    const int n = (int) penCurve.size();
    // An unchanged width returns at once, so the curve is not interpolated again for nothing.
    if (width < 1 || n == width)
        return;
    if (n <= 1)
    {
        penCurve.assign ((size_t) width, n == 0 ? 0.0f : penCurve.front());
        return;
    }
    std::vector<float> resampled ((size_t) width);
    // Maps end to end: five columns brought to three read indices 0, 2 and 4. Narrowing drops
    // detail that widening again does not bring back.
    for (int i = 0; i < width; ++i)
        resampled[(size_t) i] = interpolated (penCurve, width > 1 ? (double) i * (n - 1) / (width - 1) : 0.0);
    penCurve = std::move (resampled);
}
