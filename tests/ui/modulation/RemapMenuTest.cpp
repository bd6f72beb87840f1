// The remap menu of one routing, opened by a popup click on the overlay and
// answered through the dialog script.
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/OverlayRig.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::OverlayRig;

namespace
{
// The tests hand this text over as a VALUE curve and never look at its shape; they compare models
// or ask whether a routing has one at all.
const juce::String curve = "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1";

// Finds an entry by its result id in the menu opened last. The pointer refers into script.menus,
// so use it before another menu opens.
const DialogScript::MenuItem* item (const DialogScript& script, int id)
{
    // No menu yet gives null, just like an id the menu lacks, so a test asserts on the pointer
    // before its first use.
    if (script.menus.empty())
        return nullptr;
    for (const auto& it : script.menus.back())
        if (it.id == id)
            return &it;
    return nullptr;
}

/** A right click in the middle of a bar, which opens its routing's menu. */
void rightClickBar (OverlayRig& rig, juce::Rectangle<int> bar)
{
    rig.overlay.mouseDown (vesktest::ui::rightPressAt (rig.overlay, bar.getCentre().toFloat()));
}

/** A shift right click on the dial's knob body. */
void shiftRightClickDial (OverlayRig& rig)
{
    rig.overlay.mouseDown (vesktest::ui::mouseAt (
        rig.overlay, rig.dialCentre(),
        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier)));
}
} // namespace

// The horizontal bar gets a curve and a time setting, the vertical bar only a depth, so whatever
// remap the second one ends up with came from the paste.
TEST (RemapMenu, ItemsInOrderAndCopyThenPasteIsOneStep)
{
    // Declared before the rig and so destroyed after it: the script is still there while the
    // overlay goes away.
    DialogScript script;
    OverlayRig rig;
    auto& p = rig.processor();
    p.setRouting (0, rig.hBar, 0.5f);
    p.setRouting (0, rig.vBar, -0.3f);
    veskremaptime::Cfg time;
    // Values set by hand, so that the comparison after the paste cannot pass on two untouched
    // settings.
    time.timeOn = true;
    time.num = 3;
    time.den = 8;
    p.applyRemapEdit (0, rig.hBar, curve, time, &rig.undo());
    // The setup edit went through the undo manager too. With it cleared, the counts below are the
    // menu's own: 0 after COPY, 1 after PASTE.
    rig.undo().clearUndoHistory();

    rightClickBar (rig, rig.hBarBounds);
    ASSERT_TRUE (script.menuOpen());
    juce::StringArray texts;
    for (const auto& it : script.menus.back())
        if (! it.separator)
            texts.add (it.text);
    EXPECT_EQ (texts.joinIntoString ("|"), "REMAP...|RESET REMAP|COPY REMAP|PASTE REMAP|BYPASS|REMOVE ROUTING");
    ASSERT_TRUE (script.chooseId (6)); // COPY: no undo step
    // Runs the messages the choice may have posted, so the checks see its result.
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_EQ (rig.undoSteps(), 0);

    rightClickBar (rig, rig.vBarBounds);
    ASSERT_NE (item (script, 2), nullptr);
    EXPECT_FALSE (item (script, 2)->enabled); // nothing to reset yet
    ASSERT_TRUE (item (script, 7)->enabled);
    ASSERT_TRUE (script.chooseId (7));
    ASSERT_TRUE (vesktest::ui::drainMessages());

    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Paste Remap");
    const auto& remaps = p.getRemaps();
    EXPECT_EQ (remaps.valueModel (0, rig.vBar), remaps.valueModel (0, rig.hBar));
    // Two missing curves would also compare equal; this rules that out, as the timeOn check does
    // for the time setting.
    EXPECT_TRUE (remaps.valueModel (0, rig.vBar).isNotEmpty());
    EXPECT_TRUE (remaps.timeCfg (0, rig.vBar) == remaps.timeCfg (0, rig.hBar));
    EXPECT_TRUE (remaps.timeCfg (0, rig.vBar).timeOn);

    // The step undoes as one: the pasted remap goes.
    rig.undo().undo();
    // The undo acts on the stored state, so the processor's remaps are read from it again before
    // the lookup.
    p.loadRemapsFromState();
    // A negative index means the routing has no VALUE curve. The source's curve stays, since its
    // own step was cleared from the history.
    EXPECT_LT (p.getRemaps().valueIndex (0, rig.vBar), 0);
    EXPECT_GE (p.getRemaps().valueIndex (0, rig.hBar), 0);
}

TEST (RemapMenu, AFullCurvePoolDisablesRemapOnlyForRoutingsWithoutOne)
{
    DialogScript script;
    OverlayRig rig;
    auto& p = rig.processor();
    p.setRouting (0, rig.dial, 0.5f);
    p.setRouting (0, rig.hBar, 0.5f);
    // This is curve number 1 of 96, which is why the loop below starts its count at 1. It counts
    // only assignments that succeed and skips the dial, whose routing must stay without a curve.
    p.assignRemapInternal (0, rig.hBar, curve);
    // 95 more VALUE curves on slot 2's routings fill the pool of 96.
    for (int t = 0, given = 1; given < 96; ++t)
        if (t != rig.dial && t != rig.hBar && p.assignRemapInternal (1, t, curve))
            ++given;

    shiftRightClickDial (rig);
    ASSERT_NE (item (script, 1), nullptr);
    EXPECT_EQ (item (script, 1)->text, "REMAP... (LIMIT REACHED)");
    EXPECT_FALSE (item (script, 1)->enabled);
    EXPECT_FALSE (item (script, 2)->enabled);
    ASSERT_TRUE (script.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());

    // This routing already holds one of the 96 curves, so editing it needs no free place and the
    // limit does not apply.
    rightClickBar (rig, rig.hBarBounds);
    EXPECT_EQ (item (script, 1)->text, "REMAP...");
    EXPECT_TRUE (item (script, 1)->enabled);
    EXPECT_TRUE (item (script, 2)->enabled);
    EXPECT_TRUE (item (script, 6)->enabled);
    ASSERT_TRUE (script.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
}

TEST (RemapMenu, XyRoutingsOfferNeitherRemapNorPaste)
{
    DialogScript script;
    OverlayRig rig;
    auto& p = rig.processor();
    // Something on the clipboard, so only the source can disable PASTE.
    p.setRouting (0, rig.hBar, 0.5f);
    p.assignRemapInternal (0, rig.hBar, curve);
    rightClickBar (rig, rig.hBarBounds);
    ASSERT_TRUE (script.chooseId (6));
    ASSERT_TRUE (vesktest::ui::drainMessages());

    // The routing and its curve survive the change of source, so COPY stays enabled while REMAP
    // and PASTE do not.
    p.setLfoSource (0, tarvol::SourceType::xy);
    rightClickBar (rig, rig.hBarBounds);
    ASSERT_NE (item (script, 1), nullptr);
    // The plain text, without the limit note, shows that the source and not a full pool disables
    // the entry.
    EXPECT_EQ (item (script, 1)->text, "REMAP...");
    EXPECT_FALSE (item (script, 1)->enabled);
    EXPECT_FALSE (item (script, 7)->enabled);
    EXPECT_TRUE (item (script, 6)->enabled);
    ASSERT_TRUE (script.dismissMenu());
    ASSERT_TRUE (vesktest::ui::drainMessages());
}

TEST (RemapMenu, BypassEnableAndRemoveFromTheMenu)
{
    DialogScript script;
    OverlayRig rig;
    auto& p = rig.processor();
    p.setRouting (0, rig.hBar, 0.5f);
    p.assignRemapInternal (0, rig.hBar, curve);
    std::vector<std::pair<int, bool>> changes;
    // Collects each report over the whole test; the single entry expected at the end shows that
    // bypassing and enabling send none.
    rig.overlay.onRoutingChanged = [&changes] (int t, bool connected) { changes.emplace_back (t, connected); };

    rightClickBar (rig, rig.hBarBounds);
    ASSERT_TRUE (script.chooseId (4));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_TRUE (rig.bypassed (0, rig.hBar));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Bypass MOD Routing");

    rightClickBar (rig, rig.hBarBounds);
    // Id 4 is a toggle: its text and its undo description follow the routing's current state.
    EXPECT_EQ (item (script, 4)->text, "ENABLE");
    ASSERT_TRUE (script.chooseId (4));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_FALSE (rig.bypassed (0, rig.hBar));
    EXPECT_EQ (rig.undo().getUndoDescription(), "Enable MOD Routing");

    rightClickBar (rig, rig.hBarBounds);
    ASSERT_TRUE (script.chooseId (3));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    // Removing goes further than bypassing: the depth drops to 0 and the curve is released with
    // it.
    EXPECT_EQ (rig.depth (0, rig.hBar), 0.0f);
    EXPECT_LT (p.getRemaps().valueIndex (0, rig.hBar), 0);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Disconnect MOD");
    EXPECT_EQ (rig.overlay.flashTarget, rig.hBar);
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_EQ (changes[0], std::make_pair (rig.hBar, false));
}
