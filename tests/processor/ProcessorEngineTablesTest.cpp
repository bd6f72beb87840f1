/*
 * Restores host states that carry a literal wavetable or four drawn cycles as Base64 text, and
 * follows the samples into the processor, the table generator and the next save.
 * restoreWithChildren swaps these two children in an otherwise complete saved state, so a child
 * left out stands for a state without that table. Version counters tell whether a restore counted
 * as a change, which is why the tests read them just before the restore they judge.
 */
#include "processor/PluginProcessor.h"
#include "state/SampleBlockText.h"
#include "support/ProcessorDrive.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vesktest::TestHost;

namespace
{
constexpr int literalSamples = VeskAudioProcessor::literalSampleCount, cycleSize = VeskAudioProcessor::drawnCycleSize;

/** A literal table whose frame f is a sine with f + 1 periods. */
std::vector<float> literalPattern()
{
    // 64 frames of 2048 samples. Each frame has its own number of periods, so a frame read from
    // the wrong offset does not match.
    std::vector<float> s ((size_t) literalSamples);
    for (int f = 0; f < 64; ++f)
        for (int i = 0; i < 2048; ++i)
            s[(size_t) (f * 2048 + i)] = 0.9f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (f + 1) * i / 2048.0);
    return s;
}

// A ramp from -scale up to just below +scale; a negative scale turns it round. With scale 0.5 and
// 2048 samples, sample 512 is 0.5 * (0.25 * 2 - 1) = -0.25.
std::array<float, cycleSize> cyclePattern (float scale)
{
    std::array<float, cycleSize> c {};
    for (int i = 0; i < cycleSize; ++i)
        c[(size_t) i] = scale * ((float) i / cycleSize * 2.0f - 1.0f);
    return c;
}

// Base64 of zeroed bytes: valid text whose decoded length is the one thing that can be wrong with
// it.
juce::String bytesText (int numBytes)
{
    juce::MemoryBlock b ((size_t) numBytes, true);
    return juce::Base64::toBase64 (b.getData(), b.getSize());
}

/** The host's saved state with these engine children in place of its own. */
void restoreWithChildren (TestHost& host, std::initializer_list<juce::ValueTree> children)
{
    auto tree = vesktest::savedTree (host);
    for (auto* type : { "VeskLiteralTable", "VeskDrawnCycles" })
        tree.removeChild (tree.getChildWithName (type), nullptr);
    // Copied because a ValueTree can have one parent at a time, and the tests may pass the same
    // child again.
    for (const auto& c : children)
        tree.appendChild (c.createCopy(), nullptr);
    vesktest::restoreTree (host, tree);
}

// Version 7 is deliberately not the 1 that a save writes, so a save that merely passed the stored
// number on would be caught.
juce::ValueTree literalChild (const juce::String& data) { return juce::ValueTree ("VeskLiteralTable", { { "version", 7 }, { "data", data } }); }
} // namespace

TEST (EngineTables, TheLiteralTableComesBackAsItsOwnText)
{
    TestHost host;
    auto& p = host.vesk();
    const auto frames = literalPattern();
    const auto text = veskstate::encodeSamples (frames.data(), literalSamples);
    // 131072 floats are 524288 bytes; Base64 turns each started group of 3 bytes into 4
    // characters, so 174763 * 4 = 699052.
    ASSERT_EQ (text.length(), 699052);

    const int version = p.literalVersion.load();
    restoreWithChildren (host, { literalChild (text) });
    EXPECT_TRUE (p.literalActive.load());
    EXPECT_TRUE (p.literalWavetable.load()) << "the editor sees it";
    EXPECT_EQ (p.literalVersion.load(), version + 1);
    EXPECT_EQ (p.literalFrames, frames);
    {
        auto& gen = p.getTableGenerator();
        // The records may still wait in literalSource or may already have been taken by the
        // generator. The lock keeps that choice from changing while the reference is read.
        const std::lock_guard<std::mutex> lock (gen.literalSourceLock);
        const auto& records = gen.literalSourcePending ? gen.literalSource : gen.takenLiteralRecords();
        // 64 frames of 4096 values: every frame is stored twice in a row. Sample 511 of frame 17
        // comes from 17 * 2048 + 511 = 35327 and is found at 70143 and again at 72191.
        ASSERT_EQ (records.size(), 262144u);
        for (int f : { 0, 17, 63 })
            for (int i : { 0, 511, 2047 })
            {
                EXPECT_EQ (records[(size_t) (f * 4096 + i)], frames[(size_t) (f * 2048 + i)]);
                EXPECT_EQ (records[(size_t) (f * 4096 + 2048 + i)], frames[(size_t) (f * 2048 + i)]);
            }
    }
    const auto saved = vesktest::savedTree (host).getChildWithName ("VeskLiteralTable");
    EXPECT_EQ (saved["data"].toString(), text);
    EXPECT_EQ ((int) saved["version"], 1) << "the layout, whatever the stored tree said";

    // Gone from the state: switched off once.
    restoreWithChildren (host, {});
    EXPECT_FALSE (p.literalActive.load());
    EXPECT_EQ (p.literalVersion.load(), version + 2);
    EXPECT_FALSE (vesktest::savedTree (host).getChildWithName ("VeskLiteralTable").isValid());
    restoreWithChildren (host, {});
    EXPECT_EQ (p.literalVersion.load(), version + 2) << "already off";
}

TEST (EngineTables, ALiteralTableThatDoesNotFitIsSwitchedOffAndTheFramesKept)
{
    TestHost host;
    auto& p = host.vesk();
    const auto frames = literalPattern();
    const auto good = veskstate::encodeSamples (frames.data(), literalSamples);
    auto notBase64 = good.replaceSection (1000, 1, "*");
    juce::String oversized;
    oversized.preallocateBytes (11'000'000);
    for (int i = 0; i < 15; ++i)
        oversized << good;

    // The first text decodes to 524284 bytes, one float short of a table. The oversized one is 15
    // good texts in a row, 10,485,780 characters, which the 11,000,000 bytes reserved above can
    // hold.
    for (const auto& bad : { bytesText (524284), notBase64, oversized, juce::String() })
    {
        // The good table goes in again before each bad one, so there is always an active table to
        // switch off.
        restoreWithChildren (host, { literalChild (good) });
        const int version = p.literalVersion.load();
        restoreWithChildren (host, { literalChild (bad) });
        EXPECT_FALSE (p.literalActive.load()) << bad.length();
        // Unlike a state without the child, which counts the version up, a child that does not fit
        // switches the table off and leaves the version alone.
        EXPECT_EQ (p.literalVersion.load(), version) << bad.length();
        EXPECT_EQ (p.literalFrames, frames);
    }
}

TEST (EngineTables, SamplesThatAreNoNumbersReadAsSilence)
{
    std::array<float, 4> in { 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0e38f };
    std::array<float, 4> out {};
    ASSERT_TRUE (veskstate::decodeSamples (veskstate::encodeSamples (in.data(), 4), out.data(), 4));
    // NaN and infinity become 0, while a finite value out of range is clamped to the limit with
    // its sign kept.
    EXPECT_EQ (out, (std::array<float, 4> { 0.5f, 0.0f, 0.0f, -veskstate::sampleLimit }));
}

TEST (EngineTables, DrawnCyclesLoadOneByOneAndClearTogether)
{
    TestHost host;
    auto& p = host.vesk();
    const auto a = cyclePattern (0.5f), b = cyclePattern (-0.25f);
    juce::ValueTree all ("VeskDrawnCycles");
    for (int i = 0; i < 4; ++i)
    {
        all.setProperty ("s" + juce::String (i), veskstate::encodeSamples (a.data(), cycleSize), nullptr);
        all.setProperty ("m" + juce::String (i), "model " + juce::String (i), nullptr);
    }
    // All four cycles and model texts are filled first, so that the partial restore below has
    // something to keep and something to lose.
    restoreWithChildren (host, { all });

    // Only cycle 2: the others keep their samples and lose their model texts.
    juce::ValueTree one ("VeskDrawnCycles", { { "s2", veskstate::encodeSamples (b.data(), cycleSize) }, { "m2", "two" } });
    int version = p.drawnVersion.load();
    restoreWithChildren (host, { one });
    // One step for the whole restore, however many cycles the child carries.
    EXPECT_EQ (p.drawnVersion.load(), version + 1);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.drawnCycles[i], i == 2 ? b : a) << i;
        EXPECT_EQ (p.drawnCycleModels[i], i == 2 ? "two" : "") << i;
    }

    // A cycle that does not decode keeps its samples.
    restoreWithChildren (host, { juce::ValueTree ("VeskDrawnCycles", { { "s1", "AAAA" }, { "s3", bytesText (8188) } }) });
    // "AAAA" decodes to 3 bytes and the other text to 8188, one float short of the 8192 a cycle
    // takes. Either way the samples from the first restore stay.
    EXPECT_EQ (p.drawnCycles[1], a);
    EXPECT_EQ (p.drawnCycles[3], a);

    // With the child missing altogether, the samples are zeroed too; a child that merely lacks
    // some cycles keeps them.
    restoreWithChildren (host, {});
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.drawnCycles[i], (std::array<float, cycleSize> {})) << i;
        EXPECT_EQ (p.drawnCycleModels[i], "") << i;
    }
    version = p.drawnVersion.load();
    const int generatorVersion = p.getTableGenerator().drawnCycleVersion();
    restoreWithChildren (host, {});
    EXPECT_EQ (p.drawnVersion.load(), version) << "silent already";
    EXPECT_EQ (p.getTableGenerator().drawnCycleVersion(), generatorVersion) << "nothing handed to the generator";
}

TEST (EngineTables, DrawnCyclesAreSavedWhileAnySelectorPlaysDraw)
{
    TestHost host;
    auto& p = host.vesk();
    const auto a = cyclePattern (0.5f);
    restoreWithChildren (host, { juce::ValueTree ("VeskDrawnCycles", { { "s1", veskstate::encodeSamples (a.data(), cycleSize) },
                                                                         { "m1", "drawn" } }) });
    EXPECT_FALSE (vesktest::savedTree (host).getChildWithName ("VeskDrawnCycles").isValid()) << "no selector on DRAW";

    vesktest::setPlain (p, "shape2_b", 7.0f);
    const auto saved = vesktest::savedTree (host).getChildWithName ("VeskDrawnCycles");
    ASSERT_TRUE (saved.isValid());
    // All four cycles are written, the silent ones included: 2048 floats are 8192 bytes, or 2731
    // groups of 4 characters.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (saved["s" + juce::String (i)].toString().length(), 10924) << i;
    EXPECT_EQ (saved["s1"].toString(), veskstate::encodeSamples (a.data(), cycleSize));
    EXPECT_EQ (saved["m1"].toString(), "drawn");
    EXPECT_FALSE (saved.hasProperty ("m0")) << "empty model texts are not written";

    // Moving the selector off DRAW drops the child from the save again, so the cycles are written
    // according to the selectors at the time of saving.
    vesktest::setPlain (p, "shape2_b", 6.0f);
    EXPECT_FALSE (vesktest::savedTree (host).getChildWithName ("VeskDrawnCycles").isValid());
}
