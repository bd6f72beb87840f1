#include "VoiceRig.h"
#include "engine/voice/WideLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The block renderer against a sample-by-sample reference of the same notes:
// rendered one sample per block, every value the renderer works out once per
// block or per segment is worked out again at each sample, so any work moved
// out of the sample loop that changes what a voice computes shows up here.
// The filters' SIMD lanes are held against the same notes filtered one
// voice at a time by the scalar code.

using vesktest::VoiceRig;

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

struct Scenario
{
    const char* name;
    bool filter2;
    int unison;
    Settings settings;
    int samples = 9600;
    Settings later {}; ///< set halfway through the render
    int block = 256;   ///< the host's block size
    bool eco = true;   ///< the eco mode setting (the filters' eco ramp when nothing modulates them fast)
    std::vector<int> laterNotes {}; ///< struck halfway through the render
    bool releaseLater = false;      ///< the chord's keys go up halfway, before the later notes strike
};

constexpr int chordNotes[] { 45, 52, 57, 64 };

/** Renders a chord with these settings at the given block size; the voices' sum.
    Without lanes every voice's filter section runs through the scalar code. */
juce::AudioBuffer<float> renderChord (const Scenario& s, int blockSize, int samples, bool lanes = true)
{
    VoiceRig rig (
        [&] (VoiceRig& r) {
            r.p().getParameterState().state.setProperty ("filter2Active", s.filter2, nullptr);
            r.set ("univoices", (float) s.unison);
            r.p().setEcoModeSetting (s.eco);
            for (const auto& [id, plain] : s.settings)
                r.set (id, plain);
        },
        48000.0, blockSize);
    rig.p().getVoicePool().laneFilters = lanes;
    rig.render (256);
    for (int note : chordNotes)
        rig.p().noteOn (note, 0.8f, 1, -1);
    if (s.later.empty() && s.laterNotes.empty() && ! s.releaseLater)
        return rig.render (samples);
    const int half = samples / 2;
    auto out = rig.render (half);
    for (const auto& [id, plain] : s.later)
        rig.set (id, plain);
    if (s.releaseLater)
        for (int note : chordNotes)
            rig.atNextRender (juce::MidiMessage::noteOff (1, note, 0.5f));
    for (int note : s.laterNotes)
        rig.atNextRender (juce::MidiMessage::noteOn (1, note, 0.7f));
    const auto rest = rig.render (samples - half);
    out.setSize (2, samples, true);
    for (int c = 0; c < 2; ++c)
        out.copyFrom (c, half, rest, c, 0, samples - half);
    return out;
}

double peakOf (const juce::AudioBuffer<float>& a)
{
    return std::max (a.getMagnitude (0, 0, a.getNumSamples()), a.getMagnitude (1, 0, a.getNumSamples()));
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            worst = std::max (worst, (double) std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}

/** A rendering agrees with a reference (which must sound) sample by sample within a share of its peak. */
void expectAgreement (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& reference,
                      double shareOfPeak)
{
    const double peak = peakOf (reference);
    ASSERT_GT (peak, 1.0e-3);
    EXPECT_LE (largestDifference (rendered, reference), shareOfPeak * peak);
}

/** Each scenario rendered as a host plays it (its block size, filter lanes) agrees with its reference
    rendering, at referenceBlock or, when that is 0, at the scenario's own block size. */
void expectAgreementWith (const std::vector<Scenario>& scenarios, int referenceBlock, bool referenceLanes,
                          double shareOfPeak)
{
    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        expectAgreement (renderChord (s, s.block, s.samples),
                         renderChord (s, referenceBlock > 0 ? referenceBlock : s.block, s.samples, referenceLanes),
                         shareOfPeak);
    }
}
} // namespace

TEST (VoiceRenderReference, BlocksMatchTheSampleBySampleRenderingWithinRounding)
{
    const std::vector<Scenario> scenarios {
        { "filter 1 low-pass", false, 1, { { "cutoff", 0.55f }, { "resonance", 0.4f } } },
        { "held band-pass, unison 8", false, 8,
          { { "filttype", 1 }, { "cutoff", 0.55f }, { "aattack", 0.002f }, { "adecay", 0.01f }, { "fattack", 0.002f },
            { "fdecay", 0.01f } },
          48000 },
        { "ladder, unison 8", false, 8, { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f } } },
        { "diode into LP 24 dB", true, 1,
          { { "filttype", 5 }, { "cutoff", 0.5f }, { "f2_filttype", 0 }, { "f2_filtslope", 1 }, { "f2_cutoff", 0.7f } } },
        { "ladder parallel RESO", true, 2,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "f2_filttype", 9 }, { "filt2route", 1 }, { "f2_resonance", 0.6f },
            { "f2_filtreso_modes", 32 }, { "f2_keytrack", 1 } } },
        { "held ladder parallel RESO, unison 8", true, 8,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "f2_filttype", 9 }, { "filt2route", 1 }, { "f2_resonance", 0.6f },
            { "f2_filtreso_modes", 32 }, { "aattack", 0.002f }, { "adecay", 0.01f }, { "fattack", 0.002f },
            { "fdecay", 0.01f }, { "f2_fattack", 0.002f }, { "f2_fdecay", 0.01f } },
          48000 },
        { "released band-pass, unison 8", false, 8,
          { { "filttype", 1 }, { "cutoff", 0.55f }, { "filtenv", 0.3f }, { "aattack", 0.002f }, { "adecay", 0.01f },
            { "arelease", 0.15f }, { "fattack", 0.002f }, { "fdecay", 0.01f }, { "frelease", 0.08f } },
          24000,
          {},
          256,
          true,
          {},
          true },
    };
    expectAgreementWith (scenarios, 1, true, 1.0e-4);
}

TEST (VoiceRenderReference, FilterLanesMatchTheScalarFilterVoiceByVoice)
{
    // Four notes: voice counts that fill the lanes exactly (unison 8) or leave part of a group
    // empty (unison 3, 2); ladders alone, after a low-pass, parallel to RESO, at 12 dB, in stereo.
    const std::vector<Scenario> scenarios {
        { "ladder, unison 8", false, 8, { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.7f } } },
        { "ladder 12 dB, unison 3, stereo read", false, 3,
          { { "filttype", 4 }, { "filtslope", 0 }, { "cutoff", 0.45f }, { "resonance", 0.9f }, { "posspread", 0.4f } } },
        { "LP into ladder, filter envelope", true, 3,
          { { "filttype", 0 }, { "cutoff", 0.7f }, { "f2_filttype", 4 }, { "f2_filtslope", 1 }, { "f2_cutoff", 0.4f },
            { "f2_resonance", 0.8f }, { "f2_filtenv", 0.5f } } },
        { "ladder parallel RESO, unison 2", true, 2,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "f2_filttype", 9 }, { "filt2route", 1 },
            { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 32 } } },
        { "filter 1 low-pass 24 dB", false, 8, { { "filtslope", 1 }, { "cutoff", 0.55f }, { "resonance", 0.4f } } },
        // Low-passes that open toward the dry input: fully open at the top of the range, and one the
        // filter envelope sweeps through the opening band with a resonance that holds the fade back.
        { "fully open low-pass, unison 8", false, 8, { { "cutoff", 1.0f }, { "resonance", 0.0f } } },
        { "low-pass swept through its opening, unison 3", false, 3,
          { { "cutoff", 0.95f }, { "resonance", 0.2f }, { "filtenv", 0.3f }, { "fattack", 0.05f }, { "fdecay", 0.1f },
            { "fsustain", 0.3f } },
          24000 },
        // Held in sustain within a few milliseconds and long enough for the
        // unison gains and pans to settle: the voices run whole stretches at once.
        { "held low-pass 24 dB with filter envelope, unison 8", false, 8,
          { { "filtslope", 1 }, { "cutoff", 0.5f }, { "resonance", 0.6f }, { "filtenv", 0.3f }, { "aattack", 0.002f },
            { "adecay", 0.01f }, { "fattack", 0.002f }, { "fdecay", 0.01f } },
          48000 },
        // The unison blend and width move halfway: the held voices' gains and pans glide through runs.
        { "held high-pass, unison 3, stereo read", false, 3,
          { { "filttype", 2 }, { "cutoff", 0.4f }, { "posspread", 0.4f }, { "aattack", 0.002f }, { "adecay", 0.01f },
            { "fattack", 0.002f }, { "fdecay", 0.01f } },
          48000,
          { { "uniblend", 0.3f }, { "uniwidth", 1.0f } } },
        // Held through sections that run sample by sample on the group: RESO set-ups and strikes,
        // filters in series and in parallel, the section's lanes of both filters.
        { "held ladder parallel RESO, unison 3, stereo read", true, 3,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "f2_filttype", 9 }, { "filt2route", 1 },
            { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 32 }, { "f2_filtreso_excite", 0.5f }, { "f2_keytrack", 1 },
            { "posspread", 0.4f }, { "aattack", 0.002f }, { "adecay", 0.01f }, { "fattack", 0.002f }, { "fdecay", 0.01f },
            { "f2_fattack", 0.002f }, { "f2_fdecay", 0.01f } },
          48000,
          { { "f2_filtreso_inharm", 0.4f }, { "f2_filtreso_mix", 0.6f } } },
        { "held low-pass into ladder, unison 8", true, 8,
          { { "filttype", 0 }, { "cutoff", 0.7f }, { "f2_filttype", 4 }, { "f2_filtslope", 1 }, { "f2_cutoff", 0.4f },
            { "f2_resonance", 0.8f }, { "aattack", 0.002f }, { "adecay", 0.01f }, { "fattack", 0.002f }, { "fdecay", 0.01f },
            { "f2_fattack", 0.002f }, { "f2_fdecay", 0.01f } },
          48000,
          { { "f2_filttype", 1 } } }, // the section changes shape: a settings fade, the swap mid-run
        // Blocks of 100 leave runs shorter than the eco filter ramp's 16 samples.
        { "held low-pass into ladder, unison 3, blocks of 100", true, 3,
          { { "filttype", 0 }, { "cutoff", 0.7f }, { "f2_filttype", 4 }, { "f2_cutoff", 0.4f }, { "f2_resonance", 0.8f },
            { "aattack", 0.002f }, { "adecay", 0.01f }, { "fattack", 0.002f }, { "fdecay", 0.01f }, { "f2_fattack", 0.002f },
            { "f2_fdecay", 0.01f } },
          24000,
          { { "f2_cutoff", 0.6f } },
          100 },
        // Its RESO set-ups fall within runs while the cutoff glides to its new value.
        { "held ladder parallel RESO, unison 3, blocks of 100", true, 3,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "f2_filttype", 9 }, { "filt2route", 1 },
            { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 32 }, { "f2_cutoff", 0.4f }, { "aattack", 0.002f },
            { "adecay", 0.01f }, { "fattack", 0.002f }, { "fdecay", 0.01f }, { "f2_fattack", 0.002f },
            { "f2_fdecay", 0.01f } },
          24000,
          { { "f2_cutoff", 0.6f } },
          100 },
        // Without the eco ramp: a RESO's controls are read at its set-ups
        // alone, here while both filter envelopes sweep their cutoffs; then
        // envelopes that move with no amount, which move no control.
        { "ladder parallel RESO, both filter envelopes sweeping, eco off", true, 3,
          { { "filttype", 4 }, { "cutoff", 0.5f }, { "resonance", 0.5f }, { "filtenv", 0.4f }, { "fdecay", 0.2f },
            { "f2_filttype", 9 }, { "filt2route", 1 }, { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 32 },
            { "f2_filtreso_excite", 0.5f }, { "f2_keytrack", 1 }, { "f2_cutoff", 0.4f }, { "f2_filtenv", 0.5f },
            { "f2_fdecay", 0.2f } },
          24000,
          {},
          256,
          false },
        { "ladder parallel RESO, envelopes moving with no amount, eco off", true, 3,
          { { "filttype", 4 }, { "cutoff", 0.5f }, { "resonance", 0.5f }, { "fdecay", 0.2f }, { "f2_filttype", 9 },
            { "filt2route", 1 }, { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 32 }, { "f2_filtreso_excite", 0.5f },
            { "f2_fdecay", 0.2f } },
          24000,
          {},
          256,
          false },
        // Six more notes struck over four held ones, unison 8: more voices
        // than the 64 the pool plays, so some are stolen while their
        // neighbours in the lanes play on and the new ones start.
        { "held ladder, more notes struck than voices", false, 8,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "aattack", 0.002f }, { "adecay", 0.01f },
            { "fattack", 0.002f }, { "fdecay", 0.01f } },
          24000,
          {},
          256,
          true,
          { 48, 55, 60, 67, 71, 74 } },
        { "held band-pass, unison 8, blocks of 100", false, 8,
          { { "filttype", 1 }, { "cutoff", 0.45f }, { "aattack", 0.002f }, { "adecay", 0.01f }, { "fattack", 0.002f },
            { "fdecay", 0.01f } },
          24000,
          { { "cutoff", 0.6f } },
          100 },
        // Every key goes up together: the voices release through runs, the
        // filter envelope falls with them, and each release ends inside a run.
        { "released low-pass 24 dB with filter envelope, unison 8", false, 8,
          { { "filtslope", 1 }, { "cutoff", 0.5f }, { "resonance", 0.6f }, { "filtenv", 0.3f }, { "aattack", 0.002f },
            { "adecay", 0.01f }, { "arelease", 0.12f }, { "fattack", 0.002f }, { "fdecay", 0.01f }, { "frelease", 0.05f } },
          24000,
          {},
          256,
          true,
          {},
          true },
        { "released ladder parallel RESO, unison 3, blocks of 100", true, 3,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "f2_filttype", 9 }, { "filt2route", 1 },
            { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 32 }, { "f2_filtreso_excite", 0.5f }, { "aattack", 0.002f },
            { "adecay", 0.01f }, { "arelease", 0.1f }, { "fattack", 0.002f }, { "fdecay", 0.01f }, { "f2_fattack", 0.002f },
            { "f2_fdecay", 0.01f } },
          24000,
          {},
          100,
          true,
          {},
          true },
        // Released notes still ringing when six more are struck, unison 8:
        // the released voices are stolen and fade out while they release.
        { "released ladder, stolen while it rings", false, 8,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "aattack", 0.002f }, { "adecay", 0.01f },
            { "arelease", 1.0f }, { "fattack", 0.002f }, { "fdecay", 0.01f } },
          24000,
          {},
          256,
          true,
          { 48, 55, 60, 67, 71, 74 },
          true },
    };
    expectAgreementWith (scenarios, 0, false, 1.0e-6);
}

TEST (VoiceRenderReference, NarrowAndWideLanesRenderAlike)
{
    // The table reads, the filters' lanes and the resonator banks in SSE, AVX and AVX-512 lanes (where
    // the processor has them) give the same samples, through plain runs and the sample-by-sample path,
    // held and released.
    const std::vector<Scenario> scenarios {
        { "held ladder parallel RESO, unison 8", true, 8,
          { { "filttype", 4 }, { "cutoff", 0.6f }, { "resonance", 0.5f }, { "f2_filttype", 9 }, { "filt2route", 1 },
            { "f2_resonance", 0.6f }, { "f2_filtreso_modes", 28 }, { "f2_filtreso_excite", 0.5f }, { "posspread", 0.4f },
            { "aattack", 0.002f }, { "adecay", 0.01f }, { "fattack", 0.002f }, { "fdecay", 0.01f } },
          24000 },
        { "band-pass 24 dB, unison 3", false, 3, { { "filttype", 1 }, { "filtslope", 1 }, { "cutoff", 0.5f } } },
        { "released low-pass, unison 8", false, 8,
          { { "cutoff", 0.5f }, { "resonance", 0.5f }, { "aattack", 0.002f }, { "adecay", 0.01f }, { "arelease", 0.1f } },
          24000,
          {},
          256,
          true,
          {},
          true },
        { "fully open low-pass, unison 8", false, 8, { { "cutoff", 1.0f }, { "resonance", 0.0f } } },
        { "low-pass swept through its opening, unison 3", false, 3,
          { { "cutoff", 0.95f }, { "resonance", 0.2f }, { "filtenv", 0.3f }, { "fattack", 0.05f }, { "fdecay", 0.1f },
            { "fsustain", 0.3f } },
          24000 },
    };
    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        const auto inLanes = [&] (veskvoice::LaneWidth width) {
            const veskvoice::ScopedLaneWidth lanes (width);
            return renderChord (s, 256, s.samples);
        };
        const auto narrow = inLanes (veskvoice::LaneWidth::narrow);
        ASSERT_GT (peakOf (narrow), 1.0e-3);
        EXPECT_EQ (largestDifference (narrow, inLanes (veskvoice::LaneWidth::wide)), 0.0);
        EXPECT_EQ (largestDifference (narrow, inLanes (veskvoice::LaneWidth::widest)), 0.0);
    }
}

TEST (VoiceRenderReference, AFullyOpenLowPassPassesItsInputAndClosesAgainAlikeInLanesAndAlone)
{
    // Swept fully open and back by its envelope, and opened fully halfway
    // through a held chord: the lanes and the voice-by-voice filter open
    // and close on the same samples, so they render the same samples.
    const std::vector<Scenario> swept {
        { "24 dB swept fully open and back, unison 8", false, 8,
          { { "filtslope", 1 }, { "cutoff", 0.8f }, { "resonance", 0.0f }, { "filtenv", 0.5f }, { "fattack", 0.02f },
            { "fdecay", 0.15f }, { "fsustain", 0.0f } },
          24000 },
        { "12 dB, unison 3, opened fully halfway then swept", false, 3,
          { { "filtslope", 0 }, { "cutoff", 0.85f }, { "resonance", 0.05f }, { "filtenv", 0.4f }, { "fattack", 0.01f },
            { "fdecay", 0.1f }, { "fsustain", 0.3f } },
          24000,
          { { "cutoff", 1.0f }, { "filtenv", -0.3f } } },
    };
    for (const auto& s : swept)
    {
        SCOPED_TRACE (s.name);
        const auto inLanes = renderChord (s, 256, s.samples);
        ASSERT_GT (peakOf (inLanes), 1.0e-3);
        EXPECT_EQ (largestDifference (inLanes, renderChord (s, 256, s.samples, false)), 0.0);
        EXPECT_EQ (largestDifference (inLanes, renderChord (s, 1, s.samples, false)), 0.0);
    }

    // Resting fully open, in lanes and alone, the chord is its dry voices,
    // as with filter 1 bypassed; a closed filter is not.
    const auto withFilter = [] (float cutoff, bool bypassed, bool lanes) {
        Scenario s { "", false, 8, { { "cutoff", cutoff }, { "resonance", 0.0f } }, 4800 };
        VoiceRig rig (
            [&] (VoiceRig& r) {
                r.p().getParameterState().state.setProperty ("filter1Bypass", bypassed, nullptr);
                r.set ("univoices", (float) s.unison);
                for (const auto& [id, plain] : s.settings)
                    r.set (id, plain);
            },
            48000.0, 256);
        rig.p().getVoicePool().laneFilters = lanes;
        rig.render (256);
        for (int note : chordNotes)
            rig.p().noteOn (note, 0.8f, 1, -1);
        return rig.render (s.samples);
    };
    for (const bool lanes : { true, false })
    {
        SCOPED_TRACE (lanes ? "lanes" : "voice by voice");
        const auto dry = withFilter (1.0f, true, lanes);
        ASSERT_GT (peakOf (dry), 1.0e-3);
        EXPECT_LE (largestDifference (withFilter (1.0f, false, lanes), dry), 1.0e-6 * peakOf (dry));
        EXPECT_GT (largestDifference (withFilter (0.3f, false, lanes), dry), 0.1 * peakOf (dry));
    }
}
