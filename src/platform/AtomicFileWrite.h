#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace veskplatform
{
/** Writes a file the user cares about without ever leaving it half-written:
    `write` fills a hidden temporary beside `target` (same folder, so the
    final rename stays on one file system), the temporary is flushed to the
    disk and then renamed over the target. When anything fails (the folder
    refuses the temporary, `write` returns false, the disk fills, the rename
    is refused) the result is false, the previous target is untouched and no
    temporary is left behind. */
bool replaceFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
} // namespace veskplatform
