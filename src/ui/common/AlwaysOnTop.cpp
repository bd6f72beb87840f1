/*
 * Keeps a process-wide list of floating windows and lowers them for the life of a guard object.
 * Both hold safe pointers, so a window deleted meanwhile reads as null and is passed over.
 */
#include "ui/common/AlwaysOnTop.h"

#include <algorithm>

namespace VeskDialogs
{
std::vector<juce::Component::SafePointer<juce::Component>>& alwaysOnTopRegistry()
{
    static std::vector<juce::Component::SafePointer<juce::Component>> windows;
    return windows;
}

void registerAlwaysOnTopWindow (juce::Component* window)
{
    // A null window would also match the dead entries in the search below.
    if (window == nullptr)
        return;
    auto& windows = alwaysOnTopRegistry();
    if (std::none_of (windows.begin(), windows.end(), [window] (const auto& w) { return w.getComponent() == window; }))
        windows.emplace_back (window);
}

void unregisterAlwaysOnTopWindow (juce::Component* window)
{
    auto& windows = alwaysOnTopRegistry();
    windows.erase (std::remove_if (windows.begin(), windows.end(),
                                   [window] (const auto& w) {
                                       return w.getComponent() == nullptr || w.getComponent() == window;
                                   }),
                   windows.end());
}

ScopedAlwaysOnTopDrop::~ScopedAlwaysOnTopDrop()
{
    // Sets the flag without asking what it was before, so lower() is for windows that had it set.
    for (auto& window : lowered)
        if (auto* w = window.getComponent())
            w->setAlwaysOnTop (true);
}

void ScopedAlwaysOnTopDrop::lower (juce::Component& window)
{
    window.setAlwaysOnTop (false);
    lowered.emplace_back (&window);
}
} // namespace VeskDialogs
