#include "processor/PluginProcessor.h"
#include "state/LegacyDepths.h"
#include "support/ProcessorDrive.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using vesktest::TestHost;

namespace
{
/** A state of the older format: routings and a few parameter values, no version. */
juce::ValueTree legacyTree (std::initializer_list<std::tuple<int, const char*, double>> routes,
                            std::initializer_list<std::pair<const char*, double>> params = {})
{
    juce::ValueTree tree ("VESK");
    juce::ValueTree rows ("modRoutings");
    for (const auto& [slot, id, depth] : routes)
        rows.appendChild (juce::ValueTree ("r", { { "lfo", slot }, { "tgt", id }, { "depth", depth } }), nullptr);
    tree.appendChild (rows, nullptr);
    for (const auto& [id, value] : params)
        tree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);
    return tree;
}

double depthAt (const juce::ValueTree& tree, int row)
{
    return (double) tree.getChildWithName ("modRoutings").getChild (row)["depth"];
}

/** The times (log of seconds + 0.02) a routing swings an envelope time to, up and down. */
std::pair<double, double> swing (float start, float end, float skew, float value, float offset)
{
    const juce::NormalisableRange<float> range (start, end, 0.0f, skew);
    const float p = range.convertTo0to1 (value);
    auto at = [&] (float q) { return std::log ((double) range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, q)) + 0.02); };
    return { at (p + offset), at (p - offset) };
}
} // namespace

TEST (LegacyMigration, PitchDepthsHalveOnceAndStampedStatesStayAlone)
{
    TestHost host;
    const auto& p = host.vesk();
    auto tree = legacyTree ({ { 0, "pitch", 0.8 }, { 3, "pitch", -0.6 }, { 12, "pitch", 0.8 }, { -1, "pitch", 0.8 },
                              { 2, "pitch", 1.0e-7 }, { 0, "cutoff", 0.8 } });
    p.migrateLegacyModDepths (tree, 0, false);
    EXPECT_EQ ((int) tree["stateVersion"], 1);
    const double expected[] = { 0.4, -0.3, 0.8, 0.8, 1.0e-7, 0.8 };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (depthAt (tree, i), expected[i], 1e-6) << i;

    const auto once = tree.createCopy();
    p.migrateLegacyModDepths (tree, 0, false);
    EXPECT_TRUE (tree.isEquivalentTo (once)) << "a second call changes nothing";

    auto stamped = legacyTree ({ { 0, "pitch", 0.8 } });
    stamped.setProperty ("stateVersion", 1, nullptr);
    const auto before = stamped.createCopy();
    p.migrateLegacyModDepths (stamped, 0, false);
    EXPECT_TRUE (stamped.isEquivalentTo (before));
}

TEST (LegacyMigration, AnAttackRoutingSwingsOverTheSameTimesAfterTheRefit)
{
    TestHost host;
    const auto& p = host.vesk();
    // Slot 1 is an LFO (bipolar) at full depth; the attack sits at 1 s.
    auto tree = legacyTree ({ { 0, "aattack", 0.5 } }, { { "lfo1_depth", 1.0 }, { "aattack", 1.0 } });
    p.migrateLegacyModDepths (tree, 0, false);
    const double refit = depthAt (tree, 0);
    ASSERT_NE (refit, 0.5);

    const auto [oldUp, oldDown] = swing (0.001f, 5.0f, 0.3f, 1.0f, 0.5f * 0.5f);
    const auto [newUp, newDown] = swing (0.001f, 30.0f, 0.16f, 1.0f, (float) refit * 0.5f);
    // One factor cannot fit both ends of a bipolar swing exactly; the search
    // splits the difference, so each end lands within a few percent.
    const double oldSpan = oldUp - oldDown;
    EXPECT_NEAR (newUp, oldUp, 0.06 * oldSpan);
    EXPECT_NEAR (newDown, oldDown, 0.06 * oldSpan);
    EXPECT_LT (std::abs (newUp - newDown - oldSpan), 0.03 * oldSpan) << "the width of the swing";

    // Any setting, any depth: the written depth stays a depth.
    for (float value : { 0.0f, 0.001f, 0.3f, 4.0f, 5.0f, 25.0f })
        for (float d : { -1.0f, -0.3f, 0.01f, 0.7f, 1.0f })
            for (bool bipolar : { false, true })
            {
                const float depth = veskstate::refitTimeDepth (d, std::abs (d) * (bipolar ? 0.5f : 1.0f), bipolar, 0.001f, value);
                EXPECT_TRUE (depth >= -1.0f && depth <= 1.0f) << value << " " << d;
                EXPECT_EQ (depth < 0.0f, d < 0.0f) << value << " " << d;
            }
}

TEST (LegacyMigration, WhichRowsAreTimesAndWhereValuesComeFrom)
{
    TestHost host;
    auto& p = host.vesk();
    // A slot depth of 0 leaves the row alone; without a tree value the default counts.
    auto zero = legacyTree ({ { 0, "aattack", 0.5 } }, { { "lfo1_depth", 0.0 } });
    p.migrateLegacyModDepths (zero, 0, false);
    EXPECT_EQ (depthAt (zero, 0), 0.5);

    // With MOD locked the slot depth reads the live value (here 0: unchanged).
    vesktest::setPlain (p, "lfo2_depth", 0.0f);
    auto locked = legacyTree ({ { 1, "aattack", 0.5 } }, { { "lfo2_depth", 1.0 } });
    auto unlocked = locked.createCopy();
    p.migrateLegacyModDepths (locked, 1 << 4, false);
    p.migrateLegacyModDepths (unlocked, 0, false);
    EXPECT_EQ (depthAt (locked, 0), 0.5);
    EXPECT_NE (depthAt (unlocked, 0), 0.5);

    // preferLive: an absent setting reads the live value instead of the default (0).
    vesktest::setPlain (p, "lfo3_depth", 1.0f);
    auto live = legacyTree ({ { 2, "aattack", 0.5 } });
    auto byDefault = live.createCopy();
    p.migrateLegacyModDepths (live, 0, true);
    p.migrateLegacyModDepths (byDefault, 0, false);
    EXPECT_NE (depthAt (live, 0), 0.5);
    EXPECT_EQ (depthAt (byDefault, 0), 0.5);

    // Section-preset documents keep their values in a "PARAMS" child.
    auto section = legacyTree ({ { 0, "aattack", 0.5 } });
    juce::ValueTree params ("PARAMS");
    params.appendChild (juce::ValueTree ("PARAM", { { "id", "lfo1_depth" }, { "value", 0.0 } }), nullptr);
    section.appendChild (params, nullptr);
    p.migrateLegacyModDepths (section, 0, false);
    EXPECT_EQ (depthAt (section, 0), 0.5);

    EXPECT_EQ (veskstate::legacyTimeFloor ("lfo4_HOLD", true), 0.0f);
    EXPECT_EQ (veskstate::legacyTimeFloor ("lfo4_rel", true), 0.001f);
    EXPECT_EQ (veskstate::legacyTimeFloor ("frelease", false), 0.001f);
    EXPECT_FALSE (veskstate::legacyTimeFloor ("lfoX_atk", false).has_value());
    EXPECT_FALSE (veskstate::legacyTimeFloor ("asustain", false).has_value());
}

TEST (LegacyMigration, AHostStateOfTheOlderFormatLoadsConverted)
{
    TestHost host;
    auto tree = vesktest::savedTree (host);
    tree.removeProperty ("stateVersion", nullptr);
    tree.removeChild (tree.getChildWithName ("modRoutings"), nullptr);
    tree.appendChild (legacyTree ({ { 0, "pitch", 0.8 } }).getChildWithName ("modRoutings").createCopy(), nullptr);
    vesktest::restoreTree (host, tree);
    EXPECT_FLOAT_EQ (host.vesk().getModEngine().depth[(size_t) vesktest::targetIndex ("pitch")].get(), 0.4f);
    EXPECT_EQ ((int) vesktest::savedTree (host)["stateVersion"], 1);
}

TEST (LegacyMigration, FilterTwoIdsAreOneListOfTwentyFive)
{
    const auto& ids = VeskAudioProcessor::filter2ParamIds();
    EXPECT_EQ (ids.size(), 25);
    EXPECT_EQ (ids[0], "f2_filttype");
    EXPECT_EQ (ids[24], "filt2route");
    EXPECT_EQ (&ids, &VeskAudioProcessor::filter2ParamIds());
}
