#pragma once

#include <juce_core/juce_core.h>

/** The rules every preset name typed by the user must meet. A preset's name
    is also its file name, so the rules keep names every supported file
    system can hold. */
namespace VeskPresetRename
{
struct Validation
{
    bool ok = false;
    juce::String name;  ///< the trimmed name; set only when ok
    juce::String error; ///< the first broken rule's message; empty when ok
};

/** Checks a name; touches no file (a clash with an existing file is the caller's test). */
Validation validateName (const juce::String& text);
} // namespace VeskPresetRename
