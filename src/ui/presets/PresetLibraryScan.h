#pragma once

#include "state/PresetMeta.h"

#include <vector>

/** One row of the preset library. */
struct PresetEntry
{
    juce::File file;
    VeskPresetMeta meta;   ///< its pack is never empty after a scan
    juce::String packLabel; ///< "User", "Unsorted" or the pack the file was found in
};

/** One pack of the library, from its folder and its "pack.json". */
struct PresetPackInfo
{
    juce::String name;
    juce::String folderName; ///< "User" for the user pack, empty for "Unsorted"
    juce::String author, blurb, artwork, url, version;
    bool readOnly = false;

    /** A pack of this name described by "pack.json" text: the seven keys are
        read when the text is a JSON object, anything else leaves them empty. */
    static PresetPackInfo fromJson (const juce::String& name, const juce::String& folderName, const juce::var& json);
};

/** What one scan of the presets folder found. The library has no index: it
    is whatever the folder holds when it is scanned. */
struct PresetLibraryScan
{
    std::vector<PresetEntry> entries; ///< by pack label, then name, ignoring case
    std::vector<PresetPackInfo> packs; ///< names unique ignoring case, sorted ignoring case

    /** Scans the presets folder one level deep (and each pack's "Presets"
        folder), creating its "User" folder when missing. Never fails. */
    static PresetLibraryScan scan (const juce::File& presetsFolder);

    /** "pack.json" as the scan parses it: empty when missing, not a plain
        file, longer than the JSON limit or not JSON the checked reader takes. */
    static juce::var readPackJson (const juce::File& packFolder);
};

/** One item of the header preset box: its id is the entry's position plus 1,
    so entries without a name leave gaps in the ids. */
struct PresetBoxItem
{
    int id = 0;
    juce::String text;
};

std::vector<PresetBoxItem> presetBoxItems (const std::vector<PresetEntry>& entries);
