/*
 * Restores states with chosen rack and post chain properties and reads back what the processor
 * made of them: module order, bypasses, sync multipliers and the EQ model. stateWith strips the
 * existing fx and post entries first, so a property a test does not set is truly absent and its
 * default is what gets checked. Orders have to be whole permutations; a restore answers a bad one
 * with the default order, while a live property edit keeps the order in force. The EQ model is
 * held both as text and as parsed nodes, and the text is what gets saved.
 */
#include "engine/post/EqModel.h"
#include "processor/PluginProcessor.h"
#include "state/FxRackState.h"
#include "support/StateTrees.h"
#include "support/TempHome.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using vesktest::TestHost;

namespace
{
using Order = std::array<int, 7>;
constexpr Order defaultOrder { 0, 1, 6, 2, 3, 4, 5 };

/** The host's saved state without any rack or post property, with these set. */
juce::ValueTree stateWith (TestHost& host, const juce::NamedValueSet& props)
{
    auto tree = vesktest::savedTree (host);
    // Names are collected before any is removed, because a removal shifts the indices the loop
    // above runs over.
    juce::StringArray drop;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i).toString();
        if (name.startsWith ("fx") || name.startsWith ("post"))
            drop.add (name);
    }
    for (const auto& name : drop)
        tree.removeProperty (name, nullptr);
    // The EQ model is a child tree and not a property, so the prefix test does not catch it.
    tree.removeChild (tree.getChildWithName ("postEq"), nullptr);
    for (const auto& p : props)
        tree.setProperty (p.name, p.value, nullptr);
    return tree;
}

// The whole order sits in one atomic word, three bits a slot with slot 0 lowest, so a single load
// gives a consistent order. Module 6 in slot 2, for example, adds 6 << 6 = 384.
Order rackOrder (VeskAudioProcessor& p)
{
    Order order {};
    const auto word = p.getFxRack().packedOrder.load();
    for (size_t s = 0; s < order.size(); ++s)
        order[s] = (int) ((word >> (3 * s)) & 7u);
    return order;
}

std::array<int, 3> postOrder (VeskAudioProcessor& p)
{
    auto& chain = p.getPostChain();
    return { chain.order[0].load(), chain.order[1].load(), chain.order[2].load() };
}

// The number of values decides the form: six leave fxOrderSlot6 absent, which makes it a six-slot
// order; seven fill every slot.
juce::NamedValueSet slots (std::initializer_list<int> values)
{
    juce::NamedValueSet props;
    int s = 0;
    for (int v : values)
        props.set ("fxOrderSlot" + juce::String (s++), v);
    return props;
}
} // namespace

TEST (FxPostState, AnEmptyStateSwitchesEveryModuleOff)
{
    TestHost host;
    auto& p = host.vesk();
    // Sets two values away from their defaults, so the empty state that follows must clear them
    // and cannot pass by leaving things untouched.
    vesktest::restoreTree (host, stateWith (host, { { "fxSyncMultSet2", 2 }, { "postPre1", true } }));
    vesktest::restoreTree (host, stateWith (host, {}));

    // Seven set bits, one for each rack module.
    EXPECT_EQ (p.getFxRack().bypassMask.load(), 0x7fu);
    // The default order packed: 1 * 8 + 6 * 64 + 2 * 512 + 3 * 4096 + 4 * 32768 + 5 * 262144 =
    // 1455496.
    EXPECT_EQ (p.getFxRack().packedOrder.load(), 1455496u);
    EXPECT_EQ (rackOrder (p), defaultOrder);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ (p.syncMultSettings().set[k].load() + p.syncMultSettings().switchAt[k].load(), 0);
    // The master bypass goes the other way from the module bypasses: absent means off.
    EXPECT_FALSE (p.rootMirrors().fxMasterBypass.load());
    for (size_t m = 0; m < 3; ++m)
    {
        EXPECT_TRUE (p.getPostChain().bypass[m].load());
        EXPECT_FALSE (p.getPostChain().beforeRackGroup[m].load());
    }
    EXPECT_TRUE (p.limitBypassed.load());
    EXPECT_EQ (postOrder (p), (std::array<int, 3> { 0, 1, 2 }));
    EXPECT_EQ (p.eqModelText, "");
    EXPECT_EQ (p.getPostChain().eq.currentModel().nodes.size(), veskpost::VeskEqModel::defaultNodes().size())
        << "the parser's default model";
}

TEST (FxPostState, RackOrdersOfSixAndSevenSlots)
{
    TestHost host;
    struct Case
    {
        const char* what;
        juce::NamedValueSet props;
        Order expected;
    };
    // In the six-slot form module 6 is put in right behind module 1, wherever that stands: 5 4 3 2
    // 1 0 becomes 5 4 3 2 1 6 0. The reversed order also comes before a refused one, so falling
    // back to the default is told apart from keeping the previous order.
    const Case cases[] = {
        { "six slots reversed: RERE8R after GRIND", slots ({ 5, 4, 3, 2, 1, 0 }), { 5, 4, 3, 2, 1, 6, 0 } },
        { "six slots may not name the RERE8R", slots ({ 6, 1, 2, 3, 4, 5 }), defaultOrder },
        { "seven slots", slots ({ 6, 5, 4, 3, 2, 1, 0 }), { 6, 5, 4, 3, 2, 1, 0 } },
        { "seven slots with a duplicate", slots ({ 3, 1, 2, 3, 4, 5, 6 }), defaultOrder },
        { "seven slots, one absent reads as its slot", [] { auto s = slots ({ 0, 1, 2, 3, 4, 5, 6 }); s.remove ("fxOrderSlot2"); return s; }(), { 0, 1, 2, 3, 4, 5, 6 } },
        { "negative", slots ({ -1, 1, 2, 3, 4, 5 }), defaultOrder },
    };
    for (const auto& c : cases)
    {
        vesktest::restoreTree (host, stateWith (host, c.props));
        EXPECT_EQ (rackOrder (host.vesk()), c.expected) << c.what;
    }
}

TEST (FxPostState, APropertyEditKeepsTheOrderUntilItIsWholeAgain)
{
    TestHost host;
    auto& p = host.vesk();
    vesktest::restoreTree (host, stateWith (host, slots ({ 6, 5, 4, 3, 2, 1, 0 })));
    // The live tree, not a saved copy: each setProperty is acted on before it returns, so the
    // order can be read straight after it.
    auto& root = p.getParameterState().state;
    // The slots now read 6 6 4 3 2 1 0, with no 5. Swapping two modules takes two property writes,
    // and this is the state between them, which must not disturb the rack.
    root.setProperty ("fxOrderSlot1", 6, nullptr); // 6 twice
    EXPECT_EQ (rackOrder (p), (Order { 6, 5, 4, 3, 2, 1, 0 }));
    root.setProperty ("fxOrderSlot0", 5, nullptr); // a swap completed
    EXPECT_EQ (rackOrder (p), (Order { 5, 6, 4, 3, 2, 1, 0 }));
}

TEST (FxPostState, BypassesSyncMultAndPostStructure)
{
    TestHost host;
    auto& p = host.vesk();
    vesktest::restoreTree (host, stateWith (host, { { "fxBypass0", false }, { "fxBypass6", "no" }, { "fxMasterBypass", true },
                                                    { "fxSyncMultSet3", 7 }, { "fxSyncMultSwitch5", -1 },
                                                    { "fxSyncMultSwitch2", 3 }, { "fxSyncMultSet5", "1" },
                                                    { "postOrder0", 2 }, { "postOrder1", 2 }, { "postOrder2", 1 },
                                                    { "postBypass1", false }, { "postPre2", true },
                                                    { "postBypass3", false }, { "postMasterBypass", true } }));
    // Bits 0 and 6 are cleared, leaving 0x3e: "no" converts to false, and the five modules without
    // a property stay bypassed.
    EXPECT_EQ (p.getFxRack().bypassMask.load(), 0x7fu & ~1u & ~(1u << 6));
    EXPECT_TRUE (p.rootMirrors().fxMasterBypass.load());
    const auto& sync = p.syncMultSettings();
    // The property names carry rack module numbers, the arrays their own index: modules 2, 3 and 5
    // sit at 0, 1 and 2.
    EXPECT_EQ (sync.set[1].load(), 2) << "7 is clamped";
    EXPECT_EQ (sync.switchAt[2].load(), 0) << "-1 is clamped";
    EXPECT_EQ (sync.switchAt[0].load(), 3);
    EXPECT_EQ (sync.set[2].load(), 1);
    EXPECT_EQ (postOrder (p), (std::array<int, 3> { 0, 1, 2 })) << "2, 2, 1 is no order";
    EXPECT_FALSE (p.getPostChain().bypass[1].load());
    EXPECT_TRUE (p.getPostChain().beforeRackGroup[2].load());
    // postBypass3 belongs to the limiter, which keeps its flag outside the chain's three bypasses.
    EXPECT_FALSE (p.limitBypassed.load());
    EXPECT_TRUE (p.rootMirrors().postMasterBypass.load());

    // A proper permutation that differs from the default, to show that the order is really read
    // and not reset each time.
    vesktest::restoreTree (host, stateWith (host, { { "postOrder0", 2 }, { "postOrder1", 0 }, { "postOrder2", 1 } }));
    EXPECT_EQ (postOrder (p), (std::array<int, 3> { 2, 0, 1 }));
}

TEST (FxPostState, TheEqModelTravelsAsItsText)
{
    TestHost host;
    auto& p = host.vesk();
    const juce::String text = "E 0 | N LOWSHELF,120.0000,0.0000,0.7000,1 PEAK,400.0000,-3.5000,1.0000,1";
    auto tree = stateWith (host, {});
    // stateWith has removed any postEq child, so the one added here is the only one the restore
    // can find.
    tree.appendChild (juce::ValueTree ("postEq", { { "model", text } }), nullptr);
    vesktest::restoreTree (host, tree);
    EXPECT_EQ (p.eqModelText, text);
    ASSERT_EQ (p.getPostChain().eq.currentModel().nodes.size(), 2u);
    EXPECT_FLOAT_EQ ((float) p.getPostChain().eq.currentModel().nodes[1].gain, -3.5f);
    EXPECT_EQ (vesktest::savedTree (host).getChildWithName ("postEq")["model"].toString(), text);

    // A text the editor set reaches the next save.
    p.setPostEqModelText ("E 1 | P 3 3 3");
    EXPECT_EQ (vesktest::savedTree (host).getChildWithName ("postEq")["model"].toString(), "E 1 | P 3 3 3");
}

TEST (FxPostState, APresetSavedAndLoadedKeepsTheEqModelByteForByte)
{
    vesktest::ScopedTempHome home;
    veskpost::VeskEqModel model;
    model.mode = 1;
    // Uneven values make rounding in the text visible; the types run through 0 to 5 and every
    // third node, starting with the first, is switched off.
    for (int i = 0; i < veskpost::VeskEqModel::maxNodes; ++i)
        model.nodes.push_back ({ i % 6, 20.0f + 1234.5678f * (float) i, -24.0f + 3.1f * (float) i, 0.05f + 1.9f * (float) i, i % 3 != 0 });
    for (size_t k = 0; k < model.pen.size(); ++k)
        model.pen[k] = std::sin ((float) k * 0.3f) * 23.99f;

    // The writer's own line, and a line written by hand that the reader mends
    // as it reads (a "nan" gain): both are stored as they came.
    for (const auto& text : { veskpost::veskSerializeEqModel (model), juce::String ("E 0 | N PEAK,800,nan,2.5,1  HP,40,0,0.7,1") })
    {
        SCOPED_TRACE (text);
        TestHost source;
        source.vesk().setPostEqModel (text, &source.vesk().getUndoManager());
        auto preset = vesktest::savedTree (source).createXml();
        ASSERT_NE (preset, nullptr);
        const auto file = home.folder().getChildFile ("eq.xml");
        ASSERT_TRUE (preset->writeTo (file));

        // A second processor that has never seen the text, so the file is the only way it can have
        // arrived.
        TestHost fresh;
        auto& p = fresh.vesk();
        ASSERT_TRUE (p.loadPresetFile (file, 0).loaded);
        EXPECT_EQ (p.eqModelText, text);
        EXPECT_EQ (vesktest::savedTree (fresh).getChildWithName ("postEq")["model"].toString(), text);
        // The text keeps its "nan" while the nodes parsed from it must be finite with q at most
        // 30, so the stored text and the playing model may differ.
        for (const auto& n : p.getPostChain().eq.currentModel().nodes)
            EXPECT_TRUE (std::isfinite (n.gain) && std::isfinite (n.q) && n.q <= 30.0f);
    }
}
