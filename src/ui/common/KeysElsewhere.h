#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** True when the keyboard focus is in a window other than the one that
    holds `component` (a pop-out that opened meanwhile took it), so the
    component must not pull it back. Message thread. */
inline bool veskKeysHeldByAnotherWindow (const juce::Component& component)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && focused->getTopLevelComponent() != component.getTopLevelComponent();
}
