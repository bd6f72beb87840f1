// The editor changes a MOD slot's processor stages and source on the message
// thread while the audio thread plays notes through that slot, as in a host.
// Run under ThreadSanitizer, this shows the stages' running state, the slot's
// and every voice's, is only touched by the audio thread.
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

using tarvol::ProcType;
using tarvol::SourceType;

TEST (ModEditsWhileAudioRuns, ProcessorAndSourceEditsLeaveTheAudioFinite)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    vesktest::setPlain (p, "lfo1_p1amt", 0.3f);
    vesktest::setPlain (p, "lfo1_p2amt", 0.6f);
    p.setRouting (0, veskblock::targets::pitch, 2.0f / 48.0f);
    host.prepare (48000.0, 128);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFinite { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 128);
        juce::MidiBuffer midi;
        for (int block = 0; ! stop.load(); ++block)
        {
            // A chord that keeps restarting, so voices start and end under the edits.
            if (block % 16 == 0)
                for (const int key : { 57, 61, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
            if (block % 16 == 12)
                for (const int key : { 57, 61, 64 })
                    midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
            buffer.clear();
            p.processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite.fetch_add (1);
            blocks.fetch_add (1);
        }
    });
    const auto afterBlocks = [&] (int count) {
        const int seen = blocks.load();
        while (blocks.load() < seen + count)
            std::this_thread::yield();
    };

    // Global and per-voice sources, and stages with a running state among them.
    constexpr std::array sources { SourceType::lfo, SourceType::env, SourceType::macro, SourceType::step, SourceType::lfo };
    constexpr std::array types { ProcType::sampleHold, ProcType::slew, ProcType::quantize, ProcType::none, ProcType::sampleHold };
    afterBlocks (2);
    for (int round = 0; round < 120; ++round)
    {
        p.setLfoProcType (0, 0, (int) types[(size_t) round % types.size()]);
        p.setLfoProcType (0, 1, (int) types[(size_t) (round + 1) % types.size()]);
        if (round % 3 == 0)
            p.setLfoSource (0, sources[(size_t) (round / 3) % sources.size()]);
        afterBlocks (1);
    }
    afterBlocks (4);
    stop.store (true);
    audio.join();

    EXPECT_EQ (nonFinite.load(), 0);
}
