/*
 * Drives the whole processor block by block through a test host and checks what one block does
 * with its events: where rendering is cut, which voices a note-off reaches, and how panic, fades,
 * tuning and transport take effect. The fixture hangs a probe on the processor, which is called
 * for the stretches the voices render and may write into their buffer. Voices are either started
 * by MIDI or set up by hand, which skips the note-on path. MIDI times count from the first
 * rendered sample, so a test that has already rendered adds the host's running sample count to its
 * offsets.
 */
#include "engine/voice/VoicePool.h"
#include "platform/MtsEsp.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using vesktest::TestHost;
using Voice = VeskAudioProcessor::Voice;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** Records the stretches the voices render and can stand in for them. */
struct Probe : VeskAudioProcessor::SegmentProbe
{
    struct Segment
    {
        int block, start, length;
    };
    std::vector<Segment> segments;
    // Starts at -1 because the count goes up before the first stretch is stored, so the first
    // block is number 0.
    int block = -1;
    // Added to each sample of each channel, on top of what the voices wrote; 0 leaves the sound
    // alone.
    float dc = 0.0f;
    // The block whose stretches get a NaN in their first left sample. The default -1 matches no
    // block, since the count is at least 0 by the time it is compared.
    int poisonBlock = -1;
    std::function<void()> onBlock;

    // Room for 256 stretches up front, so that shorter runs do not grow the vector inside the
    // render callback.
    Probe() { segments.reserve (256); }

    void segmentRendered (juce::AudioBuffer<float>& buffer, int start, int length) noexcept override
    {
        // A stretch at offset 0 is what marks a new block. This counts correctly only while a
        // block reports exactly one such stretch, so an empty stretch before an event at sample 0
        // would put the count out.
        if (start == 0)
        {
            ++block;
            if (onBlock)
                onBlock();
        }
        segments.push_back ({ block, start, length });
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = start; i < start + length; ++i)
                buffer.getWritePointer (ch)[i] += dc;
        if (block == poisonBlock)
            buffer.setSample (0, start, std::numeric_limits<float>::quiet_NaN());
    }
};

struct Driver : ::testing::Test
{
    TestHost host;
    Probe probe;

    void SetUp() override
    {
        host.prepare (rate, blockSize);
        // Attached after prepare, so the probe's block 0 is the first block a test renders.
        p().segmentProbe = &probe;
    }
    void TearDown() override { p().segmentProbe = nullptr; }

    VeskAudioProcessor& p() { return host.vesk(); }

    // Makes a voice live by writing its fields, without a note-on. Nothing is entered in the held
    // notes, so a test that depends on them pushes its notes itself. A higher stamp means a later
    // start.
    Voice& activate (int index, int note, int channel = 1, bool fromPattern = false, juce::uint32 stamp = 1)
    {
        auto& v = p().voiceAt (index);
        v.ampEnv.stage = 4;
        v.note = note;
        v.channel = channel;
        v.keyHeld = true;
        v.fromPattern = fromPattern;
        v.startStamp = stamp;
        v.releaseVelocity = 0.0f;
        return v;
    }

    void setParam (const char* id, float normalised)
    {
        auto* param = p().getParameterState().getParameter (id);
        // A failed assertion here leaves only this helper; the calling test runs on with the
        // parameter unchanged.
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (normalised);
    }
};
} // namespace

TEST_F (Driver, VoicesRenderInStretchesThatEndExactlyAtEvents)
{
    host.addMidi (juce::MidiMessage::pitchWheel (1, 9000), 10);
    host.addMidi (juce::MidiMessage::controllerEvent (1, 1, 20), 10);
    host.addMidi (juce::MidiMessage::channelPressureChange (1, 30), 100);
    // The times run on across blocks of 256: 256 is offset 0 of block 1, and 511 is its offset
    // 255, which leaves a last stretch of a single sample.
    host.addMidi (juce::MidiMessage::pitchWheel (1, 8000), blockSize);      // first sample of block 1
    host.addMidi (juce::MidiMessage::pitchWheel (1, 7000), 2 * blockSize - 1); // last sample of block 1
    host.render (3);

    std::vector<std::tuple<int, int, int>> got;
    // Copied into tuples because Segment has no comparison of its own.
    for (const auto& s : probe.segments)
        got.emplace_back (s.block, s.start, s.length);
    const std::vector<std::tuple<int, int, int>> expected {
        { 0, 0, 10 }, { 0, 10, 90 }, { 0, 100, 156 }, // two events at 10 render nothing between them
        { 1, 0, 255 }, { 1, 255, 1 },                   // an event at 0 needs no stretch before it
        { 2, 0, 256 },                                  // no events: one stretch
    };
    EXPECT_EQ (got, expected);
}

TEST_F (Driver, ControllerMessagesReachTheControllerTableFromTheNextBlock)
{
    p().setMpeInput (true);
    // Controllers 101 and 100 at zero select RPN 0, the bend range, and controller 6 then sets it
    // to 12 semitones. The messages share one sample, so the order in which they are added has to
    // be kept. Tables are indexed by channel minus one, so channel 3 is entry 2.
    for (auto m : { juce::MidiMessage::controllerEvent (3, 101, 0), juce::MidiMessage::controllerEvent (3, 100, 0),
                    juce::MidiMessage::controllerEvent (3, 6, 12), juce::MidiMessage::pitchWheel (3, 16383),
                    juce::MidiMessage::pitchWheel (1, 0) })
        host.addMidi (m, 5);
    host.render (1);
    const auto& c = p().controllers();
    EXPECT_FLOAT_EQ (c.bendRange[2], 12.0f);
    EXPECT_FLOAT_EQ (c.memberBend[2].current, 0.0f) << "the smoothed value moves from the next block on";
    // Five blocks are 1280 samples, more than the 960 of the 20 ms ramp. Full bend up is (16383 -
    // 8192) / 8192, just short of 1, while 0 on the master channel gives exactly -1.
    host.render (5);
    EXPECT_NEAR (c.memberBend[2].current, 8191.0f / 8192.0f, 1e-6f);
    EXPECT_FLOAT_EQ (c.memberBend[1].current, 0.0f) << "channel 2 keeps its own bend";
    EXPECT_FLOAT_EQ (c.pitchBend.current, -1.0f);
}

TEST_F (Driver, NoteOffsReleaseOnlyTheVoicesOfTheirOrigin)
{
    // PLAY with THRU: the key sounds as played and the player strikes it too.
    auto voicesOf60 = [this] (bool fromPattern, bool held) {
        // Counts over the voices that exist, since MIDI notes may land on any index. Origin and
        // key state must both match, so a voice that is still ringing out after its release is not
        // counted as held.
        int n = 0;
        for (int i = 0; i < p().numConstructedVoices(); ++i)
        {
            const auto& v = p().voiceAt (i);
            n += (v.isLive() && v.note == 60 && v.fromPattern == fromPattern && v.keyHeld == held) ? 1 : 0;
        }
        return n;
    };
    setParam ("play_on", 1.0f);
    setParam ("play_thru", 1.0f);

    // The player's note-off (gate 0.5 of a 1/16 step: 3000 samples) leaves
    // the played note held.
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    // Four blocks are 1024 samples, still inside the gate of 3000; the eight that follow bring it
    // to 3072, just past the pattern's note-off.
    host.render (4);
    ASSERT_EQ (voicesOf60 (true, true), 1);
    ASSERT_EQ (voicesOf60 (false, true), 1);
    host.render (8);
    EXPECT_EQ (voicesOf60 (true, true), 0) << "pattern off";
    EXPECT_EQ (voicesOf60 (false, true), 1) << "a pattern off never releases a played note";

    // Ends the sounding voices so the counts of the next part start from nothing.
    p().panicRequested = true;
    host.render (8);

    // The played note-off releases the played voice, not the pattern's: with
    // LATCH the player strikes again in the block the key comes up.
    setParam ("play_latch", 1.0f);
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.5f), start);
    // 23 blocks end at sample 5888. The next step falls at 6000, offset 112 of the following
    // block, and the key comes up at 6038, offset 150. Both a played and a newly struck pattern
    // voice are therefore held when the note-off arrives.
    host.render (23);
    ASSERT_EQ (voicesOf60 (false, true), 1);
    host.addMidi (juce::MidiMessage::noteOff (1, 60, 0.5f), start + 6000 + 38);
    host.render (1);
    EXPECT_EQ (voicesOf60 (false, true), 0) << "played off";
    EXPECT_EQ (voicesOf60 (true, true), 1);
    EXPECT_FALSE (p().patternNotes.generated) << "the pattern's lists hold for one block";
    p().panicRequested = true;
    host.render (8);

    // A played note-off with no played voice falls back to the pattern's.
    setParam ("play_latch", 0.0f);
    // Without THRU the key reaches the player alone, so no played voice exists for the later
    // note-off to find.
    setParam ("play_thru", 0.0f);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.5f), host.samplesRendered());
    host.render (1);
    ASSERT_EQ (voicesOf60 (true, true), 1);
    // THRU is switched on only now, so the note-off is passed on as a played one. Just 512 samples
    // go by from the strike, far less than the gate of 3000, so the pattern's own note-off cannot
    // be what releases the voice.
    setParam ("play_thru", 1.0f);
    host.addMidi (juce::MidiMessage::noteOff (1, 60, 0.5f), host.samplesRendered() + 20);
    host.render (1);
    EXPECT_EQ (voicesOf60 (true, true), 0) << "played off falls back to the pattern voice";
}

TEST_F (Driver, WithMpeANoteOffReleasesItsChannelElseEveryVoiceOfTheNote)
{
    p().setMpeInput (true);
    auto& ch2 = activate (0, 60, 2);
    auto& ch3 = activate (1, 60, 3);
    auto& other = activate (2, 62, 3);
    // Channel 3 holds both 60 and 62: note and channel must both match, so only the 60 is let go.
    host.addMidi (juce::MidiMessage::noteOff (3, 60), 10);
    host.render (1);
    EXPECT_TRUE (ch2.keyHeld);
    EXPECT_FALSE (ch3.keyHeld);
    EXPECT_TRUE (other.keyHeld);

    ch3.keyHeld = true;
    // No voice sounds on channel 5, so the search widens to note 60 on whatever channel. The 62
    // still stays held.
    host.addMidi (juce::MidiMessage::noteOff (5, 60), host.samplesRendered() + 10);
    host.render (1);
    EXPECT_FALSE (ch2.keyHeld);
    EXPECT_FALSE (ch3.keyHeld);
    EXPECT_TRUE (other.keyHeld);
}

TEST_F (Driver, AllNotesOffReleasesAndAllSoundOffSilencesAtOnce)
{
    auto& a = activate (0, 60);
    auto& b = activate (1, 64, 7);
    a.releaseVelocity = 0.25f;
    p().heldNotes.push (60);
    // Sent on channel 9 while the voices sit on 1 and 7: without MPE the message applies to voices
    // of other channels too.
    host.addMidi (juce::MidiMessage::allNotesOff (9), 30);
    host.render (1);
    EXPECT_FALSE (a.keyHeld);
    EXPECT_FALSE (b.keyHeld);
    EXPECT_EQ (a.note, 60) << "all notes off lets voices ring out";
    // The voice keeps the release velocity it had, because this message carries none of its own.
    EXPECT_FLOAT_EQ (a.releaseVelocity, 0.25f);
    EXPECT_TRUE (p().heldNotes.empty());

    activate (0, 60);
    host.addMidi (juce::MidiMessage::allSoundOff (1), host.samplesRendered() + 30);
    host.render (1);
    EXPECT_FALSE (p().voiceAt (0).isActive());
    // A silenced voice also gives up its note number, unlike one that was merely released.
    EXPECT_EQ (p().voiceAt (0).note, -1);
}

TEST_F (Driver, MonoGlidesBackToTheNewestHeldNoteAndReleasesWithTheLast)
{
    setParam ("glidemode", 1.0f); // MONO
    auto& mono = activate (0, 64);
    mono.freqCurrent = mono.freqTarget = p().noteHz (64);
    // The order of the pushes is the order of the keys: 64 is the newest, and 60 is what remains
    // once it is lifted.
    p().heldNotes.push (60);
    p().heldNotes.push (64);

    host.addMidi (juce::MidiMessage::noteOff (1, 64), 12);
    host.render (1);
    EXPECT_EQ (mono.note, 60);
    EXPECT_NEAR (mono.freqTarget, p().noteHz (60), 1e-9);
    EXPECT_FLOAT_EQ (mono.pitch, 60.0f);
    EXPECT_TRUE (mono.keyHeld) << "a glide back is no new attack and no release";

    host.addMidi (juce::MidiMessage::noteOff (1, 60), host.samplesRendered() + 12);
    host.render (1);
    EXPECT_TRUE (p().heldNotes.empty());
    EXPECT_FALSE (mono.keyHeld);
}

TEST_F (Driver, ExcessVoicesFadeOutOldestFirstWhenThePolyphonyIsLowered)
{
    // The setting is reached through a static function and outlives this fixture's processor, so
    // the old value is put back before the checks run.
    auto& setting = VeskAudioProcessor::globalVoiceCapSetting();
    const int saved = setting.load();
    const int live = 40;
    // Stamps run from 100 to 139, so index order is age order. With 40 live voices and a cap of
    // 32, the eight oldest, 0 to 7, have to go; their 3 ms fade takes 144 of the block's 256
    // samples.
    for (int i = 0; i < live; ++i)
        activate (i, 30 + i, 1, false, (juce::uint32) (100 + i));

    setting.store (32);
    host.render (1);
    setting.store (saved);

    // The 3 ms fade is shorter than the block: the victims are gone by its end.
    for (int i = 0; i < live; ++i)
    {
        const auto& v = p().voiceAt (i);
        EXPECT_EQ (v.isLive(), i >= live - 32) << "voice " << i;
        if (i < live - 32)
            EXPECT_FALSE (v.keyHeld) << "voice " << i;
    }
    EXPECT_EQ (p().getPolyphonyLimit(), 32);
}

TEST_F (Driver, MtsMasterRetunesHeldVoicesAndKeepsTheirGlide)
{
    // Tunes each note half a semitone sharp and filters none, so A at 440 Hz becomes about 452.9
    // Hz.
    struct Sharp : veskplatform::mts::Master
    {
        double noteToFrequency (int note, int) const override { return 440.0 * std::pow (2.0, (note - 69 + 0.5) / 12.0); }
        bool shouldFilterNote (int, int) const override { return false; }
    } master;
    veskplatform::mts::attachMaster (&master);
    // Detaches on every way out, including a failed ASSERT. It is declared after the master and so
    // runs before the master is destroyed; detaching a second time just sets null again.
    struct Detach
    {
        ~Detach() { veskplatform::mts::attachMaster (nullptr); }
    } detach;
    p().refreshMtsState();
    ASSERT_TRUE (p().isMtsActiveForUi());

    auto& v = activate (0, 69);
    v.noteHz = 440.0;
    v.freqCurrent = 400.0; // gliding up to the note
    v.freqTarget = 440.0;
    host.render (1);
    veskplatform::mts::attachMaster (nullptr);

    // Half a semitone as a ratio, about 1.0293. The note's own frequency and the glide target both
    // move by it, and the pitch reads 69.5.
    const double r = std::pow (2.0, 0.5 / 12.0);
    EXPECT_NEAR (v.noteHz, 440.0 * r, 1e-9);
    EXPECT_NEAR (v.freqTarget, 440.0 * r, 1e-6);
    EXPECT_NEAR (v.pitch, 69.5f, 1e-4f);
}

TEST_F (Driver, ANonFiniteSampleSilencesTheBlockAndRunsPanic)
{
    probe.dc = 0.1f;
    // The two blocks rendered first are 0 and 1, so the NaN falls in the first block after the
    // voice is made live. The counter rises by one for that block.
    probe.poisonBlock = 2;
    host.render (2);
    activate (0, 60);
    const int before = p().nonFiniteEvents.load();
    const auto out = host.render (4);
    EXPECT_EQ (vesktest::measure::nonFiniteCount (out.audio), 0);
    EXPECT_EQ (p().nonFiniteEvents.load(), before + 1);
    EXPECT_FALSE (p().voiceAt (0).isActive());
}

/** The output GAIN of a fresh patch, -6 dB. */
const double defaultGain = std::pow (10.0, -6.0 / 20.0);

/** Stands in for the voices with a 1 kHz tone on the left channel (the
    output's DC blocker would take a constant away). */
struct Tone : VeskAudioProcessor::SegmentProbe
{
    float amplitude = 0.5f;
    // Samples played so far, kept across stretches and blocks so the sine runs on without a jump
    // where rendering is cut.
    juce::int64 at = 0;
    void segmentRendered (juce::AudioBuffer<float>& b, int start, int length) noexcept override
    {
        // Overwrites the left channel, so whatever the voices wrote there is not heard.
        for (int i = start; i < start + length; ++i)
            b.setSample (0, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) at++ / rate));
    }
};

TEST_F (Driver, LoadFadeGoesOutAndBackInWithoutClicks)
{
    Tone tone;
    p().segmentProbe = &tone;
    // Lets the tone get going first, so the step measured later comes from the load fade.
    host.render (4);
    // A load whose gate is never released; the clock reads long after the
    // last block, so raising it does not wait.
    p().loadGateClock = { [] { return juce::uint64 (1) << 40; }, [] {} };
    p().beginLoadGate();
    const auto out = host.render (60); // 320 ms: past the 200 ms hold limit

    float quietest = 1.0f, biggestStep = 0.0f;
    const float* s = out.audio.getReadPointer (0);
    for (int i = 1; i < out.audio.getNumSamples(); ++i)
        biggestStep = std::max (biggestStep, std::abs (s[i] - s[i - 1]));
    // 48 samples are one full cycle of 1 kHz at this rate, so the level does not depend on phase.
    // A window of exactly 0 means the output was fully closed for a whole cycle.
    for (int i = 0; i + 48 <= out.audio.getNumSamples(); i += 48)
        quietest = std::min (quietest, vesktest::measure::rms (out.audio, 0, i, 48));
    EXPECT_EQ (quietest, 0.0f);
    const int n = out.audio.getNumSamples();
    // The last 100 ms lie after the hold limit, so the tone must be back at full level: 0.5 times
    // the gain, about 0.25.
    EXPECT_NEAR (vesktest::measure::toneAmplitude (out.audio, 0, rate, 1000.0, n - 4800, 4800), 0.5 * defaultGain, 2e-3);
    // The tone's own largest step, plus what the 5 ms fade adds per sample.
    const float toneStep = 0.5f * 2.0f * (float) std::sin (juce::MathConstants<double>::pi * 1000.0 / rate);
    EXPECT_LE (biggestStep, toneStep + 0.5f / (float) (rate * 0.005) + 1e-3f);
}

TEST_F (Driver, TheHostHearsOnlyThePatternPlayersMidi)
{
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    EXPECT_EQ (host.render (1).midiOut.getNumEvents(), 0) << "incoming MIDI never goes back";
    EXPECT_EQ (host.render (1).midiOut.getNumEvents(), 0) << "PLAY is off";

    setParam ("play_on", 1.0f);
    setParam ("play_midiout", 1.0f);
    // The key has been down since the first block, so switching PLAY on is enough for a strike; no
    // new note-on is sent.
    const auto out = host.render (1);
    ASSERT_EQ (out.midiOut.getNumEvents(), 1);
    EXPECT_TRUE ((*out.midiOut.begin()).getMessage().isNoteOn());
    EXPECT_EQ ((*out.midiOut.begin()).getMessage().getNoteNumber(), 60) << "the player's own strike of the held key";

    setParam ("play_midiout", 0.0f);
    const auto closing = host.render (1);
    ASSERT_EQ (closing.midiOut.getNumEvents(), 1) << "the sounding note's off is still owed";
    EXPECT_TRUE ((*closing.midiOut.begin()).getMessage().isNoteOff());
    // 40 blocks are 10240 samples, longer than a 6000-sample step, so a further strike or a second
    // note-off would show up.
    EXPECT_EQ (host.render (40).midiOut.getNumEvents(), 0);
}

TEST_F (Driver, MonoCheckFoldsTheOutputToMono)
{
    Tone wide;
    wide.amplitude = 0.8f;
    p().segmentProbe = &wide;
    p().monoCheck = true;
    const auto out = host.render (8);
    const int n = out.audio.getNumSamples();
    EXPECT_NEAR (out.audio.getSample (0, n - 1), out.audio.getSample (1, n - 1), 1e-6f);
    // The tone is on the left only, so the mean of both sides is 0.4, and the right channel
    // carries it too.
    EXPECT_NEAR (vesktest::measure::toneAmplitude (out.audio, 1, rate, 1000.0, n - 960, 960), 0.4 * defaultGain, 2e-3);
}

TEST_F (Driver, NoteOnSoundsAfterExactlyTheReportedLatency)
{
    p().segmentProbe = nullptr;
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        TestHost fresh;
        fresh.prepare (sampleRate, blockSize);
        // Well inside the 6144 rendered samples. The time is in samples, so it falls at a
        // different moment at each rate while the delay is still compared exactly.
        const int k = 1000;
        fresh.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), k);
        const auto out = fresh.render (24);
        // Checked first because an onset position means nothing for a silent buffer.
        ASSERT_GT (vesktest::measure::peak (out.audio), 0.0f) << sampleRate;
        // The detector sees the first audible sample one after the attack starts.
        const int delay = vesktest::measure::onsetSample (out.audio) - k - 1;
        EXPECT_EQ (delay, fresh.vesk().getLatencySamples()) << sampleRate;
    }
}

// Runs without the fixture: an attached probe would record about ten stretches a block, outgrow
// its 256 reserved entries and allocate within the counted calls.
TEST (BlockRealTime, MpeSustainAndChannelModeMessagesAllocateNothing)
{
    TestHost host;
    host.prepare (rate, blockSize);
    auto& p = host.vesk();
    p.setMpeInput (true);
    // One block is rendered uncounted, so work done only in the first block does not enter the
    // sum.
    host.render (1);

    // A low voice cap makes the held notes below steal.
    auto& cap = VeskAudioProcessor::globalVoiceCapSetting();
    const int savedCap = cap.exchange (32);

    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels() + 2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    std::size_t allocations = 0;
    for (int b = 0; b < 32; ++b)
    {
        midi.clear();
        // The three notes a block on channel 1 get no note-off of their own, so they pile up until
        // the all-notes-off in every eighth block. Over 32 blocks the numbers run from 20 to 115
        // without a repeat.
        for (int held = 0; held < 3; ++held)
            midi.addEvent (juce::MidiMessage::noteOn (1, 20 + (3 * b + held) % 100, 0.5f), 50 + held);
        // Cycles through channels 2 to 16, the member channels, and never touches the master.
        const int ch = 2 + b % 15;
        midi.addEvent (juce::MidiMessage::noteOn (ch, 48 + b, 0.7f), b % 100);
        midi.addEvent (juce::MidiMessage::pitchWheel (ch, 4000 + 100 * b), 120);
        midi.addEvent (juce::MidiMessage::channelPressureChange (ch, b), 121);
        midi.addEvent (juce::MidiMessage::controllerEvent (ch, 74, b), 122);
        // The pedal is down in odd blocks and up in even ones, so the note-off at 200 is met in
        // both states.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, (b % 2) * 127), 130);
        midi.addEvent (juce::MidiMessage::noteOff (ch, 48 + b), 200);
        if (b % 8 == 7)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 250);
        // Opened after the events are added, so only processBlock is counted.
        vesktest::allocations::Scope scope;
        p.processBlock (buffer, midi);
        allocations += scope.count();
    }
    cap.store (savedCap);
    EXPECT_EQ (allocations, 0u);
    EXPECT_LE (p.displayedLiveVoices(), 32 + 1) << "live voices beyond the cap are stolen";
}

TEST_F (Driver, TuningFollowsTheStateTreeAndSilencesUnmappedNotes)
{
    // Every other key silent: the map's degrees skip the odd keys.
    p().getParameterState().state.setProperty ("tuningKbm", "2\n0\n127\n60\n60\n440\n0\n0\nx\n", nullptr);
    ASSERT_FALSE (p().isTuningStandard()) << "the state listener publishes the tuning";
    // The map repeats every two keys from 60, so 61 lands on its second entry, the x, and is
    // silent, while 60 lands on degree 0.
    ASSERT_TRUE (p().tuningFiltersNote (61, 0));

    host.addMidi (juce::MidiMessage::noteOn (1, 61, 0.8f), 4);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), 5);
    host.render (1);
    EXPECT_FALSE (p().keys().isHeld (61));
    EXPECT_TRUE (p().keys().isHeld (60));

    const auto saved = host.saveState();
    // Cleared after saving, so the final check can succeed only if the restore itself brings the
    // tuning back.
    p().getParameterState().state.setProperty ("tuningKbm", "", nullptr);
    EXPECT_TRUE (p().isTuningStandard());
    host.restoreState (saved);
    EXPECT_FALSE (p().isTuningStandard()) << "a restore publishes the stored tuning";
}

TEST_F (Driver, PanicSilencesBeforeTheBlocksOwnNotesStart)
{
    auto& old = activate (5, 40);
    // The flag is taken up by the next block. It must act before the event at offset 8, or it
    // would silence the new note along with the old one.
    p().panicRequested = true;
    host.addMidi (juce::MidiMessage::noteOn (1, 67, 0.9f), 8);
    host.render (1);
    EXPECT_FALSE (old.isActive());

    // Which voice the note is given is not fixed here, so all of them are searched.
    bool started = false;
    for (int i = 0; i < p().numConstructedVoices(); ++i)
        started = started || (p().voiceAt (i).isActive() && p().voiceAt (i).note == 67);
    EXPECT_TRUE (started) << "the note that arrives with the panic sounds";
}

TEST_F (Driver, SustainPedalHoldsTheKeyGateUntilItComesUp)
{
    host.addMidi (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 0.8f), 10);
    host.addMidi (juce::MidiMessage::noteOff (1, 60), 20);
    host.render (1);
    EXPECT_TRUE (p().keys().keysGate);
    host.render (2);
    EXPECT_TRUE (p().keys().keysGate);
    // The gate drops in the block that holds the pedal message, although the smoothed pedal value
    // is still on its way down. The four blocks after it are 1024 samples, past the 960 of the
    // ramp.
    host.addMidi (juce::MidiMessage::controllerEvent (1, 64, 0), host.samplesRendered() + 3);
    host.render (1);
    EXPECT_FALSE (p().keys().keysGate);
    host.render (4);
    EXPECT_FLOAT_EQ (p().controllers().sustain.current, 0.0f);
}

TEST_F (Driver, TheModulationTransportCountsOnWhenTheHostStops)
{
    host.setTransport (150.0, 8.0, true);
    host.render (1);
    EXPECT_TRUE (p().hostPlaying);
    EXPECT_DOUBLE_EQ (p().blockTempoBpm, 150.0);
    EXPECT_DOUBLE_EQ (p().modTransport.positionUsed, 8.0);

    // Quarter notes per block: 256 samples at 150 BPM are about 0.0133.
    const double blockQuarters = 150.0 * (blockSize / rate) / 60.0;
    // The host stops and reports position 0, which must not pull the count back. The position is
    // that of the block's start, so three blocks have moved it by two, while the running seconds
    // already include all three.
    host.setTransport (150.0, 0.0, false);
    host.render (2);
    EXPECT_FALSE (p().hostPlaying);
    EXPECT_NEAR (p().modTransport.positionUsed, 8.0 + 2.0 * blockQuarters, 1e-9);
    EXPECT_NEAR (p().modTransport.runningSeconds, 3.0 * blockSize / rate, 1e-12);
}

TEST_F (Driver, TheVoiceMeterHoldsItsPeakForThreeHundredMilliseconds)
{
    for (int i = 0; i < 3; ++i)
        activate (i, 50 + i);
    host.render (1);
    EXPECT_EQ (p().displayedLiveVoices(), 3);

    p().panicRequested = true;
    host.render (1);
    EXPECT_EQ (p().displayedLiveVoices(), 3) << "held";
    // 0.3 s is 56.25 blocks, cut to 56; the extra one brings it to 57 blocks, or 304 ms, just past
    // the hold.
    host.render ((int) (0.3 * rate / blockSize) + 1);
    EXPECT_EQ (p().displayedLiveVoices(), 0);
}
