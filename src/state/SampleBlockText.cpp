/*
 * Converts float samples to Base64 text and back through a fixed byte order, so the text does not
 * depend on the machine.
 */
#include "state/SampleBlockText.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace veskstate
{
juce::String encodeSamples (const float* samples, int numSamples)
{
    juce::MemoryBlock bytes ((size_t) numSamples * 4);
    auto* out = static_cast<char*> (bytes.getData());
    for (int i = 0; i < numSamples; ++i)
    {
        // Copying the bits through an integer allows the byte swap without reading a float through
        // the wrong pointer type.
        juce::uint32 bits = 0;
        std::memcpy (&bits, samples + i, 4);
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (out + 4 * i, &bits, 4);
    }
    return juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}

bool decodeSamples (const juce::String& text, float* out, int numSamples)
{
    // Base64 is ASCII, so the byte count is the character count, found without decoding.
    if (numSamples <= 0 || text.getNumBytesAsUTF8() != (size_t) sampleTextLength (numSamples))
        return false;

    juce::MemoryOutputStream bytes ((size_t) numSamples * 4 + 4);
    // The text length alone is not enough: one sample takes 8 characters, which can decode to 4, 5
    // or 6 bytes.
    if (! juce::Base64::convertFromBase64 (bytes, text) || bytes.getDataSize() != (size_t) numSamples * 4)
        return false;

    const auto* in = static_cast<const char*> (bytes.getData());
    for (int i = 0; i < numSamples; ++i)
    {
        const juce::uint32 bits = juce::ByteOrder::littleEndianInt (in + 4 * i);
        float v = 0.0f;
        std::memcpy (&v, &bits, 4);
        // Infinities and NaN become 0 and are not held at the limit, whereas 20000 becomes 10000.
        out[i] = std::isfinite (v) ? juce::jlimit (-sampleLimit, sampleLimit, v) : 0.0f;
    }
    return true;
}
} // namespace veskstate
