/*
 * Each edit works on the nodes and on two lists indexed by segment, the bends and the segment
 * types, where segment i runs from node i to node i + 1. Pointer positions become curve values,
 * the nodes are held within limits, and the curve is then rasterized and repainted. Helpers such
 * as ensureNodeAt and eraseNode stop short of that, so their caller has to refresh the curve.
 * Inserting a node relies on syncSeg having run first, so that both segment lists have the same
 * length.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "ui/common/VeskDialogs.h"

#include <algorithm>
#include <cmath>

// The edits the mouse makes on a node curve: moving nodes alone, in a
// selection or with a fall-off, bending segments, adding nodes, selecting,
// the segment type menu and the harmonic bars.

namespace
{
/** Interior nodes stop this far short of their neighbours, so that x stays strictly increasing. */
constexpr float neighbourGap = 0.001f;
/** How far in x the Ctrl fall-off reaches from the dragged node. */
constexpr float falloffReach = 0.35f;
} // namespace

void VeskDrawEditor::deselectAllNodes()
{
    for (auto& n : nodes)
        n.selected = false;
}

// The first and last node stay pinned at x = 0 and x = 1 and move only in value, so the curve
// always spans the whole width. An interior node between neighbours at 0.2 and 0.5 that is dragged
// to 0.7 stops at 0.499.
void VeskDrawEditor::moveNode (int index, juce::Point<float> p, bool alt)
{
    const int n = (int) nodes.size();
    if (index < 0 || index >= n)
        return;
    float x = pxToX (p.x);
    float v = pyToAmp (p.y);
    if (alt || snapOn)
    {
        x = snapX (x);
        v = snapValue (v);
    }
    if (index == 0)
        x = 0.0f;
    else if (index == n - 1)
        x = 1.0f;
    else
        x = std::max (nodes[(size_t) index - 1].x + neighbourGap, std::min (x, nodes[(size_t) index + 1].x - neighbourGap));
    nodes[(size_t) index].x = x;
    nodes[(size_t) index].y = v;
    rasterize();
    repaint();
}

void VeskDrawEditor::moveBend (int segment, juce::Point<float> p, bool alt)
{
    if (segment < 0 || segment + 1 >= (int) nodes.size() || (size_t) segment >= bends.size())
        return;
    float v = pyToAmp (p.y);
    if (snapOn)
        v = snapValue (v);
    // A CURVE handle is painted at the chord's middle plus half the bend, hence the factor 2 to
    // put it under the pointer. With ends at 0 and 1 and the pointer at 0.75, the bend is 2 *
    // (0.75 - 0.5) = 0.5.
    const float chordMiddle = (nodes[(size_t) segment].y + nodes[(size_t) segment + 1].y) * 0.5f;
    const float bend = std::clamp (2.0f * (v - chordMiddle), -1.0f, 1.0f);
    if (alt)
    {
        // The shift is taken before the loop, because the loop also overwrites this segment's
        // bend. Bends that reach -1 or 1 stop there, so differences between segments can shrink.
        const float shift = bend - bends[(size_t) segment];
        for (auto& b : bends)
            b = std::clamp (b + shift, -1.0f, 1.0f);
    }
    else
    {
        bends[(size_t) segment] = bend;
    }
    rasterize();
    repaint();
}

void VeskDrawEditor::groupMove (juce::Point<float> p)
{
    const int n = (int) nodes.size();
    const float d = curveArea.getWidth() < 3 ? 1.0f : (float) (curveArea.getWidth() - 1);
    const float perUnit = isDrawKind() ? bipolarHalfSpan() : std::max (1.0f, (float) curveArea.getHeight());
    // The move is the distance from lastDragPos, which is read but not advanced here.
    const float dx = (p.x - lastDragPos.x) / d;
    const float dv = (lastDragPos.y - p.y) / perUnit;
    // Nodes moving right are moved from the right, so each meets its neighbour's new place.
    for (int k = 0; k < n; ++k)
    {
        // With selected nodes at 0.4 and 0.401 moving by 0.1, the right one goes to 0.501 first
        // and the left one can follow to 0.5. In the other order the left one would be stopped by
        // its neighbour's old place.
        const int i = dx >= 0.0f ? n - 1 - k : k;
        auto& node = nodes[(size_t) i];
        if (! node.selected)
            continue;
        node.y = std::clamp (node.y + dv, valueLow(), valueHigh());
        if (i > 0 && i < n - 1)
            node.x = std::max (nodes[(size_t) i - 1].x + neighbourGap, std::min (node.x + dx, nodes[(size_t) i + 1].x - neighbourGap));
    }
    rasterize();
    repaint();
}

void VeskDrawEditor::ctrlFalloffMove (int index, juce::Point<float> p, bool alt)
{
    if (index < 0 || index >= (int) nodes.size())
        return;
    const float before = nodes[(size_t) index].y;
    moveNode (index, p, alt);
    // The fall-off follows the change that moveNode really made, after any snapping, and not the
    // raw pointer distance.
    const float dy = nodes[(size_t) index].y - before;
    falloffActive = true;
    // The weights are reset even when the value did not change, since paintNodes draws a ring for
    // each weight above zero. The dragged node's own weight stays 0.
    falloffWeights.assign (nodes.size(), 0.0f);
    if (std::abs (dy) > 1.0e-9f)
    {
        const float xi = nodes[(size_t) index].x;
        for (size_t j = 0; j < nodes.size(); ++j)
        {
            if ((int) j == index)
                continue;
            // A node 0.175 away in x gets weight 0.5 and follows half of dy; from 0.35 on, nodes
            // stay put. Only values are changed, so the order in x is untouched.
            const float w = 1.0f - std::abs (nodes[j].x - xi) / falloffReach;
            falloffWeights[j] = std::max (w, 0.0f);
            if (w > 0.0f)
                nodes[j].y = std::clamp (nodes[j].y + w * dy, valueLow(), valueHigh());
        }
    }
    rasterize();
    repaint();
}

namespace
{
/** Where a node at x goes: the first index from 1 on whose node is not left of x, never past the last node. */
int insertionIndex (const std::vector<VeskDrawEditor::Node>& nodes, float x)
{
    const int n = (int) nodes.size();
    for (int i = 1; i < n; ++i)
        if (nodes[(size_t) i].x >= x)
            return std::min (i, n - 1);
    return n - 1;
}

/** Inserts a node at index k, splitting segment k - 1: its left part becomes a plain CURVE,
    its right part keeps the old bend and type. */
void insertNode (VeskDrawEditor& e, int k, VeskDrawEditor::Node node)
{
    e.nodes.insert (e.nodes.begin() + k, node);
    // Splitting segment k - 1 pushes its old bend and type one place right. The index is limited
    // by the bend list alone yet used for both lists, so syncSeg must have run before.
    const auto segment = (long) std::min ((int) e.bends.size(), k - 1);
    e.bends.insert (e.bends.begin() + segment, 0.0f);
    e.segTypes.insert (e.segTypes.begin() + segment, (int) veskcurvetext::curve);
}
} // namespace

void VeskDrawEditor::addNodeAt (juce::Point<float> p)
{
    const int n = (int) nodes.size();
    if (n < 2)
        return;
    float x = pxToX (p.x);
    float v = pyToAmp (p.y);
    if (snapOn)
    {
        x = snapX (x);
        v = snapValue (v);
    }
    syncSeg();
    const int k = insertionIndex (nodes, x);
    deselectAllNodes();
    insertNode (*this, k, { x, v, true });
    // The new node becomes the dragged one, so paintNodes highlights it as such.
    dragKind = 1;
    dragIndex = k;
    rasterize();
    repaint();
}


void VeskDrawEditor::ensureNodeAt (float x)
{
    x = std::clamp (x, 0.0f, 1.0f);
    // Positions this close to the ends are already served by the end nodes.
    if (nodes.size() < 2 || x <= 0.0001f || x >= 0.9999f)
        return;
    for (const auto& n : nodes)
        if (std::abs (n.x - x) <= 0.0001f)
            return;
    syncSeg();
    const int k = insertionIndex (nodes, x);
    const int count = (int) penCurve.size();
    // The value is read from the nearest sample of the rasterized curve, so the new node lies on
    // what is drawn now: with 501 samples, x = 0.25 reads sample 125. The caller must have
    // penCurve up to date.
    const float y = count == 0 ? 0.0f : penCurve[(size_t) juce::jlimit (0, count - 1, (int) std::round ((float) (count - 1) * x))];
    insertNode (*this, k, { x, y, false });
}

void VeskDrawEditor::nudge (float dx, float dy)
{
    if (mode != nodesMode)
        return;
    const int n = (int) nodes.size();
    bool any = false;
    for (int k = 0; k < n; ++k)
    {
        const int i = dx >= 0.0f ? n - 1 - k : k;
        auto& node = nodes[(size_t) i];
        if (! node.selected)
            continue;
        any = true;
        if (isEqKind())
        {
            // Bands are not reordered by a nudge, and the end bands move too.
            node.y = std::clamp (node.y + dy, -24.0f, 24.0f);
            // A band may pass its neighbour in x, but its index stays, and with it the link to its
            // entries in eqTypes and eqQs.
            node.x = std::clamp (node.x + dx, 0.0f, 1.0f);
            continue;
        }
        node.y = std::clamp (node.y + dy, valueLow(), valueHigh());
        if (i > 0 && i < n - 1)
            node.x = std::max (nodes[(size_t) i - 1].x + neighbourGap, std::min (node.x + dx, nodes[(size_t) i + 1].x - neighbourGap));
    }
    if (! any)
        return;
    rasterize();
    repaint();
}

// The index must be valid, as it is not checked for the nodes. The segment starting at the erased
// node goes with it, so the one on its left now reaches the next node and keeps its own bend and
// type.
void VeskDrawEditor::eraseNode (int index)
{
    nodes.erase (nodes.begin() + index);
    if ((size_t) index < bends.size())
        bends.erase (bends.begin() + index);
    if ((size_t) index < segTypes.size())
        segTypes.erase (segTypes.begin() + index);
}

void VeskDrawEditor::syncSeg()
{
    // Existing types are kept, added ones start as CURVE, and surplus ones are cut off.
    segTypes.resize (bends.size(), (int) veskcurvetext::curve);
}

void VeskDrawEditor::applyRubber (bool additive)
{
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const juce::Point<float> at { xToPx (nodes[i].x), ampToPy (nodes[i].y) };
        const bool inside = at.x >= rubberRect.getX() && at.x < rubberRect.getRight() && at.y >= rubberRect.getY()
                            && at.y < rubberRect.getBottom();
        // The selection is worked out afresh from the base selection on each call, so a node
        // leaves it again when the rectangle shrinks away, unless it was in the base.
        const bool before = i < rubberBaseSelection.size() && rubberBaseSelection[i];
        nodes[i].selected = (additive && before) || inside;
    }
    repaint();
}

void VeskDrawEditor::editHarm (const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (! curveArea.toFloat().contains (p) || harmonics.size() < (size_t) harmonicCount)
        return;
    // With 32 bars over 320 pixels, a pointer 100 pixels from the left sets bar 10. The limit
    // covers rounding at the right edge.
    const int bar = juce::jlimit (0, harmonicCount - 1,
                                  (int) ((p.x - (float) curveArea.getX()) / (float) std::max (1, curveArea.getWidth())
                                         * (float) harmonicCount));
    const auto h = std::max (1.0f, (float) curveArea.getHeight());
    harmonics[(size_t) bar] = std::clamp (((float) curveArea.getBottom() - p.y) / h, 0.0f, 1.0f);
    synthHarm();
    repaint();
}

void VeskDrawEditor::showSegmentTypeMenu (float mouseX)
{
    const int n = (int) nodes.size();
    if (n < 2)
        return;
    const float x = pxToX (mouseX);
    // The last segment is the default, for an x to the right of all nodes.
    int segment = n < 3 ? 0 : n - 2;
    for (int i = 0; i <= n - 2; ++i)
        if (x <= nodes[(size_t) i + 1].x)
        {
            segment = i;
            break;
        }
    if ((size_t) segment >= segTypes.size())
        return;
    syncSeg();

    juce::PopupMenu menu;
    const char* const captions[] = { "CURVE", "LINE", "HOLD (STEP)", "EXP", "S-CURVE" };
    // Menu ids start at 1 because JUCE reports 0 for a dismissed menu. The type is id - 1, so the
    // captions must stay in the order of the type values.
    for (int id = 1; id <= 5; ++id)
        menu.addItem (id, captions[id - 1], true, segTypes[(size_t) segment] == id - 1);

    const auto options = juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
        juce::Rectangle<int> (juce::Desktop::getMousePosition(), juce::Desktop::getMousePosition()));
    // The answer arrives later, when the editor may already be gone; the safe pointer is then
    // null.
    juce::Component::SafePointer<VeskDrawEditor> self (this);
    VeskDialogs::showMenu (menu, options, [self, segment] (int id) {
        if (self == nullptr || id <= 0 || id > 5)
            return;
        // The undo step is taken only once a choice is made, so dismissing the menu adds none. The
        // segment is checked again because the nodes may have changed while the menu was open.
        self->pushUndo();
        self->syncSeg();
        if ((size_t) segment >= self->segTypes.size())
            return;
        self->segTypes[(size_t) segment] = id - 1;
        self->rasterize();
        self->repaint();
    });
}

void VeskDrawEditor::dropStepIfUnchanged()
{
    if (undoStack.empty())
        return;
    const auto& before = undoStack.back();
    // Only positions are compared, so a change of selection alone does not keep an undo step.
    const auto sameNodes = std::equal (before.nodes.begin(), before.nodes.end(), nodes.begin(), nodes.end(),
                                       [] (const Node& a, const Node& b) { return a.x == b.x && a.y == b.y; });
    if (sameNodes && before.bends == bends && before.segTypes == segTypes && before.eqQs == eqQs
        && before.eqTypes == eqTypes && before.loopStart == msegLoopStart && before.loopEnd == msegLoopEnd)
        undoStack.pop_back();
}
