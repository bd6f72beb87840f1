#include "ui/settings/FolderMemory.h"
#include "processor/settings/DataMigration.h"

#include <juce_data_structures/juce_data_structures.h>

namespace VeskFolderMemory
{
namespace
{
std::unique_ptr<juce::PropertiesFile> open()
{
    VeskPaths::ensureMigrated();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    return std::make_unique<juce::PropertiesFile> (memoryFile(), options);
}
} // namespace

juce::File memoryFile() { return VeskPaths::productDir().getChildFile ("Vesk.settings"); }

juce::File lastBrowseDir (const juce::String& key)
{
    const auto stored = open()->getValue (key);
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

    auto memory = open();
    memory->setValue (key, folder);
    if (memory->needsToBeSaved())
        memory->save();
}
} // namespace VeskFolderMemory
