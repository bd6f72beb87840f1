// The preview player's two sides run on their own threads: the read-ahead
// thread decodes into the ring while an audio thread copies out of it and
// the message thread starts, stops and swaps sources. Each source is a
// constant level of its own, so a sample from the wrong source or a torn
// copy shows as a value no source holds.
#include "processor/audition/PreviewPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
/** Seconds of a constant level on both channels, not looping. */
std::unique_ptr<juce::PositionableAudioSource> level (float value, double seconds, double rate)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, buffer.getNumSamples());
    return std::make_unique<juce::MemoryAudioSource> (buffer, true, false);
}
} // namespace

TEST (PreviewPlayerThreads, SourcesSwappedWhilePlayingNeverMixOrTear)
{
    VeskPreviewPlayer player;
    constexpr double rate = 48000.0;
    player.prepare (rate);

    std::atomic<bool> running { true };
    std::atomic<int> strange { 0 }, heardBlocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 128);
        while (running.load())
        {
            block.clear();
            player.mixInto (block, 128, 1.0f);
            bool heard = false;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                {
                    const float v = block.getSample (ch, i);
                    const bool known = v == 0.0f || v == 0.25f || v == -0.5f;
                    strange += known ? 0 : 1;
                    heard = heard || v != 0.0f;
                }
            heardBlocks += heard ? 1 : 0;
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 60; ++round)
    {
        player.setSource (level (round % 2 == 0 ? 0.25f : -0.5f, 0.05 + 0.01 * (round % 5), rate), 0.0);
        player.start();
        if (round % 3 == 0)
            player.stop();
        // Wait until the audio side has played a little of this source, or it ended.
        const auto heardBefore = heardBlocks.load();
        for (int spin = 0; spin < 100000 && player.isPlaying() && heardBlocks.load() == heardBefore; ++spin)
            std::this_thread::yield();
    }
    running = false;
    audio.join();
    EXPECT_EQ (strange.load(), 0);
    EXPECT_GT (heardBlocks.load(), 0);
    player.setSource (nullptr, 0.0);
}
