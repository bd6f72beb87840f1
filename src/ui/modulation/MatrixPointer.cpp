/*
 * Turns pointer events into one gesture at a time. mouseDown tests the toolbar, inspector and
 * minimap, then pressGraph hit-tests the graph; a branch that starts a gesture sets a flag and
 * stores what the drag needs, such as the press point and starting value. mouseDrag and mouseUp
 * read those flags to continue and finish it, so a new gesture needs matching branches in all of
 * them. Depth, tile and pan drags compute from the stored start instead of adding up moves.
 * Indices kept in selection, hover and the drag members refer to routes, nodes and sections, and
 * stay meaningful only until the model is rebuilt.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "platform/MessageClock.h"
#include "ui/common/VeskClicks.h"

#include <cmath>

// The pointer on the MOD MATRIX window: hover highlights and the tip, the
// press that picks one gesture (window move, minimap, depth drags, a wire
// pulled from an output, tile and frame drags, panning), its drags and its
// release, double-clicks, wheel zoom and the cursor. Depth drags write the
// processor's live depth at every move and make one undo step at release.

namespace
{
// Height of one toolbar row; users multiply it by toolbarRows, so two rows reserve the top 68
// pixels for window dragging.
constexpr float toolbarRowHitHeight = 34.0f;
constexpr double wirePullPauseMs = 200.0;
constexpr float wheelZoomStep = 1.12f;

double nowMs() { return (double) veskclock::nowMs(); }
} // namespace

//============================================================================== hover and selection
void VeskModMatrix::setHover (Pick pick)
{
    // Moving within the same item ends here, which spares a repaint on every mouse move.
    if (pick.kind == hover.kind && pick.a == hover.a && pick.b == hover.b)
        return;
    hover = pick;
    repaint();
}

// Compares before storing, so the repaint depends on the text alone; a new position under the same
// text is stored without asking for one.
void VeskModMatrix::setHoverTip (const juce::String& text, juce::Point<int> at)
{
    if (text != hoverTip)
        repaint();
    hoverTip = text;
    hoverTipPos = at;
}

// A pick of kind 1 holds a node slot in a, kind 2 a section and row, kind 3 an index into routes.
// The inspector scroll goes back to the top because the old offset belonged to the previous
// selection's content.
void VeskModMatrix::select (Pick pick)
{
    selection = pick;
    inspScroll = 0;
    resized();
    repaint();
}

// Drops the hover as well, and does nothing when both are already empty, so clicks on bare
// background cost no layout pass.
void VeskModMatrix::clearSelection()
{
    if (selection.isEmpty() && hover.isEmpty())
        return;
    selection = hover = {};
    resized();
    repaint();
}

// Inverts the minimap's scaling to find the world point under p, then sets pan so that this point
// lands in the middle of the graph area. The box is 180 by 110 with a margin of 10, which leaves
// 160 by 90 for the world. For a world of 1600 by 600, s is min(0.1, 0.15) = 0.1, so a press 90
// right and 55 down in the box means (80, 45) / 0.1, or (800, 450) from the world's top left.
void VeskModMatrix::recenterFromMinimap (juce::Point<float> p)
{
    const juce::Point<float> boxTopLeft (graphArea.getRight() - 190.0f, graphArea.getBottom() - 120.0f);
    auto b = worldBounds();
    // Sides of at least 1 keep the scale below from dividing by zero when the world is empty or
    // flat.
    b.setSize (juce::jmax (1.0f, b.getWidth()), juce::jmax (1.0f, b.getHeight()));
    const float s = juce::jmin (160.0f / b.getWidth(), 90.0f / b.getHeight());
    const auto w = (p - boxTopLeft - juce::Point<float> (10.0f, 10.0f)) / s + b.getTopLeft();
    pan = juce::Point<float> (graphArea.getWidth() / 2.0f, graphArea.getHeight() / 2.0f) - w * zoom;
    repaint();
}

//============================================================================== depth drags
float VeskModMatrix::draggedDepth (float startDepth, float pressY, const juce::MouseEvent& e)
{
    // Fifty pixels up add 0.3, or 0.075 with Shift held. Screen y grows downwards, hence press
    // minus current. A start of 0.9 plus 0.3 stops at 1.
    const float perPixel = e.mods.isShiftDown() ? 0.0015f : 0.006f;
    return juce::jlimit (-1.0f, 1.0f, startDepth + (pressY - e.position.y) * perPixel);
}

// Writes the depth to the processor without the undo manager; mouseUp records the step. The local
// route is updated too, so the next repaint shows the new depth without waiting for a model
// rebuild.
void VeskModMatrix::commitDepthLive (int routeIndex, float depth)
{
    if (proc == nullptr || routeIndex < 0 || routeIndex >= (int) routes.size())
        return;
    auto& route = routes[(size_t) routeIndex];
    // setRouting clamps, clears the bypass of a zero depth and wakes the table generator for shaping targets.
    if (route.slot >= 0 && route.slot < 12 && route.rowTarget >= 0 && route.rowTarget < vesktargets::numTargets)
        proc->setRouting (route.slot, route.rowTarget, depth);
    route.depth = depth;
}

//============================================================================== press
void VeskModMatrix::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    // An open add menu keeps its wire's slot and axis set after the pull has ended. This press
    // drops them and then carries on below, so the same click can start another gesture.
    if (addMenuOpen)
    {
        pinPressed = addMenuOpen = false;
        pinSlot = pinAxis = -1;
        repaint();
    }
    if (e.position.y < toolbarRowHitHeight * (float) toolbarRows)
    {
        windowDragActive = true;
        if (onDragHandleDown)
            onDragHandleDown (e);
        return;
    }
    // The inspector's dial and links are tested before the graph because the inspector covers the
    // right-hand strip of graphArea; tested later, the press would go to whatever lies beneath it.
    if (selection.kind == 3 && inspDialRect.contains (e.position))
    {
        dialDrag = true;
        dialPressY = e.position.y;
        // The start depth is captured once; every move of the drag is computed from it.
        dialStartDepth = selection.a >= 0 && selection.a < (int) routes.size() ? routes[(size_t) selection.a].depth : 0.0f;
        return;
    }
    // inspLinkAt gives 0 for no link, 1 for the remap thumbnail and 2 for a link whose index it
    // puts in row.
    if (int row = -1; const int link = inspLinkAt (e.position, row))
    {
        pressInspectorLink (link, row);
        return;
    }
    if (! graphArea.contains (e.position))
        return;
    // The minimap takes presses only with nothing selected, as the inspector occupies the same
    // corner otherwise. The rectangle must match the box in recenterFromMinimap.
    if (selection.isEmpty()
        && juce::Rectangle<float> (graphArea.getRight() - 190.0f, graphArea.getBottom() - 120.0f, 180.0f, 110.0f)
               .contains (e.position))
    {
        minimapDragging = true;
        recenterFromMinimap (e.position);
        return;
    }
    pressGraph (e);
}

// The first hit wins, so the order of the tests decides what a press on overlapping items means.
// mouseMove tests pins, chips, badges, wires, tiles and targets in the same order; changing it
// here alone would make the highlight promise something other than what the press does.
void VeskModMatrix::pressGraph (const juce::MouseEvent& e)
{
    const auto w = toWorld (e.position);
    const bool popup = veskclick::isPopupClick (e);
    // Reset here so that mouseUp can tell a click on a tile from a drag.
    nodeDragMoved = false;

    int pin = -1;
    if (const int slot = hitTestOutputPin (w, pin); slot >= 0)
    {
        if (popup)
        {
            showNodeMenu (slot);
            return;
        }
        pinPressed = true;
        addMenuOpen = false;
        pinSlot = slot;
        pinAxis = pin;
        pinPoint = w;
        // The pause clock starts with the press, so holding a pin still for 200 ms already counts
        // as a pause.
        pinLastMoveMs = nowMs();
        selection = {};
        inspScroll = 0;
        resized();
        repaint();
        return;
    }
    int chipSlot = -1;
    if (ChipPlace chip; chipAt (w, chipSlot, chip))
    {
        // The overflow chip only carries its tooltip.
        if (chip.kind != 7)
            showSettingMenu (chipSlot, (MmChipKind) chip.kind, {});
        return;
    }
    if (const int route = remapBadgeAt (w); route >= 0)
    {
        if (popup)
            showBadgeMenu (route);
        else
        {
            // Opening the editor waits for the release: mouseDrag ignores moves while this is set,
            // and mouseUp opens the editor only if the pointer ended less than 4 pixels from the
            // press.
            pendingRemapBadge = route;
            remapBadgePressPos = e.position;
        }
        return;
    }
    // With the arcs off the gauges are not tested, and the press falls through to the wires and
    // tiles below.
    if (depthArcs)
        if (const int route = hitTestBadge (w); route >= 0)
        {
            if (popup)
            {
                showWireMenu (route);
                return;
            }
            depthBadgeDrag = true;
            depthBadgeRoute = route;
            depthBadgePressY = e.position.y;
            // Read before select, and kept apart from the live route, whose depth changes with
            // every move.
            depthBadgeStartDepth = routes[(size_t) route].depth;
            select ({ 3, route });
            return;
        }
    if (const int route = hitTestWire (w); route >= 0)
    {
        if (popup)
            showWireMenu (route);
        else
            select ({ 3, route });
        return;
    }
    if (const int route = hitTestControlWire (w); route >= 0)
    {
        if (popup)
            showControlWireMenu (route);
        // A plain press on a control wire is swallowed, so it neither selects nor starts a pan.
        return;
    }
    if (const int slot = hitTestNode (w); slot >= 0)
    {
        if (popup)
        {
            showNodeMenu (slot);
            return;
        }
        // The key names the item in layoutPositions and movedKeys: "s3" for the tile of slot 3,
        // "g" plus the title for a frame.
        dragKey = "s" + juce::String (slot);
        dragStartPos = nodes[(size_t) slot].pos;
        // Kept in world units, so the item stays under the pointer whatever the zoom.
        dragPressWorld = w;
        nodeDragging = true;
        dragSlot = slot;
        return;
    }
    int section = -1, row = -1;
    if (hitTestTarget (w, section, row))
    {
        const auto& targetRow = sections[(size_t) section].rows[(size_t) row];
        // A click on a target row selects the first of its routings, and only while layerTargets
        // is on; a row without routings takes the press and does nothing.
        if (popup)
            showTargetMenu (section, row);
        else if (! targetRow.routes.empty() && layerTargets)
            select ({ 3, targetRow.routes.front() });
        return;
    }
    // Any button on a frame drags it: a frame has no menu of its own.
    if (const int frame = hitTestSectionFrame (w); frame >= 0)
    {
        dragKey = "g" + sections[(size_t) frame].title;
        dragStartPos = sections[(size_t) frame].origin;
        dragPressWorld = w;
        nodeDragging = true;
        // A slot of -1 marks a frame drag: mouseDrag then looks the frame up by its key, and a
        // click without movement clears the selection.
        dragSlot = -1;
        return;
    }
    if (popup)
    {
        showAddModMenu (w);
        return;
    }
    panning = true;
    panPressPos = e.position;
    panAtPress = pan;
}

//============================================================================== drag
void VeskModMatrix::mouseDrag (const juce::MouseEvent& e)
{
    // Tested first here and in mouseUp, since a toolbar press belongs to the window and its
    // callbacks get the event unchanged.
    if (windowDragActive)
    {
        if (onDragHandleDrag)
            onDragHandleDrag (e);
        return;
    }
    if (minimapDragging)
    {
        recenterFromMinimap (e.position);
        return;
    }
    if (pendingRemapBadge >= 0)
        return;
    if (dialDrag)
    {
        // The model can be rebuilt in mid-drag, so the index is checked again on each move; a
        // selection that no longer names a routing ends the drag.
        if (selection.kind != 3 || selection.a < 0 || selection.a >= (int) routes.size())
        {
            dialDrag = false;
            return;
        }
        commitDepthLive (selection.a, draggedDepth (dialStartDepth, dialPressY, e));
        repaint();
        return;
    }
    if (depthBadgeDrag)
    {
        if (depthBadgeRoute < 0 || depthBadgeRoute >= (int) routes.size())
        {
            depthBadgeDrag = false;
            return;
        }
        commitDepthLive (depthBadgeRoute, draggedDepth (depthBadgeStartDepth, depthBadgePressY, e));
        depthBadgePointer = e.getScreenPosition().toFloat();
        repaint();
        return;
    }
    if (pinPressed)
    {
        pinPoint = toWorld (e.position);
        // Every move restarts the pause clock, so only a rest at the very end counts.
        pinLastMoveMs = nowMs();
        repaint();
        return;
    }
    if (nodeDragging)
    {
        const auto delta = toWorld (e.position) - dragPressWorld;
        // The flag stays set for the rest of the gesture, so a tile dragged away and back to its
        // start still counts as dragged.
        if (delta.getDistanceFromOrigin() > 0.5f)
            nodeDragMoved = true;
        const auto position = dragStartPos + delta;
        // Stored under the key as well as in the node or frame, which gives the moved place an
        // entry that does not depend on those objects.
        layoutPositions[dragKey] = position;
        if (dragSlot >= 0 && dragSlot < (int) nodes.size())
            nodes[(size_t) dragSlot].pos = position;
        else
            for (auto& frame : sections)
                if ("g" + frame.title == dragKey)
                {
                    frame.origin = position;
                    break;
                }
        repaint();
        return;
    }
    if (panning)
    {
        // Divided by the zoom on purpose: zoomed in, the graph moves less than the pointer.
        pan = panAtPress + (e.position - panPressPos) / zoom;
        viewDirty = true;
        repaint();
    }
}

//============================================================================== release
void VeskModMatrix::mouseUp (const juce::MouseEvent& e)
{
    if (windowDragActive)
    {
        windowDragActive = false;
        if (onDragHandleUp)
            onDragHandleUp (e);
        return;
    }
    // Needs no return: a minimap press leaves mouseDown before any of the flags tested below could
    // be set.
    minimapDragging = false;
    if (pendingRemapBadge >= 0)
    {
        const int route = pendingRemapBadge;
        pendingRemapBadge = -1;
        if (e.position.getDistanceFrom (remapBadgePressPos) < 4.0f)
            openRemapFor (route);
        return;
    }
    if (dialDrag || depthBadgeDrag)
    {
        // Read before both flags are cleared on the next line.
        const bool fromBadge = depthBadgeDrag;
        dialDrag = depthBadgeDrag = false;
        if (fromBadge)
            depthBadgeRoute = -1;
        // The transaction has to begin before the write, or the depth change would join the
        // previous undo step. A drag from 0.2 through many values to 0.5 is thus undone at once.
        if (proc != nullptr)
        {
            // The live writes of the drag become one step here.
            proc->getUndoManager().beginNewTransaction ("Adjust MOD depth");
            proc->writeRoutingsToState (&proc->getUndoManager());
            modelSig = {};
            pollModel();
            repaint();
            if (onRoutingsChanged)
                onRoutingsChanged();
        }
        return;
    }
    if (pinPressed)
    {
        endPinPull (e);
        return;
    }
    if (nodeDragging)
    {
        nodeDragging = false;
        if (nodeDragMoved)
        {
            // Only a real move puts the key here, so a click does not mark the item as placed by
            // hand.
            movedKeys.insert (dragKey);
            writeLayoutToState();
            repaint();
            return;
        }
        // Without movement the press was a click: a tile becomes the selection, a frame clears it.
        selection = dragSlot >= 0 ? Pick { 1, dragSlot } : Pick {};
        inspScroll = 0;
        resized();
        repaint();
        return;
    }
    if (panning)
    {
        panning = false;
        // A background press that ends within 3 pixels is a click and clears the selection; a
        // longer one was a pan and keeps it.
        if (e.position.getDistanceFrom (panPressPos) < 3.0f)
            clearSelection();
    }
}

// Decides by where the wire was dropped: a remap badge takes the slot as its TIME source, a target
// row is connected, another tile opens the add menu for that tile, and anywhere else the pause
// decides.
void VeskModMatrix::endPinPull (const juce::MouseEvent& e)
{
    pinPressed = false;
    if (pinSlot < 0)
    {
        repaint();
        return;
    }
    // Copied first, because cancel resets the members while the branches below still need the
    // values.
    const int slot = pinSlot, axis = pinAxis;
    const auto cancel = [this] {
        pinSlot = pinAxis = -1;
        repaint();
    };

    if (const int route = remapBadgeAt (pinPoint); route >= 0)
    {
        cancel();
        // A pull from an axis pin cannot become a TIME source, so it ends here with nothing
        // changed.
        if (axis >= 0)
            return;
        // The badge's routing is found again by what it connects: the model is rebuilt by the change.
        const auto before = routes[(size_t) route];
        // A refused or unchanged source returns false, and the selection stays as it was.
        if (setTimeSourceFor (route, slot))
            for (int i = 0; i < (int) routes.size(); ++i)
            {
                const auto& r = routes[(size_t) i];
                if (r.slot == before.slot && r.xyAxis == before.xyAxis && r.rowTarget == before.rowTarget)
                {
                    select ({ 3, i });
                    break;
                }
            }
        return;
    }
    int section = -1, row = -1;
    if (hitTestTarget (pinPoint, section, row))
    {
        cancel();
        const int target = sections[(size_t) section].rows[(size_t) row].target;
        // A row the slot already drives keeps its depth.
        if (target < 0 || std::abs (effectiveDepth (slot, target)) > 0.000001f)
            return;
        // Takes the copies, as cancel has already set the members to -1.
        connectDrag (slot, axis, target);
        return;
    }
    const auto screen = e.getScreenPosition();
    // A drop on the wire's own tile is no tile drop; it goes on to the pause test. With the last
    // move at 1000 ms, a release at 1150 ms cancels and one at 1250 ms opens the menu.
    if (const int tile = hitTestNode (pinPoint); tile >= 0 && tile != slot)
    {
        openAddMenu (slot, axis, screen, tile);
        return;
    }
    // A pause before letting go asks for any target; a quick flick or a click cancels.
    if (nowMs() - pinLastMoveMs >= wirePullPauseMs)
        openAddMenu (slot, axis, screen, -1);
    else
        cancel();
}

// A node's link opens the menu of that setting, placed at the link's rectangle. For a routing,
// link 1 opens the editor and link 2 the REMAP menu. The row is checked against freshly computed
// rows and geometry before either is indexed.
void VeskModMatrix::pressInspectorLink (int link, int row)
{
    const bool routeValid = selection.kind == 3 && selection.a >= 0 && selection.a < (int) routes.size();
    if (selection.kind == 1 && selection.a >= 0 && selection.a < (int) nodes.size() && link == 2)
    {
        const auto rows = nodeSettingRows (selection.a);
        const auto geom = computeInspGeom();
        if (row < (int) rows.size() && row < (int) geom.links.size())
            showSettingMenu (selection.a, rows[(size_t) row].kind, geom.links[(size_t) row]);
    }
    else if (routeValid && link == 1)
    {
        const auto& r = routes[(size_t) selection.a];
        if (onOpenRemap)
            onOpenRemap (r.slot, r.rowTarget, r.xyAxis);
    }
    else if (routeValid && link == 2)
    {
        const auto geom = computeInspGeom();
        if (row < (int) geom.links.size())
            showBadgeMenuAt (selection.a, geom.links[(size_t) row]);
    }
}

//============================================================================== move and exit
void VeskModMatrix::mouseMove (const juce::MouseEvent& e)
{
    // These highlights are not part of the pick, so setHover cannot notice them changing. Their
    // old values are kept here and compared at the end to decide on a repaint.
    const int oldBadge = hoveredRemapBadge, oldControl = hoveredControlWire, oldChipSlot = hoveredChipSlot,
              oldChipKind = hoveredChipKind, oldInspLink = hoveredInspLink;
    const bool oldThumb = inspThumbHovered;
    hoveredRemapBadge = hoveredControlWire = hoveredChipSlot = hoveredChipKind = hoveredInspLink = -1;
    inspThumbHovered = false;
    const auto at = e.position.roundToInt();
    const auto show = [&] (Pick pick, const juce::String& tip) {
        setHover (pick);
        setHoverTip (tip, tip.isEmpty() ? juce::Point<int>() : at);
    };

    int inspRow = -1;
    if (const int link = inspLinkAt (e.position, inspRow); link == 1)
    {
        inspThumbHovered = true;
        show ({}, "Click to open the REMAP editor.");
    }
    else if (link == 2)
    {
        // Holds the row under the pointer, not the link kind.
        hoveredInspLink = inspRow;
        show ({}, selection.kind == 3 ? "Click for the REMAP menu." : "Click to change this setting.");
    }
    else if (! graphArea.contains (e.position))
        show ({}, {});
    else
    {
        const auto w = toWorld (e.position);
        pinHovered = false;
        int pin = -1, slot = -1, section = -1, row = -1;
        ChipPlace chip;
        if (hitTestOutputPin (w, pin) >= 0)
        {
            pinHovered = true;
            show ({}, "Drag to connect. Pause to pick any target.");
        }
        else if (chipAt (w, slot, chip))
        {
            hoveredChipSlot = slot;
            hoveredChipKind = chip.kind;
            show ({ 1, slot }, chip.tooltip);
        }
        else if (const int badge = remapBadgeAt (w); badge >= 0)
        {
            hoveredRemapBadge = badge;
            show ({ 3, badge }, badgeTip (badge));
        }
        else if (const int warned = [&] {
                     // Finds the first shown slot whose warning lies under the pointer, with 2
                     // units of slack around it, or -1. It is hover only; a press there is handled
                     // by the other tests.
                     for (int s = 0; s < (int) nodes.size(); ++s)
                         if (slotShown (s) && depthWarningRect (s).expanded (2.0f).contains (w))
                             return s;
                     return -1;
                 }();
                 warned >= 0)
            show ({ 1, warned }, "This MOD's DEPTH is 0, so its routings have no effect.");
        else if (const int gauge = depthArcs ? hitTestBadge (w) : -1; gauge >= 0)
            show ({ 3, gauge }, "Drag to set depth, double-click to bypass.");
        else if (const int wire = hitTestWire (w); wire >= 0)
            show ({ 3, wire }, {});
        else if (const int control = hitTestControlWire (w); control >= 0)
        {
            hoveredControlWire = control;
            show ({ 3, control }, controlWireTip (control));
        }
        else if (const int tile = hitTestNode (w); tile >= 0)
            show ({ 1, tile }, {});
        else if (hitTestTarget (w, section, row))
            show ({ 2, section, row, sections[(size_t) section].rows[(size_t) row].target }, {});
        else
            show ({}, {});
    }

    if (oldBadge != hoveredRemapBadge || oldControl != hoveredControlWire || oldChipSlot != hoveredChipSlot
        || oldChipKind != hoveredChipKind || oldInspLink != hoveredInspLink || oldThumb != inspThumbHovered)
        repaint();
}

void VeskModMatrix::mouseExit (const juce::MouseEvent&)
{
    hoveredRemapBadge = hoveredControlWire = hoveredChipSlot = hoveredChipKind = hoveredInspLink = -1;
    inspThumbHovered = false;
    setHover ({});
    setHoverTip ({}, {});
}

//============================================================================== double-click, wheel, cursor
void VeskModMatrix::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The presses and releases of a double-click also go through mouseDown and mouseUp, so their
    // effects come in addition to this one.
    if (! graphArea.contains (e.position) || e.position.y < toolbarRowHitHeight * (float) toolbarRows)
        return;
    const auto w = toWorld (e.position);
    // The first click's release has already opened the remap editor, so a double-click on the
    // badge must not go on to the wire or tile under it.
    if (remapBadgeAt (w) >= 0)
        return;
    if (const int route = depthArcs ? hitTestBadge (w) : -1; route >= 0)
    {
        toggleBypassForRoute (route);
        return;
    }
    if (const int route = hitTestWire (w); route >= 0)
    {
        toggleBypassForRoute (route);
        return;
    }
    if (const int slot = hitTestNode (w); slot >= 0)
    {
        if (onOpenInDrawer)
            onOpenInDrawer (slot);
        return;
    }
    // The fitted view is stored only when something later marks the view dirty.
    clearSelection();
    fitToView();
    repaint();
}

void VeskModMatrix::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Over the inspector the wheel scrolls instead of zooming: a deltaY of -0.5 adds 30 to the
    // scroll.
    if (! selection.isEmpty() && e.position.x >= graphArea.getRight() - inspectorWidth
        && e.position.x < graphArea.getRight() && e.position.y >= graphArea.getY() && e.position.y < graphArea.getBottom())
    {
        inspScroll += wheel.deltaY * -60.0f;
        layoutInspector();
        repaint();
        return;
    }
    if (! graphArea.contains (e.position))
        return;
    // No vertical movement counts as a step out.
    const float factor = wheel.deltaY > 0.0f ? wheelZoomStep : 1.0f / wheelZoomStep;
    const float newZoom = juce::jlimit (veskmm::minZoom, veskmm::maxZoom, zoom * factor);
    // At either zoom limit nothing changes, so the view is not marked dirty.
    if (juce::approximatelyEqual (newZoom, zoom))
        return;
    const juce::Point<float> m (e.position.x, e.position.y - toolbarRowHitHeight * (float) toolbarRows);
    // Keeps the world point under the pointer fixed. With m.x 300, pan.x 100 and zoom 1, that
    // point is 200; at zoom 1.12 the new pan is 300 - 224 = 76, and 76 + 200 * 1.12 is 300 again.
    pan = m - (m - pan) / zoom * newZoom;
    zoom = newZoom;
    viewDirty = true;
    repaint();
}

// The toolbar's own cursor comes first, then the crosshair, which stays while a wire is pulled or
// its add menu is open, then the hand over inspector links.
juce::MouseCursor VeskModMatrix::getMouseCursor()
{
    const auto mouse = getMouseXYRelative();
    if (dragHandleCursor && (float) mouse.y < toolbarRowHitHeight * (float) toolbarRows)
        return dragHandleCursor (mouse);
    if (pinHovered || pinPressed || addMenuOpen)
        return juce::MouseCursor::CrosshairCursor;
    if (inspThumbHovered || hoveredInspLink >= 0)
        return juce::MouseCursor::PointingHandCursor;
    return juce::Component::getMouseCursor();
}
