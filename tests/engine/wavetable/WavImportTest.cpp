/*
 * Feeds WAV files built in memory through a temporary file to the importer and checks the frames
 * that come back: how many there are, their samples, or an empty result with a reason. Cutting,
 * thinning, mono mixing and a round trip through the exporter use the fixture, as do the damaged
 * files. Resampling, the marker reader and the shared FFT cache are called directly, without a
 * file.
 */
#include "engine/wavetable/WavImport.h"
#include "ui/settings/WavetableExport.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using vesktest::WavSpec;

namespace
{
// gtest constructs a new fixture for each TEST_F, so every test has its own temporary path, which
// juce::TemporaryFile deletes on destruction.
struct WavImportTest : ::testing::Test
{
    juce::TemporaryFile temp { ".wav" };
    juce::File file() const { return temp.getFile(); }

    // Replaces whatever the last call left in the file, so one test can parse several specs in
    // turn. Returns the frame count.
    int parse (const WavSpec& spec, VeskWavImport::Frames& frames, juce::String* error = nullptr)
    {
        vesktest::writeBytes (file(), vesktest::wavBytes (spec));
        return VeskWavImport::parseFrames (file(), frames, 2048, error);
    }
};

/** Amplitude of harmonic h in one 2048-sample cycle. */
double harmonicAmplitude (const std::vector<float>& cycle, int h)
{
    // Correlates the cycle with a cosine and a sine. A sine of amplitude A sums to A * n / 2, so
    // the factor 2 / n returns A. This holds between bin 0 and bin n / 2; at those two bins the
    // result would read double.
    double re = 0.0, im = 0.0;
    const auto n = (double) cycle.size();
    for (size_t i = 0; i < cycle.size(); ++i)
    {
        re += cycle[i] * std::cos (juce::MathConstants<double>::twoPi * h * (double) i / n);
        im -= cycle[i] * std::sin (juce::MathConstants<double>::twoPi * h * (double) i / n);
    }
    return 2.0 * std::hypot (re, im) / n;
}
} // namespace

TEST_F (WavImportTest, MarkedCyclesAreCutAtTheMarkedLengthAndResampledByFft)
{
    WavSpec spec;
    spec.channels = { vesktest::sineCycles (8, 256, 5, 0.8f) };
    // The marker cuts the 2048 samples into 8 cycles of 256; without it they would make a single
    // frame.
    spec.clm = "<!>256 10000000";
    VeskWavImport::Frames frames;
    ASSERT_EQ (parse (spec, frames), 8);
    for (const auto& f : frames)
    {
        ASSERT_EQ (f.size(), 2048u);
        // Each cycle is still one period after stretching, so harmonic 5 of 256 samples stays
        // harmonic 5 of 2048.
        EXPECT_NEAR (harmonicAmplitude (f, 5), 0.8, 1.0e-3);
        EXPECT_LT (harmonicAmplitude (f, 4) + harmonicAmplitude (f, 6) + harmonicAmplitude (f, 40), 1.0e-3);
    }
}

TEST_F (WavImportTest, CycleLengthRuleAndThinningFollowTheSampleCount)
{
    struct Case
    {
        const char* what;
        int samples;
        std::string clm;
        int frames;
    };
    // Only whole cycles count: 10000 / 2048 gives 4 and drops 1808 samples, 50000 / 2048 gives 24.
    // The 600 cycles are 1,228,800 samples, of which 1,048,576 are used; that is 512 cycles,
    // thinned to 256.
    const Case cases[] = {
        { "no marker: 2048-sample cycles, the rest dropped", 10000, "", 4 },
        { "short file: one cycle of everything", 1000, "", 1 },
        { "marker longer than the file falls back to 2048", 50000, "<!>100000", 24 },
        { "past 1,048,576 samples: 512 cycles thinned to 256", 2048 * 600, "<!>2048", 256 },
        { "marker below 2 falls back", 4096, "<!>1", 2 },
        { "marker without digits falls back", 4096, "<!>x", 2 },
    };
    for (const auto& c : cases)
    {
        WavSpec spec;
        spec.channels = { std::vector<float> ((size_t) c.samples, 0.25f) };
        spec.clm = c.clm;
        VeskWavImport::Frames frames;
        EXPECT_EQ (parse (spec, frames), c.frames) << c.what;
        EXPECT_EQ ((int) frames.size(), c.frames) << c.what;
    }
}

TEST_F (WavImportTest, ShortFileIsOneLinearlyStretchedCycle)
{
    // On a ramp each output value tells its source position. Sample 2047 sits at 999.51, between
    // 0.999 and the wrapped 0, and comes out near 0.49.
    std::vector<float> ramp (1000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 1000.0f;
    WavSpec spec;
    spec.channels = { ramp };
    VeskWavImport::Frames frames;
    ASSERT_EQ (parse (spec, frames), 1);
    // Sample i of 2048 sits at position i * 1000 / 2048 of the source.
    EXPECT_NEAR (frames[0][1024], 0.5f, 1.0e-6f);
    // Position 0.488 lies between ramp values 0 and 0.001, which gives 0.000488.
    EXPECT_NEAR (frames[0][1], (1000.0f / 2048.0f) / 1000.0f, 1.0e-6f);
    // The last sample interpolates back toward the first (the cycle wraps).
    EXPECT_LT (frames[0][2047], 0.999f);
}

TEST_F (WavImportTest, StereoIsAveragedToMono)
{
    WavSpec spec;
    // Opposite channels cancel to exactly 0; taking one channel alone would leave 1 or -1.
    spec.channels = { std::vector<float> (4096, 1.0f), std::vector<float> (4096, -1.0f) };
    VeskWavImport::Frames frames;
    ASSERT_EQ (parse (spec, frames), 2);
    for (const auto& f : frames)
        for (float v : f)
            ASSERT_EQ (v, 0.0f);
}

TEST (WavImportResample, UpsamplingByFftKeepsASineAndSplitsTheNyquistBin)
{
    const auto sine = vesktest::sineCycles (1, 1024, 3, 0.7f);
    std::vector<float> out (2048);
    VeskWavImport::resampleCycle (sine.data(), 1024, out.data(), 2048);
    EXPECT_NEAR (harmonicAmplitude (out, 3), 0.7, 1.0e-4);
    double others = 0.0;
    for (int h : { 1, 2, 4, 100, 511 })
        others += harmonicAmplitude (out, h);
    EXPECT_LT (others, 1.0e-4);

    // An alternating cycle is all Nyquist: its energy lands half in bin 512
    // and half in its mirror, a cosine at harmonic 512 of half the height.
    std::vector<float> alt (1024);
    for (size_t i = 0; i < alt.size(); ++i)
        alt[i] = (i % 2 == 0) ? 1.0f : -1.0f;
    VeskWavImport::resampleCycle (alt.data(), 1024, out.data(), 2048);
    // Harmonic 512 over 2048 samples is cos (pi * i / 2), which runs 1, 0, -1, 0: source values
    // land on the even samples, zeros between them.
    EXPECT_NEAR (out[0], 1.0f, 1.0e-4f);
    EXPECT_NEAR (out[2], -1.0f, 1.0e-4f);
    EXPECT_NEAR (out[1], 0.0f, 1.0e-4f);
}

TEST_F (WavImportTest, ExportedTableReadsBackAsTheSameCycles)
{
    VeskWavImport::Frames table;
    // The fixed seed keeps the noise the same on every run. Noise has no symmetry, so a shifted or
    // swapped cycle would show.
    juce::Random random (7);
    for (int f = 0; f < 5; ++f)
    {
        std::vector<float> cycle (2048);
        for (auto& v : cycle)
            v = random.nextFloat() * 2.0f - 1.0f;
        table.push_back (cycle);
    }
    juce::String error;
    ASSERT_TRUE (veskWriteWavetableWav (file(), table, &error)) << error;
    EXPECT_EQ (VeskWavImport::frameLenFromClm (file()), 2048);

    VeskWavImport::Frames back;
    ASSERT_EQ (VeskWavImport::parseFrames (file(), back, 2048, &error), 5) << error;
    // Equality is exact on purpose: cycles already 2048 long must pass without resampling, scaling
    // or rounding.
    EXPECT_EQ (back, table);
}

TEST_F (WavImportTest, RefusedFilesGiveNoFramesAndTheirOwnReason)
{
    const auto good = vesktest::wavBytes ({ { vesktest::sineCycles (4, 2048, 1) } });

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        // A fragment of the message, matched without regard to case.
        const char* reasonContains;
    };
    std::vector<Case> cases;
    cases.push_back ({ "zero-length", {}, "empty" });
    cases.push_back ({ "not audio", juce::MemoryBlock ("just some text, not a wave file at all", 38), "not an audio file" });
    {
        juce::MemoryBlock truncated (good);
        // The first half of the bytes stays, so the data chunk still claims its full length.
        truncated.setSize (good.getSize() / 2);
        cases.push_back ({ "truncated", truncated, "truncated" });
    }
    {
        WavSpec s;
        s.channels = { std::vector<float> (64, 0.0f) };
        s.headerChannels = 30000;
        cases.push_back ({ "absurd channel count", vesktest::wavBytes (s), "channels" });
    }
    {
        WavSpec s;
        s.channels = { std::vector<float> (64, 0.0f) };
        s.sampleRate = 0;
        cases.push_back ({ "sample rate 0", vesktest::wavBytes (s), "sample rate" });
    }
    {
        WavSpec s;
        s.channels = { std::vector<float> (64, 0.0f) };
        // Only 256 bytes of samples follow this claim.
        s.dataBytesClaimed = 0x7ffffff0;
        cases.push_back ({ "data chunk claims 2 GB", vesktest::wavBytes (s), "truncated" });
    }
    {
        // A metadata chunk whose length promises gigabytes must not be allocated.
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (100);
        out.write ("WAVEsmpl", 8);
        // Reads as 4,294,967,280 unsigned or -16 signed, so a size check has to hold for both; 64
        // bytes follow.
        out.writeInt ((int) 0xfffffff0);
        out.writeRepeatedByte (0, 64);
        cases.push_back ({ "huge smpl chunk", out.getMemoryBlock(), "truncated" });
    }
    {
        WavSpec s;
        s.channels = { { 0.5f } };
        cases.push_back ({ "one sample", vesktest::wavBytes (s), "single sample" });
    }
    {
        // A cue label of length 0 would make a decoder read the rest of the
        // file as its text once for every 8 bytes that follow.
        juce::MemoryBlock bytes (good);
        juce::MemoryOutputStream list;
        // The leading LIST tag is skipped when this is copied, because the chunk size must stand
        // between it and adtl. The payload is 4 + 4 + 4 + 4096 = 4108 bytes.
        list.write ("LISTadtl", 8);
        list.write ("labl", 4);
        list.writeInt (0);
        list.writeRepeatedByte (0, 4096);
        juce::MemoryOutputStream out;
        out.write (bytes.getData(), 4);
        // The RIFF size leaves out its own 8-byte header and adds the 8-byte LIST header and the
        // payload. With a true outer size, the label is what gets the file refused, not a length
        // mismatch.
        out.writeInt ((int) (bytes.getSize() - 8 + 8 + list.getDataSize() - 4));
        out.write (static_cast<const char*> (bytes.getData()) + 8, bytes.getSize() - 8);
        out.write ("LIST", 4);
        out.writeInt ((int) list.getDataSize() - 4);
        out.write (static_cast<const char*> (list.getData()) + 4, list.getDataSize() - 4);
        cases.push_back ({ "zero-length cue label", out.getMemoryBlock(), "cue texts" });
    }

    for (const auto& c : cases)
    {
        // Starts with one frame, so the test sees that a refusal clears what the caller passed in.
        VeskWavImport::Frames frames { std::vector<float> (2048, 1.0f) };
        vesktest::writeBytes (file(), c.bytes);
        juce::String error;
        EXPECT_EQ (VeskWavImport::parseFrames (file(), frames, 2048, &error), 0) << c.what;
        EXPECT_TRUE (frames.empty()) << c.what;
        EXPECT_TRUE (error.containsIgnoreCase (c.reasonContains)) << c.what << ": " << error;
    }

    juce::String error;
    VeskWavImport::Frames frames;
    // This path is never created, so failing to open is told apart from a zero-length file.
    EXPECT_EQ (VeskWavImport::parseFrames (file().getSiblingFile ("absent.wav"), frames, 2048, &error), 0);
    EXPECT_TRUE (error.contains ("could not be opened"));
}

TEST (WavImportMarker, IntegerAfterTheMarkerIsReadLeniently)
{
    struct Case
    {
        std::string bytes;
        int expected;
    };
    // Spaces and a plus sign are passed over, reading ends at the first non-digit, and a number
    // too large for int stops at 2147483647. 0 means either no marker or no digits, and negatives
    // pass through, so the caller must check the range.
    const Case cases[] = {
        { "xx<!>256 rest", 256 }, { "<!>   +64z", 64 }, { "<!>-5", -5 }, { "<!>abc", 0 },
        { "no marker here", 0 }, { "<!>99999999999999999999", 2147483647 }, { "<!", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VeskWavImport::frameLenFromBytes (c.bytes.data(), c.bytes.size()), c.expected) << c.bytes;

    std::string late (5000, 'a');
    // Only the '<', at index 4095, falls inside the window.
    late.replace (4095, 6, "<!>256");
    EXPECT_EQ (VeskWavImport::frameLenFromBytes (late.data(), late.size()), 0) << "only the first 4096 bytes count";
}

TEST (WavImportFft, CacheHandsEveryThreadTheSameTransform)
{
    // Each thread writes its own slot of a vector that keeps its size, and the joins come before
    // the reads, so no lock is needed.
    std::vector<const vesktable::Fft*> seen (8, nullptr);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back ([&seen, t] { seen[t] = &vesktable::Fft::shared (9); });
    for (auto& t : threads)
        t.join();
    for (auto* f : seen)
        EXPECT_EQ (f, seen[0]);
    EXPECT_EQ (seen[0]->size(), 512);
}
