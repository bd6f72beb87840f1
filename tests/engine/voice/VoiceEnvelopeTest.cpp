#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vesktest::TestHost;

namespace
{
constexpr double rate = 48000.0;
constexpr int noteOffSample = 24000; // 500 ms

/** Note 69 held for 500 ms, rendered for 1.5 s from its start, with the
    amp envelope set up by `setUp`. The note comes after the fade that
    follows a state restore. */
juce::AudioBuffer<float> renderNote (const std::function<void (TestHost&)>& setUp)
{
    TestHost host;
    setUp (host);
    host.prepare (rate, 240);
    host.render (100);
    host.addMidi (juce::MidiMessage::noteOn (1, 69, 0.9f), host.samplesRendered());
    host.addMidi (juce::MidiMessage::noteOff (1, 69), host.samplesRendered() + noteOffSample);
    const auto audio = host.renderSeconds (1.5).audio;

    // The output runs late by the reported latency; measure from the note's own start.
    const int late = host.processor().getLatencySamples();
    juce::AudioBuffer<float> aligned (1, audio.getNumSamples() - late);
    aligned.copyFrom (0, 0, audio, 0, late, aligned.getNumSamples());
    return aligned;
}

/** The largest magnitude in a stretch of ms milliseconds from `fromMs` (a few periods of 440 Hz). */
float peakAt (const juce::AudioBuffer<float>& audio, double fromMs, double ms = 5.0)
{
    const int start = (int) (fromMs * 0.001 * rate), length = (int) (ms * 0.001 * rate);
    float peak = 0.0f;
    for (int i = start; i < start + length && i < audio.getNumSamples(); ++i)
        peak = std::max (peak, std::abs (audio.getSample (0, i)));
    return peak;
}
} // namespace

TEST (VoiceEnvelopes, DefaultAmpEnvelopeIsHeardStageByStage)
{
    const auto audio = renderNote ([] (TestHost&) {});
    const float peak = peakAt (audio, 4.0);
    ASSERT_GT (peak, 0.01f);
    EXPECT_LT (peakAt (audio, 0.0, 1.0), 0.45f * peak) << "a 3 ms attack";
    EXPECT_NEAR (peakAt (audio, 300.0) / peak, 0.8f, 0.06f) << "decayed to the sustain of 0.80 after 80 ms";
    EXPECT_NEAR (peakAt (audio, 500.0 + 57.5) / peakAt (audio, 495.0), 0.5f, 0.08f) << "half way through a 120 ms release";
    EXPECT_LT (peakAt (audio, 500.0 + 125.0, 20.0), 0.01f * peak) << "silent once released";
}

TEST (VoiceEnvelopes, TimeSwitchesMultiplyTheTimesByTen)
{
    const auto audio = renderNote ([] (TestHost& h) { vesktest::setPlain (h.vesk(), "aenvtimex", 1.0f); });
    const float full = peakAt (audio, 35.0);
    EXPECT_LT (peakAt (audio, 4.0), 0.3f * full) << "a 30 ms attack";
    EXPECT_GT (peakAt (audio, 300.0) / full, 0.88f) << "an 800 ms decay is still high at 300 ms";
    EXPECT_GT (peakAt (audio, 500.0 + 125.0) / peakAt (audio, 495.0), 0.8f) << "a 1.2 s release has barely begun";
}

TEST (VoiceEnvelopes, DecayTakesTheTimeItIsSetTo)
{
    // To a sustain of 0 the decay falls straight from full level to silence,
    // so it is half-way down half its time after the attack: at the default,
    // at a time of its own, and multiplied by the time switch.
    struct Case
    {
        float decay;
        bool x10;
        double attackMs, halfwayMs;
    };
    const Case cases[] = { { 0.08f, false, 3.0, 40.0 }, { 0.25f, false, 3.0, 125.0 }, { 0.04f, true, 30.0, 200.0 } };
    for (const auto& c : cases)
    {
        const auto audio = renderNote ([&c] (TestHost& h)
        {
            vesktest::setPlain (h.vesk(), "adecay", c.decay);
            vesktest::setPlain (h.vesk(), "asustain", 0.0f);
            vesktest::setPlain (h.vesk(), "aenvtimex", c.x10 ? 1.0f : 0.0f);
        });
        const float full = peakAt (audio, c.attackMs);
        ASSERT_GT (full, 0.01f) << c.decay;
        double halfway = 0.0;
        for (double ms = c.attackMs; ms < 500.0 && halfway == 0.0; ms += 0.5)
            if (peakAt (audio, ms, 2.5) <= 0.5f * full)
                halfway = ms - c.attackMs;
        EXPECT_NEAR (halfway, c.halfwayMs, 0.05 * c.halfwayMs + 2.5) << c.decay << (c.x10 ? " x10" : "");
    }
}

TEST (VoiceEnvelopes, AmpEnvBypassIsAFixedGate)
{
    // The envelope's own settings and their modulation no longer matter.
    const auto audio = renderNote ([] (TestHost& h)
    {
        vesktest::setPlain (h.vesk(), "aattack", 0.5f);
        vesktest::setPlain (h.vesk(), "asustain", 0.2f);
        vesktest::setPlain (h.vesk(), "arelease", 2.0f);
        h.restoreWith ({ { "ampEnvBypass", true } });
    });
    const float peak = peakAt (audio, 4.0);
    ASSERT_GT (peak, 0.01f);
    EXPECT_NEAR (peakAt (audio, 300.0) / peak, 1.0f, 0.05f) << "full sustain";
    EXPECT_LT (peakAt (audio, 500.0 + 5.0, 20.0), 0.01f * peak) << "closed 3 ms after the key";
}

TEST (VoiceEnvelopes, PerVoiceRoutingSetsEachVoicesOwnAttack)
{
    // VELOCITY per voice lengthens A ATTACK; the fixed gate of AMP ENV BYPASS ignores it.
    const auto halfRise = [] (float velocity, bool bypass)
    {
        TestHost host;
        auto& p = host.vesk();
        vesktest::setPlain (p, "lfo1_depth", 1.0f);
        host.restoreWith ({ { "lfo1Source", 2 }, { "lfo1CtxSel", 0 }, { "lfo1Polarity", 0 }, { "ampEnvBypass", bypass } });
        p.setRouting (0, vesktest::targetIndex ("aattack"), 0.5f);
        host.prepare (rate, 240);
        host.render (100);
        host.addMidi (juce::MidiMessage::noteOn (1, 69, velocity), host.samplesRendered());
        const auto audio = host.renderSeconds (6.0).audio;
        const float top = peakAt (audio, 5900.0, 50.0);
        for (double ms = 0.0; ms < 6000.0; ms += 2.5)
            if (peakAt (audio, ms, 2.5) >= 0.5f * top)
                return ms;
        return 6000.0;
    };
    const double soft = halfRise (0.1f, false), hard = halfRise (1.0f, false);
    EXPECT_LT (soft, 60.0);
    EXPECT_GT (hard, 10.0 * soft) << "the hard note's own attack is longer";
    EXPECT_LT (halfRise (1.0f, true), 15.0) << "bypassed: the 2 ms gate";
}
