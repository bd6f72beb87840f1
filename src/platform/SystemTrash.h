#pragma once

#include <juce_core/juce_core.h>

namespace veskplatform::trash
{
/** Moves a file or folder to the user's trash (the freedesktop trash on
    Linux), so the user can take it back. Returns false, leaving the item in
    place, when it could not be moved. */
bool moveToTrash (const juce::File& item);
} // namespace veskplatform::trash
