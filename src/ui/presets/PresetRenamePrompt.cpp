// RENAME... of the preset list: the prompt, the checks that send the user
// back to it, the rename on disk and what follows the file to its new name
// (its favourite mark, rating and recent entry, the selection, the editor's
// current preset).

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetNameRules.h"
#include "ui/presets/PresetRenameOnDisk.h"

namespace
{
// The stored name can be empty, and then the file's stem stands in for it.
juce::String listedName (const PresetEntry& entry)
{
    return entry.meta.name.isNotEmpty() ? entry.meta.name : entry.file.getFileNameWithoutExtension();
}

/** The name check, then the clash with another file of the preset's folder
    (its own file, in any letter case, is no clash). */
VeskPresetRename::Validation checkNewName (const PresetEntry& entry, const juce::String& typed)
{
    auto check = VeskPresetRename::validateName (typed);
    if (! check.ok)
        return check;
    const auto wanted = check.name + ".xml";
    // Listing the folder finds a clash in any letter case, even where the file system tells cases
    // apart: "Pad" is refused beside "pad.xml". Subfolders are not searched.
    for (const auto& other : entry.file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
    {
        // Skipping the preset's own file lets "bass" become "Bass", which would otherwise clash
        // with itself.
        const bool own = other.getFileName() == entry.file.getFileName()
                         || other.getFullPathName().compareIgnoreCase (entry.file.getFullPathName()) == 0;
        if (! own && other.getFileName().equalsIgnoreCase (wanted))
            return { false, {}, "A preset named " + check.name.quoted() + " already exists in this folder." };
    }
    return check;
}
} // namespace

// Starts the rename for exactly one selected preset. The prompt hands its text to
// presetRenameConfirmed, which either returns to the prompt or renames the file.
void VeskPresetBrowserContent::renameSelectedPreset()
{
    const auto entries = selectedPresetEntries();
    if (entries.size() != 1)
        return;
    const auto& entry = entries.front();
    // Tested again although the context menu disables the item, so the rule holds for any other
    // caller as well.
    if (isReadOnlyEntry (entry))
    {
        VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::InfoIcon, "RENAME",
                                      "Presets in a read-only pack can't be renamed.");
        return;
    }
    promptPresetRename (entry, listedName (entry));
}

// `initialText` is the current name at first, and the rejected text when the prompt comes back
// after a failed check.
void VeskPresetBrowserContent::promptPresetRename (const PresetEntry& entry, const juce::String& initialText)
{
    VeskDialogs::AlertRequest request;
    request.title = "RENAME PRESET";
    request.message = "New name for " + listedName (entry).quoted() + ":";
    request.buttons = { "RENAME", "CANCEL" };
    request.returnButton = 0;
    request.escapeButton = 1;
    request.owner = dialogParent();
    request.textFieldNames = { "name" };
    request.textFieldTexts = { initialText };
    // The entry is captured by value, since the caller's list ends with the caller, and the
    // browser through a SafePointer, since it may close while the prompt is open.
    const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
    VeskDialogs::showPrompt (request, [safe, entry] (int button, const juce::StringArray& texts) {
        if (safe != nullptr && button == 0)
            safe->presetRenameConfirmed (entry, texts[0]);
    });
}

void VeskPresetBrowserContent::presetRenameConfirmed (const PresetEntry& entry, const juce::String& typed)
{
    // Nothing has been touched yet at this point. A refused name leads to the message and then to
    // the prompt again, until a name passes or the user cancels.
    const auto check = checkNewName (entry, typed);
    if (! check.ok)
    {
        const juce::Component::SafePointer<VeskPresetBrowserContent> safe (this);
        VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::WarningIcon, "INVALID NAME", check.error,
                                      [safe, entry, typed] {
                                          if (safe != nullptr)
                                              safe->promptPresetRename (entry, typed);
                                      });
        return;
    }

    // The old key and the comparison with the current preset are taken before the rename, while
    // the entry's path still names the file on disk.
    const auto oldKey = VeskPresetLib::presetKey (entry.file, presetsDir);
    const bool wasCurrent = entry.file.getFullPathName().compareIgnoreCase (currentFile.getFullPathName()) == 0;
    const auto result = VeskPresetRename::renameOnDisk (entry.file, check.name);
    if (! result.ok)
    {
        // A failure on disk ends here without reopening the prompt, and the records, list and
        // selection stay as they were.
        VeskDialogs::veskShowMessage (dialogParent(), juce::MessageBoxIconType::WarningIcon, "RENAME FAILED",
                                      result.error + "\n\n" + VeskDialogs::writeFailedAdvice());
        return;
    }

    // The records are stored under a key made from the file's path, so without this step the
    // renamed preset would lose its favourite mark and rating.
    if (processor != nullptr)
        VeskPresetLib::moveKeyedRecords (processor->settings(), oldKey, VeskPresetLib::presetKey (result.newFile, presetsDir));
    // The rescan must come before the selection, because the new file isn't in the list until
    // then.
    refreshLibrary();
    selectRowsForFiles ({ result.newFile });
    // `entry` still holds the old path, so the listener gets both the old and the new file.
    if (wasCurrent && onPresetFileMoved)
        onPresetFileMoved (entry.file, result.newFile);
    // Called after every successful rename, whether or not the preset was a favourite.
    if (onFavoritesChanged)
        onFavoritesChanged();
}
