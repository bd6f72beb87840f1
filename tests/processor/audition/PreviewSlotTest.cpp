// The browser's audition: a file or a wavetable put into the preview slot
// plays into the output at gain 0.9, is decoded ahead on the preview thread
// (the block never reads the file, allocates or locks), ends by itself at
// the end of its source, and stops on request.
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr double fileRate = 44100.0, hostRate = 48000.0;
constexpr int blockSize = 256;

/** Seconds of a mono sine at -6 dBFS as 32-bit float WAV bytes. */
juce::MemoryBlock sineWav (double hz, double seconds)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), fileRate, 1, 32, {}, 0));
        juce::AudioBuffer<float> sine (1, (int) (seconds * fileRate));
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / fileRate));
        writer->writeFromAudioSampleBuffer (sine, 0, sine.getNumSamples());
    }
    return bytes;
}

/** A reader that counts the reads made on one thread while watching. */
struct WatchedReader : juce::AudioFormatReader
{
    WatchedReader (std::unique_ptr<juce::AudioFormatReader> source, std::atomic<int>& count)
        : juce::AudioFormatReader (nullptr, "watched"), inner (std::move (source)), readsOnWatched (count)
    {
        sampleRate = inner->sampleRate;
        bitsPerSample = inner->bitsPerSample;
        lengthInSamples = inner->lengthInSamples;
        numChannels = inner->numChannels;
        usesFloatingPointData = inner->usesFloatingPointData;
    }
    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int num) override
    {
        if (watching.load() && std::this_thread::get_id() == watched)
            ++readsOnWatched;
        return inner->readSamples (dest, numDest, offset, start, num);
    }
    std::unique_ptr<juce::AudioFormatReader> inner;
    std::atomic<int>& readsOnWatched;
    std::atomic<bool> watching { false };
    std::thread::id watched = std::this_thread::get_id();
};

/** Plays the host's audio thread: block by block, each block only once the
    preview thread has decoded it (or the audition ended), with the heap calls
    of the blocks counted. A stalled read-ahead fails after ten seconds. */
struct PreviewListener
{
    explicit PreviewListener (VeskAudioProcessor& processor) : p (processor), block (2, blockSize)
    {
        midi.ensureSize (1024);
    }

    juce::AudioBuffer<float> listen (int numBlocks)
    {
        juce::AudioBuffer<float> heard (2, numBlocks * blockSize);
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            while (p.isPreviewPlaying() && ! p.previewDecodedToEnd() && p.previewFramesAhead() < blockSize
                   && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            block.clear();
            midi.clear();
            {
                vesktest::allocations::Scope scope;
                p.processBlock (block, midi);
                heapCalls += scope.count();
            }
            for (int ch = 0; ch < 2; ++ch)
                heard.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
        }
        return heard;
    }

    /** Blocks until the audition ends by itself, at most `limit`. */
    int blocksUntilEnd (int limit)
    {
        int blocks = 0;
        while (p.isPreviewPlaying() && blocks < limit)
        {
            listen (1);
            ++blocks;
        }
        return blocks;
    }

    VeskAudioProcessor& p;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    std::size_t heapCalls = 0;
};

juce::File writeSine (const vesktest::TempFolder& folder, double seconds)
{
    const auto file = folder.file ("sine.wav");
    const auto bytes = sineWav (440.0, seconds);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}
/** A prepared processor, a folder for its files and a listener on its output. */
struct PreviewRig
{
    PreviewRig() { host.prepare (hostRate, blockSize); }
    vesktest::TestHost host;
    vesktest::TempFolder folder;
    VeskAudioProcessor& p = host.vesk();
    PreviewListener audio { p };
};
} // namespace

TEST (PreviewSlot, AFileAuditionsAtGainPointNineAndStops)
{
    PreviewRig rig;
    auto& p = rig.p;
    auto& audio = rig.audio;
    const auto& folder = rig.folder;

    ASSERT_TRUE (p.loadPreviewFile (writeSine (folder, 2.0)));
    EXPECT_FALSE (p.isPreviewPlaying());
    p.playPreview();
    EXPECT_TRUE (p.isPreviewPlaying());
    const auto heard = audio.listen (100);
    EXPECT_NEAR (vesktest::measure::peak (heard), 0.45f, 0.01f);
    // The 44.1 kHz file is resampled to the host's rate: its pitch holds.
    EXPECT_NEAR (vesktest::measure::fundamentalHz (heard, 0, hostRate), 440.0, 2.0);
    EXPECT_NEAR (vesktest::measure::rms (heard, 1, blockSize * 20), 0.45f / std::sqrt (2.0f), 0.01f);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (heard), 0);
    EXPECT_EQ (audio.heapCalls, 0u);

    p.stopPreview();
    EXPECT_FALSE (p.isPreviewPlaying());
    EXPECT_EQ (vesktest::measure::peak (audio.listen (20)), 0.0f);
    // PLAY after a stop has no source left to play.
    p.playPreview();
    EXPECT_FALSE (p.isPreviewPlaying());

    // A file no reader takes empties the slot.
    const auto text = folder.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    EXPECT_FALSE (p.loadPreviewFile (text));
    p.playPreview();
    EXPECT_EQ (vesktest::measure::peak (audio.listen (20)), 0.0f);
}

TEST (PreviewSlot, AnAuditionEndsByItselfAndPlaysAgainFromTheStart)
{
    PreviewRig rig;
    auto& p = rig.p;
    auto& audio = rig.audio;
    const auto& folder = rig.folder;

    ASSERT_TRUE (p.loadPreviewFile (writeSine (folder, 0.25)));
    p.playPreview();
    const int blocks = audio.blocksUntilEnd (1000);
    // 0.25 s at 48 kHz is 47 blocks of 256.
    EXPECT_NEAR (blocks, 47, 2);
    EXPECT_EQ (vesktest::measure::peak (audio.listen (4)), 0.0f);

    // Started again halfway through, it starts over: the whole length again.
    p.playPreview();
    audio.listen (20);
    p.playPreview();
    EXPECT_NEAR (audio.blocksUntilEnd (1000), 47, 2);
}

TEST (PreviewSlot, TheBlockNeverReadsTheFile)
{
    PreviewRig rig;
    auto& p = rig.p;
    auto& audio = rig.audio;
    std::atomic<int> readsOnBlockThread { 0 };
    juce::WavAudioFormat wav;
    const auto bytes = sineWav (440.0, 2.0);
    auto watched = std::make_unique<WatchedReader> (
        std::unique_ptr<juce::AudioFormatReader> (
            wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true)),
        readsOnBlockThread);
    auto* reader = watched.get();
    ASSERT_TRUE (p.loadPreviewReader (std::move (watched)));
    p.playPreview(); // primes the first samples on this (the message) thread

    reader->watching = true;
    const auto heard = audio.listen (200);
    reader->watching = false;
    EXPECT_GT (vesktest::measure::peak (heard), 0.4f);
    EXPECT_EQ (readsOnBlockThread.load(), 0);
    EXPECT_EQ (audio.heapCalls, 0u);
    p.stopPreview();
}

TEST (PreviewSlot, AWavetableAuditionIsATwoAndAHalfSecondMorphAtC3)
{
    PreviewRig rig;
    auto& p = rig.p;
    auto& audio = rig.audio;

    // Two sine frames of peak 0.8: the morph is scaled to peak 0.5, then mixed at 0.9.
    std::vector<std::vector<float>> frames (2, std::vector<float> (2048));
    for (auto& frame : frames)
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * (double) i / 2048.0);
    ASSERT_TRUE (p.loadPreviewFrames (std::move (frames)));
    p.playPreview();
    const auto heard = audio.listen (200);
    EXPECT_NEAR (vesktest::measure::peak (heard), 0.45f, 0.01f);
    EXPECT_NEAR (vesktest::measure::fundamentalHz (heard, 0, hostRate), 130.81, 1.0);
    const int rest = audio.blocksUntilEnd (2000);
    EXPECT_NEAR ((200 + rest) * blockSize / hostRate, 2.5, 0.02);
    EXPECT_EQ (audio.heapCalls, 0u);

    EXPECT_FALSE (p.loadPreviewFrames ({}));
    EXPECT_FALSE (p.isPreviewPlaying());
}
