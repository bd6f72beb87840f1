#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The one millisecond clock that editor rules with a time limit read (hover
    dwell, scroll hold-off, double-click guards, learn time-outs, tap tempo,
    the update gate). It is the system's millisecond counter unless a source
    is set, which tests do to step time explicitly. Message thread. */
namespace veskclock
{
juce::uint32 nowMs();

/** Replaces the clock; an empty function restores the system counter. */
void setSource (std::function<juce::uint32()> source);
} // namespace veskclock
