/*
 * Asks stat for the file type; an empty path or a failed stat counts as not regular.
 */
#include "platform/RegularFile.h"

#include <sys/stat.h>

namespace veskplatform
{
bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace veskplatform
