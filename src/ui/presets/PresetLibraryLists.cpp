/*
 * Converts favourites, ratings and recent presets between the text held in the user settings and
 * lists in memory, and caches the digests of source files. Writing escapes each key before
 * joining; reading splits first and unescapes afterwards, so a separator inside a key survives the
 * round trip. The toggles work on the stored text handed to them by editText, while ListsSnapshot
 * holds plain copies for passes over many presets. Favourites are compared ignoring letter case,
 * whereas ratings are looked up by exact key.
 */
#include "ui/presets/PresetLibraryLists.h"
#include "engine/wavetable/SourceFileHash.h"
#include "platform/RegularFile.h"
#include "state/LeadingInteger.h"
#include "ui/presets/ListTextEscape.h"

#include <algorithm>

namespace VeskPresetLib
{
namespace
{
// The names under which the lists are saved; with a different name, lists saved earlier would no
// longer be found.
const juce::String favoritesKey ("presetFavorites");
const juce::String ratingsKey ("presetRatings");
const juce::String recentKey ("presetRecent");

// The reserved characters must be the same here and in unescapeKey, or stored keys would not come
// back as they were.
juce::String escapeKey (const juce::String& key) { return VeskListText::escape (key, ";="); }

juce::String unescapeKey (const juce::String& stored) { return VeskListText::unescape (stored, ";="); }

juce::StringArray splitAtSemicolons (const juce::String& text)
{
    juce::StringArray pieces;
    // The empty third argument means that quote marks do not group text, so a quoted name is still
    // cut at ";". A trailing ";" leaves an empty last piece, which both callers discard.
    if (text.isNotEmpty())
        pieces.addTokens (text, ";", {});
    return pieces;
}
} // namespace

ListsSnapshot ListsSnapshot::read (const GlobalUiSettings* settings)
{
    ListsSnapshot lists;
    if (settings != nullptr)
    {
        lists.favorites = readFavorites (*settings);
        lists.ratings = readRatings (*settings);
        lists.recent = readRecent (*settings);
    }
    return lists;
}

bool ListsSnapshot::isFavorite (const juce::String& key) const
{
    if (key.isEmpty())
        return false;
    for (const auto& f : favorites)
        if (f.equalsIgnoreCase (key))
            return true;
    return false;
}

int ListsSnapshot::rating (const juce::String& key) const
{
    if (key.isEmpty())
        return 0;
    const auto it = ratings.find (key);
    return it == ratings.end() ? 0 : it->second;
}

int ListsSnapshot::recentRank (const juce::String& key) const
{
    for (int i = 0; i < recent.size(); ++i)
        if (recent[i] == key)
            return i;
    return -1;
}

juce::String presetKey (const juce::File& file, const juce::File& presetsRoot)
{
    // Backslashes become "/" so that a key written on Windows matches on other systems: Pad.xml in
    // the User folder gives "User/Pad.xml".
    return file.getRelativePathFrom (presetsRoot).replace ("\\", "/");
}

juce::String joinPresetKeys (const juce::StringArray& keys)
{
    juce::StringArray escaped;
    for (const auto& k : keys)
        escaped.add (escapeKey (k));
    return escaped.joinIntoString (";");
}

juce::StringArray splitPresetKeys (const juce::String& text)
{
    juce::StringArray keys;
    // The trimmed copy serves only the blank test. The piece itself is kept with its spaces, since
    // they may belong to the file name.
    for (const auto& piece : splitAtSemicolons (text))
        if (piece.trim().isNotEmpty())
            keys.add (unescapeKey (piece));
    return keys;
}

juce::StringArray readFavorites (const GlobalUiSettings& settings) { return splitPresetKeys (settings.getText (favoritesKey)); }

void writeFavorites (GlobalUiSettings& settings, const juce::StringArray& keys)
{
    settings.setValue (favoritesKey, joinPresetKeys (keys));
}

void toggleFavorite (GlobalUiSettings& settings, const juce::String& key)
{
    if (key.isEmpty())
        return;
    settings.editText (favoritesKey, [&] (const juce::String& stored)
    {
        auto keys = splitPresetKeys (stored);
        const int before = keys.size();
        // Removes every match in any letter case. An unchanged size means that the key was not
        // listed, so it is added at the end: on "A;B", toggling "a" gives "B" and toggling "C"
        // gives "A;B;C".
        keys.removeString (key, true);
        if (keys.size() == before)
            keys.add (key);
        return joinPresetKeys (keys);
    });
}

std::map<juce::String, int> parseRatings (const juce::String& text)
{
    std::map<juce::String, int> ratings;
    for (const auto& token : splitAtSemicolons (text))
    {
        const int eq = token.indexOfChar ('=');
        // Rejects both a missing "=" (-1) and an empty key (0). The first "=" is always the
        // separator, because one inside a key is stored escaped.
        if (eq <= 0)
            continue;
        const int value = veskstate::leadingInteger (token.substring (eq + 1));
        if (value <= 0)
            continue;
        // A later entry for the same key replaces an earlier one: "A=9;=3;B=1;B=2" reads as A 5
        // and B 2.
        ratings[unescapeKey (token.substring (0, eq))] = juce::jmin (value, 5);
    }
    return ratings;
}

std::map<juce::String, int> readRatings (const GlobalUiSettings& settings) { return parseRatings (settings.getText (ratingsKey)); }

juce::String ratingsText (const std::map<juce::String, int>& ratings)
{
    juce::String text;
    // Ratings of 0 or less are left out, since absence means unrated. Each entry ends in ";": a
    // key "User/A=1.xml" rated 4 becomes "User/A%3D1.xml=4;".
    for (const auto& [key, rating] : ratings)
        if (rating > 0)
            text << escapeKey (key) << "=" << rating << ";";
    return text;
}

void writeRatings (GlobalUiSettings& settings, const std::map<juce::String, int>& ratings)
{
    settings.setValue (ratingsKey, ratingsText (ratings));
}

void setRating (GlobalUiSettings& settings, const juce::String& key, int rating)
{
    if (key.isEmpty())
        return;
    settings.editText (ratingsKey, [&] (const juce::String& stored)
    {
        auto ratings = parseRatings (stored);
        // Values above 5 are stored as 5, and negative ones remove the rating just as 0 does. The
        // text is rebuilt from the parsed map, so malformed entries vanish with the first edit.
        if (rating > 0)
            ratings[key] = juce::jmin (rating, 5);
        else
            ratings.erase (key);
        return ratingsText (ratings);
    });
}

juce::StringArray readRecent (const GlobalUiSettings& settings) { return splitPresetKeys (settings.getText (recentKey)); }

void writeRecent (GlobalUiSettings& settings, const juce::StringArray& keys)
{
    settings.setValue (recentKey, joinPresetKeys (keys));
}

void moveKeyedRecords (GlobalUiSettings& settings, const juce::String& oldKey, const juce::String& newKey)
{
    // This comparison is exact, so a rename that changes only letter case still goes through.
    if (oldKey.isEmpty() || newKey.isEmpty() || oldKey == newKey)
        return;

    auto favorites = readFavorites (settings);
    if (const int at = favorites.indexOf (oldKey, true); at >= 0)
    {
        // The old key goes first; otherwise, in a case-only rename, the check below would find the
        // old entry and drop the mark. With [A, B, C], renaming B to D gives [A, D, C].
        favorites.remove (at);
        if (! favorites.contains (newKey, true))
            favorites.insert (at, newKey);
        writeFavorites (settings, favorites);
    }

    auto ratings = readRatings (settings);
    // The map's own find is exact, so the search ignoring case has to walk the entries. It moves
    // the first match only.
    const auto rated = std::find_if (ratings.begin(), ratings.end(), [&] (const auto& r) { return r.first.equalsIgnoreCase (oldKey); });
    if (rated != ratings.end())
    {
        // Copied before the erase, which invalidates the iterator.
        const int rating = rated->second;
        ratings.erase (rated);
        ratings.emplace (newKey, rating); // a rating the new key already has wins
        writeRatings (settings, ratings);
    }

    auto recent = readRecent (settings);
    bool replaced = false;
    for (auto& key : recent)
        if (key.equalsIgnoreCase (oldKey))
        {
            key = newKey;
            replaced = true;
        }
    if (replaced)
    {
        // Keeps the first, and so the newest, of equal entries: [B, A, C] with A renamed to B
        // becomes [B, B, C] and then [B, C].
        recent.removeDuplicates (true);
        writeRecent (settings, recent);
    }
}

std::map<juce::String, FileHashCacheEntry>& fileHashCache()
{
    static std::map<juce::String, FileHashCacheEntry> cache;
    return cache;
}

juce::String cachedHashFile (const juce::File& file)
{
    // A source path comes from a preset's metadata, and presets arrive in
    // shared packs: anything but a plain file counts as one that cannot be
    // examined, so a pipe or device never blocks the message thread.
    juce::int64 modifiedMs = 0, sizeBytes = 0;
    if (veskplatform::isRegularFile (file))
    {
        modifiedMs = file.getLastModificationTime().toMilliseconds();
        sizeBytes = file.getSize();
    }

    // A path seen for the first time gets a fresh entry whose size is -1. That never equals a real
    // size or the 0 used for unexamined files, so the first call always takes the digest.
    auto& entry = fileHashCache()[file.getFullPathName()];
    if (entry.sizeBytes == sizeBytes && entry.modifiedMs == modifiedMs)
        return entry.hash;

    entry = { modifiedMs, sizeBytes, veskHashFileContents (file) };
    return entry.hash;
}
} // namespace VeskPresetLib
