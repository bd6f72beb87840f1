#pragma once

#include <juce_core/juce_core.h>

/** The folder each kind of file dialog starts in ("sampleDir", "tuningDir",
    "importDir", "exportDir"), remembered in the small "Vesk.settings" file of
    the product data folder. The file is opened afresh for every read and
    write, so every instance sees the latest choice at once. */
namespace VeskFolderMemory
{
/** The remembered folder of a kind while it still exists, else the product
    data folder. */
juce::File lastBrowseDir (const juce::String& key);

/** Remembers the folder of a chosen file (or the folder itself) and saves at once. */
void rememberBrowseDir (const juce::String& key, const juce::File& chosen);

/** The folder-memory file. */
juce::File memoryFile();
} // namespace VeskFolderMemory
