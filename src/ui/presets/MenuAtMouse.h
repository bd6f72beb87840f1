#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Menu options that open a menu of `target` at the pointer (a zero-sized
    area at the mouse position in whole pixels). */
inline juce::PopupMenu::Options menuAtMouse (juce::Component* target)
{
    const auto mouse = juce::Desktop::getMousePosition();
    return juce::PopupMenu::Options().withTargetComponent (target).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
}
