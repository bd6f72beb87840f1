/*
 * Turns pointer positions into cell indices and values, and pointer and key events into edits of
 * the cell pattern. mouseDown picks a gesture by the region hit, beginGesture reloads config and
 * sets gestureActive, mouseDrag continues whichever gesture was chosen, and mouseUp resets the
 * state and forces a refresh. While gestureActive is set an unforced refresh leaves config alone,
 * so a drag works on its own copy, which writeCells renews from the engine. gestureChanged
 * outlives mouseUp because mouseDoubleClick needs it to take back what the first press drew. The
 * pixel bands tested here must stay equal to those painted by paintView.
 */
#include "ui/pattern/VeskSequenceEditor.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskClicks.h"

// The SEQUENCE window's pointer and key input: drawing values, probabilities
// and lines, the LENGTH marker, selection, the typed-value editor and the
// shortcuts. Each gesture is one undo step; every write goes through the
// processor's step writers.

namespace
{
// The direction in which the value cells show generated values and cannot be drawn;
// SequenceTools.cpp and SequenceView.cpp hold the same number under their own names, so the three
// must change together.
constexpr int randomDirection = 3;

bool plain (const juce::ModifierKeys& m) noexcept
{
    return ! (m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown());
}
} // namespace

int VeskSequenceEditor::cellAt (float x) const noexcept
{
    const float gw = (float) juce::jmax (getWidth() - gridLeft - 10, 0);
    const float cw = gw / (float) columns();
    return juce::jlimit (0, columns() - 1, (int) std::floor ((x - (float) gridLeft) / juce::jmax (cw, 1.0f)));
}

// The inverse of yOf in paintView, with the same 3 px inset: at height 364 half is 100, so y = 93
// already gives +1, y = 190 gives 0 and y = 287 gives -1. The lower limits on the sizes prevent a
// division by zero in a tiny window.
float VeskSequenceEditor::valueAt (float y) const noexcept
{
    const float half = (float) juce::jmax (getHeight() - 164, 0) / 2.0f;
    return juce::jlimit (-1.0f, 1.0f, (90.0f + half - y) / juce::jmax (half - 3.0f, 1.0f));
}

// Probability has two scales: a right-drag in the value area spreads 0 to 1 over that whole area,
// the lane over its own 44 px. probFromValueArea is fixed at the press, so the scale does not
// switch when the pointer crosses from one area to the other.
float VeskSequenceEditor::dragProbValue (float y) const
{
    const int h = getHeight();
    if (probFromValueArea)
        return juce::jlimit (0.0f, 1.0f, 1.0f - (y - 90.0f) / (float) juce::jmax (h - 164, 1));
    const int bottom = juce::jmax (h - 24, 0), height = juce::jmin (bottom, 44);
    return juce::jlimit (0.0f, 1.0f, 1.0f - (y - (float) (bottom - height)) / (float) juce::jmax (height, 1));
}

float VeskSequenceEditor::snappedValue (float v, bool free) const
{
    v = juce::jlimit (-1.0f, 1.0f, v);
    if (free || ! snapOn)
        return v;
    if (const auto* grid = chosenGrid())
        return veskseq::nearestLevel (v, snapLevels (false));
    // The grid ids start at 1 and gridDivisions takes an index from 0. A result of 0 means there
    // are no equal divisions to snap to.
    const int n = veskseq::gridDivisions (divisionGridId() - 1);
    if (n == 0)
        return v;
    // Rounds to the nearest of n + 1 evenly spaced levels: with n = 4, v = 0.3 gives floor (2.6 +
    // 0.5) = 3, and 2 * 3 / 4 - 1 = 0.5.
    const int k = (int) std::floor ((v + 1.0f) / 2.0f * (float) n + 0.5f);
    return juce::jlimit (-1.0f, 1.0f, 2.0f * (float) k / (float) n - 1.0f);
}

void VeskSequenceEditor::beginGesture()
{
    if (processor == nullptr || slot < 0)
        return;
    gestureActive = true;
    // The gesture must start from the engine's present cells, since config may date from the last
    // refresh.
    config = engineSteps();
    processor->getUndoManager().beginNewTransaction ("Edit MOD " + juce::String (slot + 1) + " Sequence");
    // No previous cell and no previous value, so the first drawAt or drawProbAt touches the
    // pressed cell alone instead of joining it to the last stroke.
    lastCell = -1;
    lastValue = std::numeric_limits<float>::quiet_NaN();
}

// Fills the gap since the last pointer position, because a fast drag can skip cells between two
// events. The cells in between run linearly from lastValue to v: from cell 2 at 0 to cell 6 at
// 0.8, cells 3, 4 and 5 get 0.2, 0.4 and 0.6. They are clamped but not snapped, unlike those of
// lineDragTo.
void VeskSequenceEditor::drawAt (float x, float v)
{
    if (processor == nullptr || slot < 0)
        return;
    const int c = cellAt (x);
    const int from = lastCell < 0 ? c : lastCell;
    auto cells = cellsOf (config);
    const auto before = cells;
    if (c == from || std::isnan (lastValue))
        for (int i = juce::jmin (c, from); i <= juce::jmax (c, from); ++i)
            cells.value[(size_t) i] = juce::jlimit (-1.0f, 1.0f, v);
    else
        for (int i = juce::jmin (c, from); i <= juce::jmax (c, from); ++i)
            cells.value[(size_t) i] = i == from ? lastValue
                                    : i == c    ? v
                                                : juce::jlimit (-1.0f, 1.0f, lastValue + (v - lastValue) * (float) (i - from) / (float) (c - from));
    writeCells (before, cells);
    lastCell = c;
    lastValue = v;
    repaint();
}

void VeskSequenceEditor::drawProbAt (float x, float p)
{
    if (processor == nullptr || slot < 0)
        return;
    const int c = cellAt (x);
    const int from = lastCell < 0 ? c : lastCell;
    auto cells = cellsOf (config);
    const auto before = cells;
    // Skipped cells take the newest probability as it is; there is no ramp as in drawAt.
    for (int i = juce::jmin (c, from); i <= juce::jmax (c, from); ++i)
        cells.prob[(size_t) i] = juce::jlimit (0.0f, 1.0f, p);
    writeCells (before, cells);
    lastCell = c;
    repaint();
}

void VeskSequenceEditor::beginLine (float x, float v, bool free)
{
    if (processor == nullptr || slot < 0)
        return;
    beginGesture();
    gesture = Gesture::Line;
    // Must follow beginGesture, which reloads config. lineDragTo starts from this snapshot each
    // time, so cells the line no longer covers get their old values back.
    lineBase = cellsOf (config);
    lineStartCell = cellAt (x);
    lineStartValue = snappedValue (v, free);
    // Writes the pressed cell at once, so a click without a drag also sets a value.
    lineDragTo (x, v, free);
}

void VeskSequenceEditor::lineDragTo (float x, float v, bool free)
{
    if (gesture != Gesture::Line)
        return;
    auto cells = lineBase;
    const int e = juce::jmin (cellAt (x), 63), s = juce::jlimit (0, 63, lineStartCell);
    const float ve = snappedValue (v, free);
    const auto levels = snapLevels (free);
    for (int j = juce::jmin (s, e); j <= juce::jmax (s, e); ++j)
    {
        // A one-cell line takes the end value, which also avoids dividing by e - s = 0. Otherwise
        // a line from cell 0 at 1.0 to cell 4 at 0 gives cell 1 the value 0.75 before snapping.
        const float t = s == e ? ve : lineStartValue + (ve - lineStartValue) * (float) (j - s) / (float) (e - s);
        const float clamped = juce::jlimit (-1.0f, 1.0f, t);
        cells.value[(size_t) j] = levels.empty() ? clamped : veskseq::nearestLevel (clamped, levels);
    }
    // The comparison is with the cells as last written, not with lineBase; otherwise a cell going
    // back to its base value would count as unchanged and keep the old line's value.
    writeCells (cellsOf (config), cells);
    repaint();
}

void VeskSequenceEditor::mouseDown (const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (y < 30.0f)
    {
        // The title band moves the window, except from the close button's left edge onwards.
        // headerDrag then routes the drag and release to the handle callbacks before any gesture
        // is looked at.
        if (x < (float) closeButton.getX())
        {
            headerDrag = true;
            if (onDragHandleDown)
                onDragHandleDown (e);
        }
        return;
    }
    // The second press of a double-click must leave before gestureChanged is reset, since
    // mouseDoubleClick still has to know whether the first press changed anything.
    if (processor == nullptr || slot < 0 || e.getNumberOfClicks() > 1)
        return;
    gestureChanged = false;
    const auto before = cellsOf (engineSteps());

    const int w = getWidth(), h = getHeight();
    const float gw = (float) juce::jmax (w - gridLeft - 10, 0);
    const bool inSpan = x >= (float) gridLeft && x < (float) gridLeft + gw;
    const float hm = (float) juce::jmax (h - 164, 0);
    const float rh = (float) juce::jmin (juce::jmax (h - 68, 0), 22);
    const bool inValues = inSpan && y >= 90.0f && y < 90.0f + hm;
    const bool inRuler = inSpan && y >= 68.0f && y < 68.0f + rh;
    const int laneBottom = juce::jmax (h - 24, 0), laneTop = laneBottom - juce::jmin (laneBottom, 44);
    const bool inLane = inSpan && y >= (float) laneTop && y < (float) laneBottom;
    const float markerX = (float) gridLeft + gw / (float) columns() * (float) lengthOf();
    // The marker is tested before everything else in the grid. Its zone reaches 2 px above and
    // below the ruler, so with a 22 px ruler it also takes the top 2 px of the value area.
    const bool onMarker = inSpan && y >= 66.0f && y < 70.0f + rh && std::abs (x - markerX) <= 9.0f;
    const bool popup = veskclick::isPopupClick (e);

    if (onMarker)
    {
        gesture = Gesture::Length;
        beginGesture();
        // Replaces the name beginGesture has just given: beginNewTransaction takes effect with the
        // next undoable action, so two calls in a row still make one undo step.
        processor->getUndoManager().beginNewTransaction ("Set MOD " + juce::String (slot + 1) + " Steps");
        return;
    }
    // Selecting leaves gestureActive unset, since no cell is written and refresh may go on
    // updating config.
    if (e.mods.isShiftDown() && ! popup && (inValues || inLane || inRuler))
    {
        gesture = Gesture::Select;
        selStart = selEnd = cellAt (x);
        repaint();
        return;
    }
    // The press that drops a selection carries on below, so in the values or the lane it also
    // draws.
    if (hasSelection() && (inValues || inLane || inRuler))
    {
        selStart = selEnd = -1;
        repaint();
    }
    if (inRuler)
        return;
    // Blocks both drawing and the right-drag for probability here, as the values shown are
    // generated; the lane below stays editable.
    if (inValues && config.direction == randomDirection)
        return;
    if (inLane)
    {
        gesture = Gesture::Probability;
        probFromValueArea = false;
        beginGesture();
        drawProbAt (x, dragProbValue (y));
    }
    else if (inValues && popup)
    {
        gesture = Gesture::Probability;
        probFromValueArea = true;
        beginGesture();
        drawProbAt (x, dragProbValue (y));
    }
    else if (inValues && lineOn)
        beginLine (x, valueAt (y), e.mods.isAltDown());
    else if (inValues)
    {
        gesture = Gesture::Draw;
        beginGesture();
        drawAt (x, snappedValue (valueAt (y), e.mods.isAltDown()));
    }
    else
        return;
    // config was reloaded by writeCells, so this compares the cells after the press with those
    // before it. A press that set a cell to the value it already had leaves nothing to take back.
    gestureChanged = ! (cellsOf (config) == before);
}

void VeskSequenceEditor::mouseDrag (const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (headerDrag)
    {
        if (onDragHandleDrag)
            onDragHandleDrag (e);
        return;
    }
    if (gesture == Gesture::Select)
    {
        selEnd = cellAt (x);
        // The number of columns can shrink between two events, so the anchor is clamped again.
        selStart = juce::jlimit (0, columns() - 1, selStart);
        repaint();
        return;
    }
    if (! gestureActive || e.getNumberOfClicks() > 1)
        return;
    switch (gesture)
    {
        case Gesture::Draw: drawAt (x, snappedValue (valueAt (y), e.mods.isAltDown())); break;
        case Gesture::Probability: drawProbAt (x, dragProbValue (y)); break;
        case Gesture::Length:
        {
            const float cw = (float) juce::jmax (getWidth() - gridLeft - 10, 0) / (float) columns();
            // Rounds to the nearest cell border rather than the cell under the pointer, as the
            // marker sits on a border. The limit is the columns shown: with a length of 20 there
            // are 32, so the drag can reach 32 but not 33.
            const int n = juce::jlimit (1, columns(), juce::roundToInt ((x - (float) gridLeft) / juce::jmax (cw, 1.0f)));
            if (n != lengthOf())
            {
                processor->setStepCount (slot, n);
                writeStateTree();
                // refresh does not reload config during a gesture, so the local count has to
                // follow here; lengthOf, columns and the marker's position all read it.
                config.count = n;
                repaint();
            }
            break;
        }
        case Gesture::Line: lineDragTo (x, valueAt (y), e.mods.isAltDown()); break;
        default: break;
    }
}

void VeskSequenceEditor::mouseUp (const juce::MouseEvent& e)
{
    if (headerDrag)
    {
        headerDrag = false;
        if (onDragHandleUp)
            onDragHandleUp (e);
        return;
    }
    if (gesture == Gesture::Select)
    {
        // Only the gesture ends; selStart and selEnd stay for the tools.
        gesture = Gesture::None;
        return;
    }
    if (gestureActive)
    {
        gestureActive = false;
        lastValue = std::numeric_limits<float>::quiet_NaN();
        gesture = Gesture::None;
        lastCell = -1;
        // Comes after gestureActive is cleared, and forces a reload of config and a rebuild of the
        // target grids, whose periodic rebuild was held back during the gesture.
        refresh (true);
    }
}

void VeskSequenceEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const float gw = (float) juce::jmax (getWidth() - gridLeft - 10, 0);
    const float hm = (float) juce::jmax (getHeight() - 164, 0);
    const bool inValues = x >= (float) gridLeft && x < (float) gridLeft + gw && y >= 90.0f && y < 90.0f + hm;
    if (y < 30.0f || processor == nullptr || slot < 0 || ! inValues || config.direction == randomDirection)
        return;
    // The first click of the pair has already drawn a value under the pointer; it is undone so the
    // editor opens on the old one and the typed value is a single undo step.
    if (gestureChanged)
    {
        // Called for its side effect, the returned copy being unused: it brings the tree up to
        // date with the parameters before the undo works on it.
        processor->getParameterState().copyState();
        processor->getUndoManager().undo();
        // The undo acts on the state tree, while refresh reads the engine, so the reload has to
        // stand between them.
        processor->reloadStructuralFromState();
        gestureChanged = false;
        refresh (true);
    }
    editCell = cellAt (x);
    layoutCellEditor();
    const float v = config.values[(size_t) editCell];
    // Without target rows the editor holds a whole percentage, so 0.254 opens as 25;
    // commitTypedValue divides by 100 again.
    const auto text = targetMode() ? cellText (editCell) : juce::String ((int) std::nearbyint (v * 100.0f));
    cellEditor.setText (text, juce::dontSendNotification);
    cellEditor.setVisible (true);
    cellEditor.showEditor();
}

// Input that cannot be read leaves the cell unchanged and opens no undo step. With target rows the
// text is matched against labels and captions first, ignoring case and spaces, and then read as a
// number; otherwise it is a percentage, where "50 %" gives 0.5 and 250 ends clamped at 1.
void VeskSequenceEditor::commitTypedValue (const juce::String& typed)
{
    if (editCell < 0 || editCell > 63 || processor == nullptr || slot < 0)
        return;
    float value = 0.0f;
    juce::String message;
    bool ok = false;
    if (const auto* grid = chosenGrid())
    {
        const auto key = typed.toUpperCase().removeCharacters (" ");
        if (key.isEmpty())
            return;
        for (const auto& row : grid->rows)
            if (row.label.toUpperCase().removeCharacters (" ") == key
                || (row.caption.isNotEmpty() && row.caption.toUpperCase().removeCharacters (" ") == key))
            {
                value = row.value;
                ok = true;
                break;
            }
        if (! ok && grid->kind == veskseq::Continuous)
            ok = grid->textToValue && grid->textToValue (typed, value, &message);
        else if (double number = 0.0; ! ok && grid->kind != veskseq::None && veskseq::parseDecimal (key.toStdString(), number))
        {
            // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
            const int n = (int) (number < 0 ? -std::floor (-number + 0.5) : std::floor (number + 0.5));
            for (const auto& row : grid->rows)
            {
                // Play slots and engine modes are typed from 1 while their ids start at 0, so 3
                // finds id 2. For on/off rows every number except 0 means on.
                const bool match = grid->kind == veskseq::PlaySlot || grid->kind == veskseq::EngineMode ? row.id + 1 == n
                                   : grid->kind == veskseq::OnOff                                     ? row.id == (n != 0 ? 1 : 0)
                                                                                                      : row.id == n;
                if (match)
                {
                    value = row.value;
                    ok = true;
                    break;
                }
            }
        }
    }
    else
    {
        double parsed = 0.0;
        ok = veskseq::parseDecimal (typed.removeCharacters (" %").toStdString(), parsed);
        value = (float) (parsed / 100.0);
    }
    if (! ok)
        return;
    if (message.isNotEmpty())
    {
        noteText = message;
        // refresh counts this down once per call and shows the note until it reaches 0.
        noteTicks = 100;
    }
    processor->getUndoManager().beginNewTransaction ("Edit MOD " + juce::String (slot + 1) + " Step");
    processor->setStepValue (slot, editCell, juce::jlimit (-1.0f, 1.0f, value));
    writeStateTree();
    refresh (true);
}

bool VeskSequenceEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    // Tested before the editor check below, so Escape is handled here even with the typed-value
    // editor open: the first press drops a selection, the next closes the window.
    if (code == juce::KeyPress::escapeKey && plain (mods))
    {
        if (hasSelection())
        {
            selStart = selEnd = -1;
            repaint();
        }
        else
            closeContent();
        return true;
    }
    if (cellEditor.isVisible())
        return false;
    const bool commandOnly = mods.isCommandDown() && ! mods.isShiftDown() && ! mods.isAltDown();
    // With a command key held the text character can be a control code instead of the letter, so
    // the key code is compared as well.
    const auto isLetter = [&key, code] (juce::juce_wchar letter) {
        return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code) == letter
               || juce::CharacterFunctions::toUpperCase (key.getTextCharacter()) == letter;
    };
    if (commandOnly && (isLetter ('A') || isLetter ('C') || isLetter ('V')))
    {
        applyTool (isLetter ('A') ? SelectAll : isLetter ('C') ? Copy : Paste);
        return true;
    }
    // The comma runs the tool and reports the key as used even when the tool changes nothing, for
    // instance in the random direction.
    if (plain (mods) && code == juce::KeyPress::leftKey)
        return applyTool (ShiftLeft), true;
    if (plain (mods) && code == juce::KeyPress::rightKey)
        return applyTool (ShiftRight), true;
    if (plain (mods) && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
        return applyTool (Clear), true;
    return false;
}

juce::MouseCursor VeskSequenceEditor::getMouseCursor()
{
    const auto p = getMouseXYRelative();
    if (p.y <= 29 && dragHandleCursor)
        return dragHandleCursor (p);
    const float gw = (float) juce::jmax (getWidth() - gridLeft - 10, 0);
    const int rh = juce::jmin (juce::jmax (getHeight() - 68, 0), 22);
    const float markerX = (float) gridLeft + gw / (float) columns() * (float) lengthOf();
    if (p.x >= gridLeft && (float) p.x < (float) gridLeft + gw && p.y >= 68 && p.y < 68 + rh
        && std::abs ((float) p.x - markerX) <= 9.0f)
        return juce::MouseCursor::LeftRightResizeCursor;
    return juce::Component::getMouseCursor();
}

void VeskSequenceEditor::mouseMove (const juce::MouseEvent& e)
{
    hoverCells = false;
    const float x = e.position.x, y = e.position.y;
    const float gw = (float) juce::jmax (getWidth() - gridLeft - 10, 0);
    const float hm = (float) juce::jmax (getHeight() - 164, 0);
    if (x >= (float) gridLeft && x < (float) gridLeft + gw && y >= 90.0f && y < 90.0f + hm)
    {
        hoverCells = true;
        const int c = cellAt (x);
        juce::String text = "CELL " + juce::String (c + 1) + "   " + veskseq::percentText (config.values[(size_t) c]);
        if (targetMode())
            text << "   =  " << cellText (c);
        if (stepQuarters > 0.0)
        {
            const double barQ = juce::jmax (timeSigNum, 1) * 4.0 / juce::jmax (timeSigDen, 1);
            // Bars count from 1. In 3/4 with half-quarter steps a bar is 3 quarters, so cell index
            // 6 starts at quarter 3 and lies in bar 2; the 1e-9 keeps a quotient just below a
            // whole number from falling into the bar before.
            const int bar = stepQuarters > 1e-9 && barQ > 1e-9 ? (int) std::floor (c * stepQuarters / barQ + 1e-9) + 1 : c + 1;
            text << "   BAR " << bar;
        }
        text << "   PROB " << juce::roundToInt (config.probabilities[(size_t) c] * 100.0f) << "%";
        statusText = text;
    }
    else
        statusText = defaultStatus();
    repaint (statusBounds());
}

void VeskSequenceEditor::mouseExit (const juce::MouseEvent&)
{
    hoverCells = false;
    statusText = defaultStatus();
    repaint (statusBounds());
}
