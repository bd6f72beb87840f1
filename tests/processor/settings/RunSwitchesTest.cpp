/*
 * Checks how environment variables and the saved eco setting combine into one set of switches, and
 * how those switches decide whether rendering counts as offline. The environment is passed in as a
 * function, so the tests never touch the real one and can run in any order. A last case covers a
 * flag that is switched on by the presence of a file.
 */
#include "processor/settings/RunSwitches.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

using namespace veskrun;

namespace
{
// The map is captured by value, so the reader stays valid after the argument is gone. An unknown
// name gives an empty string, the same answer as a variable set to nothing.
EnvReader envOf (std::map<std::string, juce::String> vars)
{
    return [vars] (const char* name) {
        auto it = vars.find (name);
        return it == vars.end() ? juce::String() : it->second;
    };
}
} // namespace

TEST (RunSwitches, EnvironmentAndSettings)
{
    struct Case
    {
        const char* what;
        std::map<std::string, juce::String> env;
        int ecoSetting;
        bool ignore, forced, eco, ecoForced;
    };
    // Only "0" and "1" override eco. With VESK_ECO "0" and a setting of 1, eco is off and marked
    // as forced; with "10" the setting stands and nothing is forced. VESK_OFFLINE_RENDER differs:
    // any text counts, even "0".
    const Case cases[] = {
        { "nothing set", {}, 1, false, false, true, false },
        { "settings turn eco off", {}, 0, false, false, false, false },
        { "offline value does not matter", { { "VESK_OFFLINE_RENDER", "0" } }, 1, false, true, true, false },
        { "empty counts as unset", { { "VESK_OFFLINE_RENDER", "" }, { "VESK_REGEN_IGNORE_NONREALTIME", "" } }, 1, false, false, true, false },
        { "ignore non-real-time", { { "VESK_REGEN_IGNORE_NONREALTIME", "yes" } }, 1, true, false, true, false },
        { "eco forced on over the settings", { { "VESK_ECO", "1" } }, 0, false, false, true, true },
        { "eco forced off", { { "VESK_ECO", "0" } }, 1, false, false, false, true },
        { "eco 'true' ignored", { { "VESK_ECO", "true" } }, 0, false, false, false, false },
        { "eco '10' ignored", { { "VESK_ECO", "10" } }, 1, false, false, true, false },
    };
    for (const auto& c : cases)
    {
        const auto s = readRunSwitches (envOf (c.env), c.ecoSetting, false);
        EXPECT_EQ (s.regenIgnoreNonRealtime, c.ignore) << c.what;
        EXPECT_EQ (s.offlineRenderForced, c.forced) << c.what;
        EXPECT_EQ (s.ecoMode, c.eco) << c.what;
        EXPECT_EQ (s.ecoForced, c.ecoForced) << c.what;
    }
}

TEST (RunSwitches, OfflineTest)
{
    struct Case { bool host, ignore, forced, offline; };
    // The rows follow forced || (host && ! ignore). For example, host true with ignore true gives
    // false, until forced is true as well.
    for (const auto& c : { Case { false, false, false, false }, Case { false, true, false, false }, Case { false, true, true, true },
                           Case { true, false, false, true }, Case { true, true, false, false }, Case { true, true, true, true } })
    {
        RunSwitches s;
        s.regenIgnoreNonRealtime = c.ignore;
        s.offlineRenderForced = c.forced;
        EXPECT_EQ (isOffline (c.host, s), c.offline) << c.host << c.ignore << c.forced;
    }
}

TEST (RunSwitches, DebugFlagMustBeAFile)
{
    const vesktest::TempFolder temp;
    const auto& dir = temp.folder();
    EXPECT_FALSE (debugFlagFileExists (dir));
    dir.getChildFile ("Vesk_midilearn_debug.flag").createDirectory();
    EXPECT_FALSE (debugFlagFileExists (dir));
    // The folder has to go first, because create() leaves an existing path as it is and the flag
    // would stay a folder.
    dir.getChildFile ("Vesk_midilearn_debug.flag").deleteRecursively();
    dir.getChildFile ("Vesk_midilearn_debug.flag").create();
    EXPECT_TRUE (debugFlagFileExists (dir));
}
