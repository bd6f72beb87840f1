#pragma once

#include <juce_core/juce_core.h>

/** Sample blocks in a state tree: 32-bit little-endian floats in standard
    Base64 (RFC 4648, "=" padded, no line breaks). */
namespace veskstate
{
/** Characters of the text of n samples. */
constexpr int sampleTextLength (int numSamples) noexcept { return (numSamples * 4 + 2) / 3 * 4; }

/** The text of n samples. */
juce::String encodeSamples (const float* samples, int numSamples);

/** Reads exactly n samples into out. False, with out untouched, when the
    text is not exactly sampleTextLength (n) characters (checked before any
    decoding, so an oversized text costs nothing), is not Base64 or does not
    give exactly 4n bytes. A sample that is not finite reads as 0 and one
    beyond +-sampleLimit is held there, so no stored block can overflow the
    sums the table generator forms from it. */
bool decodeSamples (const juce::String& text, float* out, int numSamples);

/** Far beyond any real wave, small enough that sums of thousands stay finite. */
inline constexpr float sampleLimit = 1.0e4f;
} // namespace veskstate
