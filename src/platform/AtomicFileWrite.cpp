#include "platform/AtomicFileWrite.h"

namespace veskplatform
{
bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    if (target.isDirectory())
        return false;

    // The temporary deletes its file when it goes out of scope, so every
    // early return below leaves the folder as it was.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! write (out))
            return false;
        out.flush(); // writes the buffer and syncs the file to the disk
        if (out.getStatus().failed())
            return false;
    }
    return temp.getFile().replaceFileIn (target);
}
} // namespace veskplatform
