#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int ms = 48; // samples per millisecond

/** Plays MIDI through the processor at absolute sample positions and asks,
    on the rendered audio, whether the instrument sounds in a window. */
struct Player
{
    TestHost host;
    juce::AudioBuffer<float> audio;

    Player() { host.prepare (rate, blockSize); }

    void pedal (bool down, int atMs) { host.addMidi (juce::MidiMessage::controllerEvent (1, 64, down ? 127 : 0), atMs * ms); }
    void key (int note, bool down, int atMs)
    {
        host.addMidi (down ? juce::MidiMessage::noteOn (1, note, 0.8f) : juce::MidiMessage::noteOff (1, note), atMs * ms);
    }

    /** Renders whole blocks up to this time (or a little past it); events are queued before. */
    void renderTo (int untilMs)
    {
        const auto more = host.render ((int) ((untilMs * ms - host.samplesRendered() + blockSize - 1) / blockSize)).audio;
        const int before = audio.getNumSamples();
        audio.setSize (more.getNumChannels(), before + more.getNumSamples(), true);
        for (int c = 0; c < more.getNumChannels(); ++c)
            audio.copyFrom (c, before, more, c, 0, more.getNumSamples());
    }

    /** Pedal down, note 57 struck at 10 ms and let go at 100 ms, rendered to
        untilMs; returns its level while the key was down. */
    float sustainNote (int untilMs)
    {
        pedal (true, 0);
        key (57, true, 10);
        key (57, false, 100);
        renderTo (untilMs);
        return levelAt (100);
    }

    /** RMS of the sample-to-sample change over the 20 ms ending at this time
        (the output latency is small against it): the audible level, without
        the slow tail the output's DC blocker leaves when a note stops. */
    float levelAt (int atMs) const
    {
        const int from = (atMs - 20) * ms;
        double sum = 0.0;
        for (int i = from; i < from + 20 * ms; ++i)
        {
            const double d = audio.getSample (0, i) - audio.getSample (0, i - 1);
            sum += d * d;
        }
        return (float) std::sqrt (sum / (20 * ms));
    }

    int liveVoicesOf (int note)
    {
        int n = 0;
        for (int i = 0; i < host.vesk().numConstructedVoices(); ++i)
            n += (host.vesk().voiceAt (i).isLive() && host.vesk().voiceAt (i).note == note) ? 1 : 0;
        return n;
    }

    void setParam (const char* id, float plain)
    {
        auto* param = host.vesk().getParameterState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }
};
} // namespace

TEST (SustainPedal, AReleasedKeySoundsOnUntilThePedalComesUp)
{
    // The amp envelope releases over 120 ms: by 300 ms after its note-off an unsustained note is gone.
    for (const float glideMode : { 0.0f, 2.0f }) // OFF, MONO
    {
        SCOPED_TRACE (glideMode);
        Player t;
        t.setParam ("glidemode", glideMode);

        const float held = t.sustainNote (600);
        ASSERT_GT (held, 1.0e-3f);
        EXPECT_GT (t.levelAt (600), 0.5f * held) << "the pedal keeps the note after its key went up";

        t.pedal (false, 700);
        t.renderTo (1000);
        EXPECT_GT (t.levelAt (700), 0.5f * held);
        EXPECT_LT (t.levelAt (1000), 1.0e-3f * held) << "pedal up releases it";
        EXPECT_EQ (t.liveVoicesOf (57), 0);
    }
}

TEST (SustainPedal, PedalUpLeavesHeldKeysAndWithoutThePedalKeysReleaseAsUsual)
{
    Player t;
    t.pedal (true, 0);
    t.key (57, true, 10);
    t.pedal (false, 200);
    t.key (57, false, 500);
    t.renderTo (800);
    const float held = t.levelAt (150);
    EXPECT_GT (t.levelAt (500), 0.5f * held) << "the key is still down";
    EXPECT_LT (t.levelAt (800), 1.0e-3f * held) << "no pedal: the note-off releases";
}

TEST (SustainPedal, AKeyStruckAgainReplacesItsSustainedVoiceAndEndsWithItsKey)
{
    Player once;
    once.pedal (true, 0);
    once.key (57, true, 200);
    once.renderTo (250);

    Player t;
    t.pedal (true, 0);
    t.key (57, true, 10);
    t.key (57, false, 100);
    t.key (57, true, 200);
    t.renderTo (250);
    const float oneStrike = once.levelAt (250);
    ASSERT_GT (oneStrike, 1.0e-3f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (t.levelAt (250) / oneStrike), 0.0f, 1.0f)
        << "the new voice takes the sustained one's place";

    t.pedal (false, 300);
    t.key (57, false, 500);
    t.renderTo (480);
    EXPECT_EQ (t.liveVoicesOf (57), 1) << "its key is held again, so pedal up keeps it";
    const float held = t.levelAt (480);
    EXPECT_GT (held, 0.5f * oneStrike);

    t.renderTo (800);
    EXPECT_EQ (t.liveVoicesOf (57), 0);
    EXPECT_LT (t.levelAt (800), 1.0e-3f * held);
}

TEST (SustainPedal, ChannelModeMessagesAndPanicEndSustainedVoices)
{
    struct Case
    {
        const char* what;
        std::function<void (Player&, int atMs)> send;
        int silentAfterMs;
    };
    const Case cases[] = {
        { "all notes off", [] (Player& p, int at) { p.host.addMidi (juce::MidiMessage::allNotesOff (1), at * ms); }, 300 },
        { "all sound off", [] (Player& p, int at) { p.host.addMidi (juce::MidiMessage::allSoundOff (1), at * ms); }, 30 },
        { "panic", [] (Player& p, int) { p.host.vesk().panicRequested = true; }, 30 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Player t;

        const float held = t.sustainNote (300);
        ASSERT_GT (held, 1.0e-3f);

        c.send (t, 310);
        t.renderTo (310 + c.silentAfterMs + 20);
        EXPECT_LT (t.levelAt (310 + c.silentAfterMs + 20), 1.0e-3f * held);
        EXPECT_EQ (t.liveVoicesOf (57), 0);

        // The pedal is still down: a new note is sustained again.
        t.key (60, true, 700);
        t.key (60, false, 750);
        t.renderTo (1100);
        EXPECT_EQ (t.liveVoicesOf (60), 1);
    }
}

TEST (SustainPedal, WithPlayOnThePedalLatchesThePatternInsteadOfSustainingVoices)
{
    Player t;
    t.setParam ("play_on", 1.0f);
    t.pedal (true, 0);
    t.key (57, true, 10);
    t.key (57, false, 100);
    t.pedal (false, 400);
    t.renderTo (300);
    EXPECT_TRUE (t.host.vesk().keys().keysGate) << "the key state still sees the pedal";
    // The released key goes on playing as the latched pattern...
    EXPECT_GT (t.levelAt (300), 1.0e-3f);
    EXPECT_FALSE (t.host.vesk().voiceAt (0).sustained);
    // ...until the pedal comes up; its voices were never held by the pedal.
    t.renderTo (900);
    EXPECT_LT (t.levelAt (900), 1.0e-3f * t.levelAt (300));
    EXPECT_EQ (t.liveVoicesOf (57), 0);
}
