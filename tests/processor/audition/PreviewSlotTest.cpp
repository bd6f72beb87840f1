// The sample browser's audition: a file put into the preview slot plays into
// the output at gain 0.9 while no note sounds, is read ahead on the preview
// thread (the block never reads the file), and stops on request.
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr double fileRate = 44100.0;

/** Two seconds of a mono sine at -6 dBFS as 32-bit float WAV bytes. */
juce::MemoryBlock sineWav (double hz)
{
    juce::MemoryBlock bytes;
    juce::WavAudioFormat wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), fileRate, 1, 32, {}, 0));
        juce::AudioBuffer<float> cycle (1, (int) (2 * fileRate));
        for (int i = 0; i < cycle.getNumSamples(); ++i)
            cycle.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / fileRate));
        writer->writeFromAudioSampleBuffer (cycle, 0, cycle.getNumSamples());
    }
    return bytes;
}

/** A reader that counts the reads made on one thread. */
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

/** Renders until the preview is heard, bounded by a block count. */
vesktest::Render renderUntilHeard (vesktest::TestHost& host)
{
    for (int i = 0; i < 200; ++i)
        if (vesktest::measure::peak (host.render (1).audio) > 0.1f)
            break;
    return host.render (40);
}
} // namespace

TEST (PreviewSlot, AFileAuditionsAtGainPointNineAndStops)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    vesktest::TempFolder folder;
    const auto file = folder.file ("sine.wav");
    ASSERT_TRUE (file.replaceWithData (sineWav (440.0).getData(), sineWav (440.0).getSize()));
    auto& p = host.vesk();

    ASSERT_TRUE (p.loadPreviewFile (file));
    p.playPreview();
    EXPECT_TRUE (p.isPreviewPlaying());
    const auto heard = renderUntilHeard (host);
    EXPECT_NEAR (vesktest::measure::peak (heard.audio), 0.45f, 0.02f);
    EXPECT_NEAR (vesktest::measure::fundamentalHz (heard.audio, 0, 48000.0), 440.0, 2.0);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (heard.audio), 0);

    p.stopPreview();
    EXPECT_FALSE (p.isPreviewPlaying());
    EXPECT_EQ (vesktest::measure::peak (host.render (20).audio), 0.0f);
    // PLAY after a stop has no source left to play.
    p.playPreview();
    EXPECT_FALSE (p.isPreviewPlaying());

    // A file no reader takes empties the slot.
    const auto text = folder.file ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    EXPECT_FALSE (p.loadPreviewFile (text));
    p.playPreview();
    EXPECT_EQ (vesktest::measure::peak (host.render (20).audio), 0.0f);
}

TEST (PreviewSlot, TheBlockNeverReadsTheFile)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    std::atomic<int> readsOnBlockThread { 0 };
    juce::WavAudioFormat wav;
    const auto bytes = sineWav (440.0);
    auto watched = std::make_unique<WatchedReader> (
        std::unique_ptr<juce::AudioFormatReader> (
            wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true)),
        readsOnBlockThread);
    auto* reader = watched.get();
    ASSERT_TRUE (p.loadPreviewReader (std::move (watched)));
    p.playPreview();

    reader->watching = true;
    const auto heard = renderUntilHeard (host);
    reader->watching = false;
    EXPECT_GT (vesktest::measure::peak (heard.audio), 0.4f);
    EXPECT_EQ (readsOnBlockThread.load(), 0);
    p.stopPreview();
}
