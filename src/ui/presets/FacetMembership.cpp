/*
 * Decides whether one library row carries a facet value, by picking the metadata field or list
 * that the group key names. The rail's counters call these functions for row after row, so they
 * read no settings themselves. presetKey matters only to the QUICK group, which looks the row up
 * in the lists instead of its metadata.
 */
#include "ui/presets/FacetMembership.h"

namespace VeskPresetFacets
{
namespace
{
// The whole item has to match, so POP is not found in SYNTH POP, and an empty list never matches.
bool listHas (const juce::StringArray& list, const juce::String& value)
{
    for (const auto& item : list)
        if (item.equalsIgnoreCase (value))
            return true;
    return false;
}
} // namespace

bool presetHasValue (const PresetEntry& entry, const juce::String& group, const juce::String& value,
                     const VeskPresetLib::ListsSnapshot& lists, const juce::String& presetKey)
{
    const auto& m = entry.meta;
    if (group == "PACK")
        return entry.packLabel.equalsIgnoreCase (value);
    if (group == "AUTHOR")
        return m.author.equalsIgnoreCase (value);
    if (group == "TYPE")
        return m.type.equalsIgnoreCase (value);
    if (group == "GENRE")
        return listHas (m.genres, value);
    if (group == "CHARACTER")
        return listHas (m.character, value);
    if (group == "TAGS")
        return listHas (m.tags, value);
    if (group == "QUICK")
    {
        if (value == "FAVORITES")
            return lists.isFavorite (presetKey);
        // Rank 0 already counts as recent; a negative rank does not.
        if (value == "RECENT")
            return lists.recentRank (presetKey) >= 0;
        // Author and pack do not count as tagging: a preset with only an author set is still
        // untagged.
        if (value == "UNTAGGED")
            return m.type.isEmpty() && m.genres.isEmpty() && m.character.isEmpty() && m.tags.isEmpty();
    }
    return false;
}

bool sectionHasValue (const vesksections::SectionPresetEntry& entry, const juce::String& group, const juce::String& value,
                      const VeskPresetLib::ListsSnapshot& lists, const juce::String& presetKey)
{
    // The rail builds its FAMILY rows from the same familyName, so an exact comparison finds them.
    if (group == "FAMILY")
        return juce::String (vesksections::familyName (entry.family)) == value;
    if (group == "AUTHOR")
        return entry.meta.author.equalsIgnoreCase (value);
    if (group == "TAGS")
        return listHas (entry.meta.tags, value);
    if (group == "QUICK")
    {
        if (value == "FAVORITES")
            return lists.isFavorite (presetKey);
        if (value == "RECENT")
            return lists.recentRank (presetKey) >= 0;
    }
    return false;
}
} // namespace VeskPresetFacets
