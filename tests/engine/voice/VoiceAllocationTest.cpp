#include "VoiceRig.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>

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

    p.noteOn (100, 0.0f, 1, -1);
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

TEST (VoiceAllocation, UnisonSpreadsPitchPanAndPhase)
{
    VoiceRig rig;
    auto& p = rig.p();
    rig.set ("univoices", 8.0f);
    rig.set ("unidetune", 20.0f);
    rig.set ("uniwidth", 1.0f);
    rig.set ("uniblend", 0.0f);
    p.noteOn (69, 1.0f, 1, -1);
    ASSERT_EQ (rig.activeVoices(), 8);

    for (int u = 0; u < 8; ++u)
    {
        const auto& v = p.voiceAt (u);
        const float spread = 2.0f * (float) u / 7.0f - 1.0f;
        SCOPED_TRACE (u);
        EXPECT_FLOAT_EQ (v.unisonSpread, spread);
        EXPECT_NEAR (1200.0 * std::log2 (v.freqCurrent / 440.0), 20.0 * spread, 1.0e-3);
        EXPECT_NEAR (v.oscPhase, 128.0 * u, 1.0e-9);
        const float theta = (spread + 1.0f) * 0.5f * juce::MathConstants<float>::halfPi;
        EXPECT_NEAR (v.panGain[0], std::sqrt (2.0f) * std::cos (theta), 1.0e-5);
        EXPECT_NEAR (v.panGain[1], std::sqrt (2.0f) * std::sin (theta), 1.0e-5);
        EXPECT_NEAR (v.gain, (1.0f - std::abs (spread) * 0.9f) / std::sqrt (8.0f), 1.0e-5);
    }

    // Spread in pan makes the two channels differ; a single voice is centred.
    const auto wide = rig.render (4800);
    juce::AudioBuffer<float> diff (1, wide.getNumSamples());
    diff.copyFrom (0, 0, wide, 0, 0, wide.getNumSamples());
    diff.addFrom (0, 0, wide, 1, 0, wide.getNumSamples(), -1.0f);
    EXPECT_GT (measure::rms (diff, 0), 0.01f);

    VoiceRig single;
    single.p().noteOn (69, 1.0f, 1, -1);
    const auto centred = single.render (4800);
    juce::AudioBuffer<float> same (1, centred.getNumSamples());
    same.copyFrom (0, 0, centred, 0, 0, centred.getNumSamples());
    same.addFrom (0, 0, centred, 1, 0, centred.getNumSamples(), -1.0f);
    EXPECT_EQ (measure::peak (same), 0.0f);
    EXPECT_FLOAT_EQ (single.p().voiceAt (0).panGain[0], 1.0f);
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
    EXPECT_EQ (v.ampStage, 1);
}
