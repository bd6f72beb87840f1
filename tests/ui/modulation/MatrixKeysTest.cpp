// The MOD MATRIX's keys through the window's peer: Escape backing out one
// level at a time, Delete and Backspace on a routing or a tile, Ctrl+D
// duplicating a tile beside its place, and F2 renaming a tile.
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/MatrixPointerRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** The pointer rig with the keys sent to the matrix, which takes the focus first as a click would give it. */
struct KeyRig : PointerRig
{
    KeyRig()
    {
        (void) processor().getParameterState().copyState();
        undo().clearUndoHistory();
    }

    void press (const juce::KeyPress& key)
    {
        matrix().grabKeyboardFocus();
        driver->keyPress (key);
    }

    DialogScript script;
};

const juce::KeyPress escape (juce::KeyPress::escapeKey);
} // namespace

TEST (MatrixKeys, EscapeEndsAPulledWireThenClearsTheSelectionThenClosesTheWindow)
{
    KeyRig rig;
    auto& m = rig.matrix();

    // A wire pulled from MOD 1 onto MOD 2's tile asks which of its parameters to drive.
    const auto tile = rig.at (m.nodes[1].pos + juce::Point<float> (75.0f, 50.0f));
    rig.driver->pressAt (rig.at (rig.outputPin (0)));
    rig.driver->moveHeldTo (tile);
    rig.driver->releaseAt (tile);
    ASSERT_TRUE (rig.script.menuOpen());
    ASSERT_TRUE (m.addMenuOpen);
    m.select ({ 3, rig.routeOf (0, "cutoff") });

    rig.press (escape);
    EXPECT_FALSE (m.addMenuOpen);
    EXPECT_EQ (m.pinSlot, -1);
    EXPECT_EQ (m.selection.kind, 3) << "the first Escape only ends the pull";
    rig.script.dismissMenu();
    ASSERT_TRUE (drainMessages());

    rig.driver->hover (tile);
    ASSERT_FALSE (m.hover.isEmpty());
    rig.press (escape);
    EXPECT_TRUE (m.selection.isEmpty());
    EXPECT_TRUE (m.hover.isEmpty());
    EXPECT_TRUE (rig.window().isOnDesktop());

    rig.press (escape);
    EXPECT_FALSE (rig.window().isOnDesktop());
    EXPECT_FALSE (rig.undo().canUndo());
}

TEST (MatrixKeys, DeleteAndBackspaceRemoveTheSelectedRoutingOrTileButNeverTheLastActiveMod)
{
    struct Case
    {
        const char* what;
        int key;
        int kind, slot;       // what is selected: 3 the routing of MOD `slot` to cutoff, 1 the tile of MOD `slot`
        bool secondActive;    // MOD 2 active too
        const char* step;     // empty: the key does nothing
        bool routingLeft, slotLeft;
    };
    const Case cases[] = {
        { "routing, Delete", juce::KeyPress::deleteKey, 3, 0, true, "Disconnect MOD", false, true },
        { "routing, Backspace", juce::KeyPress::backspaceKey, 3, 0, false, "Disconnect MOD", false, true },
        { "tile, two active", juce::KeyPress::deleteKey, 1, 0, true, "Remove MOD 1", false, false },
        { "tile, the last active", juce::KeyPress::backspaceKey, 1, 0, false, "", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KeyRig rig;
        auto& p = rig.processor();
        auto& m = rig.matrix();
        if (! c.secondActive)
        {
            p.setLfoActive (1, false, nullptr);
            m.pollAndNotify();
            rig.undo().clearUndoHistory();
        }
        m.select (c.kind == 3 ? VeskModMatrix::Pick { 3, rig.routeOf (c.slot, "cutoff") } : VeskModMatrix::Pick { 1, c.slot });
        rig.press (juce::KeyPress (c.key));
        ASSERT_TRUE (drainMessages());
        EXPECT_EQ (rig.undo().getUndoDescription(), c.step);
        EXPECT_EQ (rig.depth (c.slot, "cutoff") != 0.0f, c.routingLeft);
        EXPECT_EQ ((bool) p.getModEngine().slots[(size_t) c.slot].active, c.slotLeft);
        if (c.secondActive)
            EXPECT_TRUE (p.getModEngine().slots[1].active);
        if (juce::String (c.step).isNotEmpty())
            EXPECT_TRUE (m.selection.isEmpty());
    }
}

TEST (MatrixKeys, CtrlDDuplicatesTheSelectedTileBesideItsPlaceAndF2RenamesIt)
{
    KeyRig rig;
    auto& p = rig.processor();
    auto& m = rig.matrix();

    // MOD 2's tile moved by hand; its copy lands 174 right and 20 below that place, in the lowest free slot.
    const auto moved = m.nodes[1].pos + juce::Point<float> (30.0f, 40.0f);
    m.pinNodeAt (1, moved);
    m.select ({ 1, 1 });
    rig.press (juce::KeyPress ('d', juce::ModifierKeys::commandModifier, 0));
    ASSERT_TRUE (drainMessages());
    ASSERT_TRUE (p.getModEngine().slots[2].active);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Duplicate MOD 2");
    const auto placed = m.layoutPositions.find ("s2");
    ASSERT_NE (placed, m.layoutPositions.end());
    EXPECT_EQ (placed->second, moved + juce::Point<float> (174.0f, 20.0f));

    // Ctrl+Shift+D is not the shortcut.
    (void) p.getParameterState().copyState();
    rig.undo().clearUndoHistory();
    rig.press (juce::KeyPress ('d', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_FALSE (rig.undo().canUndo());

    // F2 on a routing does nothing; on a tile it opens the name editor there.
    m.select ({ 3, rig.routeOf (0, "cutoff") });
    rig.press (juce::KeyPress (juce::KeyPress::F2Key));
    EXPECT_FALSE (m.renameEditor.isVisible());
    m.select ({ 1, 1 });
    rig.press (juce::KeyPress (juce::KeyPress::F2Key));
    EXPECT_TRUE (m.renameEditor.isVisible());
    EXPECT_EQ (m.renamingSlot, 1);
    rig.driver->keyPress (escape); // the editor takes this Escape: the window stays
    ASSERT_TRUE (drainMessages());
    EXPECT_FALSE (m.renameEditor.isVisible());
    EXPECT_TRUE (rig.window().isOnDesktop());
}
