#include "VoiceRig.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
}

namespace
{
/** Frequencies of successive periods, from one rising zero crossing to the next,
    with the sample position where each period ends. */
std::vector<std::pair<double, double>> periodFrequencies (const juce::AudioBuffer<float>& audio, double rate)
{
    std::vector<std::pair<double, double>> out;
    const float* x = audio.getReadPointer (0);
    double last = -1.0;
    for (int i = 1; i < audio.getNumSamples(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (i - 1) + (double) x[i - 1] / (double) (x[i - 1] - x[i]);
            if (last >= 0.0)
                out.emplace_back (t, rate / (t - last));
            last = t;
        }
    return out;
}

void selectBendRange (vesktest::TestHost& host, int channel, int semitones)
{
    host.addMidi (juce::MidiMessage::controllerEvent (channel, 101, 0), 0);
    host.addMidi (juce::MidiMessage::controllerEvent (channel, 100, 0), 0);
    host.addMidi (juce::MidiMessage::controllerEvent (channel, 6, semitones), 0);
}
} // namespace

TEST (VoicePitch, APitchMovedWhileNothingSoundsHasArrivedWhenTheNextNoteStarts)
{
    // Silent blocks still carry the pitch ramp: a note struck after it ends
    // plays the new pitch from its first period, never a glide up to it.
    VoiceRig rig;
    rig.render (512);
    rig.set ("pitch", 12.0f);
    rig.render (2048);
    rig.p().noteOn (57, 1.0f, 1, -1);
    const auto out = rig.render (1200);
    const auto periods = periodFrequencies (out, 48000.0);
    ASSERT_GE (periods.size(), 6u);
    for (size_t k = 1; k < 6; ++k)
        EXPECT_NEAR (periods[k].second, 440.0, 4.0) << "period ending at " << periods[k].first;
}

TEST (VoicePitch, MpeMemberBendMovesOnlyTheNotesOfItsChannel)
{
    struct Case
    {
        const char* what;
        bool mpe;
        int noteChannel, bendChannel;
        double expectedHz;
    };
    const Case cases[] = {
        { "a member channel bends its note", true, 2, 2, 440.0 },
        { "a note on another channel stays", true, 3, 2, 220.0 },
        { "channel 1's wheel is a modulation source", true, 1, 1, 220.0 },
        { "without MPE the wheel is a modulation source", false, 2, 2, 220.0 },
    };
    for (const auto& c : cases)
    {
        vesktest::TestHost host;
        host.prepare (48000.0, 256);
        host.vesk().setMpeInput (c.mpe);
        selectBendRange (host, c.bendChannel, 12);
        host.addMidi (juce::MidiMessage::noteOn (c.noteChannel, 57, 1.0f), 10);
        host.addMidi (juce::MidiMessage::pitchWheel (c.bendChannel, 16383), 4800);
        const auto out = host.render (60).audio;
        EXPECT_NEAR (measuredHz (out, 48000.0, 1024, 3072), 220.0, 0.5) << c.what;
        EXPECT_NEAR (measuredHz (out, 48000.0, 9600, 4800), c.expectedHz, 0.5) << c.what;
        EXPECT_EQ (measure::nonFiniteCount (out), 0);
    }
}

TEST (VoicePitch, MpeBendGlidesInOverTwentyMillisecondsFromTheNextBlock)
{
    vesktest::TestHost host;
    host.prepare (48000.0, 256);
    host.vesk().setMpeInput (true);
    selectBendRange (host, 2, 12);
    host.addMidi (juce::MidiMessage::noteOn (2, 57, 1.0f), 0);
    const int bendAt = 40 * 256 + 100;
    host.addMidi (juce::MidiMessage::pitchWheel (2, 16383), bendAt);
    const auto out = host.render (80).audio;

    // The voices hear the bend from the block after it, then step by block
    // along the 20 ms ramp: no jump to the octave, and the octave after it.
    const double firstMoved = 41 * 256 + host.vesk().getLatencySamples();
    double lastLow = 0.0, firstHigh = 0.0, biggestStep = 0.0, previous = 0.0;
    int between = 0;
    for (const auto& [end, hz] : periodFrequencies (out, 48000.0))
    {
        if (end < 2400)
            continue; // the attack
        if (hz < 221.0)
            lastLow = end;
        if (hz > 439.0 && firstHigh == 0.0)
            firstHigh = end;
        between += (hz > 240.0 && hz < 420.0) ? 1 : 0;
        if (previous > 0.0)
            biggestStep = std::max (biggestStep, std::abs (hz - previous));
        previous = hz;
        EXPECT_LT (hz, 441.0);
    }
    EXPECT_GE (lastLow, firstMoved - 256.0);
    EXPECT_NEAR ((firstHigh - firstMoved) / 48.0, 20.0, 6.0) << "milliseconds to the octave";
    EXPECT_GE (between, 3);
    EXPECT_LT (biggestStep, 110.0);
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

TEST (VoicePitch, ABrightSawStaysOnItsHarmonicGrid)
{
    // Engine A alone as a saw at full BRIGHT: every harmonic up to the
    // table's limit at equal level, the hardest case for the mip choice.
    // A partial read past Nyquist folds back between the note's harmonics.
    for (double rate : { 44100.0, 48000.0 })
    {
        VoiceRig rig (rate);
        rig.set ("shape", 0.0f);
        rig.set ("bright", 1.0f);
        rig.set ("position", 0.0f);
        rig.render (4096); // the block after the change picks the new table up
        for (int note = 60; note <= 127; note += 5)
        {
            rig.p().noteOn (note, 1.0f, 1, -1);
            const auto out = rig.render (4096 + 16384);
            const double f0 = 440.0 * std::exp2 ((note - 69) / 12.0);
            EXPECT_LT (vesktest::offGridEnergyFraction (out, 0, rate, f0, 4096, 14), 1.0e-4)
                << "note " << note << " at " << rate;
            EXPECT_EQ (measure::nonFiniteCount (out), 0);
            rig.p().panicRequested = true;
            rig.render (256);
        }
    }
}

TEST (VoicePitch, NotesFromTheHostAtABlocksFirstSamplePlayAsNotesStartedBeforeTheBlock)
{
    // The voices a host's note-ons start at a block's first sample sound
    // from that very block as voices started just before it: the same
    // table levels for their pitch (a bright saw high up folds back past
    // Nyquist on the wrong ones), whether one note or a unison chord.
    struct Case
    {
        std::vector<int> notes;
        float unison;
    };
    for (const auto& c : { Case { { 120 }, 1.0f }, Case { { 96, 103, 110, 115 }, 4.0f } })
    {
        const auto played = [&c] (bool fromHost) {
            VoiceRig rig;
            rig.set ("shape", 0.0f);
            rig.set ("bright", 1.0f);
            rig.set ("univoices", c.unison);
            rig.render (4096);
            for (int note : c.notes)
                if (fromHost)
                    rig.atNextRender (juce::MidiMessage::noteOn (1, note, 1.0f));
                else
                    rig.p().noteOn (note, 1.0f, 1, -1);
            return rig.render (2048);
        };
        const auto before = played (false), fromHost = played (true);
        EXPECT_GT (measure::rms (before, 0, 0, 2048), 1.0e-3);
        int differing = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 2048; ++i)
                differing += before.getSample (ch, i) != fromHost.getSample (ch, i) ? 1 : 0;
        EXPECT_EQ (differing, 0) << c.notes.size() << " notes, unison " << c.unison;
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

TEST (VoicePitch, APitchPastNyquistFadesToSilenceInsteadOfFoldingBack)
{
    // Each note is played plain and then raised, through MIDI and the
    // parameters; its level once the raise has settled, against the plain one.
    struct Case
    {
        const char* what;
        int note;
        int bendSemitones; // an MPE member channel bent full up by this range
        float pitch, fmAmount;
        bool sounds;
    };
    const Case cases[] = {
        { "MPE: note 96 bent 48 semitones up", 96, 48, 0.0f, 0.0f, false },
        { "PITCH +48 on note 127", 127, 0, 48.0f, 0.0f, false },
        { "PITCH +48 on note 127 under a light FM", 127, 0, 48.0f, 0.05f, false },
        { "PITCH +10 on note 127 stays short of Nyquist", 127, 0, 10.0f, 0.0f, true },
    };
    constexpr double rate = 48000.0;
    const auto render = [&] (const Case& c, bool raised) {
        vesktest::TestHost host;
        host.prepare (rate, 256);
        host.vesk().setMpeInput (c.bendSemitones > 0);
        const int channel = c.bendSemitones > 0 ? 2 : 1;
        vesktest::setPlain (host.vesk(), "fm_amount", c.fmAmount);
        if (raised)
        {
            vesktest::setPlain (host.vesk(), "pitch", c.pitch);
            if (c.bendSemitones > 0)
            {
                selectBendRange (host, channel, c.bendSemitones);
                host.addMidi (juce::MidiMessage::pitchWheel (channel, 16383), 0);
            }
        }
        host.addMidi (juce::MidiMessage::noteOn (channel, c.note, 1.0f), 256);
        return host.renderSeconds (0.4).audio;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto plain = render (c, false);
        const auto raised = render (c, true);
        const float plainLevel = measure::rms (plain, 0, 9600, 9600);
        const float raisedLevel = measure::rms (raised, 0, 9600, 9600);
        ASSERT_GT (plainLevel, 1.0e-2f);
        if (c.sounds)
            EXPECT_GT (raisedLevel, 0.5f * plainLevel);
        else
            EXPECT_LT (raisedLevel, 1.0e-3f * plainLevel);
        EXPECT_EQ (measure::nonFiniteCount (raised), 0);
    }
}
