#include "play/PatternTree.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace VeskPlay;

namespace
{
juce::StringArray tokens (const juce::String& text)
{
    juce::StringArray list;
    list.addTokens (text, ",", "");
    return list;
}

void read (const juce::ValueTree& tree, Pattern& pattern, Lanes& lanes) { deserializePatternAndLanes (tree, pattern, lanes); }
} // namespace

TEST (PatternTree, ValueTokens)
{
    Lane<float> floats;
    floats.v[0] = 0.35f;
    floats.v[1] = 1.0f;
    floats.v[2] = -0.0000001f;
    floats.v[3] = 12.5f;
    floats.v[4] = 0.1234567f;
    floats.v[5] = 100.0f;
    const auto f = tokens (csvFromLane (floats));
    ASSERT_EQ (f.size(), 64);
    EXPECT_EQ (f.joinIntoString (",", 0, 7), "0.35,1,-0,12.5,0.123457,100,0");

    Lane<std::int32_t> ints;
    ints.v[0] = -3;
    Lane<bool> flags;
    flags.v[1] = true;
    EXPECT_EQ (tokens (csvFromLane (ints)).joinIntoString (",", 0, 2), "-3,0");
    EXPECT_EQ (tokens (csvFromLane (flags)).joinIntoString (",", 0, 3), "0,1,0");
}

TEST (PatternTree, FloatTokensAreTheFrameworksSixDecimalTextTrimmed)
{
    // Rounding at the sixth decimal both ways and to a new digit, ties, signed
    // zeros, values past 2^63 and the float extremes, and the non-finite ones
    // a lane can hold in memory.
    const float cases[] = { 0.0f, -0.0f, 1.0f, -1.0f, 0.35f, 0.1f, 0.3f, 100.0f, 1.0e-7f, -1.0e-7f, 4.9e-7f, 5.1e-7f,
                            -5.1e-7f, 0.0078125f, -0.0078125f, 0.9999995f, 0.99999994f, -0.9999996f, 9.9999995f,
                            1.9999999f, 0.0000015f, 0.0000025f, 123456.789f, -123456.789f, 8388608.5f, 16777216.0f,
                            1.0e12f, 9.3e18f, 1.0e30f, -1.0e30f, 3.4028235e38f, -3.4028235e38f, 1.17549435e-38f,
                            1.4e-45f, -1.4e-45f, std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };
    Lane<float> lane;
    juce::StringArray expected;
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto text = juce::String ((double) cases[i], 6, false);
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        EXPECT_EQ (floatToken (cases[i]), text) << i;
        lane.v[i] = cases[i];
        expected.add (text);
    }
    EXPECT_EQ (tokens (csvFromLane (lane)).joinIntoString (",", 0, (int) std::size (cases)), expected.joinIntoString (","));
}

TEST (PatternTree, GeneratorPairsAreWrittenOnlyAwayFromTheirDefaults)
{
    Pattern pattern;
    const Lanes lanes;
    auto tree = serializePatternAndLanes (pattern, lanes);
    EXPECT_EQ (tree.getType().toString(), "PlayPatternData");
    for (int i = 0; i < tree.getNumProperties(); ++i)
        EXPECT_FALSE (tree.getPropertyName (i).toString().startsWith ("gen")) << tree.getPropertyName (i).toString();
    EXPECT_EQ (tree.getNumChildren(), numLanes);
    EXPECT_EQ (tree.getChild (1).getType().toString(), "gate");
    EXPECT_EQ (tree.getChild (11).getType().toString(), "harmonic");

    pattern.genOctHi = 2;
    tree = serializePatternAndLanes (pattern, lanes);
    int genCount = 0;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        genCount += tree.getPropertyName (i).toString().startsWith ("gen") ? 1 : 0;
    EXPECT_EQ (genCount, 2);
    EXPECT_EQ ((int) tree["genOctLo"], -3);
    EXPECT_EQ ((int) tree["genOctHi"], 2);
}

TEST (PatternTree, GeneratorRangesNormalise)
{
    struct Case
    {
        int Pattern::*lo;
        int Pattern::*hi;
        int inLo, inHi, outLo, outHi;
    };
    const Case cases[] = {
        { &Pattern::genOctLo, &Pattern::genOctHi, 3, 1, 2, 3 },
        { &Pattern::genOctLo, &Pattern::genOctHi, -3, -3, -3, -2 },
        { &Pattern::genVelLo, &Pattern::genVelHi, 250, 10, 200, 200 },
        { &Pattern::genRatchetLo, &Pattern::genRatchetHi, 0, 8, 1, 8 },
        { &Pattern::genPatLo, &Pattern::genPatHi, 5, -30, 5, 5 },
        { &Pattern::genTimbALo, &Pattern::genTimbAHi, -500, 500, -100, 100 },
    };
    for (const auto& c : cases)
    {
        Pattern p;
        p.*c.lo = c.inLo;
        p.*c.hi = c.inHi;
        p.normalizeGenRanges();
        EXPECT_EQ (p.*c.lo, c.outLo) << c.inLo << " " << c.inHi;
        EXPECT_EQ (p.*c.hi, c.outHi) << c.inLo << " " << c.inHi;
    }
}

TEST (PatternTree, FloorAndCeilingSetTheLowRanges)
{
    Pattern p;
    Lanes l;
    read (juce::ValueTree ("x").setProperty ("genFloor", 2, nullptr).setProperty ("genCeil", 3, nullptr), p, l);
    EXPECT_EQ (std::make_pair (p.genPatLo, p.genPatHi), std::make_pair (12, 24));
    EXPECT_EQ (std::make_pair (p.genTranspLo, p.genTranspHi), std::make_pair (12, 24));
    EXPECT_EQ (std::make_pair (p.genOctLo, p.genOctHi), std::make_pair (1, 3));

    read (juce::ValueTree ("x").setProperty ("genFloor", 1, nullptr).setProperty ("genCeil", 1, nullptr), p, l);
    EXPECT_EQ (std::make_pair (p.genPatLo, p.genPatHi), std::make_pair (0, 12));
    EXPECT_EQ (std::make_pair (p.genOctLo, p.genOctHi), std::make_pair (0, 1));
}

TEST (PatternTree, EmptyOrInvalidNodesReadAsDefaults)
{
    for (const auto& tree : { juce::ValueTree ("playPattern"), juce::ValueTree() })
    {
        Pattern p;
        Lanes l;
        p.length = 3;
        p.steps[5].index = 9;
        l.vel.v[0] = 0.1f;
        l.gate.length = 7;
        read (tree, p, l);
        EXPECT_EQ (p.length, 8);
        EXPECT_EQ (p.steps[5].index, 0);
        EXPECT_TRUE (p.wrap && p.evolve && ! p.locked);
        EXPECT_EQ (p.seed, 1);
        EXPECT_FLOAT_EQ (p.randomTimeBeats, 1.0f);
        EXPECT_EQ (p.genOctLo, -3);
        EXPECT_FLOAT_EQ (l.vel.v[0], 1.0f);
        EXPECT_EQ (l.gate.length, 1);
        EXPECT_TRUE (l.accent.gen);
    }
}

TEST (PatternTree, ListsFillTheirLeadingStepsAndLaneValues)
{
    juce::ValueTree tree ("PatternData");
    tree.setProperty ("stepIndex", "3,-2", nullptr);
    tree.setProperty ("stepRest", "0,,1", nullptr);
    juce::ValueTree vel ("vel");
    vel.setProperty ("length", 10, nullptr).setProperty ("v", "0.5,0.25", nullptr);
    tree.appendChild (vel, nullptr);
    juce::StringArray seventy;
    for (int i = 0; i < 70; ++i)
        seventy.add (juce::String (i % 9));
    juce::ValueTree transp ("transp");
    transp.setProperty ("length", 99, nullptr).setProperty ("v", seventy.joinIntoString (","), nullptr);
    tree.appendChild (transp, nullptr);

    Pattern p;
    Lanes l;
    read (tree, p, l);
    EXPECT_EQ (p.steps[0].index, 3);
    EXPECT_EQ (p.steps[1].index, -2);
    EXPECT_EQ (p.steps[2].index, 0);
    EXPECT_TRUE (p.steps[2].rest);
    EXPECT_FALSE (p.steps[1].rest);
    EXPECT_EQ (l.vel.length, 10);
    EXPECT_FLOAT_EQ (l.vel.v[1], 0.25f);
    EXPECT_FLOAT_EQ (l.vel.v[2], 1.0f);
    EXPECT_EQ (l.transp.length, 64);
    EXPECT_EQ (l.transp.v[63], 63 % 9);
    EXPECT_EQ (l.gate.length, 1) << "a missing lane child keeps its defaults";
    EXPECT_FLOAT_EQ (l.gate.v[0], 1.0f);
    EXPECT_TRUE (l.gate.gen);
}

TEST (PatternTree, RoundTripKeepsEveryField)
{
    Pattern p;
    p.length = 13;
    p.mode = 2;
    p.stepMode = 3;
    p.randomTimeBeats = 4.0f;
    p.wrap = false;
    p.wrapPitch = 7;
    p.wrapRange = 2;
    p.evolve = false;
    p.seed = 77;
    p.locked = true;
    p.genVelLo = 20;
    p.genHarmHi = 9;
    for (int i = 0; i < maxSteps; ++i)
        p.steps[(size_t) i] = { i % 5 - 2, i % 3 == 0 };
    Lanes l;
    l.vel.v[4] = 1.75f;
    l.chance.length = 5;
    l.ratchet.v[2] = 4;
    l.tie.v[63] = true;
    l.timbreB.v[0] = -0.5f;
    l.harmonic.locked = true;
    l.accent.gen = false;

    Pattern p2;
    Lanes l2;
    read (serializePatternAndLanes (p, l), p2, l2);
    EXPECT_EQ (serializePatternAndLanes (p2, l2).toXmlString(), serializePatternAndLanes (p, l).toXmlString());
    EXPECT_EQ (p2.steps[10].index, 10 % 5 - 2);
    EXPECT_TRUE (l2.tie.v[63]);
}

TEST (PatternTree, HostileValuesComeBackInsideTheControlsRanges)
{
    juce::ValueTree tree ("playPattern");
    tree.setProperty ("randomTimeBeats", 1.0e30, nullptr);
    tree.setProperty ("length", "nan", nullptr);
    tree.setProperty ("seed", -7, nullptr);
    tree.setProperty ("stepIndex", "100000,-100000,nan", nullptr);
    juce::ValueTree vel ("vel"), ratchet ("ratchet"), timbre ("timbreA");
    vel.setProperty ("v", "nan,1e30,-5,inf", nullptr);
    ratchet.setProperty ("v", "0,99", nullptr);
    timbre.setProperty ("v", "-3,0.5", nullptr);
    tree.appendChild (vel, nullptr);
    tree.appendChild (ratchet, nullptr);
    tree.appendChild (timbre, nullptr);

    Pattern p;
    Lanes l;
    read (tree, p, l);
    EXPECT_FLOAT_EQ (p.randomTimeBeats, 16.0f);
    EXPECT_EQ (p.length, 8);
    EXPECT_EQ (p.seed, 1);
    EXPECT_EQ (p.steps[0].index, maxStepIndex);
    EXPECT_EQ (p.steps[1].index, minStepIndex);
    EXPECT_EQ (p.steps[2].index, 0);
    EXPECT_FLOAT_EQ (l.vel.v[0], 1.0f);
    EXPECT_FLOAT_EQ (l.vel.v[1], 2.0f);
    EXPECT_FLOAT_EQ (l.vel.v[2], 0.0f);
    EXPECT_FLOAT_EQ (l.vel.v[3], 1.0f);
    EXPECT_EQ (l.ratchet.v[0], 1);
    EXPECT_EQ (l.ratchet.v[1], 8);
    EXPECT_FLOAT_EQ (l.timbreA.v[0], -1.0f);
}

TEST (PatternTree, AHugeListCostsNoMoreThanItsFirstTokens)
{
    std::string text;
    text.reserve (10 * 1024 * 1024);
    for (int i = 0; i < 5 * 1024 * 1024; ++i)
        text += "7,";
    const juce::String huge (text);
    juce::ValueTree tree ("playPattern");
    tree.setProperty ("stepIndex", huge, nullptr);
    juce::ValueTree vel ("vel");
    vel.setProperty ("v", huge, nullptr);
    tree.appendChild (vel, nullptr);

    Pattern p;
    Lanes l;
    read (tree, p, l);
    EXPECT_EQ (p.steps[63].index, 7);
    EXPECT_FLOAT_EQ (l.vel.v[63], 2.0f);
}
