/*
 * Turns presses, drags, releases and wheel turns into edits of the working pattern and lanes,
 * scroll positions or window moves. mouseDown decides what a press means and stores it in the drag
 * flags or in lengthDragRow, paintRow and paintErase; mouseDrag and mouseUp then follow that state
 * without testing the hit areas again. A stroke changes pattern and lanes in place,
 * publishWorkingCopy hands them on after each step, and pushEdit runs on release. The hit areas
 * are those set by the layout pass, so scrolling the lanes has to lay the rows out again.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "play/PlayingCopies.h"
#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/common/VeskDialogs.h"
#include "ui/pattern/PlaySlotMenu.h"

#include <cmath>

// The PLAY PATTERN window's own pointer input: the slot chips (select,
// launch, menu), moving the window by its free areas, the lane and grid
// scroll bars, the wheel, END-marker drags, painting cells, the lane locks
// and the MOD dots.

namespace
{
/** Halves to the even neighbour, as the cell values round. */
int nearestEven (float v) { return (int) std::nearbyint (v); }

bool isMenuPress (const juce::MouseEvent& e) { return e.mods.isRightButtonDown() || e.mods.isCtrlDown(); }

// Gives 0 at the bar's top and 1 at its bottom. A bar at y 100 that is 200 high gives 0.25 for y
// 150, and a pointer dragged past either end is held at that end.
float barFraction (juce::Rectangle<int> bar, int y)
{
    // A bar without height counts as one pixel, which keeps the division defined.
    const int h = bar.getHeight() >= 2 ? bar.getHeight() : 1;
    return juce::jlimit (0.0f, 1.0f, (float) (y - bar.getY()) / (float) h);
}

/** A lane value written by a stroke at height c (0 bottom .. 1 top), or the erase value. */
template <typename T>
T laneValue (int row, float c, bool erase)
{
    // Rows 3 and 4 have their zero at mid height: c 0.75 gives nearestEven (1.5), so 2, on row 3
    // and 12 on row 4. Erasing writes 1 on rows 1, 2, 5 and 6 and 0 or off elsewhere. Row 0 does
    // not come here, since paintAt writes the pattern steps itself.
    switch (row)
    {
        case 1:
        case 2: return (T) (erase ? 1.0f : 2.0f * c);
        case 3: return (T) (erase ? 0 : nearestEven ((2.0f * c - 1.0f) * 3.0f));
        case 4: return (T) (erase ? 0 : nearestEven ((2.0f * c - 1.0f) * 24.0f));
        case 5: return (T) (erase ? 1.0f : c);
        case 6:
        {
            // The floor is 1: c 0.9 gives nearestEven (7.2), so 7, while c 0 is raised from 0 to
            // 1.
            const int k = nearestEven (8.0f * c);
            return (T) (erase ? 1 : (k >= 2 ? k : 1));
        }
        case 7:
        case 8:
        case 9: return (T) ! erase;
        case 10:
        case 11: return (T) (erase ? 0.0f : 2.0f * c - 1.0f);
        default: return (T) (erase ? 0 : juce::jlimit (0, 16, nearestEven (16.0f * c)));
    }
}
} // namespace

int VeskPatternWindow::slotChipAt (juce::Point<int> p) const
{
    for (int k = 0; k < 12; ++k)
        if (slotChipAreas[(size_t) k].contains (p))
            return k;
    return -1;
}

// Takes the lowest-numbered engine slot that is active, has the play source on this output and has
// a routing. Returns -1 when none fits or there is no processor.
int VeskPatternWindow::routedPlaySlot (int output) const
{
    if (processor == nullptr)
        return -1;
    const auto& engine = processor->getModEngine();
    for (int s = 0; s < 12; ++s)
    {
        const auto& slot = engine.slots[(size_t) s];
        if (slot.active && slot.source.get() == tarvol::SourceType::play && slot.playOutput.get() == output
            && hasAnyRouting (s))
            return s;
    }
    return -1;
}

// Press handling, the cursor and painting all ask here, so they agree on the slot a dot stands
// for. Rows 10 and 11 map to play outputs 0 and 1; -1 means there is no slot to show or focus.
int VeskPatternWindow::modDotSlotFor (int lane) const
{
    if (lane == 9)
        return findAccent303Slot();
    if (lane == 10 || lane == 11)
        return routedPlaySlot (lane - 10);
    return -1;
}

// Needs a processor, which mouseDown checks before calling. The capture must come before editSlot
// changes, because it saves the slot being left.
void VeskPatternWindow::selectSlotForEditing (int k)
{
    auto& p = *processor;
    // The playing slot keeps the edits made to it while it was edited.
    if (p.editSlot >= 0 && p.editSlot == p.liveSlot && p.getPlaySlotBank().slots[(size_t) p.editSlot].used)
        p.playSlotCapture (p.editSlot, nullptr);
    p.editSlot = k;
    slotBinder.sync();
    seenEditSlot = p.editSlot;
    refreshFromEditSlot (true);
}

void VeskPatternWindow::showSlotMenu (int k)
{
    if (processor == nullptr)
        return;
    const auto menu = veskplayslots::slotMenu (*processor, k);
    const auto at = getMouseXYRelative();
    // The menu callback holds a SafePointer, so a result that arrives after the window is deleted
    // does nothing.
    juce::Component::SafePointer<VeskPatternWindow> self (this);
    VeskDialogs::showMenu (menu,
                           juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                               localAreaToGlobal (juce::Rectangle<int> (at.x, at.y, 0, 0))),
                           [self, k] (int id) {
                               if (self != nullptr)
                                   self->handleSlotMenuResult (id, k);
                           });
}

void VeskPatternWindow::applyLaneScroll (int y)
{
    const int h = laneArea.getHeight();
    if (h >= veskpat::laneContentHeight)
        return;
    // Above zero because of the early return. With 300 pixels of travel, a pointer a quarter of
    // the way down the bar gives a laneScroll of 75.
    const int travel = veskpat::laneContentHeight - h;
    laneScroll = juce::jlimit (0, travel, juce::roundToInt (travel * barFraction (laneScrollBarArea, y)));
    // Row areas and lane buttons have laneScroll built into their positions, so they are laid out
    // again before the repaint.
    layoutLaneRows();
    repaint (laneArea);
}

void VeskPatternWindow::applyGridRange (int y)
{
    const bool seq = params.mode == 1;
    // gridViewTop is the value on the top one of 13 grid rows, so its lowest setting is lo + 12,
    // which puts lo on the bottom row. In SEQ mode the bar's top gives 24, its middle 6 and its
    // bottom -12; in the other mode it runs from 127 to 12.
    const int lo = seq ? -24 : 0, hi = seq ? 24 : 127, span = seq ? 36 : 115;
    gridViewTop = juce::jmin (hi, lo + 12 + juce::roundToInt (span * (1.0f - barFraction (gridRangeBarArea, y))));
    repaint (laneArea);
}

void VeskPatternWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    windowDragging = laneScrollDragging = gridRangeDragging = false;
    if (const int k = slotChipAt (p); k >= 0)
    {
        if (processor == nullptr)
            return;
        if (isMenuPress (e))
            showSlotMenu (k);
        else
            selectSlotForEditing (k);
        return;
    }
    // Scrolled rows can have areas that reach above or below the visible band, so the height is
    // checked before any of them is tested. A press inside the band never moves the window, even
    // when it hits nothing.
    if (p.y >= headerRowCount * 34 && p.y < laneArea.getBottom())
    {
        // The narrow bar is widened by 3 pixels on both sides for the press; the same holds for
        // the range bar below.
        if (laneScrollBarArea.withX (laneScrollBarArea.getX() - 3).withWidth (laneScrollBarArea.getWidth() + 6).contains (p))
        {
            laneScrollDragging = true;
            applyLaneScroll (p.y);
            return;
        }
        if (gridRangeBarArea.withX (gridRangeBarArea.getX() - 3).withWidth (gridRangeBarArea.getWidth() + 6).contains (p))
        {
            gridRangeDragging = true;
            applyGridRange (p.y);
            return;
        }
        for (int row = 9; row <= 11; ++row)
        {
            const auto dot = modDotAreas[(size_t) row];
            if (dot.getWidth() >= 1 && dot.getHeight() >= 1 && dot.expanded (2).contains (p))
            {
                // A dot without a slot does not swallow the press: the break lets it go on to the
                // locks and cells.
                if (const int slot = modDotSlotFor (row); slot >= 0)
                {
                    if (onFocusModSlot)
                        onFocusModSlot (slot);
                    return;
                }
                break;
            }
        }
        // Locks come first and report whether they took the press, so toggling a lock does not
        // also paint.
        if (! handleLaneLockMouseDown (e))
            handleLaneMouseDown (e);
        return;
    }
    windowDragging = true;
    if (onDragHandleDown)
        onDragHandleDown (e);
}

void VeskPatternWindow::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (windowDragging)
    {
        if (onDragHandleDrag)
            onDragHandleDrag (e);
    }
    else if (laneScrollDragging)
        applyLaneScroll (p.y);
    else if (gridRangeDragging)
        applyGridRange (p.y);
    else if (lengthDragRow >= 0)
        dragLengthTo (lengthDragRow, p.x);
    else if (paintRow >= 0)
        paintAt (paintRow, p);
}

void VeskPatternWindow::mouseUp (const juce::MouseEvent& e)
{
    if (windowDragging)
    {
        windowDragging = false;
        if (onDragHandleUp)
            onDragHandleUp (e);
        return;
    }
    laneScrollDragging = gridRangeDragging = false;
    if (lengthDragRow >= 0)
    {
        // The drag has already published its content step by step; pushEdit runs once for the
        // whole gesture, here and for painting below.
        pushEdit (true);
        lengthDragRow = -1;
    }
    if (paintRow >= 0)
    {
        pushEdit (true);
        paintRow = -1;
    }
    if (pastEndPressRow >= 0)
    {
        pastEndPressRow = -1;
        repaint (laneArea);
    }
}

void VeskPatternWindow::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int k = slotChipAt (e.getPosition());
    if (k < 0 || processor == nullptr)
        return;
    auto& p = *processor;
    auto& undo = p.getUndoManager();
    // An empty slot is captured first so that the launch finds content in it. JUCE sends mouseDown
    // before the double click, so a plain left double click has already selected this slot for
    // editing.
    if (! p.getPlaySlotBank().slots[(size_t) k].used)
    {
        undo.beginNewTransaction ("Capture PLAY slot " + juce::String (k + 1));
        p.playSlotCapture (k, &undo);
    }
    p.playSlotLaunch (k, &undo);
    slotBinder.sync();
    seenActiveSlot = p.liveSlot;
    if (editsLive())
        refreshFromEditSlot (true);
    else
        repaint (slotBankArea);
}

// The longest of the pattern and its lanes bounds the sideways scroll, so the END of the longest
// row can be reached.
int VeskPatternWindow::longestLength() const
{
    int longest = pattern.length;
    VeskPlay::forEachLane ([&longest] (const auto& lane) { longest = juce::jmax (longest, lane.length); }, lanes);
    return longest;
}

void VeskPatternWindow::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getPosition();
    if (! laneArea.contains (p))
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    const bool up = wheel.deltaY > 0.0f;
    if (e.mods.isShiftDown())
    {
        // Sixteen steps are visible, so a longest length of 24 allows a first step of 0 to 8, and
        // 16 or less pins it at 0.
        firstVisibleStep = juce::jlimit (0, juce::jmax (16, longestLength()) - 16, firstVisibleStep + (up ? -4 : 4));
        repaint (laneArea);
        return;
    }
    if (laneRowAreas[0].cells.contains (p) || gridLabelArea.contains (p) || gridRangeBarArea.contains (p))
    {
        const bool seq = params.mode == 1;
        // The same limits as in applyGridRange: 13 rows must fit above the lowest value.
        gridViewTop = juce::jmax ((seq ? -24 : 0) + 12, juce::jmin (seq ? 24 : 127, gridViewTop + (up ? 1 : -1)));
        repaint (laneArea);
        return;
    }
    const int scrolled = juce::jlimit (0, juce::jmax (0, veskpat::laneContentHeight - laneArea.getHeight()),
                                       laneScroll + (up ? -24 : 24));
    if (scrolled != laneScroll)
    {
        laneScroll = scrolled;
        layoutLaneRows();
        repaint (laneArea);
    }
}

juce::MouseCursor VeskPatternWindow::getMouseCursor()
{
    const auto p = getMouseXYRelative();
    if (dragHandleCursor && p.y < headerRowCount * 34)
        return dragHandleCursor (p);
    for (const auto& lock : laneLockAreas)
        if (lock.contains (p))
            return juce::MouseCursor::PointingHandCursor;
    for (int row = 9; row <= 11; ++row)
        if (modDotAreas[(size_t) row].expanded (2).contains (p) && modDotSlotFor (row) >= 0)
            return juce::MouseCursor::PointingHandCursor;
    return juce::MouseCursor::NormalCursor;
}

// Cells, END markers and locks ---------------------------------------------------------------

void VeskPatternWindow::publishWorkingCopy()
{
    if (processor == nullptr)
        return;
    auto& p = *processor;
    // Edits go to the live content when the edited slot is the live one by editsLive, and
    // otherwise into the slot's own record.
    if (editsLive())
    {
        p.setLiveContent (pattern, lanes);
        return;
    }
    const int slot = juce::jlimit (0, 11, p.editSlot);
    auto& record = p.getPlaySlotBank().slots[(size_t) slot];
    // The first edit of an empty slot fills in its parameters from the current ones. This test has
    // to run before used is set below, and the record is complete before it is published.
    if (! record.used)
        record.snapshot.params = p.readPlayParamsFromApvts();
    record.snapshot.pattern = pattern;
    record.snapshot.lanes = lanes;
    record.used = true;
    p.getPlaySlotBank().publish (slot);
}

void VeskPatternWindow::dragLengthTo (int row, int x)
{
    const auto cells = laneRowAreas[(size_t) row].cells;
    if (cells.getWidth() < 1 || cells.getHeight() < 1)
        return;
    const int cw = juce::jmax (1, cells.getWidth() / 16);
    // Rounds to the nearest column edge. With 20-pixel columns, a pointer 168 pixels in is at 8.4,
    // so 8, and with firstVisibleStep 4 the length becomes 12.
    setRowLength (row, juce::roundToInt ((float) (x - cells.getX()) / (float) cw) + firstVisibleStep);
    publishWorkingCopy();
    repaint (laneArea);
}

void VeskPatternWindow::paintAt (int row, juce::Point<int> point)
{
    const auto cells = laneRowAreas[(size_t) juce::jlimit (0, veskpat::numRows - 1, row)].cells;
    if (cells.getWidth() <= 0 || cells.getHeight() <= 0)
        return;
    const int cw = juce::jmax (1, cells.getWidth() / 16);
    const int dx = point.x - cells.getX();
    const int col = dx / cw; // toward zero: just left of the cells is column 0
    const int step = firstVisibleStep + col;
    // Column width is rounded down, so cells 330 wide have 20-pixel columns and the last 10 pixels
    // belong to none.
    if (col < 0 || col > 15 || step < 0 || step > 63)
        return;
    // Height is clamped rather than rejected, so a stroke that strays above or below its row keeps
    // painting that row at full or zero height.
    const float c = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (point.y - cells.getY()) / (float) cells.getHeight());

    if (row == 0)
    {
        auto& s = pattern.steps[(size_t) step];
        // Erasing sets the rest flag and leaves the index as it was.
        if (paintErase)
            s.rest = true;
        else
        {
            const bool seq = params.mode == 1;
            const int e = juce::jlimit (0, 12, nearestEven ((1.0f - c) * 12.0f));
            s.rest = false;
            // Twelve intervals span the 13 grid rows: with gridViewTop 12, a press at mid height
            // gives e 6 and index 6.
            s.index = juce::jlimit (seq ? -24 : 0, seq ? 24 : 127, gridViewTop - e);
        }
    }
    else
    {
        VeskPlay::withLane (
            [&] (auto& lane) {
                using T = typename std::decay_t<decltype (lane.v)>::value_type;
                lane.v[(size_t) step] = laneValue<T> (row, c, paintErase);
            },
            row - 1, lanes);
    }
    publishWorkingCopy();
    repaint (laneArea);
}

void VeskPatternWindow::handleLaneMouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto cells = laneRowAreas[(size_t) row].cells;
        if (cells.isEmpty() || ! cells.contains (p))
            continue;
        // A locked row takes the press without painting or moving its END marker.
        if (rowLocked (row))
            return;
        const int cw = juce::jmax (1, cells.getWidth() / 16);
        const int d = rowLength (row) - firstVisibleStep;
        // The END marker sits on the left edge of column d and can be grabbed within 5 pixels,
        // ahead of painting. Length 16 with firstVisibleStep 8 puts it at column 8; outside 0 to
        // 16 it is out of view.
        if (d >= 0 && d <= 16 && std::abs (p.x - (cells.getX() + cw * d)) <= 5)
        {
            lengthDragRow = row;
            return;
        }
        paintRow = row;
        paintErase = isMenuPress (e);
        // A cell beyond the row's length is still painted; the row is noted here until mouseUp
        // clears it.
        pastEndPressRow = firstVisibleStep + (p.x - cells.getX()) / cw >= rowLength (row) ? row : -1;
        paintAt (row, p);
        return;
    }
}

bool VeskPatternWindow::handleLaneLockMouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto lock = laneLockAreas[(size_t) row];
        if (! (p.x >= lock.getX() && p.x < lock.getX() + 16 && p.y >= lock.getY() && p.y < lock.getY() + 16))
            continue;
        if (row == 0)
            pattern.locked = ! pattern.locked;
        else
            VeskPlay::withLane ([] (auto& lane) { lane.locked = ! lane.locked; }, row - 1, lanes);
        pushEdit (true);
        updatePlayRelevanceEnablement();
        repaint (laneArea);
        return true;
    }
    return false;
}
