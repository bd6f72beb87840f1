#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The one millisecond clock that message-thread rules with a time limit
    read: the editor's (hover dwell, scroll hold-off, double-click guards,
    tap tempo, the update gate) and the processor's MIDI-learn time-out. It is
    the system's millisecond counter unless a source is set, which tests do to
    step time explicitly. Message thread. */
namespace veskclock
{
juce::uint32 nowMs();

/** Replaces the clock; an empty function restores the system counter. */
void setSource (std::function<juce::uint32()> source);
} // namespace veskclock
