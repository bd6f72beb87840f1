/*
 * Gathers the run switches from an injected environment reader, a stored setting and a flag file.
 */
#include "processor/settings/RunSwitches.h"

namespace veskrun
{
EnvReader processEnvironment()
{
    return [] (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); };
}

RunSwitches readRunSwitches (const EnvReader& env, int ecoSetting, bool debugFlagFile)
{
    RunSwitches s;
    // Any non-empty text switches these two on, "0" included.
    s.regenIgnoreNonRealtime = env ("VESK_REGEN_IGNORE_NONREALTIME").isNotEmpty();
    s.offlineRenderForced = env ("VESK_OFFLINE_RENDER").isNotEmpty();

    s.ecoMode = ecoSetting != 0;
    const auto eco = env ("VESK_ECO");
    // Just these two exact texts override the setting: "0" with ecoSetting 1 gives ecoMode false
    // and ecoForced true, while "on" changes nothing.
    if (eco == "0" || eco == "1")
    {
        s.ecoMode = eco == "1";
        s.ecoForced = true;
    }

    s.midiLearnDebugLog = debugFlagFile;
    return s;
}

bool debugFlagFileExists (const juce::File& settingsFolder)
{
    return settingsFolder.getChildFile ("Vesk_midilearn_debug.flag").existsAsFile();
}
} // namespace veskrun
