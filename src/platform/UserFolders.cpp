/*
 * Works out per-user folders from the environment, with fixed places below the home folder as
 * fallbacks. The functions only build paths and create no folder, so callers must do that before
 * writing. temporary() takes its folder from the framework instead.
 */
#include "platform/UserFolders.h"

namespace veskplatform::folders
{
namespace
{
juce::File home()
{
    // HOME goes first so that setting it redirects every path built on home().
    const auto h = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    return h.isNotEmpty() ? juce::File (h) : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File xdg (const char* variable, const char* fallbackBelowHome)
{
    const auto v = juce::SystemStats::getEnvironmentVariable (variable, {});
    // A relative value is ignored: XDG_CONFIG_HOME set to "conf" still gives ".config" below home.
    if (v.isNotEmpty() && juce::File::isAbsolutePath (v))
        return juce::File (v);
    return home().getChildFile (fallbackBelowHome);
}
} // namespace

juce::File settingsRoot()
{
#if JUCE_MAC
    return home().getChildFile ("Library/Application Support");
#else
    return xdg ("XDG_CONFIG_HOME", ".config");
#endif
}

juce::File settingsFolder() { return settingsRoot().getChildFile ("TARVOL"); }

juce::File dataRoot()
{
#if JUCE_MAC
    return home().getChildFile ("Library/Application Support");
#else
    return xdg ("XDG_DATA_HOME", ".local/share");
#endif
}

juce::File productDataFolder() { return dataRoot().getChildFile ("TARVOL").getChildFile ("Vesk"); }

juce::File documents()
{
#if JUCE_MAC
    return home().getChildFile ("Documents");
#else
    return xdg ("XDG_DOCUMENTS_DIR", "Documents");
#endif
}

juce::File temporary() { return juce::File::getSpecialLocation (juce::File::tempDirectory); }
} // namespace veskplatform::folders
