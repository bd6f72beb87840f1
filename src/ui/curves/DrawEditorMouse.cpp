/*
 * Sorts mouse input into edits. A press picks one gesture by position, modifiers and mode, and
 * records it in flags such as dragKind, loopDrag, gainShiftActive and rubberActive; drag events
 * follow the flag that is set, and the release clears it. The order of the tests therefore decides
 * which gesture wins, and it has to agree between press and drag. Presses that may end without a
 * change push their undo step early and set pressStepTaken, so the release can drop it. The pixel
 * mappings at the top are used by the hit tests and the edits alike.
 */
#include "ui/curves/VeskDrawEditor.h"
#include "ui/common/VeskClicks.h"

#include <algorithm>
#include <cmath>

// The curve editor's mouse: the mapping between curve values and pixels,
// what a press grabs, and which edit each press, drag, release, double click
// and wheel step goes to.

namespace
{
constexpr float nodeHitRadius = 7.0f;
constexpr float bendHitRadius = 6.5f;

float clampedTo (float v, float low, float high) { return std::max (low, std::min (v, high)); }

/** The segment types whose bend a handle sets. */
bool carriesHandle (const std::vector<int>& types, int segment)
{
    // A segment without a stored type counts as a curve, as it does in rasterize().
    if ((size_t) segment >= types.size())
        return true;
    const int t = types[(size_t) segment];
    return t == veskcurvetext::curve || t == veskcurvetext::exponential;
}
} // namespace

// Geometry ---------------------------------------------------------------------

float VeskDrawEditor::xToPx (float x) const
{
    // A width of w pixels has w - 1 steps, so x = 1 falls on the last pixel: an area 101 wide
    // starting at 10 ends at 110. pxToX() must use the same divisor to stay the inverse, and the
    // fallback of 1 keeps it from dividing by zero.
    const float d = curveArea.getWidth() < 3 ? 1.0f : (float) (curveArea.getWidth() - 1);
    return (float) curveArea.getX() + clampedTo (x, 0.0f, 1.0f) * d;
}

float VeskDrawEditor::pxToX (float px) const
{
    const float d = curveArea.getWidth() < 3 ? 1.0f : (float) (curveArea.getWidth() - 1);
    // A pointer dragged outside the area gives the value at the nearer edge.
    return clampedTo ((px - (float) curveArea.getX()) / d, 0.0f, 1.0f);
}

namespace
{
float centreOf (const juce::Rectangle<int>& area) { return (float) (area.getY() + area.getHeight() / 2); }
} // namespace

// Leaves 4 pixels free above and below the full range. At a height of 208 the half span is 100,
// and 12 dB is drawn 50 pixels above the centre.
float VeskDrawEditor::bipolarHalfSpan() const { return std::max (1.0f, (float) (curveArea.getHeight() / 2 - 4)); }

// The unit depends on the kind: decibels within 24 either way for the EQ, -1 to 1 for a drawn
// cycle, and 0 to 1 from the bottom edge otherwise. Screen y grows downwards, hence the
// subtractions.
float VeskDrawEditor::ampToPy (float v) const
{
    const auto h = (float) curveArea.getHeight();
    if (isEqKind())
        return centreOf (curveArea) - clampedTo (v, -24.0f, 24.0f) / 24.0f * bipolarHalfSpan();
    if (isDrawKind())
        return centreOf (curveArea) - clampedTo (v, -1.0f, 1.0f) * bipolarHalfSpan();
    return (float) curveArea.getBottom() - h * clampedTo (v, 0.0f, 1.0f);
}

// Inverse of ampToPy(), with the same cases in the same order; a change to one has to be made in
// both.
float VeskDrawEditor::pyToAmp (float py) const
{
    if (isEqKind())
        return clampedTo ((centreOf (curveArea) - py) / bipolarHalfSpan() * 24.0f, -24.0f, 24.0f);
    if (isDrawKind())
        return clampedTo ((centreOf (curveArea) - py) / bipolarHalfSpan(), -1.0f, 1.0f);
    const auto h = std::max (1.0f, (float) curveArea.getHeight());
    return clampedTo (((float) curveArea.getBottom() - py) / h, 0.0f, 1.0f);
}

float VeskDrawEditor::snapX (float x) const
{
    int columns = gridDivisions * (splitGrid && ! isEqKind() ? 2 : 1);
    if (gridDivisions <= 0)
        columns = 16;
    return std::round (x * (float) columns) / (float) columns;
}

float VeskDrawEditor::snapValue (float v) const
{
    if (isEqKind())
    {
        // The floor of 1 dB prevents a division by zero.
        const auto step = (float) std::max (1, eqGridDb);
        return clampedTo (std::round (v / step) * step, -24.0f, 24.0f);
    }
    // Half as many value steps as divisions, but at least two, and 8 without a grid. Over a range
    // of 2, 8 divisions give steps of 0.5, counted from zero, so 0.3 goes to 0.5.
    const int steps = gridDivisions <= 0 ? 8 : (gridDivisions / 2 >= 3 ? gridDivisions / 2 : 2);
    const float step = (valueHigh() - valueLow()) / (float) steps;
    return clampedTo (std::round (v / step) * step, valueLow(), valueHigh());
}

// Hit tests --------------------------------------------------------------------

int VeskDrawEditor::nodeAt (juce::Point<float> p) const
{
    // Where nodes overlap, the one with the lowest index is found. No hit gives -1, which callers
    // use as "empty canvas".
    for (size_t i = 0; i < nodes.size(); ++i)
        if (p.getDistanceFrom ({ xToPx (nodes[i].x), ampToPy (nodes[i].y) }) <= nodeHitRadius)
            return (int) i;
    return -1;
}

// Looks for the handle halfway along a segment in x, at the height the bend gives it there. EQ
// bands are not joined by segments and have no handles.
int VeskDrawEditor::bendAt (juce::Point<float> p) const
{
    if (isEqKind() || nodes.size() < 2)
        return -1;
    for (int i = 0; i + 1 < (int) nodes.size(); ++i)
    {
        if (! carriesHandle (segTypes, i))
            continue;
        const auto& a = nodes[(size_t) i];
        const auto& b = nodes[(size_t) i + 1];
        const float bend = (size_t) i < bends.size() ? bends[(size_t) i] : 0.0f;
        float v;
        if ((size_t) i < segTypes.size() && segTypes[(size_t) i] == veskcurvetext::exponential)
        {
            // Share of the rise reached at the middle: 1/2 for a bend of 0 and 2^-5 = 1/32 for a
            // bend of 1. A negative bend mirrors it, so -1 gives 31/32.
            const float d = std::pow (2.0f, -(4.0f * std::abs (bend) + 1.0f));
            v = a.y + (b.y - a.y) * (bend >= 0.0f ? d : 1.0f - d);
        }
        else
        {
            // A bend of 0.5 lifts the handle by 0.25 above the average of the two ends.
            v = (a.y + b.y) * 0.5f + bend * 0.5f;
        }
        // Keeps a strongly bent handle inside the area, where it can still be grabbed.
        v = clampedTo (v, valueLow(), valueHigh());
        if (p.getDistanceFrom ({ xToPx ((a.x + b.x) * 0.5f), ampToPy (v) }) <= bendHitRadius)
            return i;
    }
    return -1;
}

namespace
{
/** 1 on the MSEG loop start marker, 2 on the end marker, else 0. */
int loopMarkerAt (const VeskDrawEditor& e, juce::Point<float> p)
{
    if (! e.isMsegKind() || e.loopStrip.isEmpty())
        return 0;
    if (p.y < (float) e.loopStrip.getY() - 2.0f || p.y > (float) e.loopStrip.getBottom() + 2.0f)
        return 0;
    // The start is tested first, so it is the one grabbed when both markers lie together.
    if (std::abs (p.x - e.xToPx (e.msegLoopStart)) <= nodeHitRadius)
        return 1;
    if (std::abs (p.x - e.xToPx (e.msegLoopEnd)) <= nodeHitRadius)
        return 2;
    return 0;
}
} // namespace

// The mouse handlers -----------------------------------------------------------

void VeskDrawEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    pressStepTaken = false;
    // A second click keeps the index of the node the first one added, which the release and the
    // double click both need.
    if (e.getNumberOfClicks() <= 1)
        clickAddedNode = -1;

    // Dragging by the title is the owner's business; it gets the events until the release, and no
    // edit takes place.
    if (titleArea.toFloat().contains (p))
    {
        titleDragActive = true;
        if (onDragHandleDown)
            onDragHandleDown (e);
        return;
    }
    updateReadout (e);

    // Comes before the test against curveArea, since the loop strip need not lie inside it.
    if (const int marker = loopMarkerAt (*this, p); marker != 0)
    {
        pushUndo();
        pressStepTaken = true;
        loopDrag = marker;
        repaint();
        return;
    }
    if (! curveArea.toFloat().contains (p))
        return;

    const bool popup = veskclick::isPopupClick (e);
    if (penTool && strokesBecomeNodes())
    {
        if (! popup)
            beginPenStroke (e);
        return;
    }

    if (isEqKind())
    {
        // Alt on a band changes its Q, so with nodes the gain shift starts beside them. A pen
        // curve has no bands to hit and takes it anywhere.
        if (e.mods.isAltDown() && (mode == penMode || nodeAt (p) < 0))
        {
            beginGainShift (p);
            return;
        }
        if (mode == penMode)
        {
            if (brush != 0)
            {
                beginBrushGesture (e);
                return;
            }
            if (e.mods.isShiftDown())
            {
                beginStepStroke (p);
                return;
            }
            pushUndo();
            penLastX = e.getPosition().x;
            penPaint (e);
            return;
        }
    }
    else if (brushStrokeCanStart (e.mods))
    {
        beginBrushGesture (e);
        return;
    }
    else if (mode == harmMode)
    {
        pushUndo();
        editHarm (e);
        return;
    }
    else if (mode == penMode)
    {
        pushUndo();
        penLastX = e.getPosition().x;
        penPaint (e);
        return;
    }

    // Pen mode has returned by now, so this menu belongs to the node view.
    if (popup)
    {
        if (isEqKind())
        {
            if (const int band = nodeAt (p); band >= 0)
                showEqTypeMenuFor (band);
        }
        else
        {
            showSegmentTypeMenu (p.x);
        }
        repaint();
        return;
    }

    // The starting point for drags that measure movement from event to event, such as altQDrag().
    lastDragPos = p;
    // Nodes come before bend handles, so a node stays reachable where the two overlap.
    if (const int hit = nodeAt (p); hit >= 0)
    {
        if (e.mods.isShiftDown())
        {
            // Shift toggles the selection and starts no drag, so there is no undo step either.
            nodes[(size_t) hit].selected = ! nodes[(size_t) hit].selected;
        }
        else
        {
            pushUndo();
            pressStepTaken = true;
            // A node already selected keeps the whole selection, which lets the drag move the
            // group.
            if (! nodes[(size_t) hit].selected)
            {
                deselectAllNodes();
                nodes[(size_t) hit].selected = true;
            }
            // dragKind is 1 for a node or band, with its index in dragIndex, 2 for a bend, with
            // the segment's index, and 0 for neither.
            dragKind = 1;
            dragIndex = hit;
        }
    }
    else if (const int segment = bendAt (p); segment >= 0)
    {
        pushUndo();
        pressStepTaken = true;
        dragKind = 2;
        dragIndex = segment;
    }
    else if (e.mods.isShiftDown() && ! isEqKind())
    {
        // Shift on empty canvas paints steps rather than starting a rubber band.
        if (! e.mods.isCtrlDown())
            beginStepStroke (p);
    }
    else
    {
        // Copied before the nodes are deselected, so it holds the selection as it was at the
        // press.
        rubberBaseSelection.clear();
        for (const auto& n : nodes)
            rubberBaseSelection.push_back (n.selected);
        if (! e.mods.isShiftDown())
            deselectAllNodes();
        // A plain click starts a rubber band too; mouseUp() turns one that hardly moved into a new
        // node.
        rubberActive = true;
        rubberAnchor = p;
        rubberRect = { p.x, p.y, 0.0f, 0.0f };
        dragKind = 0;
    }
    repaint();
}

void VeskDrawEditor::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (titleDragActive)
    {
        if (onDragHandleDrag)
            onDragHandleDrag (e);
        return;
    }
    updateReadout (e);

    // Has to come before the pen branch below, which would otherwise paint into the curve being
    // shifted.
    if (gainShiftActive)
    {
        followGainShift (p);
        return;
    }

    if (loopDrag != 0)
    {
        float x = pxToX (p.x);
        if (snapOn)
        {
            int nearest = -1;
            // A node within 4 pixels of the pointer takes precedence over the grid, so a loop
            // point can sit exactly on it.
            float best = 4.0f;
            for (size_t i = 0; i < nodes.size(); ++i)
                if (const float d = std::abs (xToPx (nodes[i].x) - p.x); d <= best)
                {
                    best = d;
                    nearest = (int) i;
                }
            x = nearest >= 0 ? nodes[(size_t) nearest].x : snapX (x);
        }
        // The markers stop at one another, which keeps the loop start from passing the end.
        if (loopDrag == 1)
            msegLoopStart = clampedTo (x, 0.0f, msegLoopEnd);
        else
            msegLoopEnd = clampedTo (x, msegLoopStart, 1.0f);
        // Loop points do not alter the raster, so the live update is marked here without
        // rasterize().
        liveDirty = true;
        repaint();
        return;
    }

    if (continueBrushGesture (e))
        return;
    if (strokeActive || mode == penMode)
    {
        penPaint (e);
        return;
    }
    if (mode == harmMode)
    {
        editHarm (e);
        return;
    }

    if (rubberActive)
    {
        rubberRect = juce::Rectangle<float> (rubberAnchor, p);
        applyRubber (e.mods.isShiftDown());
    }
    else if (dragKind == 2 && dragIndex >= 0)
    {
        moveBend (dragIndex, p, e.mods.isAltDown());
    }
    else if (dragKind == 1 && dragIndex >= 0)
    {
        if (isEqKind())
        {
            // Checked on each event, so pressing or releasing Alt during the drag switches between
            // Q and position.
            if (e.mods.isAltDown())
                altQDrag (p);
            else
                moveEqNode (p);
        }
        else
        {
            const auto selectedCount = std::count_if (nodes.begin(), nodes.end(), [] (const Node& n) { return n.selected; });
            // Group movement needs more than one selected node with the dragged one among them,
            // and it takes precedence over the Ctrl falloff.
            if (selectedCount > 1 && (size_t) dragIndex < nodes.size() && nodes[(size_t) dragIndex].selected)
                groupMove (p);
            else if (e.mods.isCtrlDown())
                ctrlFalloffMove (dragIndex, p, e.mods.isAltDown());
            else
                moveNode (dragIndex, p, e.mods.isAltDown());
        }
    }
    // Set after the edit, because altQDrag() needs the position of the previous event.
    lastDragPos = p;
}

void VeskDrawEditor::mouseUp (const juce::MouseEvent& e)
{
    if (titleDragActive)
    {
        titleDragActive = false;
        if (onDragHandleUp)
            onDragHandleUp (e);
        return;
    }
    gainShiftActive = false;
    loopDrag = 0;
    if (endBrushGesture())
        return;

    if (strokeActive)
    {
        finishPenStroke();
        penLastX = -1;
        return;
    }

    if (rubberActive)
    {
        rubberActive = false;
        // The second click of a double click does not add a node again.
        const bool secondClick = e.getNumberOfClicks() >= 2 && clickAddedNode >= 0;
        // Less than 3 pixels of travel counts as a click and adds a node. EQ bands are added by
        // double click instead.
        if (! isEqKind() && ! secondClick && e.position.getDistanceFrom (rubberAnchor) < 3.0f)
        {
            pushUndo();
            addNodeAt (rubberAnchor);
            // Has to be read here, before dragIndex is reset below.
            clickAddedNode = dragIndex;
        }
    }
    dragKind = 0;
    dragIndex = -1;
    penLastX = -1;
    falloffActive = false;
    // The press pushed its step before it was known whether the drag would change anything.
    if (pressStepTaken)
        dropStepIfUnchanged();
    pressStepTaken = false;
    repaint();
}

void VeskDrawEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // A double click on a loop marker sends it to its end of the axis: the start to 0, the end to
    // 1.
    if (const int marker = loopMarkerAt (*this, p); marker != 0)
    {
        pushUndo();
        if (marker == 1)
            msegLoopStart = 0.0f;
        else
            msegLoopEnd = 1.0f;
        liveDirty = true;
        repaint();
        return;
    }
    if (mode != nodesMode || (penTool && strokesBecomeNodes()) || ! curveArea.toFloat().contains (p))
        return;

    const int hit = nodeAt (p);
    if (isEqKind())
    {
        // On the EQ a double click adds a band on empty canvas and removes the one it hits. For
        // the other kinds it removes inner nodes; the first and last stay.
        if (hit < 0)
            addEqBandAt (p);
        else
            removeEqBand (hit);
        return;
    }

    // The node the first click of this double click added stays.
    if (hit <= 0 || hit >= (int) nodes.size() - 1 || hit == clickAddedNode)
        return;
    pushUndo();
    syncSeg();
    eraseNode (hit);
    rasterize();
    repaint();
}

void VeskDrawEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel with Ctrl or Alt zooms the window.
    if (isEqKind() && mode == nodesMode && ! veskclick::isZoomWheel (e.mods))
    {
        const int band = nodeAt (e.position);
        if (band >= 0 && (size_t) band < eqQs.size())
        {
            pushUndo();
            const float factor = wheel.isReversed ? -0.5f : 0.5f;
            // A deltaY of 1 multiplies Q by 2^0.5, about 1.41, so two such steps double it.
            // Working by factors makes a step feel the same at low and high Q.
            eqQs[(size_t) band] = clampedTo (eqQs[(size_t) band] * std::pow (2.0f, factor * wheel.deltaY), 0.1f, 30.0f);
            rasterize();
            repaint();
            return;
        }
    }
    // Without a band under the pointer the event goes to the base class, which passes it on to the
    // parent.
    juce::Component::mouseWheelMove (e, wheel);
}

void VeskDrawEditor::mouseMove (const juce::MouseEvent& e)
{
    updateReadout (e);
    const auto p = e.position;
    if (isMsegKind())
    {
        setMouseCursor (loopMarkerAt (*this, p) != 0 ? juce::MouseCursor::LeftRightResizeCursor
                                                     : juce::MouseCursor::NormalCursor);
    }
    else if (isEqKind())
    {
        // Repeats the condition under which mouseDown() starts a gain shift, so the cursor
        // announces what a press would do; the two have to change together.
        const bool shiftWouldStart = curveArea.toFloat().contains (p) && e.mods.isAltDown() && (mode == penMode || nodeAt (p) < 0);
        setMouseCursor (shiftWouldStart ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    }
}

void VeskDrawEditor::mouseExit (const juce::MouseEvent&)
{
    // If the readout was already hidden there is nothing to repaint.
    if (! hover)
        return;
    hover = false;
    repaint();
}

juce::MouseCursor VeskDrawEditor::getMouseCursor()
{
    const auto at = getMouseXYRelative();
    // Over the title the owner picks the cursor, provided it supplied a function for that.
    if (dragHandleCursor && titleArea.contains (at))
        return dragHandleCursor (at);
    return juce::Component::getMouseCursor();
}

// Called on press, drag and move, so the readout also follows the pointer during a gesture.
// Outside the curve area the last values stay, with hover off.
void VeskDrawEditor::updateReadout (const juce::MouseEvent& e)
{
    const auto p = e.position;
    hover = curveArea.toFloat().contains (p);
    if (hover)
    {
        const auto h = std::max (1.0f, (float) curveArea.getHeight());
        readoutX = pxToX (p.x);
        readoutValue = pyToAmp (p.y);
        // The height as a share of the area, whatever the kind, while readoutValue is in the unit
        // of the kind.
        readoutY = clampedTo (((float) curveArea.getBottom() - p.y) / h, 0.0f, 1.0f);
        // Divides the width evenly among the harmonics: with 16 of them, the middle of the area is
        // column 8. The limit keeps the right edge in the last column.
        readoutColumn = juce::jlimit (0, harmonicCount - 1,
                                      (int) ((p.x - (float) curveArea.getX()) / (float) std::max (1, curveArea.getWidth())
                                             * (float) harmonicCount));
        if (isEqKind())
            hoveredBand = mode == nodesMode ? nodeAt (p) : -1;
    }
    repaint();
}
