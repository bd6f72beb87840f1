#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The per-user settings store: one properties file, "Vesk.settings", shared
    by every instance of the plug-in. Each processor keeps its own copy. */
class GlobalUiSettings
{
public:
    GlobalUiSettings();
    ~GlobalUiSettings();

    /** The settings file, or nullptr when it could not be opened. */
    juce::PropertiesFile* file() noexcept { return props.get(); }

    bool containsKey (const juce::String& key) const;
    int getInt (const juce::String& key, int fallback) const;
    double getDouble (const juce::String& key, double fallback) const;
    juce::String getText (const juce::String& key, const juce::String& fallback = {}) const;

    void setValue (const juce::String& key, const juce::var& value);
    void removeValue (const juce::String& key);

    /** Writes pending changes now. Returns false when the write failed. */
    bool saveNow();

    /** The settings file's location. */
    static juce::File settingsFile();

private:
    std::unique_ptr<juce::PropertiesFile> props;
};
