#include "processor/PluginProcessor.h"
#include "ui/modulation/ModOverlayGeometry.h"
#include "ui/modulation/VeskModOverlay.h"

// The overlay's mouse handling: which points it takes from the controls
// below, click-to-assign, the depth gestures on dials, bars and lanes, the
// one undo step that ends a gesture, removal by double-click, and which menu
// a popup click opens. Depths change in place while the pointer moves (the
// audio thread hears them at once); the state tree and the undo history see
// only the result.

using namespace veskoverlay;

namespace
{
const juce::Colour removeFlashColour (0xFFFF3B30);

/** The popup combination of this platform: the right button or Ctrl. */
bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isPopupMenu() || mods.isCtrlDown();
}

constexpr float pixelsToDepth = 0.008f; // 125 px upward take a depth from 0 to 1
} // namespace

void VeskModOverlay::writeDepth (int slot, int target, float value)
{
    if (slot >= 0 && slot < 12 && target >= 0 && target < 569)
        processor->setRouting (slot, target, value);
}

void VeskModOverlay::beginUndo (const juce::String& name) { processor->setPendingUndoName (name, true); }

void VeskModOverlay::writeRoutingsWithUndo()
{
    processor->writeRoutingsToTree (processor->getParameterState().state, &processor->getUndoManager());
}

void VeskModOverlay::removeRouting (int slot, int target)
{
    beginUndo ("Disconnect MOD");
    writeDepth (slot, target, 0.0f);
    writeRoutingsWithUndo();
    processor->clearRemap (slot, target, &processor->getUndoManager());
    startFlash (target, removeFlashColour);
}

//============================================================================== hit test
bool VeskModOverlay::hitTest (int x, int y)
{
    const juce::Point<float> p ((float) x, (float) y);
    const auto mods = juce::ModifierKeys::currentModifiers;

    if (processor == nullptr)
        return assignMode && targetAt (p) >= 0;

    const bool showsLanes = ! assignMode && showAll;
    if (isPopupClick (mods))
    {
        if (passThroughAt && passThroughAt (p))
            return false;
        if (const int t = targetAt (p); t >= 0 && firstRecordOf (t)->bar)
            return true;
        if (mods.isShiftDown() && shiftZoneAt (p))
            return true;
        // The ASSIGN TO menu opens on the right button only; Ctrl-click is the command click.
        if (mods.isPopupMenu() && assignZoneAt (p, true) >= 0)
            return true;
        return showsLanes && laneAt (p, false, true).target >= 0;
    }

    if (const int t = targetAt (p); t >= 0)
    {
        if (firstRecordOf (t)->bar)
            return true;
        if (assignMode && ((pendingAssign && pendingAssign()) || ! routed (currentSlot(), t)))
            return true;
    }
    if (mods.isShiftDown() && shiftZoneAt (p))
        return true;
    // A plain click on a routed dial's depth band falls through to the knob.
    return showsLanes && laneAt (p, false, true).target >= 0;
}

//============================================================================== press
void VeskModOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (processor == nullptr)
        return;
    downPos = e.position;
    if (isPopupClick (e.mods))
        popupPress (e.position, e.mods);
    else
        plainPress (e, e.position);
}

void VeskModOverlay::startBarGesture (const Tgt& rec, int target, int slot)
{
    dragVertical = rec.vertical;
    laneOrigin = { (float) (rec.bounds.getX() + rec.bounds.getWidth() / 2),
                   (float) (rec.bounds.getY() + rec.bounds.getHeight() / 2) };
    laneHalfSize = { juce::jmax ((float) rec.bounds.getWidth() * 0.5f, 1.0f),
                     juce::jmax ((float) rec.bounds.getHeight() * 0.5f, 1.0f) };
    dragTarget = target;
    dragSlot = slot;
    dragByHandle = true;
}

void VeskModOverlay::plainPress (const juce::MouseEvent& e, juce::Point<float> p)
{
    const int slot = currentSlot();
    const int t = targetAt (p);
    const Tgt* rec = t >= 0 ? firstRecordOf (t) : nullptr;

    // In assign mode a press connects what the slot does not route yet, or
    // anything while the owner waits for a target of its own.
    bool eligible = true;
    if (rec != nullptr && assignMode)
    {
        const bool pending = pendingAssign && pendingAssign();
        if (! assignMode) // the owner left assign mode while it answered
            eligible = true;
        else
            eligible = ! pending && routed (slot, t);
    }

    if (rec != nullptr && rec->bar && eligible)
    {
        // A press on a bar jumps the depth to the pointer: -1 at the left
        // end, +1 at the right (at the top of a vertical bar).
        startBarGesture (*rec, t, -1);
        const float value = dragVertical ? (laneOrigin.y - p.y) / laneHalfSize.y : (p.x - laneOrigin.x) / laneHalfSize.x;
        writeDepth (slot, t, value);
        repaint();
        return;
    }

    if (rec != nullptr && ! eligible)
    {
        beginUndo ("Connect MOD");
        if (! routed (slot, t))
        {
            writeDepth (slot, t, 1.0f);
            writeRoutingsWithUndo();
        }
        startFlash (t, juce::Colours::white);
        if (onRoutingChanged)
            onRoutingChanged (t, true);
        return;
    }

    if (! assignMode && showAll)
        if (const auto lane = laneAt (p, false, true); lane.target >= 0)
            if (const auto* laneRec = firstRecordOf (lane.target))
            {
                // Relative: the lane's depth moves by the travel along its bar.
                startBarGesture (*laneRec, lane.target, lane.slot);
                startDepth = liveDepth (lane.slot, lane.target);
                startPos = p;
                return;
            }

    if (e.mods.isShiftDown())
    {
        recomputeSolo (p, true, true);
        const auto hit = shiftHitAt (p);
        if (hit.target >= 0)
        {
            dragTarget = hit.target;
            dragSlot = hit.isLane ? hit.slot : -1;
            startDepth = liveDepth (hit.slot, hit.target);
            startPos = p;
            repaint();
        }
    }
}

void VeskModOverlay::popupPress (juce::Point<float> p, const juce::ModifierKeys& mods)
{
    const bool shift = mods.isShiftDown();
    if (passThroughAt && passThroughAt (p))
        return;

    const auto openRemapIfRouted = [this] (int slot, int target, bool fromLane) {
        if (routed (slot, target))
            showRemapMenu (slot, target, fromLane);
    };

    const int slot = currentSlot();
    if (const int t = targetAt (p); t >= 0 && firstRecordOf (t)->bar && routed (slot, t))
    {
        showRemapMenu (slot, t, false);
        return;
    }
    if (shift)
        if (const auto hit = shiftHitAt (p); hit.target >= 0 && hit.slot >= 0)
        {
            openRemapIfRouted (hit.slot, hit.target, hit.isLane);
            return;
        }
    if (const int t = mods.isPopupMenu() ? assignZoneAt (p, true) : -1; t >= 0)
    {
        showAssignToMenu (t);
        return;
    }
    if (! assignMode && showAll)
        if (const auto lane = laneAt (p, false, true); lane.target >= 0)
            openRemapIfRouted (lane.slot, lane.target, true);
}

//============================================================================== drag and release
void VeskModOverlay::mouseDrag (const juce::MouseEvent& e)
{
    if (processor == nullptr || dragTarget < 0)
        return;
    const int slot = dragSlot >= 0 ? dragSlot : currentSlot();
    const auto p = e.position;

    float value;
    if (dragByHandle && dragSlot >= 0)
        value = dragVertical ? startDepth + (startPos.y - p.y) / laneHalfSize.y
                             : startDepth + (p.x - startPos.x) / laneHalfSize.x;
    else if (dragByHandle)
        value = dragVertical ? (laneOrigin.y - p.y) / laneHalfSize.y : (p.x - laneOrigin.x) / laneHalfSize.x;
    else
        value = startDepth + (startPos.y - p.y) * pixelsToDepth;

    writeDepth (slot, dragTarget, value);
    repaint();
}

void VeskModOverlay::mouseUp (const juce::MouseEvent& e)
{
    if (processor != nullptr && dragTarget >= 0)
    {
        // The whole gesture is one step, even a press that moved nothing.
        beginUndo ("Adjust MOD depth");
        writeRoutingsWithUndo();
        const int slot = dragSlot >= 0 ? dragSlot : currentSlot();
        if (! dragByHandle && onDepthClick && e.position.getDistanceFrom (downPos) < 2.0f)
            onDepthClick (slot, dragTarget);
    }
    dragTarget = dragSlot = -1;
    dragByHandle = false;
}

void VeskModOverlay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (processor == nullptr || assignMode)
        return;
    const auto p = e.position;

    if (const int t = targetAt (p); t >= 0 && firstRecordOf (t)->bar)
    {
        removeRouting (currentSlot(), t);
        if (onRoutingChanged)
            onRoutingChanged (t, false);
        return;
    }
    if (showAll)
        if (const auto lane = laneAt (p, false, true); lane.target >= 0)
        {
            removeRouting (lane.slot, lane.target);
            return;
        }
    if (e.mods.isShiftDown())
        if (const auto hit = shiftHitAt (p); hit.target >= 0)
        {
            removeRouting (hit.slot, hit.target);
            if (! hit.isLane && onRoutingChanged)
                onRoutingChanged (hit.target, false);
        }
}
