#pragma once

namespace juce { class Component; }

namespace veskplatform::windows
{
/** Makes a pop-out window a child of the host's editor window, so it moves
    and hides with it. Not available on this platform: returns false, and the
    caller keeps the pop-out always on top instead. */
bool attachToOwner (juce::Component& popOut, juce::Component& owner);
} // namespace veskplatform::windows
