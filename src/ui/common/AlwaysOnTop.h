#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Windows that float above the host as always-on-top desktop windows (pop-out
    windows, the preset browser, the save dialog) register here, so that a
    file chooser opened meanwhile is not hidden underneath them. Message
    thread only. */
namespace VeskDialogs
{
/** Registered windows in registration order; dead entries linger until the
    next unregistration. */
std::vector<juce::Component::SafePointer<juce::Component>>& alwaysOnTopRegistry();

/** Appends the window unless it is already a live entry; null does nothing. */
void registerAlwaysOnTopWindow (juce::Component* window);
/** Removes the window's entries and every dead one (null: only the dead ones). */
void unregisterAlwaysOnTopWindow (juce::Component* window);

/** The windows one open chooser lowered; raises those still alive again when
    it goes away. */
class ScopedAlwaysOnTopDrop
{
public:
    ScopedAlwaysOnTopDrop() = default;
    ~ScopedAlwaysOnTopDrop();

    /** Clears the window's always-on-top flag and remembers it. */
    void lower (juce::Component& window);

    std::vector<juce::Component::SafePointer<juce::Component>> lowered;

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedAlwaysOnTopDrop)
    JUCE_DECLARE_NON_MOVEABLE (ScopedAlwaysOnTopDrop)
};
} // namespace VeskDialogs
