/*
 * Plays one C4 through the whole instrument and judges the effects by the audio that comes out.
 * Most tests call renderNote, which builds a new host per call, so a dry and a wet render differ
 * just in the settings passed in. The dry render gives the onset, the level and proof that the
 * note itself has ended; the wet one is then measured at offsets from that onset. The latency
 * table and the panic check drive a TestHost directly, one to set everything before prepare, the
 * other to act in the middle of a tail.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;
namespace measure = vesktest::measure;

namespace
{
/** A short C4 through the instrument with these effects switched on (or none). */
juce::AudioBuffer<float> renderNote (std::initializer_list<int> modules,
                                     std::initializer_list<std::pair<const char*, float>> settings = {}, bool rackOff = false,
                                     double seconds = 0.6)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    // Settings are given in plain units and normalised here, because setValueNotifyingHost takes 0
    // to 1. An id that the parameter tree does not know is skipped without failing the test, so a
    // misspelt one leaves the default in place.
    for (const auto& [id, plain] : settings)
        if (auto* param = p.getParameterState().getParameter (id))
            param->setValueNotifyingHost (param->convertTo0to1 (plain));
    // The bypass switches are properties of the state tree and not parameters, so they cannot go
    // in the settings list. False means the module is on.
    for (int module : modules)
        p.getParameterState().state.setProperty ("fxBypass" + juce::String (module), false, nullptr);
    p.getParameterState().state.setProperty ("fxMasterBypass", rackOff, nullptr);
    // The note starts once a switched-on module has faded in.
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), 2400);
    // The key is down for 2400 samples (50 ms), which is why the tests measure the note over 2400
    // samples from its onset.
    host.addMidi (juce::MidiMessage::noteOff (1, 60), 4800);
    return host.renderSeconds (seconds).audio;
}
} // namespace

TEST (EffectsStep, ANoteThroughDelayComesBackAtTheDelayTime)
{
    const auto dry = renderNote ({});
    // With the feedback at 0 there is a single echo, so the later window holds one copy of the
    // note and no sum of repeats.
    const auto wet = renderNote ({ veskfx::delay }, { { "fxDelay_time", 0.3f }, { "fxDelay_mix", 0.5f }, { "fxDelay_feedback", 0.0f }, { "fxDelay_width", 0.0f } });
    // Guards the comparisons below, which would mean little against a silent dry render.
    ASSERT_GT (measure::peak (dry), 0.05f);
    EXPECT_EQ (measure::nonFiniteCount (wet), 0);

    // Half the note now, half of it 0.3 s (14400 samples) later.
    const int onset = measure::onsetSample (dry);
    const float now = measure::rms (wet, 0, onset, 2400);
    EXPECT_LT (now, 0.6f * measure::rms (dry, 0, onset, 2400));
    // Below a thousandth of the note's level (-60 dB) in the dry render, so whatever the wet
    // render holds in this window comes from the delay.
    EXPECT_LT (measure::rms (dry, 0, onset + 14400, 2400), 1.0e-3f * measure::rms (dry, 0, onset, 2400))
        << "the note itself has ended";
    // Drops the first 14400 samples so that the onset search finds the echo; on the full buffer it
    // would stop at the direct note. An echo exactly on time then has the same onset index as the
    // dry note.
    juce::AudioBuffer<float> late (wet.getNumChannels(), wet.getNumSamples() - 14400);
    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        late.copyFrom (ch, 0, wet, ch, 14400, late.getNumSamples());
    EXPECT_NEAR (measure::onsetSample (late), onset, 1);
    EXPECT_NEAR (measure::rms (late, 0, onset, 2400), now, 0.01f);
}

TEST (EffectsStep, DelayEchoesDieAwayAtEveryToneAndFeedback)
{
    // Each pass through the loop loses level whatever TONE tilts towards, so
    // a note's echo train fades instead of growing into the output's limit.
    struct Case
    {
        float type, character;
    };
    for (const auto& c : { Case { 0, 0 }, Case { 1, 0 }, Case { 2, 1 } })
        for (const float tone : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            for (const float feedback : { 0.6f, 1.0f })
            {
                // Three type and character pairs, five tones and two feedbacks make 30 renders.
                // Each lasts 3.1 s so that second 2, samples 96000 to 143999, lies wholly inside
                // the buffer.
                const auto out = renderNote ({ veskfx::delay }, { { "fxDelay_type", c.type }, { "fxDelay_character", c.character },
                                                                  { "fxDelay_time", 0.3f }, { "fxDelay_feedback", feedback },
                                                                  { "fxDelay_tone", tone }, { "fxDelay_mix", 1.0f } },
                                             false, 3.1);
                const auto what = "type " + juce::String (c.type) + " tone " + juce::String (tone) + " feedback " + juce::String (feedback);
                ASSERT_EQ (measure::nonFiniteCount (out), 0) << what;
                // Second 0 contains the note itself, so the decay is judged between seconds 1 and
                // 2, where just the echoes are left.
                const auto peakOfSecond = [&out] (int second)
                {
                    float level = 0.0f;
                    for (int ch = 0; ch < out.getNumChannels(); ++ch)
                        level = std::max (level, out.getMagnitude (ch, second * 48000, 48000));
                    return level;
                };
                // The comparison is strict, so a delay that gave no echoes would fail too: 0 is
                // not less than 0.9 times 0.
                EXPECT_LT (peakOfSecond (2), 0.9f * peakOfSecond (1)) << what;
                EXPECT_LT (peakOfSecond (2), 0.5f) << what;
            }
}

TEST (EffectsStep, OversampledSaturateKeepsTheReportedLatency)
{
    // The block pads the output by what the engaged effects do not delay, so
    // a note starts at the same sample with SATURATE 4X (its dry path shows
    // the timing exactly at MIX 0) and without it; at full mix it distorts.
    const auto plain = renderNote ({});
    const auto aligned = renderNote ({ veskfx::saturate }, { { "fxSat_os", 2.0f }, { "fxSat_mix", 0.0f } });
    EXPECT_EQ (measure::onsetSample (aligned), measure::onsetSample (plain));

    const auto driven = renderNote ({ veskfx::saturate }, { { "fxSat_os", 2.0f }, { "fxSat_drive", 1.0f } });
    float change = 0.0f;
    // A sample-by-sample difference shows distortion just because the check above found the two
    // onsets aligned; a shifted copy of the same note would differ as well.
    for (int i = 0; i < plain.getNumSamples(); ++i)
        change = std::max (change, std::abs (driven.getSample (0, i) - plain.getSample (0, i)));
    EXPECT_GT (change, 0.05f);
    EXPECT_EQ (measure::nonFiniteCount (driven), 0);
}

TEST (EffectsStep, EveryCombinationOfOversampledStagesSoundsAtTheReportedLatency)
{
    // A note starts exactly the reported latency after its note-on whatever
    // the oversampled stages add, in the rack or in every voice (their dry
    // paths show the timing exactly at MIX 0), with FX MIX blending against a
    // dry signal delayed to match, with the rack bypassed, and on top of the
    // RERE8R's look-ahead.
    struct Case
    {
        const char* what;
        // The lists point at arrays that live as long as the cases array whose braces create them.
        // A Case filled from a temporary list elsewhere would be left dangling.
        std::initializer_list<int> modules;
        // satOs 1 is 2X and 2 is 4X; grindType 0 to 3 is foldback, hard clip, rectify and
        // bitcrush; poly 1 runs the stage in every voice instead of the rack.
        float satOs, grindType, fxMix, poly;
        bool rackOff = false, lookahead = false;
    };
    const Case cases[] = {
        { "SATURATE 2X", { veskfx::saturate }, 1, 3, 1, 0 },
        { "SATURATE 4X", { veskfx::saturate }, 2, 3, 1, 0 },
        { "GRIND FOLDBACK", { veskfx::grind }, 0, 0, 1, 0 },
        { "SATURATE 2X and GRIND RECTIFY", { veskfx::saturate, veskfx::grind }, 1, 2, 1, 0 },
        { "SATURATE 4X and GRIND HARD CLIP, FX MIX 50%", { veskfx::saturate, veskfx::grind }, 2, 1, 0.5f, 0 },
        { "GRIND BITCRUSH, FX MIX 50%", { veskfx::grind }, 0, 3, 0.5f, 0 },
        { "rack bypassed", { veskfx::saturate, veskfx::grind }, 2, 0, 1, 0, true },
        { "POLY SATURATE 2X", { veskfx::saturate }, 1, 3, 1, 1 },
        { "POLY SATURATE 4X", { veskfx::saturate }, 2, 3, 1, 1 },
        { "POLY GRIND FOLDBACK", { veskfx::grind }, 0, 0, 1, 1 },
        { "POLY GRIND HARD CLIP, FX MIX 50%", { veskfx::grind }, 0, 1, 0.5f, 1 },
        { "POLY SATURATE 4X and GRIND RECTIFY", { veskfx::saturate, veskfx::grind }, 2, 2, 1, 1 },
        { "POLY SATURATE 4X, rack bypassed", { veskfx::saturate }, 2, 3, 1, 1, true },
        { "POLY SATURATE 4X and the RERE8R look-ahead", { veskfx::saturate, veskfx::rere8r }, 2, 3, 1, 1, false, true },
    };
    for (const auto& c : cases)
    {
        TestHost host;
        auto& p = host.vesk();
        // One list serves all rows: settings of a module that a row leaves bypassed are written as
        // well, and both mixes stay at 0 so that the onset is that of the dry path.
        const std::pair<const char*, float> settings[] = {
            { "fxSat_os", c.satOs }, { "fxSat_mix", 0.0f }, { "fxSat_poly", c.poly }, { "fxGrind_type", c.grindType },
            { "fxGrind_mix", 0.0f }, { "fxGrind_poly", c.poly }, { "fxmix", c.fxMix },
            // The side chain's look-ahead of its highest range: 990 samples.
            { "fxRez_mode", c.lookahead ? 4.0f : 0.0f }, { "fxRez_sclook", c.lookahead ? 1.0f : 0.0f }, { "fxRez_scrange", 3.0f },
        };
        for (const auto& [id, plain] : settings)
            vesktest::setPlain (p, id, plain);
        for (int module : c.modules)
            p.getParameterState().state.setProperty ("fxBypass" + juce::String (module), false, nullptr);
        p.getParameterState().state.setProperty ("fxMasterBypass", c.rackOff, nullptr);
        host.prepare (48000.0, 256);

        // 1000 is 3 * 256 + 232, so the note-on falls inside a block and its offset there counts
        // towards the timing.
        const int k = 1000;
        host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), k);
        const auto out = host.renderSeconds (0.15).audio;
        EXPECT_EQ (measure::nonFiniteCount (out), 0) << c.what;
        // The detector sees the first audible sample one after the attack starts.
        EXPECT_EQ (measure::onsetSample (out) - k - 1, host.processor().getLatencySamples()) << c.what;
        // The onset check alone would pass if the delay and the report moved together, so the
        // figure is pinned too. It is the same 197 for 2X, 4X, bitcrush and a bypassed rack; the
        // look-ahead row expects 197 + 990 = 1187.
        EXPECT_EQ (host.processor().getLatencySamples(), c.lookahead ? 197 + 990 : 197) << c.what;
    }
}

TEST (EffectsStep, ReverbTailRingsOnAfterTheNoteUntilAPanic)
{
    const std::initializer_list<std::pair<const char*, float>> hall { { "fxReverb_size", 0.8f }, { "fxReverb_mix", 0.5f } };
    const auto dry = renderNote ({});
    const auto wet = renderNote ({ veskfx::reverb }, hall);
    EXPECT_EQ (measure::nonFiniteCount (wet), 0);
    const int onset = measure::onsetSample (dry);
    // 14400 samples after the onset is 0.25 s after the key came up, late enough for the dry note
    // to be gone.
    const int end = onset + 14400;
    ASSERT_LT (measure::rms (dry, 0, end, 4800), 1.0e-3f * measure::rms (dry, 0, onset, 2400)) << "the note itself has ended";
    EXPECT_GT (measure::rms (wet, 0, end, 4800), 1.0e-3f) << "the tail outlives the note";

    TestHost host;
    auto& p = host.vesk();
    p.getParameterState().state.setProperty ("fxBypass4", false, nullptr);
    host.prepare (48000.0, 256);
    host.addMidi (juce::MidiMessage::noteOn (1, 60, 1.0f), 2400);
    host.addMidi (juce::MidiMessage::noteOff (1, 60), 4800);
    // 0.2 s is 9600 samples, 100 ms past the note-off. The next four blocks must still sound, or
    // the silence after the panic would prove nothing.
    host.renderSeconds (0.2);
    EXPECT_GT (measure::rms (host.render (4).audio, 0), 1.0e-4f);
    p.panicRequested = true;
    // Exactly zero from the first block after the request: neither a fading tail nor samples still
    // waiting in a delay line may come through.
    EXPECT_EQ (measure::peak (host.render (8).audio), 0.0f);
}

TEST (EffectsStep, Rere8rRingsAtTheKeyThatWasPlayed)
{
    const auto out = renderNote ({ veskfx::rere8r }, { { "fxRez_mode", 0.0f }, { "fxRez_mix", 1.0f }, { "fxRez_decay", 3.0f },
                                                   { "fxRez_partials", 1.0f }, { "fxRez_drift", 0.0f }, { "fxRez_sccut", 0.0f } });
    EXPECT_EQ (measure::nonFiniteCount (out), 0);
    // Sample 14400 is 200 ms after the note-off at 4800, so the pitch is read from the ringing and
    // not from the held key.
    const int from = (int) (0.3 * 48000.0);
    EXPECT_GT (measure::rms (out, 0, from, 4096), 1.0e-4f);
    // C4 is 440 * 2^(-9/12) = 261.63 Hz, and 1.5 Hz either way is about 10 cents, far less than a
    // semitone.
    EXPECT_NEAR (measure::fundamentalHz (out, 0, 48000.0, from, 8192, 100.0, 2000.0), 261.63, 1.5);
}
