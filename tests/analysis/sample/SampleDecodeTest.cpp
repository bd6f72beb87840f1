// Decoding an audio file into the analysis signal: lengths, channels, the
// sample-rate fallback, the 60 s cap, formats, and hostile files that must be
// refused with a reason or analysed within the limits.
#include "analysis/sample/SampleFiles.h"

#include "analysis/sample/LoadSample.h"
#include "analysis/sample/SampleDecode.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace VeskSampleImport;
using namespace vesktest::samples;

namespace
{
// Output buffers for loadSample, preset to two different constants, so that a refused file which
// still wrote into either one, or into the wrong one, is noticed.
struct Cycles
{
    std::vector<float> a = std::vector<float> (4096, 0.25f), b = std::vector<float> (4096, -0.5f);
    // Exact comparison is sound here because 0.25 and -0.5 have exact float representations.
    bool untouched() const
    {
        return std::all_of (a.begin(), a.end(), [] (float v) { return v == 0.25f; })
            && std::all_of (b.begin(), b.end(), [] (float v) { return v == -0.5f; });
    }
};

/** Reports a sample rate of 0 and serves a ramp on one channel. */
class RatelessReader : public juce::AudioFormatReader
{
public:
    // There is no stream behind this reader, so the fields a format would take from a header are
    // set by hand. One float channel is announced, and readSamples has to deliver exactly that.
    explicit RatelessReader (int frames) : juce::AudioFormatReader (nullptr, "test")
    {
        sampleRate = 0.0;
        numChannels = 1;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = frames;
    }

    // JUCE hands over int pointers even for float data. As usesFloatingPointData is set, the
    // caller takes those 32 bits as a float, so the value is copied bit by bit; an assignment
    // would convert it to an integer.
    bool readSamples (int* const* dest, int, int offset, juce::int64 start, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            // A sine advancing 0.05 radians per sample, about 126 samples a cycle. It is computed
            // from the absolute position, so the signal is the same however the reads are split
            // into blocks.
            const auto v = (float) std::sin (0.05 * (double) (start + i));
            std::memcpy (dest[0] + offset + i, &v, sizeof (float));
        }
        return true;
    }
};

// The 0.0 start value makes the sum run in double; a float start value would round at each
// addition. An empty vector gives NaN.
double meanOf (const std::vector<float>& x)
{
    return std::accumulate (x.begin(), x.end(), 0.0) / (double) x.size();
}
} // namespace

TEST (SampleDecode, LengthRateAndChannelCases)
{
    vesktest::TempFolder folder;
    {   // 2047 samples: refused, both cycles untouched.
        const auto file = folder.file ("short.wav");
        // saw rounds seconds x rate to the nearest integer, so writing the duration as 2047 /
        // 44100.0 yields exactly 2047 samples, one below the accepted minimum.
        ASSERT_TRUE (writeAudio (file, { saw (220, 2047 / 44100.0, 44100) }, 44100));
        Cycles cycles;
        juce::String message;
        const auto info = loadSample (file, cycles.a.data(), cycles.b.data(), &message);
        EXPECT_FALSE (info.ok);
        // The channel count is filled in even though the file is refused.
        EXPECT_EQ (info.channelCount, 1);
        EXPECT_TRUE (cycles.untouched());
        EXPECT_TRUE (message.contains ("too short"));
    }
    {   // 2048 samples are analysed.
        const auto file = folder.file ("exact.wav");
        ASSERT_TRUE (writeAudio (file, { saw (220, 2048 / 44100.0, 44100) }, 44100));
        Cycles cycles;
        const auto info = loadSample (file, cycles.a.data(), cycles.b.data());
        EXPECT_TRUE (info.ok);
        EXPECT_EQ (info.channelCount, 1);
        EXPECT_FALSE (info.stereoSource);
    }
    {   // A reader without a sample rate is analysed at 44100 Hz.
        // 5000 frames are well above the 2048 minimum, so only the rate of 0 is on trial.
        RatelessReader reader (5000);
        DecodedSample decoded;
        juce::String error;
        ASSERT_TRUE (decodeReader (reader, -1, decoded, error)) << error;
        EXPECT_EQ (decoded.sampleRate, 44100.0);
        EXPECT_EQ (decoded.mono.size(), 5000u);
    }
    {   // Two minutes at 48 kHz: the first 60 s only.
        const auto file = folder.file ("long.wav");
        ASSERT_TRUE (writeAudio (file, { saw (110, 120.0, 48000, 0.3f) }, 48000, 16));
        DecodedSample decoded;
        juce::String error;
        ASSERT_TRUE (decodeSampleFile (file, decoded, error)) << error;
        // The cap is a duration, not a sample count: 60 s x 48000 Hz = 2880000 of the 5760000
        // samples written.
        EXPECT_EQ (decoded.mono.size(), 2880000u);
        EXPECT_TRUE (loadSample (file, nullptr, nullptr).ok);
    }
    {   // Six channels: all six in the mono mix, channels 1 and 2 as left and right.
        Channels six;
        for (int c = 0; c < 6; ++c)
        {
            // Each channel has its own fundamental, from 100 to 350 Hz, so a swapped or omitted
            // channel changes the waveform and not just its level.
            six.push_back (saw (100.0 + 50 * c, 0.2, 44100, 0.1f));
            for (auto& v : six.back())
                v += 0.05f * (float) c; // a distinct offset per channel, removed with the mean
        }
        const auto file = folder.file ("six.wav");
        // Float samples are needed for the 1e-5 tolerance below: rounding to 16 bits alone can be
        // off by half a step, about 1.5e-5.
        ASSERT_TRUE (writeAudio (file, six, 44100, 32));
        DecodedSample decoded;
        juce::String error;
        ASSERT_TRUE (decodeSampleFile (file, decoded, error)) << error;
        EXPECT_EQ (decoded.channelCount, 6);
        ASSERT_EQ (decoded.left.size(), six[0].size());
        // The source means are subtracted from the expected values, since the decoder removes the
        // mean of each signal. The channels are equally long, so the mean of the mix is the
        // average of the six channel means.
        const double leftMean = meanOf (six[0]), rightMean = meanOf (six[1]);
        double monoMean = 0.0;
        for (const auto& c : six)
            monoMean += meanOf (c) / 6.0;
        // A stride of 997 over 8820 samples gives nine checks spread over the file.
        for (size_t i = 0; i < decoded.mono.size(); i += 997)
        {
            double sum = 0.0;
            for (const auto& c : six)
                sum += c[i];
            EXPECT_NEAR (decoded.mono[i], sum / 6.0 - monoMean, 1.0e-5);
            EXPECT_NEAR (decoded.left[i], six[0][i] - leftMean, 1.0e-5);
            EXPECT_NEAR (decoded.right[i], six[1][i] - rightMean, 1.0e-5);
        }
        const auto info = loadSample (file, nullptr, nullptr);
        EXPECT_TRUE (info.ok);
        EXPECT_EQ (info.channelCount, 6);
        EXPECT_TRUE (info.stereoSource);
    }
    {   // Stereo with the right channel 6 dB down: left and right kept apart, mono their average.
        const auto left = saw (220, 0.5, 44100, 0.5f);
        auto right = left;
        for (auto& v : right)
            v *= 0.5f;
        const auto file = folder.file ("stereo.wav");
        ASSERT_TRUE (writeAudio (file, { left, right }, 44100, 32));
        DecodedSample decoded;
        juce::String error;
        ASSERT_TRUE (decodeSampleFile (file, decoded, error));
        const auto rms = [] (const std::vector<float>& x)
        { return std::sqrt (std::inner_product (x.begin(), x.end(), x.begin(), 0.0) / (double) x.size()); };
        // Halving the amplitude is 20 log10 (0.5) = -6.02 dB, and the average of L and 0.5 L is
        // 0.75 L. Left and right carry the same waveform, so nothing cancels in the mix.
        EXPECT_NEAR (20.0 * std::log10 (rms (decoded.right) / rms (decoded.left)), -6.02, 0.01);
        EXPECT_NEAR (rms (decoded.mono) / rms (decoded.left), 0.75, 1.0e-3);
    }
    {   // A constant signal is silence once its mean is removed: nothing to analyse.
        const auto file = folder.file ("dc.wav");
        ASSERT_TRUE (writeAudio (file, { std::vector<float> (44100, 0.4f) }, 44100, 32));
        DecodedSample decoded;
        juce::String error;
        EXPECT_FALSE (decodeSampleFile (file, decoded, error));
        EXPECT_TRUE (decoded.mono.empty());
        EXPECT_TRUE (error.contains ("only silence or a constant level")) << error;
        Cycles cycles;
        EXPECT_FALSE (loadSample (file, cycles.a.data(), cycles.b.data()).ok);
        EXPECT_TRUE (cycles.untouched());
    }
}

TEST (SampleDecode, EveryWritableBasicFormatDecodesAndMp3IsRegistered)
{
    vesktest::TempFolder folder;
    const auto source = saw (220, 0.5, 44100, 0.5f);
    // The tolerance is the RMS error divided by the RMS of the source. It follows the sample width
    // for the lossless formats and is far wider for Ogg Vorbis, which is lossy: 0.1 allows an
    // error 20 dB under the signal.
    struct Case { const char* name; int bits; double tolerance; };
    for (const auto& c : { Case { "a.wav", 16, 1.0e-3 }, Case { "b.wav", 32, 1.0e-6 }, Case { "c.aiff", 24, 1.0e-4 },
                           Case { "d.flac", 24, 1.0e-4 }, Case { "e.ogg", 16, 0.1 } })
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        ASSERT_TRUE (writeAudio (file, { source }, 44100, c.bits));
        DecodedSample decoded;
        juce::String error;
        ASSERT_TRUE (decodeSampleFile (file, decoded, error)) << error;
        EXPECT_EQ (decoded.sampleRate, 44100.0);
        // Codecs may drop up to 2048 samples at the end. The source has 22050, so at least 20002
        // remain, which keeps the 16384-sample comparison below within the decoded data.
        ASSERT_GE (decoded.mono.size(), source.size() - 2048);
        double err = 0.0, power = 0.0;
        const double mean = meanOf (source);
        for (size_t i = 0; i < 16384; ++i)
        {
            err += std::pow (decoded.mono[i] - (source[i] - mean), 2.0);
            power += std::pow (source[i] - mean, 2.0);
        }
        EXPECT_LT (std::sqrt (err / power), c.tolerance);
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Only the lookup by extension is checked; no mp3 file is written or decoded here.
    EXPECT_NE (formats.findFormatForFileExtension (".mp3"), nullptr);
}

TEST (SampleDecode, NonFiniteAndHugeFloatSamplesStayFinite)
{
    vesktest::TempFolder folder;
    auto x = saw (220, 0.2, 44100, 0.5f);
    x[100] = std::numeric_limits<float>::quiet_NaN();
    x[200] = std::numeric_limits<float>::infinity();
    x[300] = 1.0e30f;
    const auto file = folder.file ("bad.wav");
    // Only a float format can carry NaN, infinity and 1e30 to the decoder; integer samples could
    // not hold them. Both channels get the bad values, so left, right and the mix are all exposed.
    ASSERT_TRUE (writeAudio (file, { x, x }, 44100, 32));
    DecodedSample decoded;
    juce::String error;
    ASSERT_TRUE (decodeSampleFile (file, decoded, error));
    // The bound is twice the limit because the mean is removed: a sample at +M less a mean that
    // may itself lie near -M can reach 2M.
    for (const auto* signal : { &decoded.mono, &decoded.left, &decoded.right })
        for (float v : *signal)
            ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 2.0f * decodeLimits::maxMagnitude);
    const auto info = loadSample (file, nullptr, nullptr);
    EXPECT_TRUE (info.ok);
    for (float e : info.filterCandidateErrorDb)
        EXPECT_TRUE (std::isfinite (e));
}

TEST (SampleDecode, HostileFilesAreRefusedWithAReasonOrReadWithinTheLimits)
{
    vesktest::TempFolder folder;
    // One valid file is the raw material for two cases below: cut short, and stored under the
    // wrong extension.
    const auto goodWav = folder.file ("good.wav");
    ASSERT_TRUE (writeAudio (goodWav, { saw (220, 0.5, 44100) }, 44100, 16));
    juce::MemoryBlock good;
    ASSERT_TRUE (goodWav.loadFileAsData (good));

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* reason;      // expected words of the refusal; null: analysed
        // For cutdata.wav the bound is the size of the whole file: 44 header bytes + 44100 data
        // bytes = 44144, or 22072 samples of 2 bytes, where the header promises 88200.
        size_t maxSamples = 0;   // analysed: at most this many decoded samples
    };
    // Copies the first `size` bytes, so `size` must not exceed the block. The 30 bytes used below
    // end before any sample data.
    const auto cut = [] (const juce::MemoryBlock& b, size_t size) { return juce::MemoryBlock (b.getData(), size); };
    std::vector<Case> cases;
    cases.push_back ({ "empty.wav", {}, "not a readable audio file" });
    cases.push_back ({ "cutheader.wav", cut (good, 30), "not a readable audio file" });
    // The data chunk claims two seconds but the file holds half a second.
    cases.push_back ({ "cutdata.wav", withTone (wavHeader (1, 44100, 176400, 176436), 44100), nullptr, 22072 });
    // Here only the outer RIFF size is inflated; the data chunk is honest, 8820 bytes or 4410
    // samples.
    cases.push_back ({ "riff.wav", withTone (wavHeader (1, 44100, 8820, 0x7ffffff0), 8820), nullptr, 4410 });
    cases.push_back ({ "channels.wav", withSilence (wavHeader (65535, 44100, 0x7ffffff0, 0x7ffffff8), 4096), "has 65535 channels" });
    // 4000000000 does not fit a signed 32-bit integer; its bits read as signed are -294967296.
    // This file counts as unreadable, whereas the 400000 of the next case is read and then refused
    // for its rate.
    cases.push_back ({ "rate.wav", withSilence (wavHeader (1, 4000000000u, 88200, 88236), 88200), "not a readable audio file" });
    cases.push_back ({ "rate400k.wav", withSilence (wavHeader (1, 400000, 88200, 88236), 88200), "sample rate" });
    cases.push_back ({ "text.wav", juce::MemoryBlock ("just some text, not audio at all", 32), "not a readable audio file" });
    // The bytes are a valid WAV file, but under an .aiff name they are expected to be refused.
    cases.push_back ({ "wavdata.aiff", good, "not a readable audio file" });
    // 12 bits is no whole number of bytes: the header's frame size comes out as 12 / 8 = 1 byte.
    cases.push_back ({ "bits.wav", withSilence (wavHeader (1, 44100, 8820, 8856, 12), 8820), "sample format" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        // An empty file needs create(), because replaceWithData deletes the file when it is given
        // zero bytes.
        ASSERT_TRUE (c.bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        DecodedSample decoded;
        juce::String error;
        const bool decodedOk = decodeSampleFile (file, decoded, error);

        Cycles cycles;
        juce::String message;
        // The same file also goes through the full import, since a refusal must reach its message
        // and leave the cycles alone, not merely stop the decoder.
        const auto info = loadSample (file, cycles.a.data(), cycles.b.data(), &message);
        if (c.reason != nullptr)
        {
            EXPECT_FALSE (decodedOk);
            EXPECT_TRUE (decoded.mono.empty());
            EXPECT_FALSE (info.ok);
            EXPECT_TRUE (message.contains (c.reason)) << message;
            EXPECT_TRUE (cycles.untouched());
        }
        else
        {
            ASSERT_TRUE (decodedOk) << error;
            EXPECT_LE (decoded.mono.size(), c.maxSamples);
            EXPECT_TRUE (info.ok) << message;
        }
    }
}
