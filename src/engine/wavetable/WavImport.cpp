/*
 * Turns a sound file into wavetable frames of cycleLength samples. readMono() looks for a
 * cycle-length marker in the first bytes, checks the container, then decodes and mixes to mono;
 * parseFramesFromStream() cuts the result into cycles and resampleCycle() brings each to length.
 * The stream is used in a fixed order: marker first, then the check, then a rewind before the
 * format reader takes it over. A failed read shows as empty samples with an error text.
 */
#include "engine/wavetable/WavImport.h"

#include "engine/wavetable/AudioContainerCheck.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <cmath>
#include <limits>
#include <mutex>

namespace
{
constexpr int readChunk = 65536;
constexpr float sampleLimit = 1.0e6f;

const juce::String notAudioText = "The file is not an audio file this program can read.";

/** The integer after the marker: leading spaces and a sign, digits up to the
    first non-digit; saturated to the int range. */
int integerAfter (const char* p, const char* end) noexcept
{
    while (p < end && *p == ' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    juce::int64 v = 0;
    // Limiting v at each digit keeps it within the int range, so v * 10 stays far inside 64 bits
    // however many digits follow.
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        v = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), v * 10 + (*p - '0'));
    return (int) (negative ? -v : v);
}

bool isPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }

// Resamples one period by copying its harmonics into a spectrum of the new length. Both lengths
// must be powers of two, and they must differ.
void resampleByFft (const float* source, int n, float* destination, int length)
{
    using C = vesktable::Complex;
    const int order = juce::roundToInt (std::log2 ((double) n));
    std::vector<C> in ((size_t) n), x ((size_t) n);
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = C (source[i], 0.0f);
    vesktable::Fft::shared (order).forward (in.data(), x.data());

    std::vector<C> y ((size_t) length), out ((size_t) length);
    // A bin sums over all samples: a constant 1 gives 2048 in bin 0 at n = 2048 but 4096 at length
    // = 4096, so here every bin is scaled by 2.
    const float s = (float) length / (float) n;
    y[0] = s * x[0];
    const int h = juce::jmin (n, length) / 2;
    for (int k = 1; k < h; ++k)
    {
        y[(size_t) k] = s * x[(size_t) k];
        // The upper half mirrors the lower, which keeps the output real.
        y[(size_t) (length - k)] = s * x[(size_t) (n - k)];
    }
    if (n < length)
    {
        // The source's Nyquist bin splits evenly between the two halves.
        const float half = x[(size_t) h].real() * s * 0.5f;
        y[(size_t) h] = C (half, 0.0f);
        y[(size_t) (length - h)] = C (half, 0.0f);
    }
    else
    {
        // Shrinking drops the source harmonics from length / 2 up, so none of them folds back into
        // the shorter cycle.
        y[(size_t) (length / 2)] = C();
    }
    vesktable::Fft::shared (juce::roundToInt (std::log2 ((double) length))).inverse (y.data(), out.data());
    for (int i = 0; i < length; ++i)
        destination[i] = out[(size_t) i].real();
}
} // namespace

// The first marker in the window decides. The bytes need no terminator, since every read stays
// below end. The result is 0 both without a marker and for a marker with no digits after it.
int VeskWavImport::frameLenFromBytes (const void* data, size_t size) noexcept
{
    const auto* p = static_cast<const char*> (data);
    const auto* end = p + juce::jmin (size, (size_t) markerWindow);
    for (const char* q = p; q + 3 <= end; ++q)
        if (q[0] == '<' && q[1] == '!' && q[2] == '>')
            return integerAfter (q + 3, end);
    return 0;
}

int VeskWavImport::frameLenFromClm (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk() || file.isDirectory())
        return 0;
    std::array<char, markerWindow> head {};
    const int got = in.read (head.data(), markerWindow);
    return got > 0 ? frameLenFromBytes (head.data(), (size_t) got) : 0;
}

VeskWavImport::MonoRead VeskWavImport::readMono (const juce::File& file, int maxSamples)
{
    if (! file.existsAsFile())
    {
        MonoRead r;
        r.error = "The file could not be opened.";
        return r;
    }
    // A null stream is passed on as it is; the overload below reports it.
    return readMono (file.createInputStream(), maxSamples);
}

VeskWavImport::MonoRead VeskWavImport::readMono (std::unique_ptr<juce::InputStream> stream, int maxSamples)
{
    MonoRead r;
    if (stream == nullptr)
    {
        r.error = "The file could not be opened.";
        return r;
    }
    if (stream->getTotalLength() <= 0)
    {
        r.error = "The file is empty.";
        return r;
    }

    std::array<char, markerWindow> head {};
    const int got = stream->read (head.data(), markerWindow);
    const int marked = got > 0 ? frameLenFromBytes (head.data(), (size_t) got) : 0;

    const veskwav::AudioCaps caps { maxChannels, maxSampleRate };
    if (auto problem = veskwav::checkContainer (*stream, caps); problem.isNotEmpty())
    {
        r.error = problem;
        return r;
    }
    if (! stream->setPosition (0))
    {
        r.error = notAudioText;
        return r;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr)
    {
        r.error = notAudioText;
        return r;
    }
    // Decoders outside the checked containers are held to the same caps.
    const int channels = (int) reader->numChannels;
    // The rate test is written as a negated comparison so that a NaN rate is refused too.
    if (channels < 1 || channels > maxChannels || ! (reader->sampleRate > 0.0) || reader->sampleRate > maxSampleRate)
    {
        r.error = channels > maxChannels ? "The file has " + juce::String (channels) + " channels; at most "
                                               + juce::String (maxChannels) + " are supported."
                                         : juce::String ("The file's sample rate is not supported.");
        return r;
    }
    if (reader->lengthInSamples <= 0)
    {
        r.error = "The file holds no samples.";
        return r;
    }

    // A longer file is cut to maxSamples without an error. The smaller of the two always fits an
    // int, because maxSamples is one.
    const int count = (int) juce::jmin ((juce::int64) juce::jmax (1, maxSamples), reader->lengthInSamples);
    r.samples.assign ((size_t) count, 0.0f);
    juce::AudioBuffer<float> piece (channels, juce::jmin (readChunk, count));
    // Decoding in pieces bounds the multichannel buffer: 150000 samples go through as 65536, 65536
    // and 18928.
    for (int from = 0; from < count; from += readChunk)
    {
        const int len = juce::jmin (readChunk, count - from);
        piece.clear();
        if (! reader->read (piece.getArrayOfWritePointers(), channels, from, len))
        {
            // Samples already decoded are thrown away, because parseFramesFromStream() takes an
            // empty vector as the sign of failure.
            r.samples.clear();
            r.error = "The file could not be read to its end.";
            return r;
        }
        for (int i = 0; i < len; ++i)
        {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += piece.getSample (c, i);
            const float v = channels == 1 ? sum : sum / (float) channels;
            // Float files can hold any bits: what is no number reads as
            // silence and absurd magnitudes are bounded, so the transforms
            // below stay finite.
            r.samples[(size_t) (from + i)] = std::isfinite (v) ? juce::jlimit (-sampleLimit, sampleLimit, v) : 0.0f;
        }
    }

    if (count < 2)
    {
        r.samples.clear();
        r.error = "The file holds a single sample, too few to make a cycle.";
        return r;
    }
    // A marker counts only if the file holds at least one full cycle of that length. Otherwise the
    // cycle is cycleLength, or the whole file when that is shorter, so it never exceeds count.
    r.cycle = marked >= 2 && marked <= count ? marked : juce::jmin (count, cycleLength);
    return r;
}

int VeskWavImport::parseFramesFromStream (std::unique_ptr<juce::InputStream> stream, Frames& frames, juce::String* error)
{
    frames.clear();
    auto mono = readMono (std::move (stream), maxParseSamples);
    if (error != nullptr)
        *error = mono.error;
    if (mono.samples.empty())
        return 0;

    const int count = (int) mono.samples.size();
    const int length = mono.cycle;
    // Samples after the last full cycle are left out: 5000 samples at a cycle of 2048 give 2
    // frames and drop 904.
    const int nFrames = juce::jmax (1, count / length);
    // Long files are thinned evenly: 600 cycles give step 2 and 300 frames, while 511 give step 1
    // and are all kept.
    const int step = juce::jmax (1, nFrames / 256);
    for (int k = 0; k < nFrames; k += step)
    {
        const int start = k * length;
        const int n = juce::jmax (1, juce::jmin (length, count - start));
        std::vector<float> frame ((size_t) cycleLength);
        resampleCycle (mono.samples.data() + start, n, frame.data(), cycleLength);
        frames.push_back (std::move (frame));
    }
    return (int) frames.size();
}

int VeskWavImport::parseFrames (const juce::File& file, Frames& frames, int, juce::String* error)
{
    frames.clear();
    if (! file.existsAsFile())
    {
        if (error != nullptr)
            *error = "The file could not be opened.";
        return 0;
    }
    return parseFramesFromStream (file.createInputStream(), frames, error);
}

// Treats the source as one period of a repeating wave. Equal lengths are copied, powers of two
// within the limits below go through the spectrum, and everything else is interpolated linearly.
void VeskWavImport::resampleCycle (const float* source, int n, float* destination, int destinationLength)
{
    if (n < 1 || destinationLength < 1)
        return;
    if (n == destinationLength)
    {
        std::copy (source, source + n, destination);
        return;
    }
    if (isPowerOfTwo (n) && n >= 8 && n <= 65536 && isPowerOfTwo (destinationLength))
    {
        resampleByFft (source, n, destination, destinationLength);
        return;
    }
    for (int i = 0; i < destinationLength; ++i)
    {
        const double d = (double) i * (double) n / (double) destinationLength;
        const auto e = (juce::int64) d;
        const float a = source[e % n];
        // The index wraps, so the end of the cycle leads back to its first sample: for 3 samples
        // stretched to 4, i = 3 gives d = 2.25, a quarter of the way from source[2] to source[0].
        const float b = source[(e + 1) % n];
        destination[i] = a + (b - a) * (float) (d - (double) e);
    }
}
