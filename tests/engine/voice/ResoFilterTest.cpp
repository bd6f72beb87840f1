#include "engine/voice/ResoFilter.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/WideLanes.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace veskreso;
namespace measure = vesktest::measure;

namespace
{
constexpr double rate = 48000.0;

/** Runs the set-up every 8 samples as the voice does and the bank on both
    channels; the strike fires on the first set-up when excite is above 0. */
juce::AudioBuffer<float> render (const ResoSetupInput& in, const juce::AudioBuffer<float>& input,
                                 double sampleRate = rate, const ResoSetupInput* later = nullptr)
{
    ResoCoefficients block;
    ResoBankState banks[2];
    bool strike = in.excite > 0.0f;
    const int n = input.getNumSamples();
    juce::AudioBuffer<float> out (2, n);
    for (int i = 0; i < n; ++i)
    {
        if (i % 8 == 0)
            setupReso (block, banks, 2, later != nullptr && i >= n / 2 ? *later : in, strike, sampleRate);
        for (int c = 0; c < 2; ++c)
            out.setSample (c, i, processResoBank (block, banks[c], c, input.getSample (0, i)));
    }
    return out;
}

juce::AudioBuffer<float> impulse (int length)
{
    juce::AudioBuffer<float> b (1, length);
    b.clear();
    b.setSample (0, 0, 1.0f);
    return b;
}

ResoSetupInput ringing (int material, float resonance)
{
    ResoSetupInput in;
    in.material = material;
    in.resonance = resonance;
    in.position = 0.13f; // no low mode sits on a node
    in.mix = 1.0f;
    in.modes = 6.0f;
    return in;
}

/** A bank on a voice at voiceHz, struck as noise comes in. */
ResoSetupInput struckBank (int material, float resonance, float modes, float voiceHz, float excite, float spread)
{
    auto in = ringing (material, resonance);
    in.modes = modes;
    in.voiceHz = voiceHz;
    in.excite = excite;
    in.spread = spread;
    return in;
}

/** n samples: noise within +-0.5 for the first `noisy`, then silence. */
juce::AudioBuffer<float> noiseBurst (int n, int noisy, unsigned seed)
{
    juce::AudioBuffer<float> noise (1, n);
    std::minstd_rand random (seed);
    for (int i = 0; i < n; ++i)
        noise.setSample (0, i, i < noisy ? (float) random() / (float) random.max() - 0.5f : 0.0f);
    return noise;
}

/** Every sample of both renders' channels the same bits. */
void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& what)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << what << " channel " << c << " sample " << i;
}

/** Frequency of the strongest spectral line within +-1.5 % of hz (0.1 % steps). */
double strongestNear (const juce::AudioBuffer<float>& audio, double hz)
{
    double best = hz, bestAmp = -1.0;
    for (int step = -15; step <= 15; ++step)
    {
        const double f = hz * (1.0 + 0.001 * step);
        const double a = measure::toneAmplitude (audio, 0, rate, f, 0, 48000);
        if (a > bestAmp)
            bestAmp = a, best = f;
    }
    return best;
}
} // namespace

TEST (ResoFilter, ImpulseRingsAtTheMaterialsModalRatios)
{
    struct Case
    {
        int material;
        float voiceHz, keyTrack, anchorNote;
        double f0;
    };
    const Case cases[] = {
        { materialHarmonic, 110.0f, 1.0f, 60.0f, 110.0 }, { materialStiff, 110.0f, 1.0f, 60.0f, 110.0 },
        { materialClang, 110.0f, 1.0f, 60.0f, 110.0 },    { materialToll, 220.0f, 1.0f, 60.0f, 220.0 },
        { materialThud, 110.0f, 1.0f, 60.0f, 110.0 },     { materialPrime, 110.0f, 1.0f, 60.0f, 110.0 },
        { materialShard, 110.0f, 1.0f, 60.0f, 110.0 },    { materialGolden, 110.0f, 1.0f, 60.0f, 110.0 },
        { materialOdd, 110.0f, 1.0f, 60.0f, 110.0 },
        // Key track 0 keeps the bank at the anchor note (57 = 220 Hz) whatever is played.
        { materialHarmonic, 1000.0f, 0.0f, 57.0f, 220.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("material " + std::to_string (c.material) + " voice " + std::to_string (c.voiceHz));
        auto in = ringing (c.material, 0.75f);
        in.voiceHz = c.voiceHz;
        in.keyTrack = c.keyTrack;
        in.anchorNote = c.anchorNote;
        const auto out = render (in, impulse (48000));
        ASSERT_EQ (measure::nonFiniteCount (out), 0);

        float ratios[maxModes];
        baseRatios (c.material, 0, ratios);
        for (int m = 0; m < 6; ++m)
        {
            const double expected = c.f0 * ratios[m];
            if (expected >= 0.45 * rate)
                break;
            EXPECT_NEAR (strongestNear (out, expected) / expected, 1.0, 0.0012) << "mode " << m;
            const double onPeak = measure::toneAmplitude (out, 0, rate, expected, 0, 48000);
            EXPECT_GT (onPeak, 4.0 * measure::toneAmplitude (out, 0, rate, expected * 1.02, 0, 48000)) << "mode " << m;
            EXPECT_GT (onPeak, 4.0 * measure::toneAmplitude (out, 0, rate, expected / 1.02, 0, 48000)) << "mode " << m;
        }
    }
}

TEST (ResoFilter, RatioTablesFollowTheirMaterials)
{
    struct Spot
    {
        int material, mode;
        double ratio;
    };
    const double pi = 3.14159265358979323846;
    const Spot spots[] = {
        { materialHarmonic, 7, 8.0 },
        { materialOdd, 4, 9.0 },
        { materialStiff, 0, 1.0005997 },
        { materialStiff, 1, 2.0 * std::sqrt (1.0048) },
        { materialBuzz, 3, 4.0 },
        { materialClang, 4, 13.3443 },
        { materialClang, 5, std::pow (6.5 * pi / 4.7300406, 2.0) },
        { materialThud, 3, 2.2954 },
        { materialThud, 31, 6.7463 },
        { materialShard, 1, 8.0 * 3.0 / std::sqrt (10.0) / 2.68328 },
        { materialPrime, 5, 11.0 },
        { materialGolden, 2, 1.618034 * 1.618034 },
        { materialFifths, 3, 3.375 },
        { materialOctaves, 5, 32.0 },
        { materialUndertone, 16, 2.0 },
        { materialCluster, 6, 2.979 },
    };
    float r[maxModes];
    for (const auto& s : spots)
    {
        baseRatios (s.material, 0, r);
        EXPECT_NEAR (r[s.mode], s.ratio, 1e-5 * s.ratio) << "material " << s.material << " mode " << s.mode;
    }
    baseRatios (materialToll, 0, r);
    EXPECT_FLOAT_EQ (r[0], 0.5f);
    EXPECT_FLOAT_EQ (r[23], 10.07f);
    EXPECT_NEAR (r[31], 8 * 0.47f + 10.07f, 1e-5f);
    baseRatios (materialPrime, 0, r);
    EXPECT_FLOAT_EQ (r[31], 127.0f);
    baseRatios (materialCluster, 0, r);
    EXPECT_FLOAT_EQ (r[0], 0.993f);
    EXPECT_FLOAT_EQ (r[2], 1.007f);
    EXPECT_FLOAT_EQ (r[3], 1.986f);
    baseRatios (materialUndertone, 0, r);
    EXPECT_FLOAT_EQ (r[31], 32.0f);

    // SCATTER rises by 0.35..1.65 per mode and draws a new set per seed.
    float other[maxModes];
    baseRatios (materialScatter, 1, r);
    baseRatios (materialScatter, 2, other);
    bool anyDiffers = false;
    for (int m = 1; m < maxModes; ++m)
    {
        EXPECT_GE (r[m] - r[m - 1], 0.35f - 1e-5f);
        EXPECT_LE (r[m] - r[m - 1], 1.65f + 1e-5f);
        anyDiffers = anyDiffers || r[m] != other[m];
    }
    EXPECT_TRUE (anyDiffers);
    // Out-of-range materials are clamped rather than read past the table.
    baseRatios (99, 0, other);
    baseRatios (materialScatter, 0, r);
    EXPECT_FLOAT_EQ (other[5], r[5]);
}

TEST (ResoFilter, RingDownFollowsTheDecayControl)
{
    struct Case
    {
        float resonance, damp;
        int mode; // 0 = 440 Hz, 1 = 880 Hz
        double seconds;
    };
    // 20 ms..20 s below 0.96, then rising to 1000 s just under 0.995; damping
    // shortens the upper modes by 2^(-1.25 * damp * octaves above the first).
    const Case cases[] = {
        { 0.3f, 0.0f, 0, 0.02 * std::pow (1000.0, 0.3 / 0.96) },
        { 0.6f, 0.0f, 0, 0.02 * std::pow (1000.0, 0.6 / 0.96) },
        { 0.9f, 0.0f, 0, 0.02 * std::pow (1000.0, 0.9 / 0.96) },
        { 0.97f, 0.0f, 0, 20.0 / (1.0 - 0.01 / 0.035) },
        { 0.6f, 1.0f, 1, 0.02 * std::pow (1000.0, 0.6 / 0.96) * std::pow (2.0, -1.25) },
        { 0.6f, -0.6f, 1, 0.02 * std::pow (1000.0, 0.6 / 0.96) * std::pow (2.0, 0.75) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("resonance " + std::to_string (c.resonance) + " damp " + std::to_string (c.damp));
        if (c.damp == 0.0f)
            EXPECT_NEAR (decaySeconds (c.resonance), c.seconds, 1e-5 * c.seconds);
        auto in = ringing (materialHarmonic, c.resonance);
        in.voiceHz = 440.0f;
        in.modes = 2.0f;
        in.damp = c.damp;
        const auto out = render (in, impulse (60000));
        const double hz = 440.0 * (c.mode + 1);
        const int window = 4800; // a whole number of periods of both modes
        const double span = std::min (0.5 * c.seconds, 1.0);
        const int later = 2400 + (int) std::lround (span * rate);
        const double early = measure::toneAmplitude (out, 0, rate, hz, 2400, window);
        const double late = measure::toneAmplitude (out, 0, rate, hz, later, window);
        const double dropDb = 20.0 * std::log10 (early / late);
        const double measuredT60 = 60.0 * ((later - 2400) / rate) / dropDb;
        EXPECT_NEAR (measuredT60 / c.seconds, 1.0, 0.03);
    }
}

TEST (ResoFilter, ExtremeSettingsStayFiniteBoundedAndAllocationFree)
{
    struct Case
    {
        int material;
        float resonance, gainDb, inharm, damp, voiceHz;
        bool autoGain;
        double sampleRate;
    };
    const Case cases[] = {
        { materialHarmonic, 1.0f, 24.0f, 0.0f, 0.0f, 110.0f, false, 48000.0 },
        { materialBuzz, 1.0f, 24.0f, 1.0f, -1.0f, 55.0f, true, 48000.0 },
        { materialClang, 0.999f, 24.0f, -1.0f, 1.0f, 20000.0f, true, 44100.0 },
        { materialScatter, 1.0f, 24.0f, 1.0f, -1.0f, 5.0f, true, 192000.0 },
        { materialPrime, 0.0f, -24.0f, -1.0f, 1.0f, 440.0f, true, 96000.0 },
    };
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-8.0f, 8.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("material " + std::to_string (c.material));
        ResoSetupInput in;
        in.material = c.material;
        in.resonance = c.resonance;
        in.gainDb = c.gainDb;
        in.inharm = c.inharm;
        in.damp = c.damp;
        in.voiceHz = c.voiceHz;
        in.autoGain = c.autoGain;
        in.modes = 32.0f;
        in.excite = 1.0f;
        in.spread = 1.0f;
        in.position = 0.0f;
        in.attackSeconds = 0.2f;

        const int n = (int) c.sampleRate / 2;
        juce::AudioBuffer<float> input (1, n);
        for (int i = 0; i < n; ++i)
            input.setSample (0, i, i < n / 2 ? dist (rng) : 0.0f);

        ResoCoefficients block;
        ResoBankState banks[2];
        bool strike = true;
        juce::AudioBuffer<float> out (2, n);
        {
            vesktest::allocations::Scope scope;
            for (int i = 0; i < n; ++i)
            {
                if (i % 8 == 0)
                {
                    in.gainDb = c.gainDb - (float) (i % 800) * 0.01f; // keeps the glide busy
                    setupReso (block, banks, 2, in, strike, c.sampleRate);
                }
                for (int ch = 0; ch < 2; ++ch)
                    out.setSample (ch, i, processResoBank (block, banks[ch], ch, input.getSample (0, i)));
            }
            EXPECT_EQ (scope.count(), 0u);
        }
        EXPECT_EQ (measure::nonFiniteCount (out), 0);
        // The output stage saturates at 3; the rattle's DC blocker may swing it up to twice that.
        EXPECT_LE (measure::peak (out), c.material == materialBuzz ? 6.5f : 3.0f + 1e-4f);
        EXPECT_FALSE (strike);
    }
}

TEST (ResoFilter, StrikeAloneRingsAndMixZeroPassesTheInput)
{
    // Excite with no input: the burst strikes the bank, which rings at f0 and falls silent again.
    auto struck = ringing (materialHarmonic, 0.4f);
    struck.voiceHz = 330.0f;
    struck.excite = 1.0f;
    juce::AudioBuffer<float> silence (1, 96000);
    silence.clear();
    const auto rung = render (struck, silence);
    EXPECT_NEAR (measure::fundamentalHz (rung, 0, rate, 0, 4800), 330.0, 2.0);
    EXPECT_GT (measure::rms (rung, 0, 0, 4800), 1e-3f);
    EXPECT_EQ (measure::rms (rung, 0, 90000, 6000), 0.0f);

    // No excite: nothing comes out of a silent input.
    struck.excite = 0.0f;
    EXPECT_EQ (measure::peak (render (struck, silence)), 0.0f);

    // Mix 0 returns the input unchanged, ringing or not.
    auto dry = ringing (materialClang, 0.9f);
    dry.mix = 0.0f;
    dry.excite = 1.0f;
    juce::AudioBuffer<float> input (1, 4800);
    for (int i = 0; i < 4800; ++i)
        input.setSample (0, i, i < 2400 ? 0.5f * (float) std::sin (0.05 * i) : 0.0f);
    const auto out = render (dry, input);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, i)) << "sample " << i;
}

TEST (ResoFilter, FilterCoreRunsTheBankForTheResoType)
{
    auto in = ringing (materialHarmonic, 0.7f);
    in.voiceHz = 250.0f;
    in.modes = 1.0f;
    ResoCoefficients block;
    veskvoice::FilterInstanceState state;
    state.prepare (rate);
    bool strike = false;
    setupReso (block, &state.resoBank, 1, in, strike, rate);

    auto refs = veskvoice::refsOf (state);
    juce::AudioBuffer<float> withBlock (1, 24000), withoutBlock (1, 24000);
    for (int pass = 0; pass < 2; ++pass)
    {
        refs.resoBlock = pass == 0 ? &block : nullptr;
        auto& out = pass == 0 ? withBlock : withoutBlock;
        for (int i = 0; i < out.getNumSamples(); ++i)
            out.setSample (0, i,
                           veskvoice::runFilterCore (refs, i == 0 ? 1.0f : 0.0f, veskvoice::filterReso, 0, 0, 1,
                                                     1000.0f, 0.5f, 0.7f, 1.0f, rate, nullptr));
    }
    EXPECT_NEAR (measure::fundamentalHz (withBlock, 0, rate, 0, 12000), 250.0, 1.0);
    EXPECT_EQ (withoutBlock.getSample (0, 0), 1.0f); // no block: the input passes through
    EXPECT_EQ (measure::rms (withoutBlock, 0, 1, 23999), 0.0f);

    // Clearing the instance (a note start) silences the bank again.
    state.clear();
    EXPECT_TRUE (state.resoBank.silent);
    EXPECT_EQ (state.resoBank.m1[0], 0.0f);
}

TEST (ResoFilter, HighNotesRunOnlyTheModesBelowTheLimit)
{
    // 32 harmonic modes on 5 kHz: only 5, 10, 15 and 20 kHz stay below 0.45 of the rate.
    auto in = ringing (materialHarmonic, 0.7f);
    in.voiceHz = 5000.0f;
    in.modes = 32.0f;
    ResoCoefficients block;
    ResoBankState bank;
    bool strike = false;
    setupReso (block, &bank, 1, in, strike, rate);
    EXPECT_EQ (block.modes, 4);
    EXPECT_EQ (block.modes4, 4);

    const auto out = render (in, impulse (24000));
    EXPECT_EQ (measure::nonFiniteCount (out), 0);
    EXPECT_GT (measure::toneAmplitude (out, 0, rate, 20000.0, 0, 24000),
               10.0 * measure::toneAmplitude (out, 0, rate, 19000.0, 0, 24000));
    EXPECT_LT (measure::energyFractionAbove (out, 0, rate, 21000.0, 0, 24000), 1e-3);
}

TEST (ResoFilter, NarrowAndWideLanesRingAlike)
{
    // The bank in SSE lanes, in AVX lanes and in AVX-512 lanes (where the processor has them) gives
    // the same samples: a strike with noise coming in, a settings change that glides every mode, mode
    // counts that fill the wide lanes or leave eight or four over.
    const auto noise = noiseBurst (9600, 4000, 5);
    for (float modes : { 32.0f, 28.0f, 12.0f, 5.0f })
    {
        const auto in = struckBank (materialStiff, 0.7f, modes, 140.0f, 0.8f, 0.5f);
        auto later = in;
        later.inharm = 0.6f;
        later.damp = 0.4f;
        const auto inLanes = [&] (veskvoice::LaneWidth width) {
            const veskvoice::ScopedLaneWidth lanes (width);
            return render (in, noise, rate, &later);
        };
        const auto narrow = inLanes (veskvoice::LaneWidth::narrow);
        ASSERT_GT (measure::peak (narrow), 1.0e-3f) << modes;
        expectSameSamples (narrow, inLanes (veskvoice::LaneWidth::wide), "wide, modes " + std::to_string (modes));
        expectSameSamples (narrow, inLanes (veskvoice::LaneWidth::widest), "widest, modes " + std::to_string (modes));
    }
}

TEST (ResoFilter, SpansRingAsSampleBySample)
{
    // The bank taken through whole stretches between set-ups gives what it
    // gives sample by sample: through a strike (short, or long enough to
    // cross set-ups and silence checks), a glide, the rattle, settled
    // stretches long enough to cross its silence checks, and silence coming
    // in; with mode counts that fill the lanes or leave four over, in both lane widths.
    constexpr int n = 6000, interval = 50;
    const auto noise = noiseBurst (n, 2000, 9);
    const auto run = [&] (const ResoSetupInput& in, const ResoSetupInput& later, bool spans) {
        ResoCoefficients block;
        ResoBankState banks[2];
        bool strike = true;
        juce::AudioBuffer<float> out (2, n);
        for (int i = 0; i < n; i += interval)
        {
            setupReso (block, banks, 2, i >= n / 3 ? later : in, strike, rate);
            const int count = std::min (interval, n - i);
            for (int c = 0; c < 2; ++c)
            {
                if (spans)
                    processResoBankSpan (block, banks[c], c, noise.getReadPointer (0, i), out.getWritePointer (c, i), count, 1);
                else
                    for (int j = i; j < i + count; ++j)
                        out.setSample (c, j, processResoBank (block, banks[c], c, noise.getSample (0, j)));
            }
        }
        return out;
    };
    for (const auto width : { veskvoice::LaneWidth::narrow, veskvoice::LaneWidth::wide, veskvoice::LaneWidth::widest })
        for (const int material : { (int) materialStiff, (int) materialBuzz })
            for (float modes : { 32.0f, 28.0f, 12.0f, 4.0f })
            {
                const veskvoice::ScopedLaneWidth lanes (width);
                auto in = struckBank (material, 0.8f, modes, 110.0f, 0.7f, 0.4f);
                in.attackSeconds = material == materialBuzz ? 0.02f : 0.0f; // a strike of about 340 samples, or of 5
                auto later = in;
                later.damp = 0.5f;
                later.resonance = 0.0f; // rings out well before the end, so the silence checks find it silent
                later.mix = 0.6f;       // the mix smoothing moves through stretches
                const auto bySample = run (in, later, false), bySpan = run (in, later, true);
                ASSERT_GT (measure::peak (bySample), 1.0e-3f) << modes;
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ (measure::rms (bySample, c, n - 500, 500), 0.0f) << modes;
                expectSameSamples (bySample, bySpan, "material " + std::to_string (material) + " modes " + std::to_string (modes));
            }
}

TEST (ResoFilter, VoicesSharingModeShapesSetUpAsAlone)
{
    // Voices set up one after another share their mode shapes; a voice whose
    // settings differ from the last one's must still get its own: each pair
    // below sets up alternately through one shared memo and must give the
    // coefficients each gives with none.
    const auto with = [] (int material, float modes, float voiceHz, std::uint32_t seed, float position, float damp) {
        auto in = struckBank (material, 0.7f, modes, voiceHz, 0.0f, 0.3f);
        in.seed = seed;
        in.position = position;
        in.damp = damp;
        in.autoGain = true;
        return in;
    };
    struct Case
    {
        const char* what;
        ResoSetupInput a, b;
    };
    const Case cases[] = {
        { "same settings, other pitches", with (materialStiff, 32, 110, 1, 0.3f, 0), with (materialStiff, 32, 330, 2, 0.3f, 0) },
        { "SCATTER, other seeds", with (materialScatter, 32, 110, 1, 0.3f, 0), with (materialScatter, 32, 110, 2, 0.3f, 0) },
        { "other materials", with (materialClang, 16, 220, 1, 0.3f, 0), with (materialToll, 16, 220, 1, 0.3f, 0) },
        { "fewer modes, then more", with (materialOdd, 8, 220, 1, 0.3f, 0), with (materialOdd, 32, 220, 1, 0.3f, 0) },
        { "other positions", with (materialHarmonic, 24, 220, 1, 0.3f, 0), with (materialHarmonic, 24, 220, 1, 0.6f, 0) },
        { "other damping", with (materialHarmonic, 24, 220, 1, 0.3f, 0.5f), with (materialHarmonic, 24, 220, 1, 0.3f, -0.5f) },
    };
    const auto setUp = [] (ResoSetupInput in, ResoModeShapes* shapes) {
        in.shapes = shapes;
        ResoCoefficients b;
        ResoBankState bank;
        bool strike = false;
        setupReso (b, &bank, 1, in, strike, rate);
        return b;
    };
    for (const auto& c : cases)
    {
        ResoModeShapes shared;
        for (int round = 0; round < 2; ++round)
            for (const auto* in : { &c.a, &c.b })
            {
                const auto alone = setUp (*in, nullptr), sharing = setUp (*in, &shared);
                ASSERT_EQ (alone.modes, sharing.modes) << c.what;
                for (int i = 0; i < maxModes; ++i)
                {
                    const auto at = (size_t) i;
                    ASSERT_EQ (alone.frequencies[at], sharing.frequencies[at]) << c.what << ", mode " << i;
                    ASSERT_EQ (alone.twiceA1[at], sharing.twiceA1[at]) << c.what << ", mode " << i;
                    ASSERT_EQ (alone.twiceA3[at], sharing.twiceA3[at]) << c.what << ", mode " << i;
                    ASSERT_EQ (alone.halfLeftGain[at], sharing.halfLeftGain[at]) << c.what << ", mode " << i;
                    ASSERT_EQ (alone.inject[at], sharing.inject[at]) << c.what << ", mode " << i;
                }
                ASSERT_EQ (alone.autoGainDb, sharing.autoGainDb) << c.what;
            }
    }
}
