#pragma once

#include "support/TempFolder.h"

namespace vesktest
{
/** Points the process's working folder at a fresh temporary folder while it
    lives: a name the file layer takes for a relative path lands there, where
    a test can see it. */
class ScopedWorkingFolder
{
public:
    ScopedWorkingFolder() { temp.folder().setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

    ScopedWorkingFolder (const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator= (const ScopedWorkingFolder&) = delete;

    const juce::File& folder() const noexcept { return temp.folder(); }
    bool isEmpty() const { return temp.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0; }

private:
    juce::File previous = juce::File::getCurrentWorkingDirectory();
    TempFolder temp { "vesk-cwd-" };
};

/** The file `name` of `folder`, spelled out as a full path: the framework's
    getChildFile takes a name that starts with "~" for another folder. */
inline juce::File literalChild (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName() + "/" + name);
}
} // namespace vesktest
