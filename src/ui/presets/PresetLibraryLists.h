#pragma once

#include "processor/settings/GlobalUiSettings.h"

#include <juce_core/juce_core.h>

#include <map>

/** The preset lists kept in the per-user settings: favourites, ratings and
    the recent list. Presets are named by their preset key, the path relative
    to the presets folder with "/" separators.

    Keys are file paths and may hold ";" and "=", which separate entries and
    ratings in the stored text: inside a key they are stored as "%3B" and
    "%3D" (and "%" as "%25"). Keys without those characters are stored as
    they are. */
namespace VeskPresetLib
{
/** The preset key of a file under the presets folder. */
juce::String presetKey (const juce::File& file, const juce::File& presetsRoot);

/** Keys joined by ";", each escaped. */
juce::String joinPresetKeys (const juce::StringArray& keys);

/** The text split at ";", entries without a visible character dropped, each
    unescaped (otherwise unchanged). */
juce::StringArray splitPresetKeys (const juce::String& text);

/** "presetFavorites", in stored order, as stored. */
juce::StringArray readFavorites (const GlobalUiSettings& settings);
void writeFavorites (GlobalUiSettings& settings, const juce::StringArray& keys);

/** Adds the key, or removes every entry equal to it ignoring case. The list
    is read from the settings file again first, so a change another
    instance saved meanwhile is kept. An empty key does nothing. */
void toggleFavorite (GlobalUiSettings& settings, const juce::String& key);

/** "presetRatings": preset key to rating 1..5, exact keys. Malformed
    entries (no key, no positive number) are skipped; ratings above 5 read as 5. */
std::map<juce::String, int> readRatings (const GlobalUiSettings& settings);
std::map<juce::String, int> parseRatings (const juce::String& text);
juce::String ratingsText (const std::map<juce::String, int>& ratings);
void writeRatings (GlobalUiSettings& settings, const std::map<juce::String, int>& ratings);

/** Rates one preset (0 removes its rating), re-reading the stored ratings
    first like toggleFavorite. */
void setRating (GlobalUiSettings& settings, const juce::String& key, int rating);

/** "presetRecent", newest first. */
juce::StringArray readRecent (const GlobalUiSettings& settings);
void writeRecent (GlobalUiSettings& settings, const juce::StringArray& keys);

/** A preset got a new key (it was renamed): its favourite mark keeps its
    place, its rating goes along unless the new key has one of its own, and
    its recent entries are renamed in place (repeats then dropped). A list
    that does not hold the old key is not written. Nothing happens when a key
    is empty or both are equal. */
void moveKeyedRecords (GlobalUiSettings& settings, const juce::String& oldKey, const juce::String& newKey);

/** The favourites, ratings and recent list read once, for a pass over many
    presets (a filter, a sort or a paint) that must not re-read the settings
    per preset. Without settings every list is empty. */
struct ListsSnapshot
{
    juce::StringArray favorites;
    std::map<juce::String, int> ratings;
    juce::StringArray recent;

    static ListsSnapshot read (const GlobalUiSettings* settings);

    /** Listed as a favourite in any letter case; an empty key never is. */
    bool isFavorite (const juce::String& key) const;
    /** The rating under the exact key, 0 when absent or empty. */
    int rating (const juce::String& key) const;
    /** The key's place in the recent list (0 = newest, exact match), or -1. */
    int recentRank (const juce::String& key) const;
};

/** One file's digest as last taken, with the file's state at that time. */
struct FileHashCacheEntry
{
    juce::int64 modifiedMs = 0;
    juce::int64 sizeBytes = -1;
    juce::String hash;
};

/** The process-wide digest cache, keyed by full path. Message thread only. */
std::map<juce::String, FileHashCacheEntry>& fileHashCache();

/** The source-file digest of a file, taken again only when its size or
    modification time changed. Only plain files are read. */
juce::String cachedHashFile (const juce::File& file);
} // namespace VeskPresetLib
