#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** The gate every JSON text from outside (a pack's pack.json, a reply of the
    update service) passes before a JSON parser sees it. The parsers at hand
    trust their input: the framework's recurses once per nested value and
    sums integers and exponents in fixed-width integers that overflow; the
    update client's throws on a number a double cannot hold. The text is read
    here first, without recursion, as strict JSON within bounds. */
namespace veskstate
{
/** Largest JSON text read by default: pack.json is a few lines. */
inline constexpr size_t maxJsonBytes = 1u << 20;

/** Deepest nesting of arrays and objects: real documents are two or three deep. */
inline constexpr int maxJsonNesting = 64;

/** Why the text must not be given to a JSON parser, or an empty string when
    it may be: longer than maxBytes, not UTF-8, not starting with one strict
    JSON value (RFC 8259; what follows it is never read), nested deeper than
    maxJsonNesting, or holding a number with more than 18 integer digits,
    an exponent of more than 9 digits, or a magnitude of 1e308 or more. */
juce::String jsonUnsafeReason (const char* text, size_t length, size_t maxBytes = maxJsonBytes);

/** The value of JSON text (the framework's var), or a void var when
    jsonUnsafeReason refuses it or it is not an object or an array. */
juce::var parseCheckedJson (const juce::String& text, size_t maxBytes = maxJsonBytes);

/** parseCheckedJson of a plain file, read only when it is at most maxBytes
    long; a void var when it is missing, not a plain file or refused. */
juce::var readCheckedJsonFile (const juce::File& file, size_t maxBytes = maxJsonBytes);
} // namespace veskstate
