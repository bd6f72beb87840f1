// A section preset file as the browser applies it: the first byte picks the
// family it is applied to, the rest is the file, placed in that family's
// folder under a private home. A refused file leaves the patch exactly as it
// was (its host state byte for byte); an applied one leaves every parameter
// and table in range and sounds finite. Whatever name the file's metadata
// gives, saving under it either is refused or lands inside the family folder.

#include "fuzz/support/FuzzProcessor.h"
#include "processor/PluginProcessor.h"
#include "state/PresetDocument.h"
#include "support/TempFolder.h"
#include "ui/presets/SectionFolders.h"

#include <cstdlib>

namespace
{
/** Points the user folders at a private temporary home once, so no run touches the real ones. */
void usePrivateHome()
{
    static const vesktest::TempFolder temp { "vesk-section-fuzz-" };
    static const bool done = []
    {
        const auto& home = temp.folder();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    (void) done;
}

void requireNameStaysInFolder (vesksections::Family family, const juce::String& name)
{
    const auto choice = vesksections::sectionPresetFile (family, name);
    if (choice.error.isNotEmpty())
        return;
    const auto folder = vesksections::familyFolder (family);
    veskfuzz::require (choice.file.getParentDirectory() == folder, "an accepted name stays in the family folder");
    veskfuzz::require (choice.file.getFileName() == name.trim() + ".xml", "the file is named after the name");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    usePrivateHome();
    const auto family = (vesksections::Family) (data[0] % vesksections::numFamilies);

    auto& processor = veskfuzz::freshProcessor();
    const auto before = veskfuzz::savedState();

    const auto folder = vesksections::familyFolder (family);
    folder.createDirectory();
    const auto file = folder.getChildFile ("fuzz.xml");
    veskfuzz::require (file.replaceWithData (data + 1, size - 1), "the fixture is writable");

    const auto error = processor.applySectionPresetFile ({ file, family, {}, {} }).error;
    if (error.isNotEmpty())
    {
        veskfuzz::require (veskfuzz::savedState() == before, "a refused section preset changes nothing");
    }
    else
    {
        veskfuzz::requireStateTablesInRange (processor); // the PLAY bank included
        veskfuzz::renderAndRequireFinite (2);
    }

    // The names a file carries never lead a save out of the folder.
    const auto document = veskstate::parsePresetDocument (veskfuzz::textOf (data + 1, size - 1), { "VeskSectionPreset", "VeskModPreset" });
    if (document.root != nullptr)
    {
        if (const auto* meta = document.root->getChildByName ("VeskMeta"))
            requireNameStaysInFolder (family, meta->getStringAttribute ("name"));
        requireNameStaysInFolder (family, document.root->getStringAttribute ("family"));
    }
    return 0;
}
