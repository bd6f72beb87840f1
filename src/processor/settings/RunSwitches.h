#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Switches that change how an instance runs without being part of a patch,
    read once when the processor is built. */
namespace veskrun
{
struct RunSwitches
{
    bool regenIgnoreNonRealtime = false; ///< "VESK_REGEN_IGNORE_NONREALTIME" set
    bool offlineRenderForced = false;    ///< "VESK_OFFLINE_RENDER" set
    bool ecoMode = true;
    bool ecoForced = false;              ///< "VESK_ECO" fixed ecoMode
    bool midiLearnDebugLog = false;
};

/** Reads an environment variable; empty when unset. */
using EnvReader = std::function<juce::String (const char* name)>;

EnvReader processEnvironment();

/** The switches from the environment, the settings' "ecoMode" integer and
    whether the MIDI-learn debug flag file exists. */
RunSwitches readRunSwitches (const EnvReader& env, int ecoSetting, bool debugFlagFileExists);

/** Offline rendering: the host declared non-real-time (unless told to ignore
    that), or offline rendering is forced. */
inline bool isOffline (bool hostNonRealtime, const RunSwitches& s) noexcept
{
    return (hostNonRealtime && ! s.regenIgnoreNonRealtime) || s.offlineRenderForced;
}

/** The MIDI-learn debug flag file: "Vesk_midilearn_debug.flag" beside the settings file. */
bool debugFlagFileExists (const juce::File& settingsFolder);
} // namespace veskrun
