/*
 * Copies the nodes into a vesksimplify model, marks those that must stay, lets reduce drop others
 * within a tolerance, and writes the result back only when it has fewer nodes.
 */
#include "ui/curves/CurveSimplify.h"
#include "ui/curves/VeskDrawEditor.h"

#include <algorithm>
#include <cmath>

// SIMPLIFY: the editor's node curve reduced to fewer nodes of the same shape.

void VeskDrawEditor::simplifyNodes (bool withUndo)
{
    if (isEqKind() || (isDrawKind() && mode != nodesMode) || strokeActive || nodes.size() < 3)
        return;
    syncSeg();

    vesksimplify::Model curve;
    for (const auto& n : nodes)
        curve.points.push_back ({ n.x, n.y });
    curve.bends = bends;
    curve.types = segTypes;
    // There is one bend and one type per segment, so both lists are one shorter than the nodes.
    curve.bends.resize (nodes.size() - 1, 0.0f);
    curve.types.resize (nodes.size() - 1, (int) veskcurvetext::curve);

    const float low = valueLow(), high = valueHigh();
    const float span = high - low;
    static constexpr float strengthFactors[] = { 0.003f, 0.01f, 0.03f };
    const int strength = juce::jlimit (0, 2, userGet ("simplifyStrength", 1));
    // Over a value span of 2, the middle strength tolerates 0.01 * 2 = 0.02.
    const float tolerance = strengthFactors[strength] * span;

    auto kept = vesksimplify::structuralNodes (curve, span > 0.0f ? span : 1.0f);
    // The loop points of an MSEG are where its sustain turns round; they stay put.
    if (isMsegKind())
        for (size_t i = 0; i < nodes.size(); ++i)
            if (std::abs (nodes[i].x - msegLoopStart) <= 0.002f || std::abs (nodes[i].x - msegLoopEnd) <= 0.002f)
                kept[i] = true;

    const auto out = vesksimplify::reduce (curve, kept, tolerance);
    if (out.points.size() >= nodes.size())
        return;
    // The undo step comes after the early return, so a curve that cannot shrink leaves none.
    if (withUndo)
        pushUndo();
    nodes.clear();
    for (const auto& p : out.points)
        nodes.push_back ({ p.x, juce::jlimit (low, high, p.y), false });
    bends = out.bends;
    segTypes = out.types;
    syncSeg();
    rasterize();
    repaint();
}
