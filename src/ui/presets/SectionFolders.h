#pragma once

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
