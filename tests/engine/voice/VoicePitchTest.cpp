#include "VoiceRig.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::VoiceRig;
namespace measure = vesktest::measure;

namespace
{
double measuredHz (const juce::AudioBuffer<float>& audio, double rate, int start, int length)
{
    return measure::fundamentalHz (audio, 0, rate, start, length, 50.0, 5000.0);
}
} // namespace

TEST (VoicePitch, NotesSoundAtTheTunedFrequency)
{
    VoiceRig rig;
    rig.p().noteOn (69, 1.0f, 1, -1);
    const auto a = rig.render (9600);
    EXPECT_NEAR (measuredHz (a, 48000.0, 2400, 4800), 440.0, 0.5);
    EXPECT_EQ (measure::nonFiniteCount (a), 0);

    // A scale whose reference note 69 is 432 Hz, with uneven steps.
    const juce::String scl = "! t.scl\nuneven\n 12\n 90.\n 204.\n 294.\n 386.\n 498.\n 590.\n 702.\n 792.\n 884.\n 996.\n 1088.\n 2/1\n";
    const juce::String kbm = "0\n0\n127\n60\n69\n432.0\n0\n";
    for (int note : { 69, 76 })
    {
        VoiceRig tuned;
        auto root = tuned.p().getParameterState().state;
        root.setProperty ("tuningScl", scl, nullptr);
        root.setProperty ("tuningKbm", kbm, nullptr);
        tuned.p().tuningSyncFromState();
        ASSERT_FALSE (tuned.p().isTuningStandard());
        tuned.p().noteOn (note, 1.0f, 1, -1);
        const auto out = tuned.render (9600);
        const double expected = tuned.p().currentTuning().hz[(size_t) note];
        if (note == 69)
            EXPECT_NEAR (expected, 432.0, 1.0e-9);
        EXPECT_NEAR (measuredHz (out, 48000.0, 2400, 4800) / expected, 1.0, 0.001) << note;
        EXPECT_NEAR (tuned.p().voiceAt (0).pitch, 12.0 * std::log2 (expected / 440.0) + 69.0, 1.0e-3);
    }
}

TEST (VoicePitch, MidiNotePlaysThroughTheHostAndEndsAfterItsRelease)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    host.addMidi (juce::MidiMessage::noteOn (1, 69, 0.9f), 100);
    host.addMidi (juce::MidiMessage::noteOff (1, 69), 9700);
    const auto held = host.render (38).audio;
    EXPECT_NEAR (measuredHz (held, 48000.0, 2400, 4800), 440.0, 0.5);
    EXPECT_EQ (measure::nonFiniteCount (held), 0);

    host.render (40); // release (120 ms) and any tail
    int sounding = 0;
    for (int i = 0; i < host.vesk().numConstructedVoices(); ++i)
        sounding += host.vesk().voiceAt (i).isActive() ? 1 : 0;
    EXPECT_EQ (sounding, 0);
}

TEST (VoicePitch, PitchControlMovesEveryVoiceWithinTenMilliseconds)
{
    VoiceRig rig;
    rig.p().noteOn (57, 1.0f, 1, -1);
    rig.render (4096);
    rig.set ("pitch", 12.0f);
    const auto out = rig.render (9600);
    // The ramp is 10 ms (480 samples): a window from 15 ms on hears the octave.
    EXPECT_NEAR (measuredHz (out, 48000.0, 720, 4800), 440.0, 0.5);

    // A per-channel bend ratio multiplies the voice's frequency.
    rig.p().voiceAt (0).pitchBendRatio = std::exp2 (2.0 / 12.0);
    const auto bent = rig.render (9600);
    EXPECT_NEAR (measuredHz (bent, 48000.0, 2400, 4800), 440.0 * std::exp2 (2.0 / 12.0), 0.6);
}

TEST (VoicePitch, PolyGlideFallsToOneOverEAfterTheGlideTime)
{
    VoiceRig rig;
    rig.set ("glidemode", 1.0f);
    rig.set ("glidetime", 0.1f);
    rig.p().noteOn (57, 1.0f, 1, -1);
    rig.render (2048);
    rig.p().noteOn (69, 1.0f, 1, -1);

    VeskAudioProcessor::Voice* glider = nullptr;
    for (int i = 0; i < rig.p().numConstructedVoices(); ++i)
        if (rig.p().voiceAt (i).note == 69)
            glider = &rig.p().voiceAt (i);
    ASSERT_NE (glider, nullptr);
    EXPECT_TRUE (glider->gliding);
    EXPECT_NEAR (glider->freqCurrent, 220.0, 1.0e-6);

    rig.render (4800); // exactly the glide time
    const double remaining = std::log2 (440.0 / glider->freqCurrent);
    EXPECT_NEAR (remaining, std::exp (-1.0), 0.01);

    const auto settled = rig.render (48000);
    EXPECT_FALSE (glider->gliding);
    EXPECT_DOUBLE_EQ (glider->freqCurrent, 440.0);
    juce::ignoreUnused (settled);
}

TEST (VoicePitch, HighNotesStayFreeOfAliasing)
{
    // Engine A's square is rich in harmonics; any folded partial of a note
    // lands below its fundamental, where a clean read has no energy.
    for (double rate : { 44100.0, 48000.0 })
        for (int note = 84; note <= 127; note += 5)
        {
            VoiceRig rig (rate);
            rig.set ("position", 0.0f);
            rig.render (256);
            rig.p().noteOn (note, 1.0f, 1, -1);
            const auto out = rig.render (8192);
            const double f0 = 440.0 * std::exp2 ((note - 69) / 12.0);
            const double below = 1.0 - measure::energyFractionAbove (out, 0, rate, f0 * 0.8, 4096, 4096);
            EXPECT_LT (below, 1.0e-4) << "note " << note << " at " << rate;
            EXPECT_EQ (measure::nonFiniteCount (out), 0);
        }
}

TEST (VoicePitch, ReleasedVoicesEndAndFreeTheirSlot)
{
    VoiceRig rig;
    rig.p().noteOn (60, 0.8f, 1, -1);
    rig.render (4800);
    EXPECT_EQ (rig.activeVoices(), 1);
    rig.p().releaseVoice (rig.p().voiceAt (0), 0.5f);
    EXPECT_FLOAT_EQ (rig.p().voiceAt (0).releaseVelocity, 0.5f);
    rig.render (9600);
    EXPECT_EQ (rig.activeVoices(), 0);
    const auto after = rig.render (1024);
    EXPECT_EQ (measure::peak (after), 0.0f);
}

TEST (VoicePitch, ANewStreamRateSilencesVoicesAndKeepsPitch)
{
    VoiceRig rig;
    rig.p().noteOn (60, 1.0f, 1, -1);
    rig.render (1024);
    rig.host.prepare (44100.0, 256);
    rig.render (256);
    EXPECT_EQ (rig.activeVoices(), 0);

    rig.p().noteOn (69, 1.0f, 1, -1);
    const auto out = rig.render (8192);
    EXPECT_NEAR (measuredHz (out, 44100.0, 2048, 4096), 440.0, 0.5);
}
