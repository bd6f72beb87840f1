/*
 * Plays audition phrases through the whole processor and checks the rendered sound by its pitch
 * and level. A host with a sine patch starts an audition, renders a stretch of audio, and the
 * pitch in a short window tells which note was sounding. Each case builds its own host, so no
 * voice or audition carries over.
 */
#include "engine/wavetable/TableParams.h"
#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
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

// Equal temperament from A4, note 69, at 440 Hz: note 60 gives about 261.6 Hz and note 72 about
// 523.3 Hz.
double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** A sine patch with no host tempo (the audition then runs at 120 BPM). */
struct SineHost
{
    TestHost host;
    // Sets the shape before preparing, then renders four blocks, so the host's sample count is no
    // longer 0 when a test begins.
    SineHost()
    {
        vesktest::setPlain (host.vesk().getParameterState(), "shape", (float) shapeSine);
        host.prepare (rate, 256);
        host.render (4);
    }

    /** Fundamental over 0.3 s starting `at` seconds into the buffer. */
    static double pitchAt (const juce::AudioBuffer<float>& audio, double at)
    {
        return measure::fundamentalHz (audio, 0, rate, (int) (at * rate), (int) (0.3 * rate), 40.0, 2000.0);
    }
};
} // namespace

TEST (ProcessorAudition, LeadPhrasePlaysANoteEveryHalfSecond)
{
    SineHost s;
    s.host.vesk().startAudition (VeskAudition::veskAuditionPhraseForType ("Lead"));
    // The seventh note starts at 3.0 s and is measured from 3.1 to 3.4 s, while the phrase is
    // still running.
    const auto out = s.host.renderSeconds (3.6);
    EXPECT_EQ (measure::nonFiniteCount (out.audio), 0);
    EXPECT_LT (measure::onsetSample (out.audio), (int) (0.01 * rate));
    EXPECT_TRUE (s.host.vesk().isAuditionActive());

    const int notes[] = { 60, 64, 67, 64, 62, 65, 67 };
    // A note lasts 460 ticks, about 0.48 s, so a window from 0.1 to 0.4 s stays inside it. The 1 %
    // tolerance is well below a semitone, which is about 6 %.
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR (SineHost::pitchAt (out.audio, 0.5 * k + 0.1), noteHz (notes[k]), noteHz (notes[k]) * 0.01) << "note " << k;
}

TEST (ProcessorAudition, PlayedNoteOrPanicStopsIt)
{
    {
        SineHost s;
        s.host.vesk().startAudition (VeskAudition::veskAuditionPhraseForType ("Lead"));
        // MIDI is placed at absolute positions, so the samples already rendered are added to the
        // 0.25 s.
        s.host.addMidi (juce::MidiMessage::noteOn (1, 72, 0.8f), s.host.samplesRendered() + (juce::int64) (0.25 * rate));
        const auto out = s.host.renderSeconds (1.6);
        EXPECT_FALSE (s.host.vesk().isAuditionActive());
        // Only the played note sounds where the phrase would have moved on to 64 and 67.
        for (const double at : { 0.6, 1.1 })
            EXPECT_NEAR (SineHost::pitchAt (out.audio, at), noteHz (72), noteHz (72) * 0.01) << at;
    }
    {
        SineHost s;
        s.host.vesk().startAudition (VeskAudition::veskAuditionPhraseForType ("Lead"));
        s.host.renderSeconds (0.25);
        s.host.vesk().panicRequested = true;
        const auto out = s.host.renderSeconds (1.0);
        EXPECT_FALSE (s.host.vesk().isAuditionActive());
        // Without the panic the first phrase note would still be held here, as it lasts until
        // about 0.48 s and this buffer starts at 0.25 s.
        EXPECT_LT (measure::rms (out.audio, 0, (int) (0.1 * rate)), 1.0e-4) << "no phrase note after the panic";
    }
}

TEST (ProcessorAudition, SecondStartBeforeABlockReplacesTheFirst)
{
    SineHost s;
    s.host.vesk().startAudition (VeskAudition::veskAuditionPhraseForType ("Lead"));
    s.host.vesk().startAudition (VeskAudition::veskPhraseTemplate());
    const auto out = s.host.renderSeconds (1.0);
    // The template starts on note 48 and the lead phrase on note 60, an octave apart, so the pitch
    // tells which one plays.
    EXPECT_NEAR (SineHost::pitchAt (out.audio, 0.1), noteHz (48), noteHz (48) * 0.01);
}
