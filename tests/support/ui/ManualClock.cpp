/*
 * Feeds veskclock from a counter until destruction, when the source capturing this is replaced.
 */
#include "support/ui/ManualClock.h"

namespace vesktest::ui
{
ManualClock::ManualClock (juce::uint32 startMs) : now (startMs)
{
    veskclock::setSource ([this] { return now; });
}

ManualClock::~ManualClock() { veskclock::setSource ({}); }
} // namespace vesktest::ui
