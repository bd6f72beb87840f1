#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"

// The MOD MATRIX's keys: Escape backs out one level at a time (a pulled
// wire's menu, then the selection, then the window), Delete and Backspace
// remove what is selected, Command+D duplicates the selected tile and F2
// renames it in place.

namespace
{
bool noModifiers (const juce::ModifierKeys& mods) noexcept
{
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown());
}
} // namespace

void VeskModMatrix::duplicateTile (int slot)
{
    if (proc == nullptr || slot < 0 || slot >= (int) nodes.size() || proc->numActiveLfos() > 11 || ! onDuplicateMod)
        return;
    // Beside the source tile, where it was put by hand or laid out.
    auto at = nodes[(size_t) slot].pos;
    if (const auto it = layoutPositions.find ("s" + juce::String (slot)); it != layoutPositions.end())
        at = it->second;
    if (const int made = onDuplicateMod (slot); made >= 0)
        pinNodeAt (made, at + juce::Point<float> (174.0f, 20.0f));
}

bool VeskModMatrix::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const bool plain = noModifiers (mods);
    const int tile = selection.kind == 1 && selection.a >= 0 && selection.a < (int) nodes.size() && proc != nullptr
                         ? selection.a
                         : -1;

    if (code == juce::KeyPress::escapeKey && plain)
    {
        if (addMenuOpen)
        {
            pinPressed = addMenuOpen = false;
            pinSlot = pinAxis = -1;
            repaint();
        }
        else if (! selection.isEmpty() || ! hover.isEmpty())
        {
            selection = hover = {};
            resized();
            repaint();
        }
        else
            close();
        return true;
    }
    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && plain)
    {
        if (selection.kind == 3)
        {
            if (selection.a < 0 || selection.a >= (int) routes.size())
                return false;
            removeSelectedRouting();
            return true;
        }
        // The last active MOD stays.
        if (tile < 0 || proc->numActiveLfos() < 2 || ! onDeleteMod)
            return false;
        clearSelection();
        onDeleteMod (tile);
        pollAndNotify();
        return true;
    }
    if ((code == 'D' || code == 'd') && mods.isCommandDown() && ! mods.isShiftDown() && tile >= 0)
    {
        duplicateTile (tile);
        return true;
    }
    if (code == juce::KeyPress::F2Key && plain && tile >= 0 && onRenameMod)
    {
        startRename (tile);
        return true;
    }
    return false;
}
