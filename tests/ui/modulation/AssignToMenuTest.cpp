// The ASSIGN TO menu of a target on the modulation overlay, answered through
// the dialog script.
#include "support/ui/DialogScript.h"
#include "support/ui/MouseEvents.h"
#include "support/ui/OverlayRig.h"
#include "support/ui/UiFixture.h"

#include <gtest/gtest.h>

using vesktest::ui::DialogScript;
using vesktest::ui::OverlayRig;

namespace
{
// Searches the most recently shown menu, so at least one must have been recorded. The list is
// flat: an entry in a submenu has its parent's path and a slash before its text. Returns null when
// no path matches exactly.
const DialogScript::MenuItem* find (const DialogScript& script, const juce::String& path)
{
    for (const auto& item : script.menus.back())
        if (item.path == path)
            return &item;
    return nullptr;
}

/** A right click on the dial's knob body, its assign zone. */
void rightClickDial (OverlayRig& rig)
{
    // The press alone opens the menu, so no release is sent.
    rig.overlay.mouseDown (vesktest::ui::rightPressAt (rig.overlay, rig.dialCentre()));
}

void setXy (OverlayRig& rig, int slot)
{
    rig.processor().setLfoActive (slot, true, nullptr);
    rig.processor().setLfoSource (slot, tarvol::SourceType::xy);
}
} // namespace

TEST (AssignToMenu, SlotRowsNameTheirTypeAndLeaveOutTheTargetsOwnSlot)
{
    DialogScript script;
    OverlayRig rig;
    auto& p = rig.processor();
    p.setLfoActive (1, true, nullptr);
    p.setLfoActive (2, true, nullptr);
    p.setLfoSource (2, tarvol::SourceType::env);
    // The owner supplies only the name; the menu adds the type in brackets. Slots count from 0 and
    // names from 1, so slot 2 is MOD 3.
    rig.overlay.slotNameFor = [] (int s) { return s == 0 ? juce::String ("BASS WOBBLE") : "MOD " + juce::String (s + 1); };

    // Target 95 is slot index 1's own depth: no row for it, but it counts as active.
    rig.overlay.showAssignToMenu (95);
    ASSERT_TRUE (script.menuOpen());
    const auto& items = script.menus.back();
    EXPECT_TRUE (items.front().sectionHeader);
    EXPECT_EQ (items.front().text, "ASSIGN TO");
    juce::StringArray rows;
    // Slot rows have id 1000 plus the slot index, for twelve slots. Id 1001 is absent from the
    // result because slot 1 owns the target.
    for (const auto& item : items)
        if (item.id >= 1000 && item.id < 1012)
            rows.add (juce::String (item.id) + " " + item.text);
    EXPECT_EQ (rows.joinIntoString (","), "1000 BASS WOBBLE (LFO),1002 MOD 3 (ENV)");
    const auto* newMod = find (script, "NEW MOD");
    ASSERT_NE (newMod, nullptr);
    EXPECT_TRUE (newMod->enabled);
    ASSERT_NE (find (script, "NEW MOD/X/Y"), nullptr);
    // The second slash belongs to the type's name, X/Y, and not to a deeper submenu. Ids for new
    // slots start at 2000 with LFO.
    EXPECT_EQ (find (script, "NEW MOD/X/Y")->id, 2007);
    EXPECT_EQ (find (script, "NEW MOD/LFO")->id, 2000);
    EXPECT_EQ (script.menus.back().back().text, "PLAY"); // nothing after NEW MOD without options or extras
    script.dismissMenu();
}

TEST (AssignToMenu, WithEverySlotActiveNewModShowsTheCountAndIsDisabled)
{
    DialogScript script;
    OverlayRig rig;
    // Starts at 1 because slot 0 is already active in a new rig, so eleven more make twelve.
    for (int s = 1; s < 12; ++s)
        rig.processor().setLfoActive (s, true, nullptr);
    rightClickDial (rig);
    ASSERT_TRUE (script.menuOpen());
    // The count becomes part of the item's text, so the plain path no longer matches, and the
    // entries below it move to the new path as well.
    EXPECT_EQ (find (script, "NEW MOD"), nullptr);
    const auto* full = find (script, "NEW MOD (12 / 12)");
    ASSERT_NE (full, nullptr);
    EXPECT_FALSE (full->enabled);
    EXPECT_FALSE (find (script, "NEW MOD (12 / 12)/LFO")->enabled);
}

TEST (AssignToMenu, PickingARowConnectsOrDisconnectsInOneStep)
{
    DialogScript script;
    OverlayRig rig;
    rightClickDial (rig);
    ASSERT_TRUE (script.chooseId (1000));
    // The choice is acted on through the message queue, so the depth and undo steps are checked
    // only after draining it.
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_NEAR (rig.depth (0, rig.dial), 1.0f, 1.0e-6f);
    EXPECT_EQ (rig.undoSteps(), 1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");
    EXPECT_EQ (rig.overlay.flashTarget, rig.dial);
    EXPECT_EQ (rig.overlay.flashColour, juce::Colours::white);

    rightClickDial (rig);
    // The row is ticked now that the slot is routed to the dial, and picking the same id again
    // removes the route as a second undo step.
    ASSERT_TRUE (find (script, "MOD 1 (LFO)")->ticked);
    ASSERT_TRUE (script.chooseId (1000));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_NEAR (rig.depth (0, rig.dial), 0.0f, 1.0e-6f);
    EXPECT_EQ (rig.undoSteps(), 2);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Disconnect MOD");
    EXPECT_EQ (rig.overlay.flashColour, juce::Colour (0xFFFF3B30));

    // A slot switched off while its menu was open connects nothing.
    rig.processor().setLfoActive (3, true, nullptr);
    rightClickDial (rig);
    // The row was built while slot 3 was active, so its id can still be chosen. The slot's state
    // has to be checked again when the answer arrives, or this would connect a slot that is off.
    rig.processor().setLfoActive (3, false, nullptr);
    ASSERT_TRUE (script.chooseId (1003));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_NEAR (rig.depth (3, rig.dial), 0.0f, 1.0e-6f);
    EXPECT_EQ (rig.undoSteps(), 2);
}

TEST (AssignToMenu, AnXySlotTakesTheFirstFreeEdgeAndRefusesAFifthTarget)
{
    DialogScript script;
    OverlayRig rig;
    auto& p = rig.processor();
    setXy (rig, 4);
    const int resonance = rig.hBar;
    p.xyEdgeTarget[4][0] = resonance; // the top edge is taken

    rig.overlay.connectSlot (4, rig.dial);
    // Edge 0 is held by another target, so the dial gets edge 1. A connect sets both the edge and
    // the depth.
    EXPECT_EQ (p.xyEdgeTarget[4][1].load(), rig.dial);
    EXPECT_NEAR (rig.depth (4, rig.dial), 1.0f, 1.0e-6f);

    // All four edges taken: the row is greyed for an unrouted target and a connect changes nothing.
    p.xyEdgeTarget[4][2] = 7;
    p.xyEdgeTarget[4][3] = 8;
    // The edges now hold hBar, the dial, 7 and 8. With none free, vBar must not get a depth
    // either, as it would be a route without an edge.
    rig.overlay.connectSlot (4, rig.vBar);
    EXPECT_NEAR (rig.depth (4, rig.vBar), 0.0f, 1.0e-6f);
    rig.overlay.showAssignToMenu (rig.vBar);
    EXPECT_FALSE (find (script, "MOD 5 (X/Y)")->enabled);
    script.dismissMenu();
    // ... while a routed one can still be disconnected, freeing its edge.
    rig.overlay.showAssignToMenu (rig.dial);
    ASSERT_TRUE (find (script, "MOD 5 (X/Y)")->enabled);
    ASSERT_TRUE (script.chooseId (1004));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    // -1 marks a free edge, so disconnecting clears the edge along with the depth.
    EXPECT_EQ (p.xyEdgeTarget[4][1].load(), -1);
    EXPECT_NEAR (rig.depth (4, rig.dial), 0.0f, 1.0e-6f);
}

TEST (AssignToMenu, OptionAndExtraItemsWithGroupsAndTheCap)
{
    DialogScript script;
    OverlayRig rig;
    std::vector<std::pair<int, int>> picked;
    rig.overlay.targetOptionText = [] (int) { return juce::String ("SMOOTH FEEDBACK"); };
    rig.overlay.targetOptionTicked = [] (int) { return true; };
    rig.overlay.extraItemsFor = [] (int) {
        std::vector<veskassign::ExtraItem> extras;
        extras.push_back ({ "", false, true, {} }); // no text: left out
        // X1 is the only disabled item. X0 and X1 have no group; from X2 on, even numbers go to A
        // and odd ones to B. X24 is the 25th item with text and falls to the cap of 24.
        for (int j = 0; j < 25; ++j)
            extras.push_back ({ "X" + juce::String (j), false, j != 1, j < 2 ? juce::String() : j % 2 ? "B" : "A" });
        return extras;
    };
    rig.overlay.onExtraItem = [&picked] (int target, int j) { picked.push_back ({ target, j }); };

    rig.overlay.showAssignToMenu (rig.dial);
    std::vector<int> extraIds;
    juce::StringArray groupOrder;
    for (const auto& item : script.menus.back())
    {
        if (item.id > 3000)
            extraIds.push_back (item.id);
        // A group's own entry has id 0 and its name as the path. A comes first because X2 is the
        // first grouped item.
        if (item.id == 0 && (item.path == "A" || item.path == "B"))
            groupOrder.add (item.path);
    }
    // Grouping lists all of A before B, so ids such as 3003, 3005 and 3004 are not in rising order
    // until sorted.
    std::sort (extraIds.begin(), extraIds.end());
    ASSERT_EQ (extraIds.size(), 24u);
    EXPECT_EQ (extraIds.front(), 3001);
    EXPECT_EQ (extraIds.back(), 3024);
    EXPECT_EQ (groupOrder.joinIntoString (","), "A,B");
    // Ids start at 3001 and count only items with text, so X2 is 3003 even though it is the fourth
    // entry in the vector.
    EXPECT_EQ (find (script, "A/X2")->id, 3003);
    EXPECT_EQ (find (script, "B/X3")->id, 3004);
    ASSERT_NE (find (script, "SMOOTH FEEDBACK"), nullptr);
    EXPECT_TRUE (find (script, "SMOOTH FEEDBACK")->ticked);

    // A disabled extra does nothing; an enabled one reaches the owner.
    ASSERT_TRUE (script.chooseId (3002));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    EXPECT_TRUE (picked.empty());
    // The earlier choice ended that menu, so it has to be shown again before another id can be
    // picked.
    rig.overlay.showAssignToMenu (rig.dial);
    ASSERT_TRUE (script.chooseId (3003));
    ASSERT_TRUE (vesktest::ui::drainMessages());
    ASSERT_EQ (picked.size(), 1u);
    // The owner receives the position among the items with text, counted from 0: 3003 - 3001 = 2,
    // which is X2.
    EXPECT_EQ (picked[0], std::make_pair (rig.dial, 2));
}
