#include "ui/presets/PresetRenameOnDisk.h"

#include "platform/ContainedPaths.h"
#include "ui/presets/PresetFileWriter.h"
#include "ui/presets/PresetMetaRewrite.h"

namespace VeskPresetRename
{
namespace
{
const juce::String renameRefused ("The preset file could not be renamed. It may be in use or locked by a sync service.");
const juce::String renameUndone ("The preset file was renamed but its name could not be updated, so the rename was undone.");

RenameResult failed (const juce::String& error) { return { false, {}, error }; }
RenameResult succeeded (const juce::File& file) { return { true, file, {} }; }

bool storeName (const juce::File& file, const juce::String& newName)
{
    return VeskPresetLib::rewriteMetaOnDisk (file, [&] (VeskPresetMeta& meta) {
        meta.name = newName;
        meta.modified = VeskPresetFile::timestamp (juce::Time::getCurrentTime());
    });
}

/** A free name in the folder: the stem with a number appended while taken. */
juce::File freeTemporary (const juce::File& folder, const juce::String& stem)
{
    return folder.getNonexistentChildFile (stem, ".tmp", false);
}

/** Only the letter case changes: two moves through a temporary, because a
    direct move onto a name the file system takes for the same file would
    replace the file with itself. */
RenameResult renameCaseOnly (const juce::File& file, const juce::File& target, const juce::String& newName)
{
    const auto folder = file.getParentDirectory();
    const auto temp = freeTemporary (folder, ".vesk-rename-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    if (! file.moveFileTo (temp))
        return failed (renameRefused);
    if (! temp.moveFileTo (target))
    {
        temp.moveFileTo (file);
        return failed (renameRefused);
    }
    if (storeName (target, newName))
        return succeeded (target);
    const auto back = freeTemporary (folder, ".vesk-rename-back");
    if (target.moveFileTo (back))
        back.moveFileTo (file);
    return failed (renameUndone);
}
} // namespace

RenameResult renameOnDisk (const juce::File& file, const juce::String& newName)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return failed ("The preset file no longer exists.");

    // The name is outside text: it names one file beside the old one or none.
    const auto target = veskplatform::paths::childOf (file.getParentDirectory(), newName + ".xml");
    if (target == juce::File())
        return failed ("The name can't be used as a file name.");
    if (target.getFileName() == file.getFileName())
        return storeName (file, newName) ? succeeded (file) : failed ("The preset file could not be written.");

    if (target.getFileName().equalsIgnoreCase (file.getFileName()))
        return renameCaseOnly (file, target, newName);

    if (target.exists())
        return failed ("A file named " + target.getFileName().quoted() + " already exists in this folder.");
    if (! file.moveFileTo (target))
        return failed (renameRefused);
    if (storeName (target, newName))
        return succeeded (target);
    target.moveFileTo (file);
    return failed (renameUndone);
}
} // namespace VeskPresetRename
