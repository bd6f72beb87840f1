/*
 * Draws and handles a text field with a small cross over its right end. The cross listens to the
 * field, so each text change repaints it, and it reads the field's text directly to decide whether
 * to draw or take clicks. Arrow and Escape keys are diverted to callbacks before the editor sees
 * them.
 */
#include "ui/presets/VeskPresetSearchBox.h"

#include "ui/common/HouseColours.h"

#include <algorithm>

VeskPresetSearchBox::ClearButton::ClearButton (VeskPresetSearchBox* box) : owner (box)
{
    setTooltip ("Clear the search.");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (owner != nullptr)
        owner->addListener (this);
}

// The button is a member of the box, so it dies before the TextEditor base and can still
// unregister here.
VeskPresetSearchBox::ClearButton::~ClearButton()
{
    if (owner != nullptr)
        owner->removeListener (this);
}

bool VeskPresetSearchBox::ClearButton::hitTest (int, int)
{
    // An empty field lets clicks through to the text.
    return owner != nullptr && owner->getText().isNotEmpty();
}

void VeskPresetSearchBox::ClearButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void VeskPresetSearchBox::ClearButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void VeskPresetSearchBox::ClearButton::mouseUp (const juce::MouseEvent& e)
{
    if (owner == nullptr || e.mods.isRightButtonDown() || e.mods.isPopupMenu() || e.mods.isCtrlDown())
        return;
    // Dragging off the cross before release cancels the click.
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    owner->setText ({}, juce::sendNotification);
    owner->grabKeyboardFocus();
    hovered = false;
    repaint();
}

void VeskPresetSearchBox::ClearButton::paint (juce::Graphics& g)
{
    if (owner == nullptr || owner->getText().isEmpty())
        return;
    // Insets the cross by 3.5 on each side: at width 14 it runs from 3.5 to 10.5.
    const float w = (float) std::max (getWidth() - 7, 0) + 3.5f;
    const float h = (float) std::max (getHeight() - 7, 0) + 3.5f;
    g.setColour (hovered ? vkText : vkText.withAlpha ((juce::uint8) 0x8C));
    g.drawLine (3.5f, 3.5f, w, h, 1.6f);
    g.drawLine (3.5f, h, w, 3.5f, 1.6f);
}

VeskPresetSearchBox::VeskPresetSearchBox()
{
    addAndMakeVisible (clearButton);
}

bool VeskPresetSearchBox::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // With no callback set, the key falls through to normal text editing.
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && onArrowKey)
    {
        onArrowKey();
        return true;
    }
    if (code == juce::KeyPress::escapeKey && onEscape)
    {
        onEscape();
        return true;
    }
    return juce::TextEditor::keyPressed (key);
}

void VeskPresetSearchBox::resized()
{
    juce::TextEditor::resized();
    // Leaves a 6 pixel gap at the right; a height of 24 gives y = 5.
    clearButton.setBounds (getWidth() - 20, (getHeight() - 14) / 2, 14, 14);
}
