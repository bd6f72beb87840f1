/*
 * Admits outside bytes as text once they are proven to be well-formed UTF-8. textOfFile() loads a
 * regular file and passes its bytes to textFromUtf8(), which validates them before building the
 * string.
 */
#include "state/Utf8Text.h"
#include "platform/RegularFile.h"

#include <limits>

namespace veskstate
{
bool isWellFormedUtf8 (const char* text, std::size_t length) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    std::size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte
        // C0 and C1 could only start overlong forms; they, stray continuation bytes and F5 upwards
        // fall to the final else.
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            if (lead == 0xe0) low = 0xa0;  // overlong
            if (lead == 0xed) high = 0x9f; // surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            if (lead == 0xf0) low = 0x90;  // overlong
            if (lead == 0xf4) high = 0x8f; // past U+10FFFF
        }
        else
            return false;

        // i is below length here, so the subtraction cannot wrap. E2 82 at the end of the text
        // needs two more bytes, has one, and fails.
        if (extra > length - i - 1)
            return false;
        // Only the first continuation byte has a narrowed range: E0 80 80 fails because 80 is
        // below A0.
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (std::size_t k = 2; k <= extra; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

std::optional<juce::String> textFromUtf8 (const void* data, std::size_t length)
{
    const auto* text = static_cast<const char*> (data);
    // fromUTF8 takes an int length, so larger sizes are refused before the cast.
    if (length > (std::size_t) std::numeric_limits<int>::max() || ! isWellFormedUtf8 (text, length))
        return std::nullopt;
    return juce::String::fromUTF8 (text, (int) length);
}

std::optional<juce::String> textOfFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! veskplatform::isRegularFile (file) || ! file.loadFileAsData (bytes))
        return std::nullopt;
    return textFromUtf8 (bytes.getData(), bytes.getSize());
}
} // namespace veskstate
