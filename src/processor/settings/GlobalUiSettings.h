#pragma once

#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <set>

/** The per-user settings store: one properties file, "Vesk.settings", shared
    by every instance of the plug-in. Each processor keeps its own copy, read
    once when it is built.

    Saving merges: the file is read again and only the keys this instance set
    or removed are written into it, so instances that change different
    settings keep each other's changes. A file that cannot be parsed reads as
    empty and is left alone until a setting changes. */
class GlobalUiSettings : private juce::Timer
{
public:
    /** A setting copied into a new processor's state tree. */
    struct Key
    {
        enum Kind { real = 0, integer = 1 };
        juce::String name;
        int kind = real;
    };

    explicit GlobalUiSettings (juce::File file = settingsFile());
    ~GlobalUiSettings() override;

    /** The settings copied into a new processor's state tree, in order. */
    const juce::Array<Key>& keys() const noexcept { return keyList; }

    bool containsKey (const juce::String& key) const;
    int getInt (const juce::String& key, int fallback) const;
    double getDouble (const juce::String& key, double fallback) const;
    juce::String getText (const juce::String& key, const juce::String& fallback = {}) const;

    /** Sets a value; it is saved 1000 ms after the last change. */
    void setValue (const juce::String& key, const juce::var& value);
    void removeValue (const juce::String& key);

    /** Changes one text value by reading it from the file again, applying
        edit and saving at once. Lists that several instances edit (the
        favourites, the ratings) change this way, so two instances that each
        change one entry keep both changes. Returns false when the file
        could not be written; the change then stays pending. */
    bool editText (const juce::String& key, const std::function<juce::String (const juce::String&)>& edit);

    /** Writes pending changes now. Returns false (and logs) when the file
        could not be written; the changes stay pending for the next save. */
    bool saveNow();

    bool hasPendingChanges() const noexcept { return ! changedKeys.empty(); }

    /** The settings file's location. */
    static juce::File settingsFile();

    /** Reads a settings file: every key and its text. Missing or malformed: empty. */
    static juce::StringPairArray readFile (const juce::File& file);

private:
    void timerCallback() override;

    juce::File location;
    juce::Array<Key> keyList;
    juce::PropertySet values;
    std::set<juce::String> changedKeys;
};
