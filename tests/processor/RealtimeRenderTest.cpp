#include "processor/PluginProcessor.h"
#include "support/AudioThread.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// The audio thread's whole path under load: the rates and block sizes hosts
// use, the side chain fed, MIDI that steals voices and bends notes one by one
// (MPE), parameter moves between blocks and a host-state restore from the
// message thread while it plays. Every build counts the audio thread's heap
// calls; the RealtimeSanitizer build also aborts on any heap call, lock, wait
// or system call made under the block entry point.

using vesktest::AudioThread;
using vesktest::TestHost;
using vesktest::TimedMessage;

namespace
{
/** The MIDI of block b: a burst of notes far past the voice limit (steals),
    per-channel bend, pressure and slide on the MPE channels, the sustain pedal
    and note-offs of earlier blocks' notes. */
std::vector<TimedMessage> busyMidi (int b, int blockSize)
{
    std::vector<TimedMessage> events;
    for (int n = 0; n < 24; ++n)
    {
        const int channel = 2 + (n + b) % 15;
        const int note = 36 + (n * 5 + b * 7) % 60;
        const int at = (n * 13 + b) % blockSize;
        events.push_back ({ juce::MidiMessage::noteOn (channel, note, 0.4f + 0.02f * (float) n), at });
        events.push_back ({ juce::MidiMessage::pitchWheel (channel, 8192 + ((n * 977 + b * 331) % 8000) - 4000), at });
        events.push_back ({ juce::MidiMessage::channelPressureChange (channel, (n * 11) % 128), at });
        events.push_back ({ juce::MidiMessage::controllerEvent (channel, 74, (n * 17 + b) % 128), at });
        if (b > 0)
            events.push_back ({ juce::MidiMessage::noteOff (2 + (n + b - 1) % 15, 36 + (n * 5 + (b - 1) * 7) % 60),
                                (at + blockSize / 2) % blockSize });
    }
    events.push_back ({ juce::MidiMessage::controllerEvent (1, 64, b % 4 < 2 ? 127 : 0), 0 });
    return events;
}

void setPlain (VeskAudioProcessor& p, const char* id, float plain)
{
    auto* param = p.getParameterState().getParameter (id);
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}

struct RenderCase
{
    double rate;
    int blockSize;
    bool mpe;
};
} // namespace

TEST (RealtimeRender, TheWholePathAtEveryRateAndBlockSizeMakesNoHeapCall)
{
    for (const auto& c : { RenderCase { 44100.0, 32, false }, RenderCase { 48000.0, 256, true },
                           RenderCase { 88200.0, 512, false }, RenderCase { 96000.0, 1024, true },
                           RenderCase { 192000.0, 64, true } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.blockSize) + " samples");
        TestHost host;
        // Every rack module on; the RERE8R follows four side-chain voices
        // with its look-ahead and weighs its partials by the morph table.
        for (int m = 0; m < veskfx::numModules; ++m)
            host.vesk().getParameterState().state.setProperty ("fxBypass" + juce::String (m), false, nullptr);
        for (const auto& [id, plain] : { std::pair { "fxRez_mode", 4.0f }, { "fxRez_scvoices", 3.0f }, { "fxRez_sclook", 1.0f },
                                         { "fxRez_timbre", 3.0f }, { "fxRez_snap", 3.0f }, { "fxReverb_type", 2.0f },
                                         { "fxReverb_shimmer", 0.5f } })
            setPlain (host.vesk(), id, plain);
        host.prepare (c.rate, c.blockSize, true);
        host.vesk().setMpeInput (c.mpe);
        setPlain (host.vesk(), "univoices", 3.0f);

        AudioThread audio (host.processor(), c.blockSize);
        std::vector<std::vector<TimedMessage>> midi;
        for (int b = 0; b < 12; ++b)
            midi.push_back (busyMidi (b, c.blockSize));
        for (int b = 0; b < 12; ++b)
        {
            // A host automates between blocks, from its own thread.
            setPlain (host.vesk(), "univoices", (float) (1 + b % 4));
            audio.block (midi[(size_t) b]);
        }
        EXPECT_EQ (audio.heapCalls, 0u);
        EXPECT_EQ (audio.nonFinite, 0);
    }
}

TEST (RealtimeRender, HostStateRestoredFromTheMessageThreadWhilePlaying)
{
    TestHost host;
    host.prepare (48000.0, 128, true);
    auto& p = host.vesk();
    p.setMpeInput (true);

    setPlain (p, "univoices", 4.0f);
    const auto stateA = host.saveState();
    setPlain (p, "univoices", 1.0f);
    const auto stateB = host.saveState();
    ASSERT_NE (stateA, stateB);

    std::vector<std::vector<TimedMessage>> midi;
    for (int b = 0; b < 8; ++b)
        midi.push_back (busyMidi (b, 128));

    AudioThread audio (host.processor(), 128);
    audio.block (midi[0]);

    std::atomic<bool> stop { false };
    std::thread audioThread ([&] {
        for (int b = 0; ! stop.load() || b < 4; ++b)
            audio.block (midi[(size_t) b % midi.size()]);
    });

    // Restore only once the audio thread is running, and stop only after it
    // rendered on top of the last restore.
    while (audio.blocks.load() < 2)
        std::this_thread::yield();
    for (int i = 0; i < 24; ++i)
        host.restoreState (i % 2 == 0 ? stateA : stateB);
    const int blocksAfterRestores = audio.blocks.load();
    while (audio.blocks.load() < blocksAfterRestores + 2)
        std::this_thread::yield();
    stop = true;
    audioThread.join();

    EXPECT_EQ (audio.heapCalls, 0u);
    EXPECT_EQ (audio.nonFinite, 0);
    EXPECT_EQ (host.saveState(), stateB);
}

TEST (RealtimeRender, PerVoiceModulationMakesNoHeapCall)
{
    // Per-voice ENV, MSEG, follower and VELOCITY slots reaching pitch,
    // position, level, FM and the envelope times, a per-voice TIME curve, a
    // global LFO at audio rate and a filter type change mid-play.
    for (const bool eco : { false, true })
    {
        SCOPED_TRACE (eco ? "eco" : "full rate");
        TestHost host;
        auto& p = host.vesk();
        host.restoreWith ({ { "lfo1Source", 1 }, { "lfo2Active", true }, { "lfo2Source", 8 }, { "lfo2MsegPerVoice", true },
                            { "lfo3Active", true }, { "lfo3Source", 5 }, { "lfo3FollowerTap", 2 },
                            { "lfo4Active", true }, { "lfo4Source", 2 }, { "lfo4CtxSel", 0 }, { "lfo5Active", true } });
        for (int slot = 0; slot < 5; ++slot)
            setPlain (p, ("lfo" + juce::String (slot + 1) + "_depth").toRawUTF8(), 1.0f);
        p.setRouting (0, 6, 0.1f);
        p.setRouting (1, 0, 0.3f);
        p.setRouting (2, 568, -0.2f);
        p.setRouting (3, 11, 0.2f);
        p.setRouting (3, 492, 0.3f);
        p.setRouting (4, 6, 0.05f);
        veskremaptime::Cfg time;
        time.timeOn = true;
        time.timeModel = "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1";
        time.retrig = true;
        time.sync = false;
        ASSERT_TRUE (p.assignRemapTime (3, 11, time));
        p.setEcoModeSetting (eco);
        host.prepare (48000.0, 256, true);
        setPlain (p, "univoices", 3.0f);

        AudioThread audio (host.processor(), 256);
        for (int b = 0; b < 16; ++b)
        {
            if (b == 8)
                setPlain (p, "filttype", 4.0f);
            audio.block (busyMidi (b, 256));
        }
        EXPECT_EQ (audio.heapCalls, 0u);
        EXPECT_EQ (audio.nonFinite, 0);
    }
}

TEST (RealtimeRender, PatternPlayerMakesNoHeapCall)
{
    // PLAY on striking a 32-note chord with ratchets of 8 on every step, the fastest
    // step the settings allow, a trigger-octave launch of a used slot, a
    // system-exclusive message passing through, and PLAY switched off and on
    // (its owed note-offs sent) while notes sound.
    TestHost host;
    auto& p = host.vesk();
    host.prepare (48000.0, 256, true);
    auto lanes = p.getLiveLanes();
    lanes.ratchet.v.fill (8);
    p.setLiveContent (p.getLivePattern(), lanes);
    auto& slot = p.getPlaySlotBank().slots[2];
    slot.used = true;
    slot.snapshot.params.transpose = 7;
    slot.snapshot.lanes.ratchet.v.fill (8);
    p.getPlaySlotBank().publish (2);
    for (const auto& [id, plain] : { std::pair { "play_on", 1.0f }, { "play_order", 10.0f }, { "play_syncden", 99.0f }, { "play_triggeroctave", 1.0f },
                                     { "play_launchquant", 1.0f }, { "play_thru", 1.0f } })
        setPlain (p, id, plain);
    host.setTransport (200.0, 0.0, true);

    AudioThread audio (host.processor(), 256);
    int sentOut = 0;
    const juce::uint8 sysex[] = { 0xf0, 0x7d, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0xf7 };
    for (int b = 0; b < 24; ++b)
    {
        std::vector<TimedMessage> events;
        if (b == 0)
            for (int n = 0; n < 32; ++n)
                events.push_back ({ juce::MidiMessage::noteOn (1, 48 + n, 0.7f), n });
        if (b == 3)
            events.push_back ({ juce::MidiMessage::noteOn (1, 14, 0.7f), 17 }); // the octave's D: slot 2
        if (b % 5 == 1)
            events.push_back ({ juce::MidiMessage (sysex, (int) sizeof (sysex)), 40 });
        if (b == 12 || b == 14)
            setPlain (p, "play_on", b == 12 ? 0.0f : 1.0f);
        audio.block (events);
        sentOut += audio.midi.getNumEvents();
    }
    EXPECT_GT (sentOut, 200) << "the player's notes reached the MIDI output";
    EXPECT_EQ (audio.heapCalls, 0u);
    EXPECT_EQ (audio.nonFinite, 0);
}

TEST (RealtimeRender, ListeningToTheSideChainMakesNoHeapCall)
{
    // LISTEN on both engines with nothing locked, a response curve on one
    // descriptor, the listen thread running and a heard shape class to morph
    // toward: the audio thread feeds the ring, wakes the worker and applies
    // the offsets without a heap call.
    for (const double rate : { 48000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        TestHost host;
        auto& p = host.vesk();
        ASSERT_TRUE (p.setParamCurve ("bright_b", "N 0,0 0.5,0.2 1,1 | 0 0 | 1 1", true).wasOk());
        setPlain (p, "shape_b", (float) shapeSquare); // the side chain is a sine
        p.listenSettings.target = 2;
        p.listenSettings.lockMask = 0;
        p.listenSettings.listenOn = true;
        host.prepare (rate, 256, true);

        AudioThread audio (host.processor(), 256);
        for (int b = 0; b < 48; ++b)
            audio.block ({});
        // Enough analyses of the fed input for a stable shape class.
        for (int i = 0; i < VeskListen::Worker::stableAfter; ++i)
            p.getListenWorker().analyseOnce();
        for (int b = 0; b < 24; ++b)
            audio.block (busyMidi (b, 256));

        EXPECT_TRUE (p.getListenWorker().listenValid.load());
        EXPECT_GE (p.listenOffsets.listenPendingShape[1].load(), 0) << "the shape step ran";
        EXPECT_EQ (p.listenOffsets.listenStatus.load(), VeskListen::statusOk);
        EXPECT_EQ (audio.heapCalls, 0u);
        EXPECT_EQ (audio.nonFinite, 0);
    }
}

TEST (RealtimeRender, TheVoiceSoundPathMakesNoHeapCall)
{
    // Both filters (an oversampled ladder in parallel with the modal
    // resonator), AIR through the mesh, BODY and every per-voice effect copy;
    // the large block runs the voices' effect buffers in several parts, and a
    // filter type change mid-play fades the section through the switch.
    for (const auto& c : { RenderCase { 48000.0, 256, false }, RenderCase { 96000.0, 1536, false } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.blockSize) + " samples");
        TestHost host;
        auto& p = host.vesk();
        host.restoreWith ({ { "filter2Active", true }, { "fxBypass0", false }, { "fxBypass1", false },
                            { "fxBypass2", false }, { "fxBypass3", false } });
        for (const auto& [id, plain] :
             { std::pair { "filttype", 4.0f }, { "resonance", 0.7f }, { "f2_filttype", 9.0f }, { "filt2route", 1.0f },
               { "f2_resonance", 0.9f }, { "f2_filtreso_excite", 1.0f }, { "f2_filtreso_material", 14.0f },
               { "air", 0.5f }, { "mesh", 0.8f }, { "body_mix", 0.7f }, { "fxSat_poly", 1.0f }, { "fxGrind_poly", 1.0f },
               { "fxChorus_poly", 1.0f }, { "fxDelay_poly", 1.0f }, { "fxDelay_key", 1.0f }, { "arelease", 0.01f } })
            setPlain (p, id, plain);
        host.prepare (c.rate, c.blockSize, true);

        AudioThread audio (host.processor(), c.blockSize);
        for (int b = 0; b < 12; ++b)
        {
            if (b == 6)
                setPlain (p, "filttype", 5.0f);
            audio.block (busyMidi (b, c.blockSize));
        }
        EXPECT_EQ (audio.heapCalls, 0u);
        EXPECT_EQ (audio.nonFinite, 0);
    }
}
