/*
 * Checks which notes and frequencies the processor hands the resonator in each mode: played keys,
 * root, chord, scale and side chain. Most tests call resolveRezParams directly with hand-made
 * parameters, so each such call stands for one block; the side-chain tests render audio first,
 * because the pitch tracker needs signal to work on. Note identities come in separate number
 * ranges per mode, and the tests rely on them to tell where a note came from.
 */
#include "engine/voice/VoicePool.h"
#include "processor/PluginProcessor.h"
#include "support/Measure.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::TestHost;

namespace
{
veskfx::RezParams rez (int mode, float root = 60.0f)
{
    veskfx::RezParams p;
    p.mode = mode;
    p.root = root;
    p.range = 1;
    p.partials = 16;
    return p;
}

// Takes the parameters by value, so the caller's set stays unresolved and can be used again. The
// 256 is the block length in samples, and it also moves the timbre table's refresh count forward.
veskfx::RezParams resolved (VeskAudioProcessor& p, veskfx::RezParams params)
{
    p.resolveRezParams (params, 256);
    return params;
}

// Equal temperament with A4, note 69, at 440 Hz; fractions are parts of a semitone, so 60 gives
// about 261.63 Hz and 69.5 lies 50 cents above A4.
float et (float note) { return 440.0f * std::exp2 ((note - 69.0f) / 12.0f); }
} // namespace

TEST (RezNotes, NoteFrequenciesFollowTheTuningBetweenNeighbours)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    EXPECT_NEAR (p.rezNoteHz (69.0f), 440.0f, 1.0e-3f);
    EXPECT_NEAR (p.rezNoteHz (69.5f), 440.0f * std::exp2 (1.0f / 24.0f), 1.0e-3f);
    // Notes beyond the ends are held to the range 1 to 125: 0.2 sounds as note 1 and 127 as note
    // 125.
    EXPECT_NEAR (p.rezNoteHz (0.2f), et (1.0f), 1.0e-4f);
    EXPECT_NEAR (p.rezNoteHz (127.0f), et (125.0f), 0.05f);
}

TEST (RezNotes, RootChordAndScaleListTheirNotes)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();

    auto root = resolved (p, rez (1, 60.0f));
    ASSERT_EQ (root.noteCount, 1);
    EXPECT_NEAR (root.noteHz[0], et (60.0f), 0.01f);
    EXPECT_EQ (root.noteId[0], 500);

    auto chordParams = rez (2, 48.5f);
    chordParams.chord = 5; // MAJ7
    const auto chord = resolved (p, chordParams);
    ASSERT_EQ (chord.noteCount, 4);
    // MAJ7 is 0, 4, 7 and 11 semitones above the root. The half semitone in the root carries
    // through to each tone instead of being rounded off.
    const float tones[] = { 48.5f, 52.5f, 55.5f, 59.5f };
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_NEAR (chord.noteHz[(size_t) j], et (tones[j]), 0.01f);
        // Chord identities count positions in the chord, while the scale's below count semitones
        // above the root.
        EXPECT_EQ (chord.noteId[(size_t) j], 1000 + j);
    }

    struct Case { int scale, range; std::vector<int> offsets; };
    const Case cases[] = {
        { 1, 2, { 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24 } },
        { 13, 1, { 0, 2, 4, 6, 8, 10, 12 } },
    };
    for (const auto& c : cases)
    {
        auto params = rez (3, 57.0f);
        params.scale = c.scale;
        params.range = c.range;
        const auto scale = resolved (p, params);
        ASSERT_EQ (scale.noteCount, (int) c.offsets.size()) << c.scale;
        for (size_t i = 0; i < c.offsets.size(); ++i)
        {
            EXPECT_EQ (scale.noteId[i], 2000 + c.offsets[i]);
            EXPECT_NEAR (scale.noteHz[i], et (57.0f + (float) c.offsets[i]), 0.02f);
        }
    }
    auto chromatic = rez (3);
    chromatic.scale = 0;
    chromatic.range = 4;
    const auto forty = resolved (p, chromatic);
    // Four chromatic octaves with the closing note would be 49 entries; the cap cuts them to
    // offsets 0 to 39.
    EXPECT_EQ (forty.noteCount, 40);
    EXPECT_EQ (forty.noteId[39], 2039) << "the list stops at 40, without the closing octave";

    auto unknown = rez (7);
    EXPECT_EQ (resolved (p, unknown).noteCount, 0) << "an unknown mode acts as KEYS, with no keys played";
}

TEST (RezNotes, KeysListTheEightNewestAndOutliveTheirRelease)
{
    TestHost host;
    host.prepare (48000.0, 256);
    auto& p = host.vesk();
    // Nine keys, 300 samples apart, the last at sample 2410 and so within the 3072 rendered. That
    // is one more than the list holds, and the oldest, 48, must be the one left out.
    for (int k = 0; k < 9; ++k)
        host.addMidi (juce::MidiMessage::noteOn (1, 48 + 2 * k, 0.8f), 10 + 300 * k);
    host.render (12);

    auto keys = resolved (p, rez (0));
    ASSERT_EQ (keys.noteCount, 8);
    std::vector<int> notes (keys.noteId.begin(), keys.noteId.begin() + 8);
    // Sorted because the test fixes which notes are listed, not their order. In this mode the
    // identity is the MIDI note number itself.
    std::sort (notes.begin(), notes.end());
    EXPECT_EQ (notes, (std::vector<int> { 50, 52, 54, 56, 58, 60, 62, 64 }));
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (keys.noteHz[(size_t) i], et ((float) keys.noteId[(size_t) i]), 0.01f);

    for (int k = 0; k < 9; ++k)
        host.addMidi (juce::MidiMessage::noteOff (1, 48 + 2 * k), host.samplesRendered() + 1);
    host.render (2);
    EXPECT_EQ (resolved (p, rez (0)).noteCount, 8) << "released keys keep ringing";

    // The flag is only a request; the next block carries it out, so a block is rendered before the
    // list is read again.
    p.panicRequested = true;
    host.render (1);
    EXPECT_EQ (resolved (p, rez (0)).noteCount, 0);
}

TEST (RezNotes, ASideChainSineIsTrackedAndFollowed)
{
    TestHost host;
    auto& p = host.vesk();
    vesktest::setPlain (p.getParameterState(), "fxRez_mode", 4.0f);
    vesktest::setPlain (p.getParameterState(), "fxRez_scglide", 0.0f);
    p.getParameterState().state.setProperty ("fxBypass6", false, nullptr);
    host.prepare (48000.0, 256, true);

    double hz = 330.0;
    // Captures hz by reference, so assigning it later retunes the side chain already installed.
    host.setSideChain ([&hz] (int, juce::int64 n) {
        return 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) n / 48000.0);
    });
    host.renderSeconds (0.4);
    const auto& status = p.rezSideChainStatus();
    EXPECT_TRUE (status.valid.load());
    EXPECT_GE (status.status.load(), 2);
    // The ratio in cents: 5 cents at 330 Hz is just under 1 Hz.
    EXPECT_NEAR (1200.0f * std::log2 (status.glidedHz.load() / 330.0f), 0.0f, 5.0f);

    // The note list carries it, with a side-chain identity.
    auto params = rez (4);
    // These parameters are passed in directly, so the glide set on the plug-in above does not
    // apply to them and is given again.
    params.scglide = 0.0f;
    params.scsens = 0.5f;
    const auto notes = resolved (p, params);
    ASSERT_EQ (notes.noteCount, 1);
    EXPECT_GE (notes.noteId[0], 3000);
    EXPECT_TRUE (notes.slidingPitch);

    hz = 440.0;
    host.renderSeconds (0.4);
    // A jump of about 498 cents. The status is a reference to live fields, so this reads the pitch
    // after the second render.
    EXPECT_NEAR (1200.0f * std::log2 (status.glidedHz.load() / 440.0f), 0.0f, 5.0f);
}

TEST (RezNotes, TimbreWeighsThePartialsByTheTableAndRefreshesEvery1024Samples)
{
    for (int timbre : { 0, 1, 2, 3 })
    {
        // A new host for each timbre, so that the refresh count and the table start afresh.
        TestHost host;
        host.prepare (48000.0, 256);
        host.render (2);
        auto& p = host.vesk();

        auto params = rez (1);
        params.timbre = timbre;
        params.partials = 12;
        const auto first = resolved (p, params);
        if (timbre == 0)
        {
            EXPECT_EQ (first.timbreTable, nullptr) << "FLAT weighs every partial alike";
            continue;
        }
        ASSERT_NE (first.timbreTable, nullptr) << timbre;
        float largest = 0.0f;
        for (int k = 0; k < 64; ++k)
        {
            EXPECT_GE (first.timbreTable[k], 0.0f);
            // With 12 partials only entries 0 to 11 may carry weight; the rest of the 64 must be
            // zero.
            if (k >= 12)
                EXPECT_EQ (first.timbreTable[k], 0.0f);
            largest = std::max (largest, first.timbreTable[k]);
        }
        EXPECT_FLOAT_EQ (largest, 1.0f);
        const float ninth = first.timbreTable[8];
        // The ninth partial is the marker for the refresh below: it has weight with 12 partials
        // and none with 4, so it turns zero just when the table is rebuilt.
        ASSERT_GT (ninth, 0.0f);

        // Kept for 1024 samples (four blocks of 256), then recomputed.
        params.partials = 4;
        // Each call adds 256 samples, so the first three reach 768 and keep the old table; the
        // fourth reaches 1024 and rebuilds it.
        for (int block = 1; block <= 4; ++block)
        {
            const auto again = resolved (p, params);
            const bool recomputed = again.timbreTable[8] == 0.0f;
            EXPECT_EQ (recomputed, block == 4) << timbre << " block " << block;
        }
    }
}

TEST (RezNotes, ScaleSnapMovesTheFollowedPitchOntoTheShiftedScale)
{
    // Root 60.3 (C plus 30 cents), MAJOR: a detected C#4 (61) lies 0.7
    // semitones above C and 1.3 below D, so it rings at 60.3.
    TestHost host;
    auto& p = host.vesk();
    for (const auto& [id, plain] : { std::pair { "fxRez_mode", 4.0f }, { "fxRez_scglide", 0.0f }, { "fxRez_snap", 2.0f },
                                     { "fxRez_scale", 1.0f }, { "fxRez_root", 60.3f } })
        vesktest::setPlain (p.getParameterState(), id, plain);
    p.getParameterState().state.setProperty ("fxBypass6", false, nullptr);
    host.prepare (48000.0, 256, true);
    const double hz = et (61.0f);
    host.setSideChain ([hz] (int, juce::int64 n) {
        return 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) n / 48000.0);
    });
    host.renderSeconds (0.4);
    // The held pitch is what was detected, still C#4 at about 277.2 Hz. Snapping shows only in the
    // glided pitch below, and a glide of zero lets that reach its target without a slide.
    EXPECT_NEAR (p.rezSideChainStatus().heldHz.load(), hz, 0.5);
    EXPECT_NEAR (p.rezSideChainStatus().glidedHz.load(), p.rezNoteHz (60.3f), 0.05f);
}
