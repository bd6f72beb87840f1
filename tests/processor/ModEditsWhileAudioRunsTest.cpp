// The editor changes a MOD slot's processor stages and source on the message
// thread while the audio thread plays notes through that slot, as in a host.
// Run under ThreadSanitizer, this shows the stages' running state, the slot's
// and every voice's, is only touched by the audio thread.
#include "processor/PluginProcessor.h"
#include "support/AudioThread.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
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
