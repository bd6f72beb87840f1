#pragma once

#include <juce_core/juce_core.h>

/** Per-user folders. Everything that touches a user folder asks here, so that
    tests can point HOME (or the XDG variables) at a temporary folder. Nothing
    is cached: each call reads the environment again. */
namespace veskplatform::folders
{
/** Where per-user settings live: "~/Library/Application Support" on macOS,
    $XDG_CONFIG_HOME (or ~/.config) on Linux. The settings file sits under
    "TARVOL" inside it. */
juce::File settingsRoot();

/** The folder that holds "Vesk.settings". */
juce::File settingsFolder();

/** Where per-user product data lives: "~/Library/Application Support" on
    macOS, $XDG_DATA_HOME (or ~/.local/share) on Linux. */
juce::File dataRoot();

/** The product data folder: dataRoot() / "TARVOL" / "Vesk". */
juce::File productDataFolder();

/** The user's Documents folder. */
juce::File documents();

/** The folder for short-lived files such as drag-out MIDI files. */
juce::File temporary();
} // namespace veskplatform::folders
