/*
 * Checks how a preset document is merged into the live state and how RESET restores the start-up
 * sound. The tests first move the live state away from its defaults, then load a preset with a bit
 * mask of locked groups, and look at parameters, child trees, root properties and modulation
 * slots. Whatever a preset lacks goes back to its default unless its group is locked or it belongs
 * to the interface only. Undo history, host gestures and the modified flag are followed as side
 * effects of a load.
 */
#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "support/PresetLoads.h"
#include "support/StateTrees.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

// A preset merged into the live state under the preset locks, and RESET.

using vesktest::TestHost;

namespace
{
// Child trees that an unlocked load must remove when the preset does not have them.
const char* const listedChildren[] = { "modRoutings", "modRemaps", "paramCurves", "modMsegs", "postEq",
                                       "modXyPads", "modMatrixLayout", "modEnvShapes", "VeskLiteralTable",
                                       "VeskDrawnCycles", "listenInput", "playPattern", "playSlots" };

// The part of the list above that the MOD lock keeps. postEq is left out on purpose: the lock test
// expects it to go even while MOD is locked.
const char* const modChildren[] = { "modRoutings", "modRemaps", "modMsegs", "modXyPads", "modMatrixLayout",
                                    "modEnvShapes", "listenInput" };

/** A live state with something in every place a preset load touches. */
void fillLiveState (VeskAudioProcessor& p)
{
    // A ValueTree is a handle to shared data, so writing through this copy changes the processor's
    // live state.
    auto state = p.getParameterState().state;
    for (const auto* type : listedChildren)
        state.getOrCreateChildWithName (type, nullptr).setProperty ("marker", 1, nullptr);
    for (auto* name : { "lfo3Active", "lfo3Source", "uiScale", "lfoCollapsed", "presetLockMask", "tuningName" })
        state.setProperty (name, 2, nullptr);
    // One parameter per group is enough to show whether a lock held. A group without parameters
    // gives an empty id and is passed over.
    for (int g = 0; g < vesklocks::numGroups; ++g)
        if (const auto id = vesktest::firstParamOfGroup (p, g); id.isNotEmpty())
            vesktest::moveOffDefault (p, id);
}

juce::ValueTree emptyPreset()
{
    return juce::ValueTree ("VESK");
}

/** Same parameters, child trees (by type) and start-up root properties; a
    load also writes the properties that stand for missing ones. */
void expectSameSound (const juce::ValueTree& now, const juce::ValueTree& startUp)
{
    // Walks the start-up properties only, so extra ones in the loaded state are accepted. Values
    // are compared as text, which lets a number match the same number stored as a string.
    for (int i = 0; i < startUp.getNumProperties(); ++i)
    {
        const auto name = startUp.getPropertyName (i);
        EXPECT_EQ (now[name].toString(), startUp[name].toString()) << name.toString();
    }
    EXPECT_EQ (now.getNumChildren(), startUp.getNumChildren());
    for (const auto& child : startUp)
    {
        // All parameter rows share the type PARAM and can be told apart only by id; other children
        // are found by their type. A missing child gives an invalid tree, which fails the
        // comparison.
        const auto other = child.hasType ("PARAM") ? now.getChildWithProperty ("id", child["id"])
                                                   : now.getChildWithName (child.getType());
        EXPECT_TRUE (other.isEquivalentTo (child)) << child.toXmlString();
    }
}

juce::StringArray lfoPropsOf (const juce::ValueTree& state)
{
    juce::StringArray names;
    for (int i = 0; i < state.getNumProperties(); ++i)
        if (state.getPropertyName (i).toString().startsWith ("lfo"))
            names.add (state.getPropertyName (i).toString());
    // Sorted because the order of properties in a tree depends on when each was added.
    names.sort (false);
    return names;
}
} // namespace

TEST (PresetLoad, RootTagDecidesAndAForeignDocumentChangesNothing)
{
    TestHost host;
    auto& p = host.vesk();
    fillLiveState (p);
    const auto saved = host.saveState();
    // Emptied first, so the canUndo check below shows whether a refused document left an undo step
    // behind.
    p.getUndoManager().clearUndoHistory();

    EXPECT_FALSE (p.loadPresetXml (juce::XmlElement ("OTHER"), 0));
    EXPECT_EQ (host.saveState(), saved);
    EXPECT_FALSE (vesktest::loadPreset (p, juce::ValueTree ("VeskSection")).loaded);
    EXPECT_EQ (host.saveState(), saved);
    EXPECT_FALSE (p.getUndoManager().canUndo());

    // The root tag is matched without regard to case: vesk is accepted like VESK.
    EXPECT_TRUE (p.loadPresetXml (juce::XmlElement ("vesk"), 0));
}

TEST (PresetLoad, EmptyPresetWithNoLocksGivesTheDefaults)
{
    TestHost host;
    auto& p = host.vesk();
    fillLiveState (p);
    // The handle is taken before the load, so the checks below also require the load to edit this
    // tree rather than put another in its place.
    auto state = p.getParameterState().state;

    auto preset = emptyPreset();
    preset.setProperty ("uiScale", 3, nullptr);
    preset.setProperty ("presetLockMask", 5, nullptr);
    ASSERT_TRUE (p.loadPresetXml (*preset.createXml(), 0));

    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        // The exception to the rule: when this parameter is missing from a preset it reads as a
        // plain 0, not as its default.
        if (ranged->paramID == "fxRez_sccut")
            EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getValue()), 0.0f);
        else
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f) << ranged->paramID;
    }
    for (const auto* type : listedChildren)
        EXPECT_FALSE (state.getChildWithName (type).isValid()) << type;
    // Missing bypass switches are written as true, so an effect or post stage that the preset does
    // not mention is off.
    for (int n = 0; n < 7; ++n)
        EXPECT_TRUE ((bool) state["fxBypass" + juce::String (n)]);
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE ((bool) state["postBypass" + juce::String (n)]);
    EXPECT_FALSE (state.hasProperty ("tuningName"));

    // lfo3Active and lfo3Source from the filled state must be gone. What stays is the interface
    // property and one bypass switch for each of the twelve slots.
    juce::StringArray expected { "lfoCollapsed" };
    for (int slot = 0; slot < 12; ++slot)
        expected.add (VeskAudioProcessor::lfoBypassPropId (slot));
    expected.sort (false);
    EXPECT_EQ (lfoPropsOf (state), expected);
    EXPECT_EQ ((int) state["uiScale"], 2) << "interface-only";
    EXPECT_EQ ((int) state["presetLockMask"], 2) << "interface-only";
}

TEST (PresetLoad, LockedGroupsKeepTheirSound)
{
    struct Case
    {
        const char* what;
        vesklocks::Group group;
        std::vector<const char*> keptChildren;
    };
    const Case cases[] = {
        { "MOD", vesklocks::mod, { std::begin (modChildren), std::end (modChildren) } },
        { "ENGINES", vesklocks::engines, { "VeskLiteralTable", "VeskDrawnCycles" } },
        { "PLAY", vesklocks::play, { "playPattern", "playSlots" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestHost host;
        auto& p = host.vesk();
        fillLiveState (p);
        auto state = p.getParameterState().state;
        const auto lockedParam = vesktest::firstParamOfGroup (p, c.group);
        // A parameter from an unlocked group must still be reset. It comes from MOD, or from FX
        // when MOD itself is the locked group.
        const auto freeParam = vesktest::firstParamOfGroup (p, c.group == vesklocks::mod ? vesklocks::fx : vesklocks::mod);
        const auto lfoProps = lfoPropsOf (state);
        // Slot 2 is the one the lfo3 properties describe, since slots count from 0 and property
        // names from 1.
        const auto nodeConfig = p.getModEngine().slots[2].source.get();

        ASSERT_TRUE (p.loadPresetXml (*emptyPreset().createXml(), 1 << c.group));
        EXPECT_FALSE (vesktest::atDefault (p, lockedParam)) << lockedParam;
        EXPECT_TRUE (vesktest::atDefault (p, freeParam)) << freeParam;
        // A removed child would read as marker 0, so this also proves that the child is still
        // there.
        for (const auto* type : c.keptChildren)
            EXPECT_EQ ((int) state.getChildWithName (type)["marker"], 1) << type;
        if (c.group == vesklocks::mod)
        {
            EXPECT_EQ (lfoPropsOf (state), lfoProps);
            EXPECT_EQ (p.getModEngine().slots[2].source.get(), nodeConfig);
            EXPECT_FALSE (state.getChildWithName ("postEq").isValid());
        }
        else
        {
            EXPECT_FALSE (state.getChildWithName ("modRoutings").isValid());
        }
    }
}

TEST (PresetLoad, ParametersTakeTheLastDuplicateWithOneGesturePerChange)
{
    TestHost host;
    auto& p = host.vesk();
    const auto id = vesktest::firstParamOfGroup (p, vesklocks::fx);
    auto* param = p.getParameterState().getParameter (id);
    const auto range = param->getNormalisableRange();

    // The current sound as a preset: nothing changes, so the host sees no gesture.
    auto preset = p.captureFullState();
    {
        vesktest::GestureCounter gestures (p);
        ASSERT_TRUE (p.loadPresetXml (*preset.createXml(), 0));
        EXPECT_EQ (gestures.begun, 0);
    }

    // Picks the end of the range away from the default, so the load has a real change to make: a
    // default of 0.7 gives 0, one of 0.2 gives 1.
    const float far = param->getDefaultValue() > 0.5f ? 0.0f : 1.0f;
    const float first = range.convertFrom0to1 (0.5f), second = range.convertFrom0to1 (far);
    // Both rows are added after those of the captured state. The later one must win, and the 0.5
    // before it must not cause a gesture of its own.
    for (const float value : { first, second })
    {
        juce::ValueTree row ("PARAM");
        row.setProperty ("id", id, nullptr);
        row.setProperty ("value", value, nullptr);
        preset.appendChild (row, nullptr);
    }
    vesktest::GestureCounter gestures (p);
    ASSERT_TRUE (p.loadPresetXml (*preset.createXml(), 0));
    EXPECT_NEAR (param->getValue(), far, 1.0e-5f);
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
}

TEST (PresetLoad, NonFiniteValuesReadAsAbsent)
{
    TestHost host;
    auto& p = host.vesk();
    const auto id = vesktest::firstParamOfGroup (p, vesklocks::fx);
    vesktest::moveOffDefault (p, id);

    // 1e999 is beyond the range of a double and turns into infinity when read, so it belongs with
    // the written nan and -inf.
    for (auto* text : { "nan", "1e999", "-inf" })
    {
        // Needed on each pass, because the load before it has put the parameter back at its
        // default.
        vesktest::moveOffDefault (p, id);
        auto xml = juce::parseXML ("<VESK><PARAM id=\"" + id + "\" value=\"" + text + "\"/></VESK>");
        ASSERT_TRUE (p.loadPresetXml (*xml, 0));
        EXPECT_TRUE (vesktest::atDefault (p, id)) << text;
    }
}

TEST (PresetLoad, ModifiedFlagClearsOnLoadAndSetsOnAKnobTurn)
{
    TestHost host;
    auto& p = host.vesk();
    const auto id = vesktest::firstParamOfGroup (p, vesklocks::fx);
    vesktest::moveOffDefault (p, id);
    EXPECT_TRUE (p.isPresetModified());

    ASSERT_TRUE (vesktest::loadPreset (p, emptyPreset()).loaded);
    EXPECT_FALSE (p.isPresetModified());
    vesktest::moveOffDefault (p, id);
    EXPECT_TRUE (p.isPresetModified());
}

TEST (PresetLoad, ResetBringsBackTheStartUpSound)
{
    // Mask 0 resets everything. The second pass locks ENGINES, which must also protect the loaded
    // source.
    for (const int mask : { 0, 1 << vesklocks::engines })
    {
        SCOPED_TRACE (mask);
        TestHost host;
        auto& p = host.vesk();
        const auto startUp = p.captureFullState();
        fillLiveState (p);
        // These fields are set on the processor itself, so the checks below look at them one by
        // one, apart from the state comparison.
        p.sourcePath = "/x/a.wav";
        p.sourceKind = "sample";
        p.sourceName = "a.wav";
        p.sourceData = std::make_shared<const juce::MemoryBlock> (16);

        ASSERT_TRUE (p.loadFactoryDefaultState (mask));
        if (mask == 0)
        {
            expectSameSound (p.captureFullState(), startUp);
            EXPECT_TRUE (p.sourcePath.isEmpty() && p.sourceKind.isEmpty() && p.sourceName.isEmpty());
            EXPECT_EQ (p.sourceData, nullptr);
        }
        else
        {
            EXPECT_FALSE (vesktest::atDefault (p, vesktest::firstParamOfGroup (p, vesklocks::engines)));
            EXPECT_EQ (p.sourcePath, "/x/a.wav");
            EXPECT_NE (p.sourceData, nullptr);
        }
    }
}
