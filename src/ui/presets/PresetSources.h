#pragma once

#include "state/PresetMeta.h"

/** The file a preset was made from, as its metadata names it ("source"). A
    preset the user saved names the file wherever it lies; one that came from
    outside (a pack, a dropped file) may name only a file it carries, because
    the export, the whole-patch save and the re-analysis read that file. */
namespace VeskPresetSources
{
/** The archive folder of a source of this kind: "Samples" for a sample,
    "Wavetables" for anything else. */
juce::String archiveFolderFor (const juce::String& sourceKind);

/** The stored source as a file to read: only a full path from the root of a
    file system ("~" is a home folder to the file layer, and a relative path
    would depend on the working folder), else an empty File. */
juce::File storedSourceFile (const juce::String& source);

/** The source a preset brought in from outside may keep: when the pack
    carries the file (its "Samples" or "Wavetables" copy of that name, in
    `carriedIn` or already in `installedAt`), that copy's path where the pack
    is installed (`installedAt`); else only the file name, which names no
    file to read but still tells the user what the sound was made from.
    Empty stays empty; with empty folders nothing counts as carried. */
juce::String confinedSource (const VeskPresetMeta& meta, const juce::File& carriedIn, const juce::File& installedAt);

/** Whether a stored source names only what a pack or a dropped file may:
    nothing, a bare file name, or a file inside `packFolder` (no folder when
    that is empty). */
bool isConfined (const juce::String& source, const juce::File& packFolder);

/** The sources the readers of a preset file find in it: the metadata of the
    parsed document (what a load takes) and the library scan's text search
    (what the export and the info card take). */
juce::StringArray sourcesSeenIn (const juce::File& preset);

/** Whether every source the readers of the file find is confined to
    `packFolder` (isConfined). */
bool namesOnlySourcesIn (const juce::File& preset, const juce::File& packFolder);
} // namespace VeskPresetSources
