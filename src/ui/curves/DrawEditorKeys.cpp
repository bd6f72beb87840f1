/*
 * Turns key presses into the same edits the mouse makes. Command chords are sorted out first, then
 * keys without modifiers; a key that is not used returns false and so stays available to the
 * parent components. The edits push an undo step before they touch the model. Escape shares its
 * state with the mouse gestures: it can end a running gain shift or put a brush away before it
 * closes the editor.
 */
#include "ui/curves/VeskDrawEditor.h"

#include <algorithm>

// The curve editor's keys: Return commits, Escape backs out one level at a
// time, Delete removes the selected nodes, the arrows nudge them by a grid
// step, and the usual undo and redo chords.

namespace
{
bool noModifiers (const juce::ModifierKeys& m)
{
    return ! (m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown());
}
} // namespace

bool VeskDrawEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool plain = noModifiers (mods);

    if (mods.isCommandDown())
    {
        // Both the key code and the typed character are checked, since with the command key held
        // the character may be a control code and not the letter.
        const auto letter = juce::CharacterFunctions::toUpperCase (key.getTextCharacter());
        const bool isZ = code == 'Z' || code == 'z' || letter == 'Z';
        const bool isY = code == 'Y' || code == 'y' || letter == 'Y';
        if (isZ)
        {
            if (mods.isShiftDown())
                redo();
            else
                undo();
            return true;
        }
        if (isY)
        {
            redo();
            return true;
        }
        return false;
    }
    // Shift or Alt with any of the keys below is left unhandled.
    if (! plain)
        return false;

    if (code == juce::KeyPress::returnKey)
    {
        commit();
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        escapeOneLevel();
        return true;
    }
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        deleteSelectedNodes();
        return true;
    }

    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    const bool left = code == juce::KeyPress::leftKey, right = code == juce::KeyPress::rightKey;
    if (! (up || down || left || right))
        return false;

    // One press moves by one grid column: 8 divisions give 1/8, or 1/16 with the split grid.
    // Without a grid the step is 1/32.
    int columns = gridDivisions * (splitGrid && ! isEqKind() ? 2 : 1);
    if (gridDivisions <= 0)
        columns = 32;
    const float across = 1.0f / (float) columns;
    // Values use half as many rows as there are divisions, at least two. With 8 divisions and a
    // value range of 2 a press moves by 0.5.
    const int rows = gridDivisions > 0 ? std::max (2, gridDivisions / 2) : 16;
    const float upwards = (valueHigh() - valueLow()) / (float) rows;
    pushUndo();
    nudge (left ? -across : (right ? across : 0.0f), up ? upwards : (down ? -upwards : 0.0f));
    return true;
}

// The innermost state goes first: a gain shift in progress is taken back, then a chosen brush is
// dropped, and with neither the editor is cancelled.
void VeskDrawEditor::escapeOneLevel()
{
    if (gainShiftActive)
    {
        gainShiftActive = false;
        if (mode != nodesMode)
        {
            // If the raster was resized during the gesture, the stored columns no longer match it
            // and are not copied back.
            if (penCurve.size() == gainShiftBase.size())
                penCurve = gainShiftBase;
        }
        else
        {
            for (size_t i = 0; i < nodes.size() && i < gainShiftBase.size(); ++i)
                nodes[i].y = gainShiftBase[i];
        }
        rasterize();
        repaint();
        return;
    }
    if (brush != 0)
    {
        chooseBrush (brushOff);
        return;
    }
    cancel();
}

// Also ends a brush gesture in progress, so the new choice does not carry on a stroke begun with
// the previous brush.
void VeskDrawEditor::chooseBrush (int chosen)
{
    brush = chosen;
    brushActive = false;
    widthDragActive = false;
    brushLastCell = -1000000;
    syncButtons();
    repaint();
}

void VeskDrawEditor::deleteSelectedNodes()
{
    if (mode != nodesMode)
        return;
    pushUndo();
    bool removed = false;
    if (isEqKind())
    {
        // Runs from the back so that erasing does not shift the bands still to be visited. It
        // stops at one band; with all of them selected, the lowest in frequency remains.
        for (int i = (int) nodes.size() - 1; i >= 0 && nodes.size() >= 2; --i)
        {
            if (! nodes[(size_t) i].selected)
                continue;
            eraseBand (i);
            removed = true;
        }
    }
    else
    {
        syncSeg();
        if (nodes.size() >= 3)
            for (int i = (int) nodes.size() - 2; i >= 1; --i)
            {
                if (! nodes[(size_t) i].selected)
                    continue;
                eraseNode (i);
                removed = true;
            }
    }
    if (removed)
    {
        rasterize();
        repaint();
    }
}
