#include "VoiceRig.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using vesktest::VoiceRig;
namespace measure = vesktest::measure;

namespace
{
float largestStep (const juce::AudioBuffer<float>& audio, int channel, int start, int end)
{
    float m = 0.0f;
    const float* x = audio.getReadPointer (channel);
    for (int i = juce::jmax (1, start); i < end; ++i)
        m = juce::jmax (m, std::abs (x[i] - x[i - 1]));
    return m;
}

VeskAudioProcessor::Voice* voiceWithNote (VeskAudioProcessor& p, int note)
{
    for (int i = 0; i < p.numConstructedVoices(); ++i)
        if (p.voiceAt (i).note == note && p.voiceAt (i).isActive())
            return &p.voiceAt (i);
    return nullptr;
}
} // namespace

TEST (VoiceAllocation, StealingAtTheLimitFadesTheOldestOverThreeMilliseconds)
{
    VoiceRig rig;
    auto& p = rig.p();
    const int limit = p.getPolyphonyLimit();
    ASSERT_GT (p.numConstructedVoices(), limit);

    // Only the oldest voice is audible; the rest fill the limit silently.
    p.noteOn (40, 1.0f, 1, -1);
    rig.render (2048);
    for (int n = 1; n < limit; ++n)
        p.noteOn (41 + (n % 80), 0.0f, 1, -1);
    const auto before = rig.render (2048);
    auto* oldest = voiceWithNote (p, 40);
    ASSERT_NE (oldest, nullptr);

    p.noteOn (30, 0.0f, 1, -1); // a key none of them holds
    EXPECT_TRUE (oldest->stealing);
    EXPECT_EQ (oldest->stealFadeTotal, 144);
    EXPECT_FALSE (oldest->keyHeld);

    const auto fade = rig.render (512);
    EXPECT_FALSE (oldest->isActive());

    // Silent from the end of the fade on, and no step larger than the tone's own.
    for (int c = 0; c < 2; ++c)
    {
        const float* x = fade.getReadPointer (c);
        for (int i = 145; i < fade.getNumSamples(); ++i)
            ASSERT_EQ (x[i], 0.0f) << i;
        EXPECT_LE (largestStep (fade, c, 0, 145), largestStep (before, c, 0, 2048) * 1.05f);
    }

    int live = 0;
    for (int i = 0; i < p.numConstructedVoices(); ++i)
        live += p.voiceAt (i).isLive() ? 1 : 0;
    EXPECT_EQ (live, limit);
}

TEST (VoiceAllocation, VictimsGoOldestFirstAndPatternReleasedFirstUnderPlay)
{
    VoiceRig rig;
    auto& p = rig.p();
    for (int n = 0; n < 5; ++n)
        p.noteOn (60 + n, 0.5f, 1, -1);

    // Lowering the limit fades voices oldest first.
    for (int expected = 60; expected < 63; ++expected)
    {
        auto* v = p.pickLiveStealVictim (0xffffffffu);
        ASSERT_NE (v, nullptr);
        EXPECT_EQ (v->note, expected);
        v->stealing = true;
    }

    // With PLAY on, a pattern voice whose key is up goes before older ones.
    VoiceRig playRig;
    auto& q = playRig.p();
    playRig.set ("play_on", 1.0f);
    q.noteOn (50, 0.5f, 1, -1);
    q.patternNotes.ons[0] = { 7, 51, 1 };
    q.patternNotes.ons[1] = { 7, 52, 1 };
    q.patternNotes.numOns = 2;
    q.noteOn (51, 0.5f, 1, 7);
    q.noteOn (52, 0.5f, 1, 7);
    ASSERT_TRUE (voiceWithNote (q, 52)->fromPattern);
    EXPECT_FALSE (voiceWithNote (q, 50)->fromPattern);
    EXPECT_EQ (q.pickLiveStealVictim (0xffffffffu)->note, 51);
    q.releaseVoice (*voiceWithNote (q, 52), 0.0f);
    EXPECT_EQ (q.pickLiveStealVictim (0xffffffffu)->note, 52);
    // Voices started after the limit stamp are not eligible pattern victims.
    EXPECT_EQ (q.pickLiveStealVictim (0)->note, 50);
}

namespace
{
/** The frequency within +-span Hz of hz where a Hann-windowed stretch is strongest (0.05 Hz steps). */
double strongestNear (const juce::AudioBuffer<float>& audio, double rate, double hz, double span, int start, int length)
{
    double best = hz, bestLevel = -1.0;
    for (double f = hz - span; f <= hz + span; f += 0.05)
        if (const double m = vesktest::toneMagnitude (audio, 0, rate, f, start, length) + vesktest::toneMagnitude (audio, 1, rate, f, start, length);
            m > bestLevel)
        {
            bestLevel = m;
            best = f;
        }
    return best;
}
} // namespace

namespace
{
/** Strikes note 93 of four sine voices (engine B alone) spread `detune`
    cents either way and checks its four spectral lines, one per voice, and
    each line's level and place in the stereo field for the width and blend. */
void expectUnisonLines (VoiceRig& rig, float width, float blend, float detune)
{
    SCOPED_TRACE (testing::Message() << "width " << width << " blend " << blend << " detune " << detune);
    constexpr double rate = 48000.0, f0 = 1760.0;
    const float spreads[] = { -1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f };
    rig.set ("position", 1.0f);
    rig.set ("univoices", 4.0f);
    rig.set ("unidetune", detune);
    rig.set ("uniwidth", width);
    rig.set ("uniblend", blend);
    rig.render (4096);
    rig.p().noteOn (93, 1.0f, 1, -1);
    const auto out = rig.render (4800 + 16384);
    const int start = 4800, length = 16384;

    std::array<double, 4> left {}, right {};
    for (size_t u = 0; u < 4; ++u)
    {
        const double line = f0 * std::exp2 (detune * spreads[u] / 1200.0);
        EXPECT_NEAR (strongestNear (out, rate, line, 4.0, start, length), line, 0.3) << "voice " << u;
        left[u] = vesktest::toneMagnitude (out, 0, rate, line, start, length);
        right[u] = vesktest::toneMagnitude (out, 1, rate, line, start, length);
    }
    // Nothing between the lines.
    const double strongest = std::max (left[1] + right[1], left[2] + right[2]);
    for (const double between : { -2.0 / 3.0, 0.0, 2.0 / 3.0 })
    {
        const double hz = f0 * std::exp2 (between * detune / 1200.0);
        EXPECT_LT (vesktest::toneMagnitude (out, 0, rate, hz, start, length)
                       + vesktest::toneMagnitude (out, 1, rate, hz, start, length),
                   0.01 * strongest) << between * detune << " cents";
    }

    for (size_t u = 0; u < 4; ++u)
    {
        // Equal-power pan: the left/right balance of each line follows
        // its place times WIDTH; BLEND 0 lowers the outer voices.
        const double pan = width * spreads[u];
        const double theta = (pan + 1.0) * juce::MathConstants<double>::pi / 4.0;
        const double power = left[u] * left[u] + right[u] * right[u];
        const double innerPower = left[1] * left[1] + right[1] * right[1];
        const double level = (1.0 - (1.0 - blend) * std::abs (spreads[u]) * 0.9) / (1.0 - (1.0 - blend) * 0.3);
        EXPECT_NEAR (std::sqrt (power / innerPower), level, 0.03 * level) << "voice " << u;
        EXPECT_NEAR (left[u] / std::sqrt (power), std::cos (theta), 0.02) << "voice " << u;
        EXPECT_NEAR (right[u] / std::sqrt (power), std::sin (theta), 0.02) << "voice " << u;
    }
    EXPECT_EQ (measure::nonFiniteCount (out), 0);
}
} // namespace

TEST (VoiceAllocation, UnisonVoicesSoundAsDetunedLinesAcrossTheStereoField)
{
    // Four lines 33 cents (about 34 Hz) apart at a detune of 50 cents.
    struct Case
    {
        float width, blend;
    };
    for (const auto c : { Case { 1.0f, 1.0f }, Case { 0.0f, 1.0f }, Case { 1.0f, 0.0f } })
    {
        VoiceRig rig;
        expectUnisonLines (rig, c.width, c.blend, 50.0f);
    }
}

TEST (VoiceAllocation, ANoteStruckAfterTheUnisonSettingsMovedTakesTheNewPlaces)
{
    // One instance strikes a note, lets it end, moves the unison settings
    // and strikes again: each note's copies sit where its own settings place
    // them, never where the last note's did.
    VoiceRig rig;
    rig.set ("arelease", 0.005f);
    struct Case
    {
        float width, blend, detune;
    };
    for (const auto c : { Case { 1.0f, 1.0f, 50.0f }, Case { 0.0f, 1.0f, 50.0f }, Case { 0.0f, 1.0f, 30.0f },
                          Case { 1.0f, 0.0f, 30.0f }, Case { 0.5f, 0.5f, 40.0f } })
    {
        expectUnisonLines (rig, c.width, c.blend, c.detune);
        rig.atNextRender (juce::MidiMessage::noteOff (1, 93));
        rig.render (9600);
    }
}

TEST (VoiceAllocation, RandomUnisonPhasesRepeatWithTheSameSeed)
{
    auto phases = [] (juce::int64 seed) {
        VoiceRig rig;
        rig.set ("univoices", 4.0f);
        rig.set ("uniphase", 1.0f);
        rig.p().setVoiceRandomSeed (seed);
        rig.p().noteOn (60, 1.0f, 1, -1);
        std::array<double, 4> out {};
        for (int u = 0; u < 4; ++u)
            out[(size_t) u] = rig.p().voiceAt (u).oscPhase;
        return out;
    };
    EXPECT_EQ (phases (7), phases (7));
    EXPECT_NE (phases (7), phases (8));
    for (double ph : phases (9))
    {
        EXPECT_GE (ph, 0.0);
        EXPECT_LT (ph, 2048.0);
    }
}

TEST (VoiceAllocation, MonoRepeatedKeyIsStackedOnceAndLegatoGlides)
{
    VoiceRig rig;
    auto& p = rig.p();
    rig.set ("glidemode", 2.0f);
    p.noteOn (60, 1.0f, 1, -1);
    p.noteOn (60, 1.0f, 1, -1);
    EXPECT_EQ (p.heldNotes.count, 1);
    EXPECT_EQ (rig.activeVoices(), 1);

    rig.render (2048);
    auto& v = p.voiceAt (0);
    const auto stamp = v.startStamp;
    p.noteOn (64, 1.0f, 1, -1);
    EXPECT_EQ (p.heldNotes.count, 2);
    EXPECT_EQ (v.startStamp, stamp); // legato: no retrigger
    EXPECT_TRUE (v.gliding);
    EXPECT_EQ (v.note, 64);
    EXPECT_EQ (rig.activeVoices(), 1);

    // With the stack emptied, a new key retriggers from the present level.
    p.heldNotes.clear();
    p.noteOn (67, 1.0f, 1, -1);
    EXPECT_GT (v.startStamp, stamp);
    EXPECT_EQ (v.ampEnv.stage, 1);
}

TEST (VoiceAllocation, AKeyStruckAgainTakesThePlaceOfTheVoicesItSounds)
{
    // Eight strikes of note 57, 50 ms apart (a whole number of its cycles,
    // so copies left sounding would add in phase); the level 30..50 ms after
    // the last strike against the same stretch after the first.
    constexpr double rate = 48000.0;
    constexpr int ms = 48, strikeMs = 50, firstMs = 20;
    struct Case
    {
        const char* what;
        bool pedal, noteOffs, mpe;
        int unison;
        float lowDb, highDb; // the last strike's level over the first's
    };
    const Case cases[] = {
        { "pedal down, the key struck and let go", true, true, false, 1, -1.0f, 1.0f },
        { "note-ons without note-offs", false, false, false, 1, -1.0f, 1.0f },
        { "note-ons without note-offs, four unison voices", false, false, false, 4, -1.0f, 1.0f },
        // Eight copies in phase: 18 dB, less the older ones' decay to their sustain.
        { "MPE: the note on eight channels is eight keys", false, false, true, 1, 12.0f, 18.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vesktest::TestHost host;
        host.prepare (rate, 256);
        host.vesk().setMpeInput (c.mpe);
        vesktest::setPlain (host.vesk(), "univoices", (float) c.unison);
        vesktest::setPlain (host.vesk(), "unidetune", 0.0f); // undetuned, each unison line's copies stay in phase
        if (c.pedal)
            host.addMidi (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
        for (int k = 0; k < 8; ++k)
        {
            const int channel = c.mpe ? 2 + k : 1, at = (firstMs + k * strikeMs) * ms;
            host.addMidi (juce::MidiMessage::noteOn (channel, 57, 0.8f), at);
            if (c.noteOffs)
                host.addMidi (juce::MidiMessage::noteOff (channel, 57), at + 40 * ms);
        }
        const auto out = host.renderSeconds (0.5).audio;
        const auto levelAfter = [&] (int strike) {
            return measure::rms (out, 0, (firstMs + strike * strikeMs + 30) * ms, 20 * ms);
        };
        ASSERT_GT (levelAfter (0), 1.0e-3f);
        const float gainDb = juce::Decibels::gainToDecibels (levelAfter (7) / levelAfter (0));
        EXPECT_GE (gainDb, c.lowDb);
        EXPECT_LE (gainDb, c.highDb);
        EXPECT_EQ (measure::nonFiniteCount (out), 0);
    }
}

TEST (VoiceAllocation, AChordArrivingAtOneInstantRetiresExactlyTheKeysStillDown)
{
    // Every note-on of a chord lands at one sample position, with nothing
    // rendered between them; the keys they find down are counted from what
    // the whole run did to the pool, events other than note-ons included.
    constexpr int unison = 2, at = 1000;
    struct Event
    {
        int position;
        enum Kind { on, off, pedalDown } kind;
        int note;
    };
    struct Case
    {
        const char* what;
        std::vector<Event> events;
        std::vector<std::array<int, 3>> expected; // note, voices sounding it (stolen ones not counted), stolen voices of it
    };
    const Case cases[] = {
        { "a key struck twice in one run keeps one set of copies",
          { { at, Event::on, 60 }, { at, Event::on, 64 }, { at, Event::on, 60 } },
          { { 60, unison, unison }, { 64, unison, 0 } } },
        { "keys held from an earlier block struck again among new ones",
          { { 0, Event::on, 60 }, { 0, Event::on, 64 }, { at, Event::on, 67 }, { at, Event::on, 60 }, { at, Event::on, 64 } },
          { { 60, unison, unison }, { 64, unison, unison }, { 67, unison, 0 } } },
        { "a key let go inside the run rings on beside its new strike",
          { { 0, Event::on, 60 }, { at, Event::on, 62 }, { at, Event::off, 60 }, { at, Event::on, 60 } },
          { { 60, 2 * unison, 0 }, { 62, unison, 0 } } },
        { "a key the pedal holds, let go and struck again in the run",
          { { 0, Event::pedalDown, 0 }, { 0, Event::on, 60 }, { at, Event::on, 62 }, { at, Event::off, 60 }, { at, Event::on, 60 } },
          { { 60, unison, unison }, { 62, unison, 0 } } },
        { "a key struck again after a new key took a slot in the same run",
          { { 0, Event::on, 60 }, { 0, Event::on, 62 }, { 0, Event::off, 62 }, { at, Event::on, 65 }, { at, Event::on, 62 },
            { at, Event::on, 60 } },
          { { 60, unison, unison }, { 62, 2 * unison, 0 }, { 65, unison, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vesktest::TestHost host;
        host.prepare (48000.0, 256);
        vesktest::setPlain (host.vesk(), "univoices", (float) unison);
        vesktest::setPlain (host.vesk(), "arelease", 2.0f);
        for (const auto& e : c.events)
            host.addMidi (e.kind == Event::on    ? juce::MidiMessage::noteOn (1, e.note, 0.8f)
                          : e.kind == Event::off ? juce::MidiMessage::noteOff (1, e.note)
                                                 : juce::MidiMessage::controllerEvent (1, 64, 127),
                          e.position);
        // Up to the end of the run's block: the stolen voices are still fading.
        const auto out = host.render (at / 256 + 1).audio;
        EXPECT_EQ (measure::nonFiniteCount (out), 0);
        auto& p = host.vesk();
        for (const auto& [note, live, stolen] : c.expected)
        {
            int sounding = 0, fading = 0;
            for (int i = 0; i < p.numConstructedVoices(); ++i)
                if (const auto& v = p.voiceAt (i); v.isActive() && v.note == note)
                    ++(v.stealing ? fading : sounding);
            EXPECT_EQ (sounding, live) << "note " << note;
            EXPECT_EQ (fading, stolen) << "note " << note;
        }
    }
}

TEST (VoiceAllocation, AChordPastTheVoiceLimitStealsTheOldestCopiesWhateverBlockItArrivesIn)
{
    // Nine notes of eight copies against the voice limit: the copies past it
    // steal the oldest, the first note's, whether the chord comes as one run
    // of note-ons or spread over blocks; either way the limit holds.
    for (const bool oneRun : { true, false })
    {
        SCOPED_TRACE (oneRun ? "one run" : "a note a block");
        vesktest::TestHost host;
        host.prepare (48000.0, 256);
        vesktest::setPlain (host.vesk(), "univoices", 8.0f);
        auto& p = host.vesk();
        const int notes = p.getPolyphonyLimit() / 8 + 1;
        for (int n = 0; n < notes; ++n)
            host.addMidi (juce::MidiMessage::noteOn (1, 40 + 3 * n, 0.8f), oneRun ? 300 : 300 + 256 * n);
        host.render (notes + 2);
        int live = 0, liveFirst = 0, liveLast = 0;
        for (int i = 0; i < p.numConstructedVoices(); ++i)
        {
            const auto& v = p.voiceAt (i);
            live += v.isLive() ? 1 : 0;
            liveFirst += v.isLive() && v.note == 40 ? 1 : 0;
            liveLast += v.isLive() && v.note == 40 + 3 * (notes - 1) ? 1 : 0;
        }
        EXPECT_EQ (live, p.getPolyphonyLimit());
        EXPECT_EQ (liveFirst, 0);
        EXPECT_EQ (liveLast, 8);
    }
}
