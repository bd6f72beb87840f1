/*
 * Reads time through one replaceable function, falling back to the system counter.
 */
#include "platform/MessageClock.h"

namespace veskclock
{
namespace
{
std::function<juce::uint32()>& source()
{
    // Built on first use, so it exists whenever a caller needs it.
    static std::function<juce::uint32()> current;
    return current;
}
} // namespace

juce::uint32 nowMs()
{
    if (auto& s = source())
        return s();
    return juce::Time::getMillisecondCounter();
}

void setSource (std::function<juce::uint32()> newSource) { source() = std::move (newSource); }
} // namespace veskclock
