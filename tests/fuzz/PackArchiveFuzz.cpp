// A ".veskpack" as a user might be handed it: whatever the bytes hold,
// installing it writes only inside its pack folder of the presets folder
// (one folder of it, whatever the pack calls itself), leaves no staging
// folder and no link behind, its presets name no source outside the pack,
// and a refused install writes nothing at all.

#include "fuzz/support/FuzzProcessor.h"
#include "platform/ContainedPaths.h"
#include "support/TempFolder.h"
#include "ui/presets/PresetSources.h"
#include "ui/presets/VeskPackFile.h"

namespace
{
const vesktest::TempFolder& temp()
{
    static const vesktest::TempFolder folder { "vesk-packarchive-fuzz-" };
    return folder;
}

juce::Array<juce::File> everything (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // REPLACE trashes the folder it replaces: into a trash of our own.
    static const vesktest::TempFolder dataHome { "vesk-packarchive-data-" };
    static const bool pointed = setenv ("XDG_DATA_HOME", dataHome.folder().getFullPathName().toRawUTF8(), 1) == 0;
    veskfuzz::require (pointed, "the data folder is ours");

    const auto root = temp().file ("Presets");
    const auto archive = temp().file ("in.veskpack");
    veskfuzz::require (archive.replaceWithData (data, size), "the fixture is writable");

    const auto name = VeskPackFile::peekPackName (archive);
    veskfuzz::require (name.isNotEmpty() && name == name.trim(), "the pack name is trimmed and never empty");

    // A small limit keeps one input quick; the counting is the same.
    constexpr juce::int64 limit = 4 << 20;
    for (auto mode : { VeskPackFile::InstallMode::merge, VeskPackFile::InstallMode::replace })
    {
        root.deleteRecursively();
        veskfuzz::require (root.createDirectory(), "the fixture is writable");
        const auto result = VeskPackFile::installPack (root, archive, mode, limit);
        const auto target = veskplatform::paths::childOf (root, result.folderName);
        veskfuzz::require (result.folderName.isEmpty() || target != juce::File(), "the pack folder is one folder of the presets folder");
        juce::int64 bytes = 0;
        for (const auto& f : everything (root))
        {
            veskfuzz::require (! f.isSymbolicLink(), "no link is ever written");
            veskfuzz::require (result.ok && (f == target || f.isAChildOf (target)), "files land in the pack folder, and only on success");
            bytes += f.isDirectory() ? 0 : f.getSize();
            if (f.hasFileExtension ("xml"))
                veskfuzz::require (VeskPresetSources::namesOnlySourcesIn (f, target), "a preset names only what its pack carries");
        }
        veskfuzz::require (bytes <= limit, "the limit holds for what is really written");
        // An empty input leaves no archive file: writing no bytes deletes it.
        const int besides = 1 + (archive.exists() ? 1 : 0);
        veskfuzz::require (everything (temp().folder()).size() == everything (root).size() + besides, "nothing beside the presets folder");
        veskfuzz::require (result.ok ? result.error.isEmpty() && target.isDirectory() : result.error.isNotEmpty(),
                           "a successful install has its folder, a refusal says why");
    }
    return 0;
}
