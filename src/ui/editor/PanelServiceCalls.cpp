/*
 * Keeps the receiver in a function-local static, built on first use; reports are dropped while it
 * is empty.
 */
#include "ui/editor/PanelServiceCalls.h"

namespace veskservicecalls
{
std::function<void (const juce::String&)>& listener()
{
    static std::function<void (const juce::String&)> receiver;
    return receiver;
}

void report (const juce::String& call)
{
    if (auto& receiver = listener())
        receiver (call);
}
} // namespace veskservicecalls
