#pragma once

#include <juce_core/juce_core.h>

/** Giving a preset file a new name: the file becomes the new name + ".xml"
    in its own folder and the name stored inside it follows. */
namespace VeskPresetRename
{
struct RenameResult
{
    bool ok = false;
    juce::File newFile;  ///< the file after the rename (the same file when its name did not change)
    juce::String error;  ///< why it failed; empty when ok
};

/** Renames `file` to `newName` (a name that passed validateName) and
    rewrites its stored name and modified stamp. A change of letter case only
    goes through a temporary file, so it also works where the file system
    ignores case. Any failure leaves the file under its old name with its old
    content. Message thread. */
RenameResult renameOnDisk (const juce::File& file, const juce::String& newName);
} // namespace VeskPresetRename
