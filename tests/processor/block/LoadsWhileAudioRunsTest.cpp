// Preset loads and their undo run on the message thread while the audio
// thread keeps rendering, as in a host. Run under ThreadSanitizer, this shows
// every value the two share crosses by atomics or a lock-free handoff.
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/PresetLoads.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (LoadsWhileAudioRuns, LoadsUndoAndRedoLeaveTheAudioFinite)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    const auto bright = vesktest::presetWith (p, "cutoff", 0.9f);
    const auto dark = vesktest::presetWith (p, "cutoff", 0.2f);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFinite { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        while (! stop.load())
        {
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

    for (int round = 0; round < 4; ++round)
    {
        EXPECT_TRUE (vesktest::loadPreset (p, (round % 2) == 0 ? bright : dark).loaded);
        p.getUndoManager().undo();
        p.getUndoManager().redo();
    }
    // Let the audio side get through at least a few blocks after the last load.
    const int seen = blocks.load();
    while (blocks.load() < seen + 4)
        std::this_thread::yield();
    stop.store (true);
    audio.join();

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_NEAR (p.getParameterState().getParameter ("cutoff")->getValue(), 0.2f, 1.0e-3f);
}
