/*
 * Applies modulation from a bare tree and raw values from a list, and checks what is replaced and
 * what is left alone. The first test fills the tables, then applies a tree that holds almost
 * nothing, so whatever the tree lacks must return to its default. The second locks one parameter
 * group and sends values to a locked, an unknown and a free id in one call.
 */
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "support/ModulationPatch.h"
#include "support/ProcessorDrive.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

constexpr auto target = vesktest::targetIndex;

TEST (ModulationApply, ATreeWithoutModulationEmptiesItButKeepsTheViewProperties)
{
    vesktest::TestHost host;
    host.restoreWith ({ { "lfo3Active", true }, { "lfo5Active", true }, { "lfo2Bypass", true }, { "lfoCollapsed", true } });
    auto& p = host.vesk();
    vesktest::applyModulationEdits (p);
    p.writeRoutingsToState (nullptr);
    auto state = p.getParameterState().state;
    ASSERT_GT (state.getChildWithName ("modRoutings").getNumChildren(), 0);

    juce::ValueTree source ("Vesk");
    source.setProperty ("lfo4Active", true, nullptr);
    // Opposite to the restored value, so the check below shows that this property is not taken
    // from the tree.
    source.setProperty ("lfoCollapsed", false, nullptr);
    p.applyModulationStateFromTree (source);

    for (const auto* type : { "modRoutings", "modRemaps", "modMsegs", "modXyPads", "modMatrixLayout" })
    {
        EXPECT_TRUE (state.getChildWithName (type).isValid()) << type;
        EXPECT_EQ (state.getChildWithName (type).getNumChildren(), 0) << type;
    }
    EXPECT_TRUE ((bool) state.getProperty ("lfoCollapsed")) << "the view's own property stays";
    EXPECT_FALSE (state.hasProperty ("lfo2Bypass"));
    EXPECT_FALSE (state.hasProperty ("lfo3Active"));
    EXPECT_TRUE ((bool) state.getProperty ("lfo4Active"));
    EXPECT_TRUE (p.getModEngine().slots[3].active);
    EXPECT_FALSE (p.getModEngine().slots[1].bypass);
    for (int s = 0; s < 12; ++s)
    {
        EXPECT_EQ (p.modShapes[(size_t) s].types[0].get(), 1);
        EXPECT_EQ (p.modShapes[(size_t) s].bends[1].get(), 0.0f);
    }
    // The depths of slot index 2, one run of numTargets entries in the flat table.
    for (int t = 0; t < VeskAudioProcessor::numTargets; ++t)
        ASSERT_EQ (p.getModEngine().depth[(size_t) (2 * VeskAudioProcessor::numTargets + t)].get(), 0.0f);
}

TEST (ModulationApply, RawValuesSkipLockedGroupsAndUnknownIds)
{
    vesktest::TestHost host;
    auto& p = host.vesk();
    const juce::String locked = "lfo1_rate", free = "cutoff";
    const int group = vesklocks::groupForParam (locked);
    ASSERT_GE (group, 0);
    // Were both ids in one group, the lock would cover the free one too.
    ASSERT_NE (vesklocks::groupForParam (free), group);
    // The mask has one bit for each group, at the group's index.
    p.setPresetLockMask (1 << group);
    auto plain = [&p] (const juce::String& id) { return p.getParameterState().getRawParameterValue (id)->load(); };
    const float lockedBefore = plain (locked);

    // The locked and unknown entries come first, so skipping them must not end the list before the
    // free one.
    p.applyRawParamValues ({ { locked, lockedBefore + 1.0f }, { "no_such_knob", 1.0f }, { free, 0.3f } });
    EXPECT_EQ (plain (locked), lockedBefore);
    EXPECT_NEAR (plain (free), 0.3f, 1.0e-3f);
}
