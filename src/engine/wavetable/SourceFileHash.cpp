/*
 * Fingerprints a source file by a 64-bit FNV-1a hash over at most its first 8 MiB, followed by its
 * full size. The memory and file versions give the same text for the same bytes.
 */
#include "engine/wavetable/SourceFileHash.h"
#include "platform/RegularFile.h"

#include <array>
#include <cstdint>

namespace
{
constexpr uint64_t offsetBasis = 14695981039346656037ull;
constexpr uint64_t prime = 1099511628211ull;
constexpr juce::int64 hashedBytes = 8 * 1024 * 1024;

juce::String digestText (uint64_t h, juce::int64 size)
{
    // Mixing in the size separates contents that agree in the hashed part but differ in length.
    h = (h ^ (uint64_t) size) * prime;
    return juce::String::toHexString ((juce::int64) h).paddedLeft ('0', 16);
}
} // namespace

juce::String veskHashBytes (const juce::MemoryBlock& bytes)
{
    uint64_t h = offsetBasis;
    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    const auto count = (size_t) juce::jmin<juce::int64> ((juce::int64) bytes.getSize(), hashedBytes);
    for (size_t i = 0; i < count; ++i)
        h = (h ^ data[i]) * prime;
    return digestText (h, (juce::int64) bytes.getSize());
}

// A path that is not a regular file is never opened and yields the digest of an empty block.
juce::String veskHashFileContents (const juce::File& file)
{

    uint64_t h = offsetBasis;
    juce::int64 size = 0;
    if (veskplatform::isRegularFile (file))
    {
        size = file.getSize();
        if (juce::FileInputStream in (file); in.openedOk())
        {
            std::array<uint8_t, 65536> chunk;
            juce::int64 left = hashedBytes;
            while (left > 0)
            {
                // Bytes are hashed one at a time, so short reads do not change the result. Zero or
                // a negative count ends the loop.
                const int got = in.read (chunk.data(), (int) juce::jmin<juce::int64> (left, (juce::int64) chunk.size()));
                if (got <= 0)
                    break;
                for (int i = 0; i < got; ++i)
                    h = (h ^ chunk[(size_t) i]) * prime;
                left -= got;
            }
        }
    }
    return digestText (h, size);
}
