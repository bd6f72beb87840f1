#pragma once

#include "platform/MessageClock.h"

namespace vesktest::ui
{
/** Replaces the editor's millisecond clock while it lives; time moves only
    when the test advances it. */
class ManualClock
{
public:
    explicit ManualClock (juce::uint32 startMs = 1000000);
    ~ManualClock();

    void advance (juce::uint32 ms) noexcept { now += ms; }
    juce::uint32 nowMs() const noexcept { return now; }

private:
    juce::uint32 now;
};
} // namespace vesktest::ui
