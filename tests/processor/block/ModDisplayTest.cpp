/*
 * Plays notes through the whole processor and reads back the snapshot that an editor panel would
 * draw. Slot settings are restored and the host prepared before the notes go in, and each check
 * follows a render because rendering is what refreshes the snapshot. The tests follow envelope
 * stages, a looping shape and block values, comparing some of them with the modulation engine's
 * own state. Slot numbers in property names start at 1, while the arrays start at 0.
 */
#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;
using vesktest::setPlain;

namespace
{
constexpr int attack = 1, sustain = 4, release = 5;

/** Slot 1 a per-voice ENV (200 ms attack, 100 ms decay to 0.5, 300 ms release),
    slot 2 a free LFO with a function, slot 3 a global follower of the synth's own output. */
void setUpSlots (TestHost& host)
{
    auto& p = host.vesk();
    p.editorPresent = true; // a panel shows the display
    setPlain (p, "lfo1_atk", 0.2f);
    setPlain (p, "lfo1_dec", 0.1f);
    setPlain (p, "lfo1_sus", 0.5f);
    setPlain (p, "lfo1_rel", 0.3f);
    setPlain (p, "lfo2_rate", 0.4f);
    host.restoreWith ({ { "lfo1Source", 1 }, { "lfo2Active", true }, { "lfo2Source", 0 },
                        { "lfo3Active", true }, { "lfo3Source", 5 }, { "lfo3FollowerTap", 0 } });
    // Blocks of 240 samples last 5 ms at 48 kHz, so the render below lets half a second pass in
    // silence before a test plays its first note.
    host.prepare (48000.0, 240);
    host.render (100);
}
} // namespace

TEST (ModDisplay, EnvelopeSlotShowsTheNewestVoiceThenRunsOut)
{
    TestHost host;
    setUpSlots (host);
    const auto& d = host.vesk().modDisplay();
    EXPECT_EQ (d.envStage[0].get(), 0);
    EXPECT_EQ (d.ampStage.get(), 0);

    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.9f), host.samplesRendered());
    // Attack and decay take 0.3 s together, so after 0.5 s the envelope rests at its sustain
    // level.
    host.renderSeconds (0.5);
    EXPECT_EQ (d.envStage[0].get(), sustain);
    EXPECT_NEAR (d.sourceValue[0].get(), 0.5f, 0.01f) << "the first voice's envelope, at its sustain";
    EXPECT_EQ (d.ampStage.get(), sustain);
    EXPECT_NEAR (d.envAttack[0].get(), 0.2f, 1.0e-4f);
    EXPECT_NEAR (d.envSustain[0].get(), 0.5f, 1.0e-4f);

    host.addMidi (juce::MidiMessage::noteOn (1, 64, 0.9f), host.samplesRendered());
    // Two blocks are 10 ms: only a twentieth of the slot's 200 ms attack, but enough to finish the
    // amp envelope's 3 ms attack.
    host.render (2);
    EXPECT_EQ (d.envStage[0].get(), attack) << "the newest voice has just started";
    EXPECT_LT (d.sourceValue[0].get(), 0.1f);
    EXPECT_EQ (d.ampStage.get(), 3) << "its amp envelope is past the 3 ms attack";

    host.addMidi (juce::MidiMessage::noteOff (1, 60), host.samplesRendered());
    host.addMidi (juce::MidiMessage::noteOff (1, 64), host.samplesRendered());
    // This falls between two ends: the voices are gone after 0.2 s, but the slot's 300 ms release
    // still has 0.1 s to run. The next 0.2 s takes it past its end.
    host.renderSeconds (0.2);
    EXPECT_EQ (d.ampStage.get(), 0) << "every voice has ended";
    EXPECT_EQ (d.envStage[0].get(), release) << "the slot's release goes on on screen";
    host.renderSeconds (0.2);
    EXPECT_EQ (d.envStage[0].get(), 0);
}

TEST (ModDisplay, AReleasedEnvelopeRunsOutWhileNoPanelIsOpen)
{
    // The panel opens in the middle of the slot's 300 ms release, then again after it.
    TestHost host;
    setUpSlots (host);
    auto& p = host.vesk();
    // Must come after setUpSlots, which switches the panel on and renders with it.
    p.editorPresent = false;
    const auto& d = p.modDisplay();
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.9f), host.samplesRendered());
    host.renderSeconds (0.5);
    host.addMidi (juce::MidiMessage::noteOff (1, 60), host.samplesRendered());
    host.renderSeconds (0.2);
    EXPECT_EQ (d.envStage[0].get(), 0) << "nothing was shown while closed";

    p.editorPresent = true;
    // One block is enough to bring the snapshot up to date. The release is then about 0.205 s old,
    // which is why the stage time must lie between 0.15 and 0.25 s; a release started afresh on
    // opening would read close to 0.
    host.render (1);
    EXPECT_EQ (d.envStage[0].get(), release);
    EXPECT_GT (d.envStageTime[0].get(), 0.15f) << "the release went on while no panel was open";
    EXPECT_LT (d.envStageTime[0].get(), 0.25f);

    p.editorPresent = false;
    // With the 0.2 s before it, this puts the key's release half a second back, well past 300 ms.
    host.renderSeconds (0.3);
    p.editorPresent = true;
    host.render (1);
    EXPECT_EQ (d.envStage[0].get(), 0) << "it ended while the panel was closed again";
}

TEST (ModDisplay, SnapshotMatchesTheSlotsAndTheTapFeedsFollowers)
{
    TestHost host;
    setUpSlots (host);
    auto& p = host.vesk();
    const auto& d = p.modDisplay();
    const auto& engine = p.getModEngine();
    EXPECT_EQ (engine.state[2].blockValue, 0.0f) << "nothing to follow yet";

    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.9f), host.samplesRendered());
    for (int b = 0; b < 40; ++b)
    {
        host.render (1);
        // Exact equality holds because both sides describe the same block; the engine's phase is
        // narrowed to float first.
        EXPECT_EQ (d.phase[1].get(), (float) engine.state[1].clock.phase);
        EXPECT_EQ (d.output[1].get(), engine.state[1].blockValue);
        EXPECT_EQ (d.sourceValue[1].get(), engine.state[1].blockValue);
        EXPECT_EQ (d.functionOutput[1].get(), 1.0f) << "no function";
    }
    // The loop ran for 200 ms in all, giving the follower sound to rise on.
    EXPECT_GT (engine.state[2].blockValue, 0.01f) << "the follower hears the last block's output";
    EXPECT_EQ (d.output[2].get(), engine.state[2].blockValue);
}

TEST (ModDisplay, PerVoiceMsegLoopsWhileHeldAndRunsOutAfterTheKey)
{
    // SUSTAIN (0) loops between the loop points while the key is held; ONE-SHOT (1) ignores them.
    for (const int mode : { 0, 1 })
    {
        SCOPED_TRACE (mode == 0 ? "SUSTAIN" : "ONE-SHOT");
        TestHost host;
        auto& p = host.vesk();
        p.editorPresent = true; // a panel shows the display
        setPlain (p, "lfo1_rate", 0.3f); // 0.6 Hz
        setPlain (p, "arelease", 5.0f);  // the voice outlives the shape
        host.restoreWith ({ { "lfo1Source", 8 }, { "lfo1MsegPerVoice", true }, { "lfo1EnvMode", mode } });
        p.setMsegModel (0, "N 0.0000,0.0000 1.0000,1.0000 | 0.0000 | 1 | L 0.2500 0.7500");
        host.prepare (48000.0, 480);
        host.render (50);
        const auto& d = p.modDisplay();

        host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.9f), host.samplesRendered());
        // Both start at the opposite end of the range, so the first phase looked at replaces them.
        float lowest = 1.0f, highest = 0.0f;
        for (int b = 0; b < 300; ++b) // 3 s held
        {
            host.render (1);
            // The first 0.5 s is left out: at 0.6 Hz the shape needs about 0.42 s to climb from 0
            // to the loop start at 0.25. The 2.5 s that remain hold three passes of the
            // half-length loop, at about 0.83 s each.
            if (b >= 50)
            {
                lowest = std::min (lowest, d.voiceMsegPhase[0].get());
                highest = std::max (highest, d.voiceMsegPhase[0].get());
            }
        }
        if (mode == 0)
        {
            EXPECT_GE (lowest, 0.25f);
            EXPECT_LT (highest, 0.75f);
            EXPECT_GT (highest - lowest, 0.4f) << "it keeps cycling";
            EXPECT_NEAR (d.sourceValue[0].get(), d.voiceMsegPhase[0].get(), 0.01f) << "a rising ramp reads its position";
        }
        else
        {
            // A full pass takes about 1.67 s at 0.6 Hz, so it is over well within the 3 s hold.
            EXPECT_EQ (d.voiceMsegPhase[0].get(), 1.0f) << "held at its end, loop points or not";
        }

        host.addMidi (juce::MidiMessage::noteOff (1, 60), host.samplesRendered());
        // From inside the loop at most 0.75 of the shape is left, or 1.25 s, so 2 s reaches the
        // end while the 5 s amp release keeps the voice alive.
        host.renderSeconds (2.0);
        EXPECT_EQ (d.voiceMsegPhase[0].get(), 1.0f) << "after the key it runs to its end";
    }
}

TEST (ModDisplay, PerVoiceSlotBlockValueIsTheNewestVoicesReadingThroughTheOutputStage)
{
    // A bipolar per-voice VELOCITY slot: the block reads the newest voice's
    // velocity and maps it once to -1..1.
    TestHost host;
    auto& p = host.vesk();
    p.editorPresent = true; // a panel shows the display
    host.restoreWith ({ { "lfo1Source", 2 }, { "lfo1CtxSel", 0 }, { "lfo1Polarity", 1 } });
    host.prepare (48000.0, 240);
    host.render (100);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 95), host.samplesRendered());
    host.renderSeconds (0.3);
    // Velocity 95 gives 2 * 95 / 127 - 1, about 0.496. Mapping it a second time would give about
    // -0.008, so the check tells one pass through the output stage from two.
    EXPECT_NEAR (p.modDisplay().output[0].get(), 2.0f * 95.0f / 127.0f - 1.0f, 1.0e-3f);
    // The first key stays down, so two voices sound and the reading has to come from the newer
    // one.
    host.addMidi (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 32), host.samplesRendered());
    host.renderSeconds (0.3);
    EXPECT_NEAR (p.modDisplay().output[0].get(), 2.0f * 32.0f / 127.0f - 1.0f, 1.0e-3f) << "carried over to the newest voice";
}
