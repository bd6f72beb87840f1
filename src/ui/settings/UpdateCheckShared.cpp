/*
 * Keeps process-wide state in function-local statics handed out by reference, so every caller
 * reads and writes the same object, created on first use.
 */
#include "ui/settings/UpdateCheckShared.h"

#include <cstdlib>
#include <cstring>

namespace veskupdate
{
std::atomic<std::int64_t>& sharedLastCheck()
{
    static std::atomic<std::int64_t> value { 0 };
    return value;
}

std::atomic<std::int64_t>& sharedNotified()
{
    // Starting at -1 rather than 0 lets even version number 0 count as higher than nothing
    // announced.
    static std::atomic<std::int64_t> value { -1 };
    return value;
}

namespace
{
std::function<std::int64_t()>& clockSource()
{
    static std::function<std::int64_t()> source;
    return source;
}
} // namespace

std::int64_t wallClockMs()
{
    if (clockSource())
        return clockSource()();
    return juce::Time::currentTimeMillis();
}

void setWallClockSource (std::function<std::int64_t()> source) { clockSource() = std::move (source); }

std::function<void (const juce::String&)>& linkLauncher()
{
    static std::function<void (const juce::String&)> launcher = [] (const juce::String& link) {
        juce::URL (link).launchInDefaultBrowser();
    };
    return launcher;
}

bool automaticCheckSwitchedOff()
{
    const char* value = std::getenv ("TARVOL_NO_UPDATE_CHECK");
    // Unset, empty and exactly "0" leave automatic checks on; "00" or "false" switches them off.
    return value != nullptr && value[0] != '\0' && std::strcmp (value, "0") != 0;
}
} // namespace veskupdate
