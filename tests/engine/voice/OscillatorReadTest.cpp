#include "engine/voice/MipChoice.h"
#include "engine/voice/OscillatorRead.h"
#include "engine/voice/WideLanes.h"
#include "engine/wavetable/TableSet.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace veskvoice;

TEST (MipChoice, LowerMipKeepsOnlyHarmonicsBelowNyquist)
{
    // Level k keeps a rounded count of harmonics of the two-period cycle,
    // half as many of the note; about 256 * 2^(-k/4).
    auto kept = [] (int level) { return VeskTable::mipHarmonics (level) / 2.0; };
    auto ideal = [] (int level) { return 256.0 * std::exp2 (-level / 4.0); };
    const double rate = 48000.0, nyquist = 24000.0;
    for (double hz = 20.0; hz < 20000.0; hz *= 1.01)
    {
        const auto c = chooseMips (hz, rate, {}, 0.0f, 0.0f);
        SCOPED_TRACE (hz);
        EXPECT_LE (kept (c.carrier.lower) * hz, nyquist * 1.0001);
        EXPECT_EQ (c.carrier.upper, std::min (c.carrier.lower + 1, 31));
        EXPECT_GE (c.carrier.frac, 0.0f);
        EXPECT_LT (c.carrier.frac, 1.0f);
        // Not needlessly dull: the level above would alias or sits at the top.
        if (c.carrier.lower > 0 && c.carrier.frac < 0.99f)
            EXPECT_TRUE (kept (c.carrier.lower - 1) * hz > nyquist || ideal (c.carrier.lower - 1) * hz > nyquist * 0.99);
    }
}

TEST (MipChoice, EdgesClampToTheTableRange)
{
    struct Case { double limit; int lower, upper; };
    for (auto c : { Case { 1.0e6, 0, 1 }, Case { 512.0, 0, 1 }, Case { 256.0, 1, 2 }, Case { 1.0, 31, 31 }, Case { 0.0, 31, 31 } })
    {
        const auto m = MipPair::forHarmonicLimit (c.limit);
        EXPECT_EQ (m.lower, c.lower) << c.limit;
        EXPECT_EQ (m.upper, c.upper) << c.limit;
    }
}

TEST (MipChoice, PhaseModulationMakesTheCarrierDuller)
{
    FmSpectrum fm;
    fm.on = true;
    fm.ratio = 2.0f;
    const auto plain = chooseMips (440.0, 48000.0, {}, 0.0f, 0.0f);
    const auto light = chooseMips (440.0, 48000.0, fm, 0.1f, 0.5f);
    const auto heavy = chooseMips (440.0, 48000.0, fm, 10.0f, 1.0f);
    EXPECT_GE (light.carrier.lower, plain.carrier.lower);
    EXPECT_GT (heavy.carrier.lower, light.carrier.lower);

    // A wavetable modulator gets its own, band-limited choice.
    fm.selfSource = true;
    const auto self = chooseMips (440.0, 48000.0, fm, 1.0f, 1.0f);
    EXPECT_GE (self.modulator.lower, 0);
    EXPECT_LE (self.modulator.lower, 31);
}

namespace
{
/** A one-table set whose frames hold two periods of a sine at every mip, frame f scaled by (f + 1). */
std::unique_ptr<VeskTableSet> sineSet()
{
    auto set = std::make_unique<VeskTableSet> (1);
    auto& t = set->tables[0];
    for (int f = 0; f < VeskTable::numFrames; ++f)
        for (int k = 0; k < VeskTable::numMips; ++k)
        {
            const int n = VeskTable::mipLength (k);
            for (int i = 0; i < n; ++i)
                t.mip (f, k)[i] = (float) (f + 1) * (float) std::sin (2.0 * juce::MathConstants<double>::twoPi * i / n);
        }
    return set;
}

/** A two-table set of uneven content, so every tap and blend weight of a read matters. */
std::unique_ptr<VeskTableSet> unevenSet (juce::Random& random)
{
    auto set = std::make_unique<VeskTableSet> (2);
    for (auto& t : set->tables)
        for (int f = 0; f < VeskTable::numFrames; ++f)
            for (int k = 0; k < VeskTable::numMips; ++k)
                for (int i = 0; i < VeskTable::mipLength (k); ++i)
                    t.mip (f, k)[i] = random.nextFloat() * 2.0f - 1.0f;
    return set;
}
} // namespace

TEST (OscillatorRead, CubicReadFollowsTheCycleAcrossMipsAndTheWrap)
{
    auto set = sineSet();
    const auto ctx = contextForPosition (0.0f);
    for (int mip : { 0, 5, 12, 20 })
        for (double phase : { 0.0, 100.25, 1024.0, 3000.7, 4095.9 })
        {
            const ReadSpec spec { &ctx, mip, mip, 0.0f, 0.0f };
            const float expected = (float) std::sin (2.0 * juce::MathConstants<double>::twoPi * phase / 4096.0);
            EXPECT_NEAR (readOscillator (*set, spec, phase), expected, mip >= 20 ? 0.02 : 1.0e-3) << mip << " " << phase;
        }
}

TEST (OscillatorRead, FramesBlendByPositionAndLayoutsPickTheirAxis)
{
    auto set = sineSet();
    const double quarter = 512.0; // the peak of the first of two periods

    struct Case { float position; float expected; };
    for (auto c : { Case { 0.0f, 1.0f }, Case { 1.0f, 64.0f }, Case { 0.5f, 32.5f } })
    {
        const auto ctx = contextForSet (*set, contextForPosition (c.position));
        const ReadSpec spec { &ctx, 0, 1, 0.0f, 0.0f };
        EXPECT_NEAR (readOscillator (*set, spec, quarter), c.expected, 1.0e-3) << c.position;
    }

    const auto top = contextForPosition (1.0f);
    EXPECT_EQ (top.frameA, 63);
    EXPECT_EQ (top.frameB, 63);
    EXPECT_EQ (top.frameFrac, 0.0f);

    // A strip sweeps the frames by its axis, whatever the position says.
    set->layout = 1;
    set->axisValue = 0.5f;
    set->axisBase = 0.0f;
    set->axisStep = 1.0f / 63.0f;
    const auto strip = contextForSet (*set, contextForPosition (0.0f));
    EXPECT_NEAR ((float) strip.frameA + strip.frameFrac, 31.5f, 1.0e-3f);

    // A stacked set with one table reads table 0 only.
    set->layout = 2;
    const auto stacked = contextForSet (*set, contextForPosition (0.25f));
    EXPECT_EQ (stacked.tableA, 0);
    EXPECT_EQ (stacked.tableB, 0);
}

TEST (OscillatorRead, UnblurredReadsAloneAndInBatchesMatchTheLevelByLevelReadExactly)
{
    // Two tables of uneven content (so every tap and blend weight matters), read at every kind of
    // context: one frame or a pair, one table or two, one mip or a blended pair, phases across the wrap;
    // each read alone, all reads of a context as one batch of many voices, and as spans of one voice.
    juce::Random random (27);
    auto set = unevenSet (random);

    struct Context { int frameA, frameB; float frameFrac; int tableA, tableB; float tableFrac; };
    struct Mips { int lower, upper; float frac; };
    auto record = std::make_unique<BlendedRecord>();
    for (auto c : { Context { 0, 1, 0.3f, 0, 0, 0.0f }, Context { 63, 63, 0.0f, 0, 0, 0.0f }, Context { 10, 11, 0.0f, 0, 1, 0.6f },
                    Context { 40, 41, 0.75f, 1, 0, 0.2f }, Context { 5, 6, 0.5f, 0, 1, 0.0f } })
    {
        const ReadCtx ctx { c.frameA, c.frameB, c.frameFrac, c.tableA, c.tableB, c.tableFrac };
        // A steady context is taken the second time it is asked about; one that blends nothing never.
        const bool blends = c.frameFrac > 0.0f || c.tableA != c.tableB;
        ASSERT_FALSE (record->readyFor (*set, ctx));
        ASSERT_EQ (record->readyFor (*set, ctx), blends);
        std::vector<SharpReadInput> batch;
        std::vector<float> expected;
        for (auto m : { Mips { 0, 1, 0.0f }, Mips { 3, 4, 0.4f }, Mips { 7, 8, 0.9f }, Mips { 30, 31, 0.00005f }, Mips { 31, 31, 0.5f } })
        {
            std::vector<double> phases;
            for (int n = 0; n < 200; ++n)
            {
                const ReadSpec spec { &ctx, m.lower, m.upper, m.frac, 0.0f };
                const double phase = n == 0 ? 0.0 : (n == 1 ? 4095.999 : 4096.0 * random.nextDouble());
                expected.push_back (readOscillatorByLevels (*set, spec, phase));
                ASSERT_EQ (readOscillator (*set, spec, phase), expected.back())
                    << c.frameA << " " << c.tableB << " " << m.lower << " " << phase;
                batch.push_back ({ phase, m.lower, m.upper, m.frac });
                phases.push_back (phase);
            }
            // One voice's span of phases (a count that leaves a partial group of four), read from
            // every third slot and written to every other, in SSE, AVX and AVX-512 lanes (where the
            // processor has them).
            const int count = (int) phases.size() - 1;
            std::vector<double> spreadPhases (3 * phases.size(), -1.0);
            for (size_t k = 0; k < phases.size(); ++k)
                spreadPhases[3 * k] = phases[k];
            for (auto lanes : { LaneWidth::narrow, LaneWidth::wide, LaneWidth::widest })
            {
                const ScopedLaneWidth width (lanes);
                std::vector<float> span (2 * (size_t) count, 7.0f);
                readSharpSpan (*set, ctx, m.lower, m.upper, m.frac, spreadPhases.data(), 3, count, span.data(), 2);
                for (int k = 0; k < count; ++k)
                {
                    ASSERT_EQ (span[2 * (size_t) k], expected[expected.size() - phases.size() + (size_t) k])
                        << m.lower << " " << phases[(size_t) k] << " lanes " << (int) lanes;
                    ASSERT_EQ (span[2 * (size_t) k + 1], 7.0f);
                }
                if (! blends)
                    continue;
                // The same span through the context's blended record.
                record->blendMips (m.lower, m.upper, m.frac);
                std::vector<float> blended (2 * (size_t) count, 7.0f);
                readSharpSpan (*record, m.lower, m.upper, m.frac, spreadPhases.data(), 3, count, blended.data(), 2);
                ASSERT_EQ (blended, span) << m.lower << " lanes " << (int) lanes;
            }
        }
        std::vector<float> read (batch.size());
        readSharpBatch (*set, ctx, batch.data(), (int) batch.size(), read.data());
        EXPECT_EQ (read, expected) << c.frameA << " " << c.tableB;
    }
}

TEST (OscillatorRead, VoicesReadSideBySideThroughARecordGetWhatEachReadsAlone)
{
    // Groups of voices whose mips are one level, two of one length, two of
    // different lengths, and a part group mixing them all (then a last few,
    // too few to share a register), with the short top mips (whose taps
    // wrap often) and phases at both ends of the cycle.
    juce::Random random (41);
    auto set = unevenSet (random);
    const ReadCtx ctx { 20, 21, 0.35f, 0, 1, 0.7f };
    auto record = std::make_unique<BlendedRecord>();
    record->readyFor (*set, ctx);
    ASSERT_TRUE (record->readyFor (*set, ctx));

    const std::vector<VoiceMips> kinds[] {
        { { 0, 1, 0.0f }, { 5, 5, 0.6f }, { 31, 31, 0.3f }, { 12, 13, 0.00005f } },
        { { 0, 1, 0.4f }, { 13, 14, 0.5f }, { 29, 30, 0.9f }, { 4, 5, 0.01f } },
        { { 3, 4, 0.4f }, { 11, 12, 0.5f }, { 27, 28, 0.2f }, { 7, 8, 0.99f } },
        { { 30, 31, 0.7f }, { 3, 4, 0.5f }, { 31, 31, 0.0f }, { 9, 10, 0.25f }, { 19, 20, 0.6f } },
    };
    std::vector<VoiceMips> mips;
    for (const auto& kind : kinds)
        for (int k = 0; k < 16 && (&kind != &kinds[3] || k < 10); ++k)
            mips.push_back (kind[(size_t) k % kind.size()]);
    for (const auto& m : mips)
        record->blendMips (m.lower, m.upper, m.frac);

    const int count = 9, stride = (int) mips.size() + 3;
    std::vector<double> phases ((size_t) (count * stride), -1.0e9);
    for (int j = 0; j < count; ++j)
        for (int k = 0; k < (int) mips.size(); ++k)
            phases[(size_t) (j * stride + k)] = j == 0 ? 0.0 : (j == 1 ? 4095.999 : 4096.0 * random.nextDouble());
    for (const int voices : { (int) mips.size(), (int) mips.size() - 7 })
    for (auto lanes : { LaneWidth::narrow, LaneWidth::wide, LaneWidth::widest })
    {
        const ScopedLaneWidth width (lanes);
        std::vector<float> out ((size_t) (count * stride), 7.0f);
        readSharpAcross (*record, mips.data(), voices, phases.data(), count, out.data(), stride);
        for (int j = 0; j < count; ++j)
            for (int k = 0; k < stride; ++k)
            {
                const auto at = (size_t) (j * stride + k);
                if (k >= voices)
                {
                    ASSERT_EQ (out[at], 7.0f) << "slot " << k << " past the voices was written";
                    continue;
                }
                const ReadSpec spec { &ctx, mips[(size_t) k].lower, mips[(size_t) k].upper, mips[(size_t) k].frac, 0.0f };
                ASSERT_EQ (out[at], readOscillatorByLevels (*set, spec, phases[at]))
                    << "voice " << k << " of " << voices << " sample " << j << " lanes " << (int) lanes;
            }
    }
}

TEST (OscillatorRead, ABlendedRecordFollowsItsContextAndEveryRepublishedSet)
{
    // A set refilled in place and published again keeps its address: the
    // record must blend the new frames, and a new context its own.
    auto set = sineSet();
    set->generation = 1;
    auto record = std::make_unique<BlendedRecord>();
    std::vector<double> phases;
    for (int n = 0; n < 37; ++n)
        phases.push_back (std::fmod (n * 110.3, 4096.0));
    const int count = (int) phases.size();
    const auto readBoth = [&] (const ReadCtx& ctx, int mip) {
        std::vector<float> direct ((size_t) count), blended ((size_t) count);
        readSharpSpan (*set, ctx, mip, mip + 1, 0.5f, phases.data(), 1, count, direct.data(), 1);
        record->readyFor (*set, ctx);
        EXPECT_TRUE (record->readyFor (*set, ctx));
        record->blendMips (mip, mip + 1, 0.5f);
        readSharpSpan (*record, mip, mip + 1, 0.5f, phases.data(), 1, count, blended.data(), 1);
        EXPECT_EQ (blended, direct) << mip;
        return blended;
    };
    const auto first = readBoth (contextForPosition (0.3f), 3);
    readBoth (contextForPosition (0.3f), 6);

    for (int f = 0; f < VeskTable::numFrames; ++f)
        for (int k = 0; k < VeskTable::numMips; ++k)
            for (int i = 0; i < VeskTable::mipLength (k); ++i)
                set->tables[0].mip (f, k)[i] *= -0.5f;
    set->generation = 2;
    const auto refilled = readBoth (contextForPosition (0.3f), 3);
    EXPECT_NE (refilled, first);
    readBoth (contextForPosition (0.7f), 3);
}
