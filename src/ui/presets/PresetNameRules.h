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

/** Only the rules that keep name + ".xml" one plain file name inside its
    folder, which even a name kept from older rules must meet: the file layer
    reads a leading "~" as a home folder, a file system holds names of a
    limited number of bytes (not characters, and the temporary a file is
    replaced through needs room too), and characters that reorder or escape
    the text would show another name than the one on disk. Empty when the
    name meets them, else the message of the first broken rule. */
juce::String fileNameProblem (const juce::String& name);
} // namespace VeskPresetRename
