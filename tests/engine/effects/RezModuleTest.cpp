/*
 * Excites RezModule with bursts, tones and silence and measures what its notes give back: pitch,
 * decay, gate, ducking, freeze, strum and lookahead, as well as the picture it publishes. Most
 * tests take their settings from ringing, send a signal through render block by block and measure
 * a stretch of the output. State stays in the module between render calls, and several tests
 * depend on it, first exciting a ring and then changing a setting. The last test renders on a
 * second thread while the main thread polls readPicture.
 */
#include "EffectSignals.h"
#include "RezRinging.h"
#include "engine/effects/RezModule.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using namespace veskfx;
using namespace vesktest::fx;

namespace
{
constexpr double rate = 48000.0;

RezParams ringing (std::initializer_list<float> notes, float decay = 1.0f) { return ringingRez (notes, decay); }

// The fixed seed repeats the same burst on every run. The samples after it stay zero, so whatever
// sounds there comes from the ring. burst must not exceed length.
std::vector<float> noiseBurst (int length, int burst, float amplitude = 0.3f)
{
    std::mt19937 gen (7);
    std::uniform_real_distribution<float> u (-amplitude, amplitude);
    std::vector<float> v ((size_t) length, 0.0f);
    for (int i = 0; i < burst; ++i)
        v[(size_t) i] = u (gen);
    return v;
}

// Works on its own copy of the input, with a shorter last block where the length does not divide
// evenly. The module comes in by reference, so a second call carries on from the state the first
// one left.
std::vector<float> render (RezModule& m, const RezParams& p, std::vector<float> in, int block = 512)
{
    for (int s = 0; s < (int) in.size(); s += block)
        m.process (in.data() + s, nullptr, std::min (block, (int) in.size() - s), p);
    return in;
}

// Times are in seconds, and the range must be non-empty and lie inside v: 0.4 to 0.5 covers the
// 4800 samples from 19200 on.
double rmsOf (const std::vector<float>& v, double from, double to)
{
    double sum = 0.0;
    const int a = (int) (from * rate), b = (int) (to * rate);
    for (int i = a; i < b; ++i)
        sum += (double) v[(size_t) i] * v[(size_t) i];
    return std::sqrt (sum / (b - a));
}
} // namespace

TEST (RezModule, AHeldNoteRingsAtItsPitchAndFallsSixtyDecibelsInTheDecayTime)
{
    for (float decay : { 1.0f, 2.0f })
    {
        RezModule m;
        m.prepare (rate);
        const auto out = render (m, ringing ({ 440.0f }, decay), noiseBurst ((int) (2.0 * rate), (int) (0.1 * rate)));
        EXPECT_TRUE (allFinite (out));

        juce::AudioBuffer<float> b (1, 8192);
        // The burst ends at 0.1 s, so from 0.3 s on the pitch is measured on the ring alone.
        b.copyFrom (0, 0, out.data() + (int) (0.3 * rate), 8192);
        EXPECT_NEAR (vesktest::measure::fundamentalHz (b, 0, rate, 0, 8192, 100.0, 2000.0), 440.0, 2.0) << decay;

        // The two windows lie 0.5 s apart. At 60 dB per decay time the level falls 30 dB between
        // them for 1 s and 15 dB for 2 s.
        const double fall = 20.0 * std::log10 (rmsOf (out, 0.9, 1.0) / rmsOf (out, 0.4, 0.5));
        EXPECT_NEAR (fall, -60.0 * 0.5 / decay, 4.0) << decay;
    }
}

TEST (RezModule, WithoutNotesTheDryMixIsAllThatIsLeft)
{
    RezModule m;
    m.prepare (rate);
    auto p = ringing ({});
    // With no note to ring, the wet share of 0.4 is silent and the dry share of 0.6 remains.
    p.mix = 0.4f;
    const auto in = sine (4096, 300.0, rate);
    const auto out = render (m, p, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out[i], 0.6f * in[i], 1.0e-6f) << i;
}

TEST (RezModule, LookaheadDelaysDryAndWetAndCrossfadesAChange)
{
    RezModule m;
    m.prepare (rate);
    auto p = ringing ({});
    p.mix = 0.0f;
    p.lookahead = 1000;
    const auto in = sine (8192, 500.0, rate);
    const auto out = render (m, p, in);
    EXPECT_EQ (m.lookaheadInUse(), 1000);
    EXPECT_LT (maxDiff (out, in, 1000, 8192, 1000), 1.0e-6f);
    // The first 1000 samples come from a delay that holds no input yet.
    EXPECT_LT (peakOf (out, 0, 1000), 1.0e-6f);

    // 1000 -> 400 samples: both delays blend over 512 samples, then only the new one.
    p.lookahead = 400;
    auto more = sine (16384, 500.0, rate);
    // The second half of a longer tone continues where in stopped, so the new input joins what the
    // delay still holds without a jump.
    auto next = std::vector<float> (more.begin() + 8192, more.end());
    const auto shifted = render (m, p, next);
    // The offset 400 - 8192 sets shifted[i] against more[i + 7792], which is next delayed by 400
    // samples. Starting at 600 leaves out the blend.
    EXPECT_LT (maxDiff (shifted, more, 600, 8192, 400 - 8192), 1.0e-6f);
    // A 500 Hz sine of amplitude 1 moves at most about 0.065 per sample, so a click from switching
    // delays would stand out above 0.1.
    EXPECT_LT (maxStep (shifted), 0.1f);
}

TEST (RezModule, GateBelowThresholdExcitesNothing)
{
    struct Case { float inputDb; bool rings; };
    // 3 dB on either side of the -20 dB gate: amplitudes of about 0.071 and 0.141 around 0.1.
    for (const auto& c : { Case { -23.0f, false }, Case { -17.0f, true } })
    {
        RezModule m;
        m.prepare (rate);
        auto p = ringing ({ 440.0f });
        p.gate = -20.0f;
        const auto out = render (m, p, sine ((int) (0.5 * rate), 440.0, rate, std::pow (10.0f, c.inputDb / 20.0f)));
        EXPECT_EQ (peakOf (out, (int) (0.2 * rate)) > 1.0e-3f, c.rings) << c.inputDb;
    }
}

TEST (RezModule, ThePictureListsTheRingingPitchesOrIsEmpty)
{
    RezModule m;
    m.prepare (rate);
    RezModule::Picture picture;
    // The reader's own marker of what it has read. Handing it back unchanged makes the third read
    // below report nothing new.
    std::uint32_t seen = 0;

    m.request.store (1);
    render (m, ringing ({}), std::vector<float> (2048, 0.0f));
    ASSERT_TRUE (m.readPicture (picture, seen));
    EXPECT_EQ (picture.coarseCount, 0);
    EXPECT_EQ (picture.pitchCount, 0);
    EXPECT_FALSE (m.readPicture (picture, seen)) << "nothing new was published";

    m.request.store (3);
    auto p = ringing ({ 220.0f, 330.0f });
    p.partials = 4;
    render (m, p, noiseBurst (4096, 4096));
    ASSERT_TRUE (m.readPicture (picture, seen));
    EXPECT_EQ (picture.coarseCount, RezModule::coarsePoints);
    EXPECT_EQ (picture.fineCount, RezModule::finePoints);
    EXPECT_EQ (picture.pitchCount, 2);
    EXPECT_FLOAT_EQ (picture.pitchHz[0], 220.0f);
    EXPECT_EQ (picture.partialCount, 4);
    EXPECT_FLOAT_EQ (picture.partialWeight[0], 1.0f);
}

TEST (RezModule, ASwitchedOffInfiniteRingFadesOverTwoSeconds)
{
    RezModule m;
    m.prepare (rate);
    auto p = ringing ({ 440.0f }, 25.0f); // above 20 s: INF
    render (m, p, noiseBurst ((int) (0.5 * rate), (int) (0.1 * rate)));

    std::vector<float> off ((size_t) (0.5 * rate), 0.0f);
    // The gain is a pointer to one value per sample, so off must be as long as the block and
    // outlive the call.
    p.gain = off.data(); // the rack's gain, closed
    std::vector<float> silence (off.size(), 0.0f);
    m.process (silence.data(), nullptr, (int) silence.size(), p);
    const double early = rmsOf (silence, 0.0, 0.05), late = rmsOf (silence, 0.45, 0.5);
    // Makes sure there is a ring to fade before its level is used as a divisor.
    EXPECT_GT (early, 1.0e-4);
    // The windows start 0.45 s apart, so a linear 2 s fade leaves 1 - 0.225 = 0.775 of the level.
    EXPECT_NEAR (late / early, 1.0 - 0.45 / 2.0, 0.08) << "a linear 2 s fade";
}

TEST (RezModule, AStrummedChordEntersFromTheLowestPitchUp)
{
    // 0.5 s at 48 kHz and a 512-sample hop: the middle note enters after 23
    // hops, the top one after 47.
    RezModule m;
    m.prepare (rate);
    // The notes are listed out of order, so entering by list position or id instead of pitch would
    // fail.
    auto p = ringing ({ 660.0f, 220.0f, 440.0f }, 0.3f);
    p.strum = 0.5f;
    // The noise lasts the whole second, so the late notes still find something to excite them.
    const auto out = render (m, p, noiseBurst ((int) (1.0 * rate), (int) (1.0 * rate), 0.1f));
    juce::AudioBuffer<float> b (1, (int) out.size());
    b.copyFrom (0, 0, out.data(), (int) out.size());
    // The window for hop 35 covers samples 19968 to 24063 and ends just before hop 47 starts at
    // 24064. A longer window or a later hop would let the top note into the reading that has to be
    // without it.
    auto level = [&b] (double hz, int hop) {
        return vesktest::measure::toneAmplitude (b, 0, rate, hz, hop * 512 + 2048, 4096);
    };
    EXPECT_GT (level (220.0, 5), 10.0 * level (440.0, 5));
    EXPECT_GT (level (440.0, 30), 10.0 * level (440.0, 10));
    EXPECT_GT (level (660.0, 55), 10.0 * level (660.0, 35));
}

TEST (RezModule, FreezeHoldsTheRingAndTakesNoInput)
{
    RezModule m;
    m.prepare (rate);
    auto p = ringing ({ 440.0f }, 0.3f);
    render (m, p, noiseBurst ((int) (0.2 * rate), (int) (0.2 * rate)));
    p.freeze = true;
    const auto held = render (m, p, std::vector<float> ((size_t) rate, 0.0f));
    // Unfrozen, a decay time of 0.3 s would drop the level by 140 dB over these 0.7 s.
    EXPECT_NEAR (rmsOf (held, 0.8, 0.9) / rmsOf (held, 0.1, 0.2), 1.0, 0.05) << "no decay while frozen";

    // A loud new input neither adds to it nor is heard through the ring at 660 Hz.
    const auto more = render (m, p, sine ((int) (0.5 * rate), 660.0, rate, 0.5f));
    juce::AudioBuffer<float> b (1, (int) more.size());
    b.copyFrom (0, 0, more.data(), (int) more.size());
    EXPECT_LT (vesktest::measure::toneAmplitude (b, 0, rate, 660.0, 12000, 8192), 1.0e-3);
}

TEST (RezModule, DuckingSilencesTheRingUnderALoudInput)
{
    struct Case { float inputDb; double lowest, highest; };
    for (const auto& c : { Case { -3.0f, 0.0, 0.05 }, Case { -46.0f, 0.9, 1.1 } })
    {
        // Both levels come from new modules with the same input, so their ratio shows the effect
        // of duck alone.
        auto level = [&c] (float duck) {
            RezModule m;
            m.prepare (rate);
            auto p = ringing ({ 440.0f }, 2.0f);
            p.duck = duck;
            const auto out = render (m, p, sine ((int) (0.5 * rate), 440.0, rate, std::pow (10.0f, c.inputDb / 20.0f)));
            return rmsOf (out, 0.3, 0.5);
        };
        const double ratio = level (1.0f) / level (0.0f);
        EXPECT_GE (ratio, c.lowest) << c.inputDb;
        EXPECT_LE (ratio, c.highest) << c.inputDb;
    }
}

TEST (RezModulePicture, TheEditorReadsOnlyWholePicturesWhileTheAudioThreadPublishes)
{
    RezModule m;
    m.prepare (rate);
    m.request.store (3);
    auto p = ringing ({ 220.0f, 330.0f });
    p.partials = 4;
    std::atomic<bool> done { false };
    // While this thread runs, the main thread touches the module through readPicture alone, and p
    // is left unchanged.
    std::thread audio ([&] {
        for (int round = 0; round < 6; ++round)
            render (m, p, noiseBurst (16384, 4096));
        done.store (true);
    });

    RezModule::Picture picture;
    std::uint32_t seen = 0;
    int accepted = 0;
    while (! done.load())
    {
        if (! m.readPicture (picture, seen))
            continue;
        ++accepted;
        ASSERT_EQ (picture.coarseCount, RezModule::coarsePoints);
        ASSERT_EQ (picture.fineCount, RezModule::finePoints);
        ASSERT_EQ (picture.partialCount, 4);
        // An upper bound while pictures are still coming; after the join the count must be exactly
        // 2.
        ASSERT_LE (picture.pitchCount, 2);
        for (int i = 0; i < picture.pitchCount; ++i)
            ASSERT_TRUE (picture.pitchHz[(size_t) i] == 220.0f || picture.pitchHz[(size_t) i] == 330.0f);
    }
    audio.join();
    // Forgetting the marker lets the last picture be read again even if the loop has already taken
    // it.
    seen = 0;
    ASSERT_TRUE (m.readPicture (picture, seen)) << "the last picture stays readable once the audio thread rests";
    EXPECT_EQ (picture.pitchCount, 2);
    // How many reads succeed depends on thread timing, so the number is recorded and not checked.
    RecordProperty ("picturesReadWhilePublishing", accepted);
}
