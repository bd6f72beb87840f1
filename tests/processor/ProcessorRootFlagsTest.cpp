/*
 * Checks how switches stored as root properties of a saved state reach the running processor. Each
 * test edits a saved tree, restores it through the host and then reads the modulation slots, the
 * mirrored flags or the routing depths. Slots and filter 2 can be absent, and a load then drops
 * the routings that depend on them, both from the engine and from the stored tree. Slot indices
 * count from 0, while property names count from 1, so lfo3Active belongs to slot 2.
 */
#include "processor/PluginProcessor.h"
#include "support/ProcessorDrive.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;
constexpr auto target = vesktest::targetIndex;

namespace
{
constexpr int numSlots = 12, numTargets = VeskAudioProcessor::numTargets;

/** The host's saved state with every slot switch removed and these set. */
juce::ValueTree stateWith (TestHost& host, const juce::NamedValueSet& props)
{
    // Existing slot switches are removed before the given ones are set, so a test sees only what
    // it asked for and otherwise the rules for absent properties.
    auto tree = vesktest::savedTree (host);
    for (int s = 0; s < numSlots; ++s)
    {
        tree.removeProperty (VeskAudioProcessor::lfoActivePropId (s), nullptr);
        tree.removeProperty (VeskAudioProcessor::lfoBypassPropId (s), nullptr);
    }
    for (const auto& p : props)
        tree.setProperty (p.name, p.value, nullptr);
    return tree;
}

std::array<bool, numSlots> activeSlots (VeskAudioProcessor& p)
{
    std::array<bool, numSlots> a {};
    for (int s = 0; s < numSlots; ++s)
        a[(size_t) s] = p.getModEngine().slots[(size_t) s].active;
    return a;
}

juce::ValueTree routingRows (std::initializer_list<std::pair<int, const char*>> routes)
{
    juce::ValueTree rows ("modRoutings");
    // The lfo value in a row is the index from 0, unlike the numbers in the property names.
    for (const auto& [slot, id] : routes)
        rows.appendChild (juce::ValueTree ("r", { { "lfo", slot }, { "tgt", id }, { "depth", 0.5 } }), nullptr);
    return rows;
}

// Depths lie in one flat array, a run of numTargets entries per slot: target 5 of slot 2 is at 2 *
// numTargets + 5.
float depthOf (VeskAudioProcessor& p, int slot, int t) { return p.getModEngine().depth[(size_t) (slot * numTargets + t)]; }
} // namespace

TEST (RootFlags, WhichSlotsExistAndWhichAreMuted)
{
    TestHost host;
    auto& p = host.vesk();
    std::array<bool, numSlots> onlyFirst {};
    onlyFirst[0] = true;

    vesktest::restoreTree (host, stateWith (host, {}));
    EXPECT_EQ (activeSlots (p), onlyFirst) << "no Active properties";

    juce::NamedValueSet allOff;
    for (int s = 0; s < numSlots; ++s)
        allOff.set (VeskAudioProcessor::lfoActivePropId (s), false);
    vesktest::restoreTree (host, stateWith (host, allOff));
    EXPECT_EQ (activeSlots (p), onlyFirst) << "slot 1 always exists";
    EXPECT_FALSE ((bool) p.getParameterState().state["lfo1Active"]) << "the tree keeps what it said";

    // Slot 0 is forced on only when no slot would be left. Here lfo7Active is on, so the false in
    // lfo1Active counts and slot 6 alone is active. The numbers 0 and 13 match no slot and must be
    // ignored rather than spill over to a neighbour.
    vesktest::restoreTree (host, stateWith (host, { { "lfo1Active", false }, { "lfo7Active", "yes" },
                                                    { "lfo12Bypass", true }, { "lfo0Bypass", true },
                                                    { "lfo13Bypass", true }, { "modMasterBypass", "TRUE" },
                                                    { "unisonBypass", "2" }, { "ampEnvBypass", "no" } }));
    for (int s = 0; s < numSlots; ++s)
    {
        EXPECT_EQ (p.getModEngine().slots[(size_t) s].active.get(), s == 6) << s;
        EXPECT_EQ (p.getModEngine().slots[(size_t) s].bypass.get(), s == 11) << s;
    }
    EXPECT_TRUE (p.rootMirrors().modMasterBypass.load());
    EXPECT_TRUE (p.rootMirrors().unisonBypass.load());
    EXPECT_FALSE (p.rootMirrors().ampEnvBypass.load());
}

TEST (RootFlags, FlagTextsReadAsTheFrameworkReadsThem)
{
    TestHost host;
    // A text is true when it says yes or true in either case, or reads as a number other than 0.
    // Everything else, such as x, is false.
    const std::pair<const char*, bool> cases[] = { { "yes", true }, { "TRUE", true }, { "2", true }, { "no", false },
                                                    { "0", false }, { "x", false } };
    for (const auto& [text, expected] : cases)
    {
        vesktest::restoreTree (host, stateWith (host, { { "filterBypass", text }, { "filter2Bypass", text } }));
        EXPECT_EQ (host.vesk().rootMirrors().filterBypass.load(), expected) << text;
        EXPECT_EQ (host.vesk().rootMirrors().filter2Bypass.load(), expected) << text;
    }
}

TEST (RootFlags, BorderColourIndex)
{
    TestHost host;
    auto tree = vesktest::savedTree (host);
    tree.removeProperty ("uiBorderColor", nullptr);
    vesktest::restoreTree (host, tree);
    EXPECT_EQ (host.vesk().getUiBorderColorIndex(), -1) << "absent";

    // Values are limited to -1 through 5, so 9 becomes 5 and -4 becomes -1. Text that is no number
    // reads as 0, which differs from the -1 of an absent property.
    const std::pair<const char*, int> cases[] = { { "9", 5 }, { "-4", -1 }, { "x", 0 }, { "3", 3 } };
    for (const auto& [text, expected] : cases)
    {
        tree.setProperty ("uiBorderColor", text, nullptr);
        vesktest::restoreTree (host, tree);
        EXPECT_EQ (host.vesk().getUiBorderColorIndex(), expected) << text;
    }
}

TEST (RootFlags, SlotsThatDoNotExistLoseTheirRoutingsOnce)
{
    TestHost host;
    auto& p = host.vesk();
    const int cutoff = target ("cutoff"), reso = target ("resonance");
    auto tree = stateWith (host, { { "lfo3Active", true }, { "filter2Active", true } });
    // The old child has to go first: a lookup by type returns the first match, so a second
    // modRoutings would not be seen.
    tree.removeChild (tree.getChildWithName ("modRoutings"), nullptr);
    tree.appendChild (routingRows ({ { 0, "cutoff" }, { 2, "resonance" } }), nullptr);
    juce::ValueTree remapRows ("modRemaps");
    remapRows.appendChild (juce::ValueTree ("r", { { "lfo", 2 }, { "tgt", "resonance" },
                                                   { "m", "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1" } }),
                           nullptr);
    tree.removeChild (tree.getChildWithName ("modRemaps"), nullptr);
    tree.appendChild (remapRows, nullptr);
    vesktest::restoreTree (host, tree);
    // Confirms that the routing and its remap arrived, as otherwise the checks for their removal
    // would pass without proving anything. A negative index means there is no remap.
    ASSERT_EQ (depthOf (p, 2, reso), 0.5f);
    ASSERT_GE (p.getRemaps().valueIndex (2, reso), 0);

    // Slot 3 goes away without the editor's command: the next load clears it.
    auto& live = p.getParameterState().state;
    live.setProperty ("lfo3Active", false, nullptr);
    auto& requests = p.getTableGenerator().requestCounter;
    int before = requests.load();
    p.loadActiveFromState();
    // A routing and a remap are both dropped, yet they must share a single request.
    EXPECT_EQ (requests.load(), before + 1) << "one regeneration";
    EXPECT_EQ (depthOf (p, 2, reso), 0.0f);
    EXPECT_LT (p.getRemaps().valueIndex (2, reso), 0);
    EXPECT_EQ (depthOf (p, 0, cutoff), 0.5f);
    EXPECT_EQ (live.getChildWithName ("modRoutings").getNumChildren(), 1);
    EXPECT_EQ (live.getChildWithName ("modRemaps").getNumChildren(), 0);

    // Nothing left to clear: neither tree is rewritten and nothing is asked for.
    const auto routingsBefore = live.getChildWithName ("modRoutings").createCopy();
    before = requests.load();
    p.loadActiveFromState();
    EXPECT_EQ (requests.load(), before);
    EXPECT_TRUE (live.getChildWithName ("modRoutings").isEquivalentTo (routingsBefore));
}

TEST (RootFlags, AbsentFilterTwoLosesItsFilterRoutingsButKeepsItsSwitch)
{
    TestHost host;
    auto& p = host.vesk();
    // Slot 3 is switched on so that its f2_frelease routing can be lost only through the missing
    // filter 2, not through a missing slot.
    auto tree = stateWith (host, { { "lfo4Active", true }, { "filter2Active", false } });
    tree.removeChild (tree.getChildWithName ("modRoutings"), nullptr);
    tree.appendChild (routingRows ({ { 0, "f2_cutoff" }, { 3, "f2_frelease" }, { 0, "f2_on" }, { 0, "cutoff" } }),
                      nullptr);
    vesktest::restoreTree (host, tree);
    EXPECT_EQ (depthOf (p, 0, target ("f2_cutoff")), 0.0f);
    EXPECT_EQ (depthOf (p, 3, target ("f2_frelease")), 0.0f);
    EXPECT_EQ (depthOf (p, 0, target ("f2_on")), 0.5f);
    EXPECT_EQ (depthOf (p, 0, target ("cutoff")), 0.5f);
    // Of the four rows, f2_on and cutoff remain: the filter's own switch can be a target even
    // while the filter is absent.
    EXPECT_EQ (vesktest::savedTree (host).getChildWithName ("modRoutings").getNumChildren(), 2);

    // The local tree still holds all four rows, so restoring it with filter 2 present brings the
    // dropped depth back.
    tree.setProperty ("filter2Active", true, nullptr);
    vesktest::restoreTree (host, tree);
    EXPECT_EQ (depthOf (p, 0, target ("f2_cutoff")), 0.5f) << "kept while filter 2 exists";
}
