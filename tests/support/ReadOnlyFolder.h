#pragma once

#include <juce_core/juce_core.h>

namespace vesktest
{
/** Makes a folder read-only (mode 0555) while it lives. When the tests run as
    root, whose writes ignore permissions, the calling thread's file-system
    identity is an unprivileged user meanwhile, so the folder really refuses
    new files. Everything is put back on destruction. */
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folder);
    ~ScopedReadOnlyFolder();

private:
    juce::File folder;
    int previousFsUid = -1;
};
} // namespace vesktest
