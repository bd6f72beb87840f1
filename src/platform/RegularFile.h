#pragma once

#include <juce_core/juce_core.h>

namespace veskplatform
{
/** True for a plain file on disk (following symbolic links). False for
    folders, pipes, sockets and devices, whose reading could block or never
    end, and for paths that do not exist. */
bool isRegularFile (const juce::File& file);
} // namespace veskplatform
