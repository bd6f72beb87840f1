#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

/** What every editor of the process shares about update checks, and the
    two outside effects the checks have (the wall clock they count days by,
    the browser a download link opens in), which tests replace. Message thread. */
namespace veskupdate
{
/** Milliseconds since 1970 of the last check started or counted as done; 0 = none. */
std::atomic<std::int64_t>& sharedLastCheck();
/** The highest version number the update dialog announced in this process; -1 = none. */
std::atomic<std::int64_t>& sharedNotified();

/** Wall-clock milliseconds since 1970. */
std::int64_t wallClockMs();
/** Replaces the clock; an empty function restores the system's. */
void setWallClockSource (std::function<std::int64_t()> source);

/** Opens a download link in the default web browser. */
std::function<void (const juce::String& link)>& linkLauncher();

/** True when "TARVOL_NO_UPDATE_CHECK" holds a non-empty value other than "0". */
bool automaticCheckSwitchedOff();
} // namespace veskupdate
