#pragma once

#include "state/PresetMeta.h"
#include "state/SectionFamily.h"

#include <vector>

/** Where section presets live: one folder per family under the presets
    folder's "Sections", plus the older MODULATION folder that is only read. */
namespace vesksections
{
/** The presets folder's "Sections"; not created here. */
juce::File sectionsRoot();

/** A family's folder name: "Engines", "Envelopes", "Effects", "Post", "Modulation", "Play", "Curves". */
const char* familyFolderName (Family family);

/** sectionsRoot() / familyFolderName(family); not created here. */
juce::File familyFolder (Family family);

/** The folder MODULATION presets were saved to before: the presets folder's "Modulation". Read only. */
juce::File legacyModulationFolder();

struct SectionFolder
{
    juce::File folder;
    Family family;
};

/** Every folder the section library reads, in the order it reads them. */
std::vector<SectionFolder> sectionFoldersToRead();
/** The same folders under another presets folder. */
std::vector<SectionFolder> sectionFoldersIn (const juce::File& presetsFolder);

/** One row of the section library. */
struct SectionPresetEntry
{
    juce::File file;
    VeskPresetMeta meta; ///< as the fast reader returns it
    Family family = engines; ///< the family of the folder it was found in
};

/** What one scan of the section folders found; rebuilt from disk each time. */
struct SectionLibraryScan
{
    std::vector<SectionPresetEntry> entries; ///< by family, then name ignoring case

    /** Every "*.xml" directly inside the section folders of a presets folder
        (sub-folders are not read; no file is skipped for its content). */
    static SectionLibraryScan scan (const juce::File& presetsFolder);
    /** Appends the entries of one folder. */
    void scanFolder (const juce::File& folder, Family family);
};

struct SectionFileChoice
{
    juce::File file;    ///< the preset's file; set only when error is empty
    juce::String error; ///< why the name cannot be used
};

/** The file a section preset of this name is saved to: the family folder
    (created when missing) / the checked name + ".xml". A name the preset name
    rules refuse gives their message, so no name can lead outside the folder. */
SectionFileChoice sectionPresetFile (Family family, const juce::String& name);
} // namespace vesksections
