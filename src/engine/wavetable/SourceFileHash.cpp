#include "engine/wavetable/SourceFileHash.h"
#include "platform/RegularFile.h"

#include <array>
#include <cstdint>

juce::String veskHashFileContents (const juce::File& file)
{
    constexpr uint64_t offsetBasis = 14695981039346656037ull;
    constexpr uint64_t prime = 1099511628211ull;
    constexpr juce::int64 hashedBytes = 8 * 1024 * 1024;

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
                const int got = in.read (chunk.data(), (int) juce::jmin<juce::int64> (left, (juce::int64) chunk.size()));
                if (got <= 0)
                    break;
                for (int i = 0; i < got; ++i)
                    h = (h ^ chunk[(size_t) i]) * prime;
                left -= got;
            }
        }
    }
    h = (h ^ (uint64_t) size) * prime;
    return juce::String::toHexString ((juce::int64) h).paddedLeft ('0', 16);
}
