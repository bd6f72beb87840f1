#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace veskstate
{
/** True when the bytes are well-formed UTF-8: every lead byte is followed by
    exactly the continuation bytes it announces, inside the length, with no
    overlong forms, surrogates or code points past U+10FFFF. The framework's
    string and XML readers trust the lead byte and read past the end of a
    malformed sequence, so bytes from outside (host state, files) are checked
    here before they become text. */
bool isWellFormedUtf8 (const char* text, std::size_t length) noexcept;

/** The bytes as text, or nothing when they are not well-formed UTF-8. */
std::optional<juce::String> textFromUtf8 (const void* data, std::size_t length);

/** The text of a plain file (never a pipe or device, whose reading could
    block), or nothing when it is not one, cannot be read or is not
    well-formed UTF-8. */
std::optional<juce::String> textOfFile (const juce::File& file);
} // namespace veskstate
