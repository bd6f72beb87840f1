#pragma once

#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetLibraryScan.h"
#include "ui/presets/SectionFolders.h"

/** Whether a library row carries one value of one facet group, with the
    favourites and recent list read once for the whole pass. Group keys are
    exact; values compare ignoring case except the QUICK values and the
    section FAMILY names, which are exact. Any other group key never matches. */
namespace VeskPresetFacets
{
/** PACK (the pack label), AUTHOR, TYPE, GENRE, CHARACTER, TAGS and QUICK
    (FAVORITES, RECENT, UNTAGGED). */
bool presetHasValue (const PresetEntry& entry, const juce::String& group, const juce::String& value,
                     const VeskPresetLib::ListsSnapshot& lists, const juce::String& presetKey);

/** FAMILY, AUTHOR, TAGS and QUICK (FAVORITES, RECENT). */
bool sectionHasValue (const vesksections::SectionPresetEntry& entry, const juce::String& group, const juce::String& value,
                      const VeskPresetLib::ListsSnapshot& lists, const juce::String& presetKey);
} // namespace VeskPresetFacets
