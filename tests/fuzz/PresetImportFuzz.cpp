// A dropped file of any content imported into a small preset library: a file
// that is refused, or that the library already holds, writes nothing; an
// imported one adds exactly one file, inside the Imported folder, which reads
// back as a preset document under the name the import reports and names no
// source file to read.

#include "fuzz/support/FuzzProcessor.h"
#include "state/PresetDocument.h"
#include "support/TempFolder.h"
#include "ui/presets/PresetImport.h"
#include "ui/presets/PresetSources.h"

namespace
{
juce::Array<juce::File> libraryFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*");
    files.sort();
    return files;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const vesktest::TempFolder temp { "vesk-import-fuzz-" };
    static const juce::File library = [] {
        const auto folder = temp.file ("Presets");
        folder.getChildFile ("User").createDirectory();
        folder.getChildFile ("User/Bass.xml").replaceWithText ("<VESK><VeskMeta name=\"Bass\"/></VESK>");
        return folder;
    }();
    static const juce::File dropped = temp.file ("drops/Dropped.xml");
    dropped.getParentDirectory().createDirectory();
    if (size == 0)
        dropped.replaceWithText ({});
    else
        dropped.replaceWithData (data, size);

    const auto before = libraryFiles (library);
    const auto result = VeskPresetImport::importPresetFile (library, dropped);
    const auto after = libraryFiles (library);

    if (result.status != VeskPresetImport::Result::imported)
    {
        veskfuzz::require (after == before, "a refused or known file writes nothing");
        veskfuzz::require (result.status == VeskPresetImport::Result::alreadyInLibrary || result.message.isNotEmpty(),
                           "a refusal says why");
        return 0;
    }

    veskfuzz::require (after.size() == before.size() + 1, "an import adds exactly one file");
    const auto& added = result.entry.file;
    veskfuzz::require (after.contains (added) && ! before.contains (added), "the reported file is the new one");
    veskfuzz::require (added.getParentDirectory() == library.getChildFile (VeskPresetImport::kImportedFolder), "the copy is in the Imported folder");
    veskfuzz::require (VeskPresetSources::namesOnlySourcesIn (added, {}), "the copy names no file to read");
    veskfuzz::require (veskstate::readPresetDocument (added, { "VESK" }).root != nullptr, "the new file reads back as a preset document");
    veskfuzz::require (result.entry.meta.name.isNotEmpty(), "the new preset has a name");
    added.deleteFile(); // keep the library as it was for the next input
    return 0;
}
