/*
 * Turns an audio file into float samples ready for analysis: a mono mix of all channels, plus the
 * first two channels on their own where there are at least two. decodeSampleFile opens the file
 * and hands its reader to decodeReader, which checks the header's claims before it allocates
 * memory by them, then reads block by block, cleans and mixes the samples, removes the constant
 * level and refuses silence. A failure returns false with a message in `error`. The result is
 * emptied first and filled only at the very end, so a refused file leaves no partial data in it.
 */
#include "analysis/sample/SampleDecode.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace VeskSampleImport
{
namespace
{
/** Formats whose frames are stored as plain samples: a frame takes a fixed
    number of bytes, so the file size bounds the frames it can really hold,
    and only whole-byte sample sizes decode. */
bool isUncompressed (const juce::AudioFormatReader& reader)
{
    const auto name = reader.getFormatName();
    return name == "WAV file" || name == "AIFF file";
}

// Returns false in every case, so that a check can store its message and leave in one statement.
bool refuse (juce::String& error, const juce::String& reason)
{
    error = reason;
    return false;
}

juce::int64 framesToRead (const juce::AudioFormatReader& reader, double sampleRate, juce::int64 fileBytes)
{
    // A longer recording is cut at maxSeconds, not refused.
    auto frames = std::min<juce::int64> (reader.lengthInSamples, std::llround (sampleRate * decodeLimits::maxSeconds));
    if (isUncompressed (reader) && fileBytes >= 0)
    {
        // decodeReader has checked the channel count and sample size by now, so the divisor is not
        // zero. A 16-bit stereo frame takes 4 bytes, so a 4000-byte file yields at most 1000
        // frames, whatever its header says. A negative fileBytes skips this limit.
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
        frames = std::min (frames, fileBytes / bytesPerFrame);
    }
    return frames;
}

float cleanSample (float x) noexcept
{
    // NaN has to be caught before the clamp, which would let it through; a single one would turn
    // the mean, and with it the whole channel, into NaN. Infinities become 0 as well, not the
    // largest magnitude.
    if (! std::isfinite (x))
        return 0.0f;
    return std::clamp (x, -decodeLimits::maxMagnitude, decodeLimits::maxMagnitude);
}

/** The channel count the header claims. The WAV reader widens the 16-bit
    count field as a signed value, so a count of 32768 or more arrives as a
    huge number; it is read back as the field holds it. */
juce::int64 claimedChannels (const juce::AudioFormatReader& reader)
{
    const auto count = reader.numChannels;
    // A field of 32768 arrives as 0xffff8000, and the mask gives 32768 back.
    if (count >= 0xffff8000u)
        return (juce::int64) (count & 0xffffu);
    return (juce::int64) count;
}

bool isSilent (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::abs (v) < decodeLimits::silenceLevel; });
}

void removeMean (std::vector<float>& x)
{
    // The left and right channels of a mono file are empty, and their mean would divide by zero.
    if (x.empty())
        return;
    double sum = 0.0;
    for (float v : x)
        sum += v;
    const auto mean = (float) (sum / (double) x.size());
    for (auto& v : x)
        v -= mean;
}
} // namespace

bool decodeReader (juce::AudioFormatReader& reader, juce::int64 fileBytes, DecodedSample& out, juce::String& error)
{
    out = {};
    const auto claimed = claimedChannels (reader);
    if (claimed < 1)
        return refuse (error, "The file has no audio channels.");
    if (claimed > decodeLimits::maxChannels)
        return refuse (error, "The file has " + juce::String (claimed) + " channels; at most "
                                  + juce::String (decodeLimits::maxChannels) + " can be analysed.");
    const int channels = (int) claimed;

    const double claimedRate = reader.sampleRate;
    if (! std::isfinite (claimedRate) || claimedRate < 0.0 || claimedRate > decodeLimits::maxSampleRate)
        return refuse (error, "The file's sample rate (" + juce::String (claimedRate, 0)
                                  + " Hz) is not supported; at most 384000 Hz can be analysed.");
    // A rate of 0 counts as not given and takes the default.
    const double sampleRate = claimedRate > 0.0 ? claimedRate : decodeLimits::defaultSampleRate;

    // Has to come before framesToRead, which divides by the bytes per frame: fewer than 8 bits
    // would make that 0.
    if (isUncompressed (reader))
    {
        const auto bits = reader.bitsPerSample;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return refuse (error, "The file's sample format (" + juce::String (bits) + " bits) is not supported.");
    }

    if (reader.lengthInSamples <= 0)
        return refuse (error, "The file holds no audio.");

    const auto frames = framesToRead (reader, sampleRate, fileBytes);
    // Tests the limited count, so an uncompressed file that was cut short is judged by what it can
    // hold, not by its header.
    if (frames < decodeLimits::minSamples)
        return refuse (error, "The file is too short to analyse: " + juce::String (frames)
                                  + " samples, at least " + juce::String (decodeLimits::minSamples) + " are needed.");

    const auto n = (size_t) frames;
    DecodedSample decoded;
    decoded.sampleRate = sampleRate;
    decoded.channelCount = channels;
    decoded.mono.assign (n, 0.0f);
    if (channels >= 2)
    {
        decoded.left.assign (n, 0.0f);
        decoded.right.assign (n, 0.0f);
    }

    // The block size is shared out among the channels, so the buffer stays about equally large
    // however many there are. The minimum of 1 keeps the loop advancing.
    const int chunk = std::max (1, decodeLimits::chunkSamples / channels);
    juce::AudioBuffer<float> buffer (channels, chunk);
    for (juce::int64 start = 0; start < frames; start += chunk)
    {
        const int count = (int) std::min<juce::int64> (chunk, frames - start);
        if (! reader.read (buffer.getArrayOfWritePointers(), channels, start, count))
            return refuse (error, "The file's audio data could not be decoded.");

        // The last block may be shorter than the buffer, so the loops stop at count; what lies
        // beyond it is left over from the block before.
        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += cleanSample (buffer.getSample (c, i));
            // The mean instead of the sum keeps the mix within maxMagnitude for any number of
            // channels.
            decoded.mono[(size_t) start + (size_t) i] = sum / (float) channels;
        }
        // Channels past the second are heard only in the mono mix.
        if (channels >= 2)
            for (int i = 0; i < count; ++i)
            {
                decoded.left[(size_t) start + (size_t) i] = cleanSample (buffer.getSample (0, i));
                decoded.right[(size_t) start + (size_t) i] = cleanSample (buffer.getSample (1, i));
            }
    }

    // Each signal loses its own mean, and this comes before the silence test: a constant level of
    // 0.5 becomes 0 there and is refused.
    removeMean (decoded.mono);
    removeMean (decoded.left);
    removeMean (decoded.right);
    // Silence, a constant level or samples that are all invalid would make a
    // mute patch: nothing in them can be analysed.
    if (isSilent (decoded.mono))
        return refuse (error, "The file holds only silence or a constant level; there is no sound to analyse.");
    out = std::move (decoded);
    return true;
}

bool decodeSampleFile (const juce::File& file, DecodedSample& out, juce::String& error)
{
    // Cleared here too, as the refusals below return before decodeReader runs.
    out = {};
    if (! file.existsAsFile())
        return refuse (error, "The file does not exist.");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The caller owns the reader that createReaderFor returns; it is null when no registered
    // format can read the file.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return refuse (error, "The file is not a readable audio file (WAV, AIFF, FLAC, Ogg Vorbis or MP3).");
    return decodeReader (*reader, file.getSize(), out, error);
}
} // namespace VeskSampleImport
