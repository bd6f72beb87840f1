#include "ui/settings/FolderMemory.h"
#include "processor/settings/DataMigration.h"
#include "processor/settings/GlobalUiSettings.h"

namespace VeskFolderMemory
{
juce::File memoryFile() { return VeskPaths::productDir().getChildFile ("Vesk.settings"); }

juce::File lastBrowseDir (const juce::String& key)
{
    VeskPaths::ensureMigrated();
    // Read through the checked XML reader, as every settings file is.
    const auto stored = GlobalUiSettings::readFile (memoryFile())[key];
    if (stored.isNotEmpty())
        if (const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (stored); folder.isDirectory())
            return folder;

    // The presets folder lives in the product data folder; both are made here when missing.
    const auto productFolder = VeskPaths::productDir();
    (void) productFolder.getChildFile ("Presets").createDirectory();
    return productFolder;
}

void rememberBrowseDir (const juce::String& key, const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    if (path.isEmpty())
        return;
    const auto folder = chosen.isDirectory() ? path : path.upToLastOccurrenceOf ("/", false, false);

    VeskPaths::ensureMigrated();
    GlobalUiSettings memory (memoryFile());
    if (memory.getText (key) != folder)
        memory.editText (key, [&folder] (const juce::String&) { return folder; });
}
} // namespace VeskFolderMemory
