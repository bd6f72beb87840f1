#pragma once

#include "platform/UserFolders.h"

/** Folders of the product that several parts of the editor share. */
namespace VeskPaths
{
/** The product data folder (presets, the trace file, the folder memory):
    computed on each call, not created here. */
inline juce::File productDir() { return veskplatform::folders::productDataFolder(); }

/** The presets folder inside it; not created here. */
inline juce::File presetsDir() { return productDir().getChildFile ("Presets"); }

/** Whether the file lies anywhere below the presets folder's "User" (false for an empty path). */
inline bool isUnderUserPresets (const juce::File& file, const juce::File& presetsFolder)
{
    return file.getFullPathName().isNotEmpty() && file.isAChildOf (presetsFolder.getChildFile ("User"));
}
} // namespace VeskPaths
