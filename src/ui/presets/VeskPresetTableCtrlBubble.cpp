/*
 * A wheel move with a zoom modifier goes to the nearest enabled ancestor, any other to the table's
 * own scrolling; paint falls back to the list's drawing when the skin returns false.
 */
#include "ui/presets/VeskPresetTableCtrlBubble.h"

#include "ui/common/CarapaceSkin.h"

void VeskPresetTableCtrlBubble::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCtrlDown() || e.mods.isAltDown() || e.mods.isCommandDown())
    {
        // The zoom gesture belongs to the window: hand it up without scrolling.
        for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
            if (p->isEnabled())
            {
                // The event is re-based because p expects positions in its own coordinates.
                p->mouseWheelMove (e.getEventRelativeTo (p), wheel);
                return;
            }
        return;
    }
    juce::TableListBox::mouseWheelMove (e, wheel);
}

void VeskPresetTableCtrlBubble::paint (juce::Graphics& g)
{
    if (veskcarapace::style::windowFace (g, *this, getLocalBounds(), 0.0f, juce::Colour (0xFF08090C), false, 0.0f))
        return;
    juce::TableListBox::paint (g);
}
