// The editor changes a MOD slot's processor stages, source and MSEG shape on
// the message thread while the audio thread plays notes through that slot, as
// in a host. Run under ThreadSanitizer, this shows the stages' running state,
// the slot's and every voice's, is only touched by the audio thread, and that
// no shape edit writes a buffer a block still reads.
#include "processor/PluginProcessor.h"
#include "support/AudioThread.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using tarvol::ProcType;
using tarvol::SourceType;

TEST (ModEditsWhileAudioRuns, ProcessorAndSourceEditsLeaveTheAudioFiniteAndHeapFree)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    vesktest::setPlain (p, "lfo1_p1amt", 0.3f);
    vesktest::setPlain (p, "lfo1_p2amt", 0.6f);
    p.setRouting (0, veskblock::targets::pitch, 2.0f / 48.0f);
    host.prepare (48000.0, 128);

    // A chord that keeps restarting, so voices start and end under the edits.
    std::vector<vesktest::TimedMessage> chordOn, chordOff;
    for (const int key : { 57, 61, 64 })
    {
        chordOn.push_back ({ juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0 });
        chordOff.push_back ({ juce::MidiMessage::noteOff (1, key), 64 });
    }
    const std::vector<vesktest::TimedMessage> none;
    vesktest::AudioThread audio (host.processor(), 128);
    std::atomic<bool> stop { false };
    std::thread audioThread ([&] {
        for (int b = 0; ! stop.load(); ++b)
            audio.block (b % 16 == 0 ? chordOn : (b % 16 == 12 ? chordOff : none));
    });

    // Global and per-voice sources, and stages with a running state among them.
    constexpr std::array sources { SourceType::lfo, SourceType::env, SourceType::macro, SourceType::step, SourceType::lfo };
    constexpr std::array types { ProcType::sampleHold, ProcType::slew, ProcType::quantize, ProcType::none, ProcType::sampleHold };
    audio.waitForBlocks (2);
    for (int round = 0; round < 120; ++round)
    {
        p.setLfoProcType (0, 0, (int) types[(size_t) round % types.size()]);
        p.setLfoProcType (0, 1, (int) types[(size_t) (round + 1) % types.size()]);
        if (round % 3 == 0)
            p.setLfoSource (0, sources[(size_t) (round / 3) % sources.size()]);
        audio.waitForBlocks (1);
    }
    audio.waitForBlocks (4);
    stop.store (true);
    audioThread.join();

    EXPECT_EQ (audio.nonFinite, 0);
    EXPECT_EQ (audio.heapCalls, 0u) << "the resets the edits ask for are served without a heap call";
}

namespace
{
/** A flat MSEG shape at `level`, with the loop over the whole shape. */
juce::String flatShape (float level)
{
    const auto y = juce::String (level, 4);
    return "N 0.0000," + y + " 1.0000," + y + " | 0.0000 | 1 | L 0.0000 1.0000";
}

/** The distance from `value` to the nearest of `levels`. */
float offLevels (float value, const std::vector<float>& levels)
{
    float off = 1.0e9f;
    for (const float level : levels)
        off = std::min (off, std::abs (value - level));
    return off;
}
} // namespace

// Shape edits as a drag in the MSEG editor sends them, faster than blocks are
// played: every block must read one whole shape an edit drew, never a shape
// being written over, and the last edit must be the one that stays, for a
// global slot and a per-voice one alike.
TEST (ModEditsWhileAudioRuns, MsegShapeEditsReachTheAudioWholeAndHeapFree)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    p.getModEngine().slots[1].msegPerVoice = true;
    for (const int slot : { 0, 1 })
    {
        p.setLfoActive (slot, true, nullptr);
        p.setLfoSource (slot, SourceType::mseg);
        p.setMsegModel (slot, flatShape (0.5f));
        p.setRouting (slot, veskblock::targets::pitch, 1.0f / 48.0f);
    }
    ASSERT_EQ (p.getModEngine().slots[1].domain.get(), 1);
    p.editorPresent = true; // a panel shows the display
    host.prepare (48000.0, 128);

    std::vector<float> levels { 0.5f };
    for (int k = 0; k < 16; ++k)
        levels.push_back ((float) (k + 1) / 16.0f); // exact in the four decimals of a shape

    // The note is held throughout; after each block the audio thread keeps the
    // global slot's value and the per-voice slot's reading for the panel.
    vesktest::AudioThread audio (host.processor(), 128);
    std::atomic<bool> stop { false };
    float worstOff = 0.0f, lastGlobal = 0.0f, lastPerVoice = 0.0f;
    std::thread audioThread ([&] {
        const std::vector<vesktest::TimedMessage> noteOn { { juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0 } }, none;
        for (int b = 0; ! stop.load(); ++b)
        {
            audio.block (b == 0 ? noteOn : none);
            if (b == 0)
                continue;
            lastGlobal = p.routingBlock().slotValues[0];
            lastPerVoice = p.modDisplay().sourceValue[1].get();
            worstOff = std::max ({ worstOff, offLevels (lastGlobal, levels), offLevels (lastPerVoice, levels) });
        }
    });

    audio.waitForBlocks (2);
    constexpr int edits = 4000;
    for (int edit = 0; edit < edits; ++edit)
    {
        const auto shape = flatShape (levels[1 + (size_t) edit % 16]);
        p.setMsegModel (0, shape);
        p.setMsegModel (1, shape);
        if (edit % 8 == 7)
            audio.waitForBlocks (1);
    }
    audio.waitForBlocks (4);
    stop.store (true);
    audioThread.join();

    EXPECT_LT (worstOff, 1.0e-6f) << "a block read a shape no edit drew";
    const float newest = levels[1 + (size_t) (edits - 1) % 16];
    EXPECT_FLOAT_EQ (lastGlobal, newest) << "the last of the edits is the one that stays";
    EXPECT_FLOAT_EQ (lastPerVoice, newest);
    EXPECT_EQ (audio.nonFinite, 0);
    EXPECT_EQ (audio.heapCalls, 0u);
}
