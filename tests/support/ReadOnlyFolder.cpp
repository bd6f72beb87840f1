/*
 * Closes a folder to new files through its mode bits and, for root, the thread's file-system user.
 */
#include "support/ReadOnlyFolder.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesktest
{
ScopedReadOnlyFolder::ScopedReadOnlyFolder (const juce::File& f) : folder (f)
{
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    if (::geteuid() == 0)
        previousFsUid = ::setfsuid (65534); // "nobody"; per thread, cleared capabilities included
}

ScopedReadOnlyFolder::~ScopedReadOnlyFolder()
{
    // The identity returns first, on the constructing thread, because the unprivileged user may
    // not chmod root's folder.
    if (previousFsUid >= 0)
        ::setfsuid ((uid_t) previousFsUid);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
}
} // namespace vesktest
