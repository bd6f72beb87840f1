#pragma once

#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetLibraryScan.h"
#include "ui/presets/SectionFolders.h"
#include "ui/presets/SimilarPresets.h"

#include <vector>

/** The orders of the preset table's rows. */
namespace VeskPresetSort
{
enum Key : int
{
    byName = 0,
    byPack = 1,
    byType = 2,
    byAuthor = 3,
    byModified = 4,
    byRating = 5,
    byRecent = 6,
    byFavorite = 7,
    byFamily = 8,
    bySimilar = 9
};

/** The name a key is stored under in the settings ("NAME" .. "SIMILAR"). */
juce::String keyName (int key);
/** The key of a stored name, exact; -1 for any other text. */
int keyFromName (const juce::String& name);

/** What the orders look up besides the rows themselves. */
struct Lookups
{
    juce::File presetsRoot;
    VeskPresetLib::ListsSnapshot lists;
    juce::File reference;       ///< SIMILAR ranks by the distance to this preset (presets only)
    veskfp::GlyphLookup glyphOf; ///< SIMILAR; may be empty
};

/** Orders the rows by the key, then reverses the whole list when not
    forward (ties included, so backwards is the exact mirror). Every key but
    FAMILY and SIMILAR ends its comparison on the name ignoring case; FAMILY
    keeps the order given; SIMILAR is stable, nearest first, rows without a
    glyph last, and keeps the order when the reference has no fingerprint. */
void sortRows (std::vector<PresetEntry>& rows, int key, bool forward, const Lookups& lookups);

/** The section list's orders: NAME, AUTHOR, MODIFIED, RATING, RECENT and
    FAVORITE as for presets, FAMILY by family then name; PACK, TYPE and
    SIMILAR keep the order given. Reversed whole when not forward. */
void sortSectionRows (std::vector<vesksections::SectionPresetEntry>& rows, int key, bool forward, const Lookups& lookups);
} // namespace VeskPresetSort
