#pragma once

#include "processor/settings/GlobalUiSettings.h"

#include <vector>

/** The register of the per-user settings keys: each key's name, its type and
    its default. Files written by one build are read correctly by another only
    while these stay as they are. */
namespace vesksettings
{
enum class KeyType
{
    integer, ///< an int var; on/off preferences are 0 or 1
    real,    ///< a double var
    text
};

struct KeyInfo
{
    juce::String name;
    KeyType type = KeyType::integer;
    juce::var fallback; ///< void when the key has no default (absent, not seeded, or never read back)
};

/** Every key of the settings store, pop-out window geometry keys included. */
const std::vector<KeyInfo>& settingsKeys();

/** The register entry of a key, or null. */
const KeyInfo* findKey (const juce::String& name);

/** A registered key's value, or its registered default. */
int readInt (const GlobalUiSettings& settings, const juce::String& key);
double readReal (const GlobalUiSettings& settings, const juce::String& key);
juce::String readText (const GlobalUiSettings& settings, const juce::String& key);

/** "polyphony": 32, 64, 128 or 256; any other stored value reads as 64. */
int readPolyphony (const GlobalUiSettings& settings);

/** "standaloneTempo", clamped to 20..300. */
double readStandaloneTempo (const GlobalUiSettings& settings);
} // namespace vesksettings
