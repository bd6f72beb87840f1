#include "processor/PluginProcessor.h"
#include "processor/block/RoutingBlock.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;

/** The host's output with its latency taken off the front. */
juce::AudioBuffer<float> aligned (TestHost& host, const juce::AudioBuffer<float>& audio)
{
    const int late = host.processor().getLatencySamples();
    juce::AudioBuffer<float> out (audio.getNumChannels(), audio.getNumSamples() - late);
    for (int c = 0; c < out.getNumChannels(); ++c)
        out.copyFrom (c, 0, audio, c, late, out.getNumSamples());
    return out;
}

int at (double seconds) { return (int) (seconds * rate); }

float rmsBetween (const juce::AudioBuffer<float>& audio, double from, double to)
{
    return measure::rms (audio, 0, at (from), at (to) - at (from));
}

/** RMS of (left - right) / 2 over a stretch: the side signal. */
float sideRms (const juce::AudioBuffer<float>& audio, double from, double to)
{
    double sum = 0.0;
    for (int i = at (from); i < at (to); ++i)
    {
        const double s = 0.5 * (audio.getSample (0, i) - audio.getSample (1, i));
        sum += s * s;
    }
    return (float) std::sqrt (sum / (at (to) - at (from)));
}

/** Slot 1 as a per-voice ENV (1 ms attack, 300 ms decay to 0) that pulls
    VOICE LEVEL down by 36 dB at its peak, so every note swells in from its
    own start. Set up before preparing; renders from well after the restore. */
void perVoiceLevelSwell (TestHost& host)
{
    auto& p = host.vesk();
    vesktest::setPlain (p, "lfo1_atk", 0.001f);
    vesktest::setPlain (p, "lfo1_dec", 0.3f);
    vesktest::setPlain (p, "lfo1_sus", 0.0f);
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    host.restoreWith ({ { "lfo1Source", 1 }, { "lfo1Polarity", 0 } });
    p.setRouting (0, veskblock::targets::voiceLevel, -0.5f);
}
} // namespace

TEST (VoiceModulation, PerVoiceEnvelopeSweepsEveryNoteOnItsOwn)
{
    TestHost host;
    perVoiceLevelSwell (host);
    host.prepare (rate, 240);
    host.render (100);
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, 45, 0.9f), start);
    host.addMidi (juce::MidiMessage::noteOn (1, 64, 0.9f), start + at (0.6));
    const auto audio = aligned (host, host.renderSeconds (1.2).audio);

    const float firstSettled = rmsBetween (audio, 0.45, 0.58);
    ASSERT_GT (firstSettled, 1.0e-3f);
    EXPECT_LT (rmsBetween (audio, 0.005, 0.03), 0.2f * firstSettled) << "the first note swells in";
    EXPECT_NEAR (rmsBetween (audio, 0.605, 0.63) / firstSettled, 1.0f, 0.15f)
        << "the second note starts quiet and leaves the first note's level alone";
    EXPECT_GT (rmsBetween (audio, 1.05, 1.18), 1.2f * firstSettled) << "then the second note swells in too";
}

TEST (VoiceModulation, VoiceRetriggeredTimeCurveRestartsInEveryVoiceOnItsOwn)
{
    // VELOCITY per voice pulls VOICE LEVEL down; the routing's TIME curve
    // falls from 1 to 0 over 0.6 s and starts again, counted from each voice's start.
    TestHost host;
    auto& p = host.vesk();
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    host.restoreWith ({ { "lfo1Source", 2 }, { "lfo1CtxSel", 0 }, { "lfo1Polarity", 0 } });
    p.setRouting (0, veskblock::targets::voiceLevel, -0.5f);
    veskremaptime::Cfg time;
    time.timeOn = true;
    time.timeModel = "N 0.0000,1.0000 1.0000,0.0000 | 0.0000 | 1";
    time.sync = false;
    time.rate = 0.6f;
    time.retrig = true;
    ASSERT_TRUE (p.assignRemapTime (0, veskblock::targets::voiceLevel, time));
    host.prepare (rate, 240);
    host.render (100);
    const auto start = host.samplesRendered();
    host.addMidi (juce::MidiMessage::noteOn (1, 45, 1.0f), start);           // 110 Hz
    host.addMidi (juce::MidiMessage::noteOn (1, 75, 1.0f), start + at (0.3)); // 622 Hz
    const auto audio = aligned (host, host.renderSeconds (1.0).audio);

    const auto tone = [&audio] (double hz, double from)
    { return measure::toneAmplitude (audio, 0, rate, hz, at (from), at (0.04)); };
    const double low = 110.0, high = 622.25;
    EXPECT_GT (tone (low, 0.54), 8.0 * tone (low, 0.605)) << "the first note's curve starts again at 0.6 s";
    EXPECT_GT (tone (high, 0.605), tone (high, 0.54)) << "while the second note's keeps rising";
    EXPECT_GT (tone (high, 0.85), 8.0 * tone (high, 0.905)) << "the second note's starts again at 0.9 s";
}

TEST (VoiceModulation, VoiceFollowerHearsItsOwnVoice)
{
    // A PEAK follower of each voice raises that voice's pitch by up to 24 semitones.
    TestHost host;
    auto& p = host.vesk();
    p.editorPresent = true; // a panel shows the display
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    host.restoreWith ({ { "lfo1Source", 5 }, { "lfo1FollowerTap", 2 }, { "lfo1FollowerDetector", 0 }, { "lfo1Polarity", 0 } });
    p.setRouting (0, veskblock::targets::pitch, 0.25f);
    host.prepare (rate, 240);
    host.render (100);
    EXPECT_EQ (p.modDisplay().output[0].get(), 0.0f) << "no voice, nothing heard";

    host.addMidi (juce::MidiMessage::noteOn (1, 57, 1.0f), host.samplesRendered());
    const auto audio = host.renderSeconds (0.5).audio;
    const float heard = p.modDisplay().output[0].get();
    EXPECT_GT (heard, 0.05f) << "the newest voice's follower";
    const double hz = measure::fundamentalHz (audio, 0, rate, at (0.3), at (0.15), 150.0, 2000.0);
    EXPECT_NEAR (12.0 * std::log2 (hz / 220.0), 24.0 * heard, 1.0) << "the voice plays as high as its follower reads";
}

namespace
{
enum Analyser { centroid = 3, tonality = 4, zeroCrossings = 5, pitchDetector = 6 };

/** Slot 1 as a FOLLOW slot of each voice's own output with this detector,
    turning VOICE LEVEL by 36 dB per unit of depth and reading. */
void analyseEveryVoice (TestHost& host, int detector, float depth)
{
    auto& p = host.vesk();
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    host.restoreWith ({ { "lfo1Source", 5 }, { "lfo1FollowerTap", 2 }, { "lfo1FollowerDetector", detector } });
    p.setRouting (0, veskblock::targets::voiceLevel, depth);
}

/** What slot 1 reads half a second into a note (the newest voice's reading). */
float analyserReading (int detector, int note, float air, bool eco = false)
{
    TestHost host;
    host.vesk().editorPresent = true; // a panel shows the display
    vesktest::setPlain (host.vesk(), "air", air);
    analyseEveryVoice (host, detector, 0.01f);
    host.vesk().setEcoModeSetting (eco);
    host.prepare (rate, 240);
    host.render (100);
    host.addMidi (juce::MidiMessage::noteOn (1, note, 1.0f), host.samplesRendered());
    const auto audio = host.renderSeconds (0.5).audio;
    EXPECT_EQ (measure::nonFiniteCount (audio), 0);
    return host.vesk().modDisplay().output[0].get();
}
} // namespace

TEST (VoiceModulation, VoiceAnalysersReadWhatTheirVoicePlays)
{
    struct Case
    {
        const char* name;
        int detector, note;
        float expected;
        bool eco = false;
    };
    const Case cases[] = {
        { "PITCH of 659 Hz", pitchDetector, 76, 0.2917f }, // half an octave a unit, 440 Hz reading 0
        { "PITCH of 880 Hz", pitchDetector, 81, 0.5f },
        { "ZCR of 880 Hz, two crossings a period", zeroCrossings, 81, 0.5419f }, // (ln 880 - ln 40) / ln 300
        { "PITCH under the eco control rate, which hears every sample too", pitchDetector, 81, 0.5f, true },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (analyserReading (c.detector, c.note, 0.0f, c.eco), c.expected, 0.03f) << c.name;

    // Noise in the voice (AIR) brightens its spectrum and flattens it.
    const float plainCentroid = analyserReading (centroid, 57, 0.0f);
    EXPECT_GT (plainCentroid, 0.3f) << "a bright wave";
    EXPECT_GT (analyserReading (centroid, 57, 1.0f), plainCentroid + 0.15f);
    EXPECT_LT (analyserReading (tonality, 57, 0.0f), 0.1f) << "a tone's spectrum is far from flat";
    EXPECT_GT (analyserReading (tonality, 57, 1.0f), 0.5f) << "noise's nearly is";
}

TEST (VoiceModulation, EveryVoicesAnalyserHearsOnlyItsOwnNote)
{
    // A chord of 523 Hz and 1175 Hz; each voice's PITCH reading (0.125 and
    // 0.708) turns its own level down by 18 dB per unit: 2.25 dB and 12.75 dB.
    const auto chord = [] (float depth)
    {
        TestHost host;
        analyseEveryVoice (host, pitchDetector, depth);
        host.prepare (rate, 240);
        host.render (100);
        const auto start = host.samplesRendered();
        host.addMidi (juce::MidiMessage::noteOn (1, 72, 1.0f), start);
        host.addMidi (juce::MidiMessage::noteOn (1, 86, 1.0f), start);
        return aligned (host, host.renderSeconds (0.6).audio);
    };
    const auto plain = chord (0.0f), analysed = chord (-0.5f);
    const auto change = [&] (double hz)
    {
        const auto tone = [hz] (const juce::AudioBuffer<float>& audio)
        { return measure::toneAmplitude (audio, 0, rate, hz, at (0.35), at (0.2)); };
        return 20.0 * std::log10 (tone (analysed) / tone (plain));
    };
    EXPECT_NEAR (change (523.25), -18.0 * 0.125, 0.75) << "the lower voice reads its own pitch";
    EXPECT_NEAR (change (1174.66), -18.0 * 0.7083, 0.75) << "and the upper voice its own";
}

TEST (VoiceModulation, HeldUnisonNoteFollowsWidthAndBlendBlockByBlock)
{
    TestHost host;
    auto& p = host.vesk();
    vesktest::setPlain (p, "univoices", 3.0f);
    vesktest::setPlain (p, "uniwidth", 0.0f);
    vesktest::setPlain (p, "uniblend", 1.0f);
    host.prepare (rate, 240);
    host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
    const auto before = aligned (host, host.renderSeconds (0.5).audio);
    vesktest::setPlain (p, "uniwidth", 1.0f);
    const auto wide = host.renderSeconds (0.5).audio;
    vesktest::setPlain (p, "uniblend", 0.0f);
    const auto unblended = host.renderSeconds (0.5).audio;

    const float level = rmsBetween (before, 0.3, 0.45);
    ASSERT_GT (level, 1.0e-3f);
    EXPECT_LT (sideRms (before, 0.3, 0.45), 1.0e-3f * level) << "WIDTH 0: every unison voice in the centre";
    EXPECT_GT (sideRms (wide, 0.2, 0.45), 0.2f * level) << "WIDTH 1 spreads the held note";
    EXPECT_LT (rmsBetween (unblended, 0.2, 0.45), 0.8f * rmsBetween (wide, 0.2, 0.45))
        << "BLEND 0 turns the outer voices down";
}

TEST (VoiceModulation, EcoModeUpdatesPerVoiceModulationEverySixteenSamplesOfTheVoice)
{
    // Slot 1 reads the voice's GATE and pulls VOICE LEVEL down 36 dB while the
    // key is held; the key goes up 7 samples after a multiple of 16 of the
    // voice's life, which starts at sample 5 of its block.
    const int noteOn = 5, noteOff = noteOn + 16 * 200 + 7;
    const auto render = [&] (bool eco, int keyUp)
    {
        TestHost host;
        auto& p = host.vesk();
        vesktest::setPlain (p, "lfo1_depth", 1.0f);
        host.restoreWith ({ { "lfo1Source", 2 }, { "lfo1CtxSel", 18 }, { "lfo1Polarity", 0 } });
        p.setRouting (0, veskblock::targets::voiceLevel, -0.5f);
        p.setEcoModeSetting (eco);
        host.prepare (rate, 256);
        host.render (100);
        const auto start = host.samplesRendered();
        host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), start + noteOn);
        host.addMidi (juce::MidiMessage::noteOff (1, 57), start + keyUp);
        return aligned (host, host.render (20).audio);
    };
    const int never = 1 << 20;
    const auto eco = render (true, noteOff), exact = render (false, noteOff), held = render (true, never);

    // The level glides (3 ms) toward the value the voice reads: without eco
    // from the key on, with eco only from the voice's next 16th sample (the
    // amplifier's release, starting at the key in both, is far smaller).
    const int nextUpdate = noteOn + 16 * 201;
    const auto worstDifference = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from, int to)
    {
        float worst = 0.0f;
        for (int i = from; i < to; ++i)
            worst = std::max (worst, std::abs (a.getSample (0, i) - b.getSample (0, i)));
        return worst;
    };
    const float peak = measure::peak (exact);
    ASSERT_GT (peak, 1.0e-3f);
    EXPECT_LT (worstDifference (eco, held, noteOff + 1, nextUpdate + 1), 1.0e-3f * peak)
        << "eco holds the old value until the voice's next update";
    EXPECT_GT (worstDifference (exact, held, noteOff + 1, nextUpdate + 1), 0.0f) << "without eco it moves at once";
    EXPECT_GT (worstDifference (eco, held, nextUpdate + 1, nextUpdate + 17), 0.0f) << "with eco at the update";
    const int settled = nextUpdate + 16 + (int) (0.03 * rate);
    EXPECT_LT (worstDifference (eco, exact, settled, settled + 200), 0.01f * peak) << "both reach the new level";
}

TEST (VoiceModulation, AVoicesSlotProcessorStartsFreshWithEveryNote)
{
    // Slot 1 per voice: an ENV straight up to 1, through a SAMPLE & HOLD of
    // about a second, pulls VOICE LEVEL down once its hold takes the 1. Each
    // note takes the same voice after the last fell silent, and each must
    // start with the hold's fresh 0 (full level), not with the held 1 the
    // voice's last note left behind.
    TestHost host;
    auto& p = host.vesk();
    vesktest::setPlain (p, "lfo1_atk", 0.001f);
    vesktest::setPlain (p, "lfo1_sus", 1.0f);
    vesktest::setPlain (p, "lfo1_depth", 1.0f);
    vesktest::setPlain (p, "lfo1_p1amt", 0.5f);
    vesktest::setPlain (p, "arelease", 0.05f);
    host.restoreWith ({ { "lfo1Source", 1 }, { "lfo1Polarity", 0 }, { "lfo1Domain", 1 }, { "lfo1Proc1", 8 } });
    p.setRouting (0, veskblock::targets::voiceLevel, -0.5f);
    host.prepare (rate, 256);
    host.render (50);
    const auto start = host.samplesRendered();
    for (int note = 0; note < 2; ++note)
    {
        host.addMidi (juce::MidiMessage::noteOn (1, 57, 0.9f), start + at (2.0 * note));
        host.addMidi (juce::MidiMessage::noteOff (1, 57), start + at (2.0 * note + 1.5));
    }
    const auto audio = aligned (host, host.renderSeconds (4.0).audio);

    const float firstOpen = rmsBetween (audio, 0.2, 0.9);
    ASSERT_GT (firstOpen, 1.0e-3f);
    EXPECT_LT (rmsBetween (audio, 1.1, 1.45), 0.1f * firstOpen) << "the hold took the envelope's 1";
    EXPECT_NEAR (rmsBetween (audio, 2.2, 2.9) / firstOpen, 1.0f, 0.1f) << "the second note starts from the fresh hold";
    EXPECT_EQ (measure::nonFiniteCount (audio), 0);
}
