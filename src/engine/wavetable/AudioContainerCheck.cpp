/*
 * Reads the headers of a WAV or AIFF file without decoding its audio, and returns a message when
 * they do not hold together. checkContainer picks the byte order from the first 12 bytes and hands
 * over to walkChunks, which steps from chunk to chunk, passes cue lists to cueTextsFit and format
 * headers to formatFits, and stops at the first problem. An empty string means no objection, and
 * files of other kinds get it too. The stream's position is moved and not restored.
 */
#include "engine/wavetable/AudioContainerCheck.h"

#include <cmath>
#include <cstring>

namespace veskwav
{
namespace
{
const juce::String truncatedText = "The file is truncated or damaged: part of it is missing.";

bool readExact (juce::InputStream& in, void* dest, int n) { return in.read (dest, n) == n; }

juce::uint32 le32 (const juce::uint8* b) noexcept
{
    // Each byte is widened before its shift: as a plain int, a byte of 0x80 or more shifted by 24
    // would reach the sign bit.
    return (juce::uint32) b[0] | ((juce::uint32) b[1] << 8) | ((juce::uint32) b[2] << 16) | ((juce::uint32) b[3] << 24);
}
juce::uint16 le16 (const juce::uint8* b) noexcept { return (juce::uint16) (b[0] | (b[1] << 8)); }
juce::uint32 be32 (const juce::uint8* b) noexcept
{
    return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | (juce::uint32) b[3];
}
juce::uint16 be16 (const juce::uint8* b) noexcept { return (juce::uint16) ((b[0] << 8) | b[1]); }

/** The 80-bit extended float of an AIFF "COMM" chunk. */
double extendedToDouble (const juce::uint8* b) noexcept
{
    const int exponent = ((b[0] & 0x7f) << 8) | b[1];
    juce::uint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = (mantissa << 8) | b[2 + i];
    if (exponent == 0 && mantissa == 0)
        return 0.0;
    if (exponent == 0x7fff)
        return std::numeric_limits<double>::infinity();
    // The mantissa is read as a 64-bit integer with its leading 1 stored, hence the extra 63:
    // 44100 has exponent 16398 and 0xAC44 in the mantissa's top 16 bits, so the scale is 2^-48 and
    // the result 44100.
    const double v = std::ldexp ((double) mantissa, exponent - 16383 - 63);
    return (b[0] & 0x80) != 0 ? -v : v;
}

juce::String formatFits (int channels, double rate, int bits, const AudioCaps& caps)
{
    if (channels < 1)
        return "The file's header names no audio channels.";
    if (channels > caps.maxChannels)
        return "The file has " + juce::String (channels) + " channels; at most " + juce::String (caps.maxChannels)
             + " are supported.";
    // The negated comparison also turns away NaN, along with zero and negative rates; an infinite
    // rate from extendedToDouble fails the upper limit when that is finite.
    if (! (rate > 0.0) || rate > caps.maxSampleRate)
        return "The file's sample rate is not supported.";
    if (bits < 1 || bits > 32)
        return "The file's sample format is not supported.";
    return {};
}

/** One chunk header: id, length, and where its body starts. */
struct Chunk
{
    char id[4];
    juce::int64 length;
    juce::int64 body;
};

/** Cue texts inside a "LIST" chunk: each must fit its list and be long
    enough for its fixed fields, or a decoder would read the rest of the file
    as its text again and again. */
bool cueTextsFit (juce::InputStream& in, const Chunk& list)
{
    char type[4];
    // Lists of another type, or too short to name one, pass unchecked.
    if (list.length < 4 || ! in.setPosition (list.body) || ! readExact (in, type, 4) || std::memcmp (type, "adtl", 4) != 0)
        return true;
    const juce::int64 end = list.body + list.length;
    for (juce::int64 pos = list.body + 4; pos < end;)
    {
        juce::uint8 h[8];
        if (pos + 8 > end || ! in.setPosition (pos) || ! readExact (in, h, 8))
            return false;
        const auto length = (juce::int64) le32 (h + 4);
        const bool label = std::memcmp (h, "labl", 4) == 0 || std::memcmp (h, "note", 4) == 0;
        const bool region = std::memcmp (h, "ltxt", 4) == 0;
        if (pos + 8 + length > end || (label && length < 4) || (region && length < 20))
            return false;
        // Bodies are padded to an even size and length leaves the pad byte out: a length of 5
        // moves pos on by 14.
        pos += 8 + length + (length & 1);
    }
    return true;
}

juce::String walkChunks (juce::InputStream& in, bool bigEndian, juce::int64 containerEnd, const AudioCaps& caps)
{
    const auto total = in.getTotalLength();
    const juce::int64 end = juce::jmin (containerEnd, total);
    juce::int64 pos = 12;
    bool sawFormat = false;
    while (pos + 8 <= end)
    {
        juce::uint8 h[8];
        if (! in.setPosition (pos) || ! readExact (in, h, 8))
            return truncatedText;
        Chunk c;
        std::memcpy (c.id, h, 4);
        c.length = (juce::int64) (bigEndian ? be32 (h + 4) : le32 (h + 4));
        c.body = pos + 8;
        // Measured against the file, not the container's declared end, so a body may run past the
        // latter but not past the former.
        if (c.body + c.length > total)
            return truncatedText;

        if (! bigEndian && std::memcmp (c.id, "LIST", 4) == 0 && ! cueTextsFit (in, c))
            return "The file's cue texts are damaged.";
        const bool fmt = ! bigEndian && std::memcmp (c.id, "fmt ", 4) == 0;
        const bool comm = bigEndian && std::memcmp (c.id, "COMM", 4) == 0;
        if (fmt || comm)
        {
            juce::uint8 f[18] {};
            const int need = fmt ? 16 : 18;
            // The stream still stands at c.body after the header read, as cueTextsFit moves it
            // only for LIST chunks.
            if (c.length < need || ! readExact (in, f, need))
                return "The file's format header is damaged.";
            const auto problem = fmt ? formatFits (le16 (f + 2), (double) le32 (f + 4), le16 (f + 14), caps)
                                     : formatFits (be16 (f), extendedToDouble (f + 8), be16 (f + 6), caps);
            if (problem.isNotEmpty())
                return problem;
            sawFormat = true;
        }
        // Worked out from the header's fields, not from the stream's position, which the checks
        // above may have moved.
        pos = c.body + c.length + (c.length & 1);
    }
    return sawFormat ? juce::String() : juce::String ("The file's format header is missing.");
}
} // namespace

juce::String checkContainer (juce::InputStream& in, const AudioCaps& caps)
{
    const auto total = in.getTotalLength();
    juce::uint8 h[12] {};
    if (total < 12 || ! in.setPosition (0) || ! readExact (in, h, 12))
        return {};
    if (std::memcmp (h, "RF64", 4) == 0)
        return "64-bit WAV files are not supported for wavetables.";
    // The size field leaves out the file's first 8 bytes, so they are added back: a field of 36
    // puts the end at 44.
    if (std::memcmp (h, "RIFF", 4) == 0 && std::memcmp (h + 8, "WAVE", 4) == 0)
        return walkChunks (in, false, 8 + (juce::int64) le32 (h + 4), caps);
    if (std::memcmp (h, "FORM", 4) == 0 && (std::memcmp (h + 8, "AIFF", 4) == 0 || std::memcmp (h + 8, "AIFC", 4) == 0))
        return walkChunks (in, true, 8 + (juce::int64) be32 (h + 4), caps);
    return {};
}
} // namespace veskwav
