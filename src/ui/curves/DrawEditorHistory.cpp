/*
 * Keeps whole copies of the model on two stacks and carries the result to the owner. An edit calls
 * pushUndo() before it changes anything; undo and redo exchange the current state with the top of
 * a stack through restore(). Edits set liveDirty, and the timer sends the model out on its next
 * tick and clears the flag. commit() and cancel() both stop the timer and close the window, the
 * first after handing over the result, the second after asking for the old state back.
 */
#include "ui/curves/VeskDrawEditor.h"

#include <algorithm>
#include <cmath>

// The editor's own edit history, the result handed back on OK, the revert on
// CANCEL, and the live updates in between.

VeskDrawEditor::Snapshot VeskDrawEditor::takeSnapshot() const
{
    // The values fill Snapshot by position, so their order has to follow the order of its fields.
    return { mode, nodes, bends, segTypes, penCurve, harmonics, eqTypes, eqQs, eqEnabled, msegLoopStart, msegLoopEnd };
}

void VeskDrawEditor::restore (const Snapshot& s)
{
    // The stroke flag has to fall before rasterize() below, which returns early while a stroke is
    // active and would leave the old raster on screen.
    strokeActive = false;
    strokePending = false;
    mode = s.mode;
    nodes = s.nodes;
    bends = s.bends;
    segTypes = s.segTypes;
    penCurve = s.penCurve;
    harmonics = s.harmonics;
    eqTypes = s.eqTypes;
    eqQs = s.eqQs;
    eqEnabled = s.eqEnabled;
    msegLoopStart = s.loopStart;
    msegLoopEnd = s.loopEnd;
    // A step recorded at another window width fits the current one.
    resampleCurveToWidth (std::max (2, curveWidth));
    liveDirty = true;
    rasterize();
    syncButtons();
    repaint();
}

// Call this before the change, as it stores the state to return to. Beyond maxUndoSteps the oldest
// step is dropped.
void VeskDrawEditor::pushUndo()
{
    undoStack.push_back (takeSnapshot());
    if ((int) undoStack.size() > maxUndoSteps)
        undoStack.erase (undoStack.begin());
    // A new edit starts from here, so the steps undone earlier no longer follow from the current
    // state.
    redoStack.clear();
}

void VeskDrawEditor::undo()
{
    if (undoStack.empty())
        return;
    // The current state is saved for redo() before restore() overwrites it.
    redoStack.push_back (takeSnapshot());
    const auto step = std::move (undoStack.back());
    undoStack.pop_back();
    restore (step);
}

void VeskDrawEditor::redo()
{
    if (redoStack.empty())
        return;
    // Pushes directly instead of through pushUndo(), which would clear the redo steps still to
    // come. The stacks need no trimming, since a step only changes sides.
    undoStack.push_back (takeSnapshot());
    const auto step = std::move (redoStack.back());
    redoStack.pop_back();
    restore (step);
}

namespace
{
/** Within 0.0025 of the diagonal at every column: the identity response. */
bool isIdentity (const std::vector<float>& raster)
{
    // With fewer than two columns the diagonal would divide by zero. Of five columns, the second
    // has to lie between 0.2475 and 0.2525.
    const int n = (int) raster.size();
    if (n < 2)
        return false;
    for (int i = 0; i < n; ++i)
        if (std::abs (raster[(size_t) i] - (float) i / (float) (n - 1)) > 0.0025f)
            return false;
    return true;
}
} // namespace

void VeskDrawEditor::commit()
{
    // A stroke still under way becomes part of the result.
    if (strokeActive)
        finishPenStroke();
    rasterize();
    // A later cancel() sees this flag and closes without reverting.
    committed = true;
    // The remap kinds are tested first because the MSEG and EQ flags can be set along with
    // remapKind.
    if (remapKind && responseKind)
    {
        if (onApplyText)
        {
            // An identity response is reported as empty text with the flag set, in place of a
            // model that changes nothing.
            if (isIdentity (penCurve))
                onApplyText ({}, true);
            else
                onApplyText (serializeModel(), false);
        }
    }
    else if (remapKind)
    {
        if (onApplyRemap)
            onApplyRemap (buildRemapEdit());
    }
    else if (msegKind && ! remapKind)
    {
        if (onApplyText)
            onApplyText (serializeMsegModel(), false);
    }
    else if (eqKind && ! remapKind)
    {
        if (onApplyText)
            onApplyText (serializeEqModel(), false);
    }
    else if (isDrawKind())
    {
        // In pen mode this text is just "P", so the table sent next is what carries the drawn
        // shape.
        if (onApplyModelText)
            onApplyModelText (serializeModel());
        if (onApplyTable)
        {
            std::vector<float> built ((size_t) cycleLength);
            buildCycle (built.data());
            onApplyTable (built.data());
        }
    }
    stopTimer();
    strokeActive = false;
    strokePending = false;
    hideAndReportClosed (*this);
}

void VeskDrawEditor::cancel()
{
    stopTimer();
    strokeActive = false;
    strokePending = false;
    if (! committed)
    {
        // Drawn cycles are reverted by sending the stored cycle back; the other kinds leave it to
        // the owner's onRevert.
        if (! isDrawKind())
        {
            if (onRevert)
                onRevert();
        }
        // Any live cycle the owner took is undone, also when LIVE was
        // switched off after it was sent.
        else if ((livePreview || liveTableSent) && onLiveTable && (int) cycle.size() == cycleLength)
        {
            onLiveTable (cycle.data());
        }
    }
    hideAndReportClosed (*this);
}

void VeskDrawEditor::timerCallback()
{
    // The markers follow the owner's live position; the drawn cycle has none.
    if (! isDrawKind())
    {
        if (remapKind && responseKind && getCurrentValue)
            valueMarker = juce::jlimit (0.0f, 1.0f, getCurrentValue());
        else if (remapKind)
        {
            if (getCurrentValue && ! remapTimeView)
            {
                const float v = getCurrentValue();
                // A bipolar value of -1 to 1 is brought onto the 0 to 1 axis: -0.5 becomes 0.25.
                valueMarker = juce::jlimit (0.0f, 1.0f, remapBipolar ? v * 0.5f + 0.5f : v);
            }
            timePlayhead = remapTimeView && getTimePhase ? getTimePhase() : -1.0f;
        }
        else if (msegKind && ! remapKind && getMsegPhase)
            msegPlayhead = getMsegPhase();
        else if (isEqKind())
            updateLiveEq();
        repaint();
    }
    // A stroke is spliced at most once a tick, however fast the mouse moves.
    if (strokeActive && strokePending)
    {
        // Runs ahead of the live update below, so what is sent already holds the newest part of
        // the stroke.
        applyPenSplice();
        strokePending = false;
    }
    if (! liveDirty)
        return;
    if (remapKind && responseKind)
    {
        if (! onLiveText)
            return;
        rasterize();
        onLiveText (serializeModel());
    }
    else if (remapKind)
    {
        if (! onLiveRemap)
            return;
        onLiveRemap (buildRemapEdit());
    }
    else if (msegKind)
    {
        if (! onLiveText)
            return;
        onLiveText (serializeMsegModel());
    }
    else if (eqKind)
    {
        if (! onLiveText)
            return;
        onLiveText (serializeEqModel());
    }
    else
    {
        // Returning here leaves liveDirty set, so a shape drawn while LIVE is off goes out on the
        // first tick after it is switched on.
        if (! livePreview || ! onLiveTable)
            return;
        std::vector<float> built ((size_t) cycleLength);
        buildCycle (built.data());
        onLiveTable (built.data());
        // cancel() needs this to know that the owner holds a live cycle, even if LIVE is off by
        // then.
        liveTableSent = true;
    }
    liveDirty = false;
}
