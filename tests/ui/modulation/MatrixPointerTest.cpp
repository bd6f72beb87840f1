// The MOD MATRIX under the pointer, driven through the window's peer: what
// each hit test reaches and which wins where they overlap, depth drags on a
// wire's gauge, a wire pulled from a tile's output, panning, wheel zoom,
// tile clicks and drags, double-clicks and the hover tips; and the live DEPTH
// a tile shows while another MOD modulates it.
#include "support/ui/DialogScript.h"
#include "support/ui/ManualClock.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/MatrixPointerRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace vesktest::ui;
} // namespace

TEST (MatrixPointer, HitTestsKeepTheirToleranceInWorldUnits)
{
    PointerRig rig;
    auto& m = rig.matrix();
    const int route = rig.routeOf (0, "cutoff");
    const auto tile = m.nodes[0].pos;
    int section = -1, row = -1;
    const auto anchor = rig.rowAnchor ("cutoff", &section, &row);
    const float halfSpan = m.sections[(size_t) section].rows[(size_t) row].halfSpan;

    // The wire near its start runs level out of the tile, so a point straight above or below it
    // lies exactly that far from the wire (on the side away from where the wire bends).
    juce::Point<float> from, to;
    char endSide = 'N', startSide = 'R';
    ASSERT_TRUE (m.wireEndpoints (m.routes[(size_t) route], route, from, to, endSide, startSide));
    const float away = to.y >= from.y ? -1.0f : 1.0f;

    struct Case
    {
        const char* what;
        juce::Point<float> in, out;
        std::function<bool (juce::Point<float>)> hits;
    };
    const Case cases[] = {
        { "output pin <= 7", rig.outputPin (0) + juce::Point<float> (7.0f, 0.0f), rig.outputPin (0) + juce::Point<float> (7.3f, 0.0f),
          [&] (juce::Point<float> p) { int pin = -1; return m.hitTestOutputPin (p, pin) == 0 && pin == -1; } },
        { "left output pin", tile + juce::Point<float> (37.0f, 39.0f), tile + juce::Point<float> (37.0f, 39.3f),
          [&] (juce::Point<float> p) { int pin = -1; return m.hitTestOutputPin (p, pin) == 0; } },
        { "depth badge <= 10", rig.badgeOf (route) + juce::Point<float> (0.0f, 10.0f), rig.badgeOf (route) + juce::Point<float> (0.0f, 10.3f),
          [&] (juce::Point<float> p) { return m.hitTestBadge (p) == route; } },
        { "wire < 6", from + juce::Point<float> (0.0f, 5.9f * away), from + juce::Point<float> (0.0f, 6.0f * away),
          [&] (juce::Point<float> p) { return m.hitTestWire (p) == route; } },
        { "target row <= halfSpan + 4", anchor + juce::Point<float> (0.0f, halfSpan + 4.0f),
          anchor + juce::Point<float> (0.0f, halfSpan + 4.3f),
          [&] (juce::Point<float> p) { int s = -1, r = -1; return m.hitTestTarget (p, s, r) && s == section && r == row; } },
        { "tile, top left inclusive", tile + juce::Point<float> (0.0f, -26.0f), tile + juce::Point<float> (-0.1f, -26.0f),
          [&] (juce::Point<float> p) { return m.hitTestNode (p) == 0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (c.hits (c.in));
        EXPECT_FALSE (c.hits (c.out));
    }

    // Through the view: at zoom 2.5 a point 7 world units from the pin lies 17.5 px away on screen and still hits.
    m.zoomAbout ({ 300.0f, 200.0f }, 2.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto onScreen = juce::Point<float> (0.0f, m.graphArea.getY()) + m.pan + c.in * m.zoom;
        const auto back = m.toWorld (onScreen);
        EXPECT_NEAR (back.x, c.in.x, 1e-3f);
        EXPECT_NEAR (back.y, c.in.y, 1e-3f);
    }
}

TEST (MatrixPointer, APressOnOverlappingThingsTakesTheFirstInOrder)
{
    PointerRig rig;
    auto& m = rig.matrix();
    auto& d = *rig.driver;
    DialogScript script;
    const int route = rig.routeOf (0, "cutoff");
    const auto badge = rig.at (rig.badgeOf (route));

    // The depth gauge sits on its wire: the gauge wins and starts a depth drag.
    d.pressAt (badge);
    EXPECT_TRUE (m.depthBadgeDrag);
    EXPECT_EQ (m.selection.kind, 3);
    EXPECT_EQ (m.selection.a, route);
    d.releaseAt (badge);

    // With the gauges hidden the wire under them is hit instead: a selection, no drag.
    m.clearSelection();
    m.depthArcs = false;
    d.pressAt (badge);
    EXPECT_FALSE (m.depthBadgeDrag);
    EXPECT_EQ (m.selection.a, route);
    d.releaseAt (badge);
    m.depthArcs = true;

    // The output pin lies inside its tile: the pin wins over the tile drag.
    const auto pin = rig.at (rig.outputPin (0));
    d.pressAt (pin);
    EXPECT_TRUE (m.pinPressed);
    EXPECT_FALSE (m.nodeDragging);
    d.releaseAt (pin);
    EXPECT_EQ (m.pinSlot, -1);

    // A popup click on a section frame starts a frame drag and opens no menu.
    const auto& frame = m.sections[0];
    const auto inFrame = rig.at (frame.origin + juce::Point<float> (frame.size.x / 2.0f, 8.0f));
    d.pressAt (inFrame, {}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (m.nodeDragging);
    EXPECT_EQ (m.dragKey, "g" + frame.title);
    d.releaseAt (inFrame);
    EXPECT_TRUE (script.menus.empty());

    // A press on a target row selects the row's first routing.
    m.clearSelection();
    d.click (rig.at (rig.rowAnchor ("resonance")));
    EXPECT_EQ (m.selection.kind, 3);
    EXPECT_EQ (m.selection.a, rig.routeOf (1, "resonance"));
}

TEST (MatrixPointer, DraggingADepthGaugeWritesTheDepthLiveAndMakesOneUndoStepAtRelease)
{
    struct Case
    {
        const char* what;
        int rise;
        juce::ModifierKeys mods;
        float expected;
    };
    const Case cases[] = {
        { "0.006 per pixel", 50, {}, 0.5f + 50 * 0.006f },
        { "down lowers", -100, {}, 0.5f - 100 * 0.006f },
        { "Shift: 0.0015 per pixel", 100, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0.5f + 100 * 0.0015f },
        { "clamped at +1", 200, {}, 1.0f },
        { "clamped at -1", -300, {}, -1.0f },
    };
    PointerRig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        rig.undo().clearUndoHistory();
        rig.tick();
        const int route = rig.routeOf (0, "cutoff");
        const auto badge = rig.at (rig.badgeOf (route));

        rig.driver->pressAt (badge, c.mods);
        rig.driver->moveHeldTo (badge - juce::Point<int> (0, c.rise / 2));
        rig.driver->moveHeldTo (badge - juce::Point<int> (0, c.rise));
        // The audio side follows during the drag; the history does not.
        EXPECT_NEAR (rig.depth (0, "cutoff"), c.expected, 1e-5f);
        EXPECT_EQ (rig.undo().getNumActionsInCurrentTransaction(), 0);
        EXPECT_FALSE (rig.undo().canUndo());

        rig.driver->releaseAt (badge - juce::Point<int> (0, c.rise));
        EXPECT_FALSE (rig.matrix().depthBadgeDrag);
        EXPECT_EQ (rig.matrix().depthBadgeRoute, -1);
        EXPECT_EQ (rig.undo().getUndoDescription(), "Adjust MOD depth");
        EXPECT_NEAR (rig.matrix().routes[(size_t) rig.routeOf (0, "cutoff")].depth, c.expected, 1e-5f);

        rig.undoStep();
        EXPECT_NEAR (rig.depth (0, "cutoff"), 0.5f, 1e-6f);
        EXPECT_FALSE (rig.undo().canUndo());
    }
}

TEST (MatrixPointer, AWirePulledFromAnOutputConnectsOnARowOrAfterAPauseOffersEveryTarget)
{
    PointerRig rig;
    auto& m = rig.matrix();
    auto& d = *rig.driver;
    ManualClock clock;
    DialogScript script;
    const auto pin0 = rig.at (rig.outputPin (0));
    const auto empty = rig.emptySpot();

    // A quick press and release: nothing opens and the pull ends.
    d.pressAt (pin0);
    clock.advance (150);
    d.releaseAt (pin0);
    EXPECT_TRUE (script.menus.empty());
    EXPECT_EQ (m.pinSlot, -1);

    // Let go 199 ms after the last move: a flick, cancelled.
    d.pressAt (pin0);
    d.moveHeldTo (empty);
    clock.advance (199);
    d.releaseAt (empty);
    EXPECT_TRUE (script.menus.empty());
    EXPECT_EQ (m.pinSlot, -1);

    // Held still for 200 ms before letting go: the menu of every target, the wire kept while it shows.
    d.pressAt (pin0);
    d.moveHeldTo (empty);
    clock.advance (200);
    d.releaseAt (empty);
    ASSERT_EQ (script.menus.size(), 1u);
    ASSERT_TRUE (script.menuOpen());
    EXPECT_TRUE (m.addMenuOpen);
    EXPECT_EQ (m.pinSlot, 0);
    const auto& items = script.menus.back();
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items.front().text, "+ MOD 1 TO");
    int first = -1;
    for (const auto& item : items)
        if (item.id > 0 && item.enabled && ! item.sectionHeader && ! item.separator)
        {
            first = item.id;
            break;
        }
    ASSERT_GT (first, 0);
    rig.undo().clearUndoHistory();
    ASSERT_TRUE (script.chooseId (first));
    ASSERT_TRUE (drainMessages());
    EXPECT_FALSE (m.addMenuOpen);
    EXPECT_EQ (m.pinSlot, -1);
    int made = -1;
    for (int t = 0; t < vesktargets::numTargets; ++t)
        if (rig.depth (0, t) == 1.0f)
            made = t;
    ASSERT_GE (made, 0);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");
    ASSERT_EQ (m.selection.kind, 3);
    EXPECT_EQ (m.routes[(size_t) m.selection.a].rowTarget, made);

    // Dropped on a row the slot already drives: nothing changes.
    rig.undo().clearUndoHistory();
    d.pressAt (pin0);
    d.moveHeldTo (rig.at (rig.rowAnchor ("cutoff")));
    d.releaseAt (rig.at (rig.rowAnchor ("cutoff")));
    EXPECT_FLOAT_EQ (rig.depth (0, "cutoff"), 0.5f);
    EXPECT_FALSE (rig.undo().canUndo());

    // MOD 2 dropped on the cutoff row: connected at full depth in one step.
    const auto pin1 = rig.at (rig.outputPin (1));
    d.pressAt (pin1);
    d.moveHeldTo (rig.at (rig.rowAnchor ("cutoff")));
    d.releaseAt (rig.at (rig.rowAnchor ("cutoff")));
    EXPECT_EQ (rig.depth (1, "cutoff"), 1.0f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Connect MOD");
    rig.undoStep();
    EXPECT_EQ (rig.depth (1, "cutoff"), 0.0f);
    EXPECT_EQ (script.menus.size(), 1u);

    // A wavetable-shaping target asks the generator for new tables.
    const int shaping = veskblock::targets::firstShaping;
    rig.processor().setRouting (0, shaping, 0.4f);
    rig.tick();
    const int requests = rig.processor().getTableGenerator().requestCounter.load();
    d.pressAt (pin1);
    d.moveHeldTo (rig.at (rig.rowAnchor (shaping)));
    d.releaseAt (rig.at (rig.rowAnchor (shaping)));
    EXPECT_EQ (rig.depth (1, shaping), 1.0f);
    EXPECT_GT (rig.processor().getTableGenerator().requestCounter.load(), requests);
}

TEST (MatrixPointer, PanningDividesByTheZoomAndAClickOnEmptyGraphClearsTheSelection)
{
    PointerRig rig;
    auto& m = rig.matrix();
    auto& d = *rig.driver;
    m.zoomAbout ({ 0.0f, 0.0f }, 2.0f);
    const auto empty = rig.emptySpot();

    m.select ({ 1, 0 });
    const auto before = m.pan;
    d.drag (empty, empty + juce::Point<int> (100, 0));
    EXPECT_FLOAT_EQ (m.pan.x, before.x + 50.0f);
    EXPECT_FLOAT_EQ (m.pan.y, before.y);
    EXPECT_TRUE (m.viewDirty);
    EXPECT_EQ (m.selection.kind, 1); // a pan keeps the selection

    const auto spot = rig.emptySpot();
    d.drag (spot, spot + juce::Point<int> (2, 0), 1);
    EXPECT_TRUE (m.selection.isEmpty());
}

TEST (MatrixPointer, TheWheelZoomsBy112AboutThePointerAndOutWithoutVerticalMovement)
{
    PointerRig rig;
    auto& m = rig.matrix();
    const auto spot = rig.emptySpot();
    const auto local = m.getLocalPoint (&rig.window(), spot).toFloat();

    struct Case
    {
        float deltaY, deltaX, factor;
    };
    for (const auto& c : { Case { 0.5f, 0.0f, 1.12f }, Case { -0.5f, 0.0f, 1.0f / 1.12f }, Case { 0.0f, 0.7f, 1.0f / 1.12f } })
    {
        SCOPED_TRACE (c.deltaY);
        m.zoomAbout ({ 0.0f, 0.0f }, 1.0f);
        const auto world = m.toWorld (local);
        rig.driver->wheel (spot, c.deltaY, {}, c.deltaX);
        EXPECT_NEAR (m.zoom, c.factor, 1e-5f);
        const auto after = m.toWorld (local);
        EXPECT_NEAR (after.x, world.x, 1e-3f);
        EXPECT_NEAR (after.y, world.y, 1e-3f);
    }
    // At the limit nothing moves.
    m.zoomAbout ({ 0.0f, 0.0f }, 3.0f);
    const auto pan = m.pan;
    rig.driver->wheel (spot, 1.0f);
    EXPECT_EQ (m.zoom, 3.0f);
    EXPECT_EQ (m.pan, pan);
}

TEST (MatrixPointer, ATileClickedSelectsItAndOnlyAMovedTileIsPlacedByHand)
{
    PointerRig rig;
    rig.markSaved();
    auto& m = rig.matrix();
    auto& d = *rig.driver;
    const auto inTile = m.nodes[1].pos + juce::Point<float> (75.0f, 50.0f);
    // At zoom 3 a pixel is a third of a world unit, and the tile stays where it was on screen.
    m.zoomAbout (m.pan + inTile * m.zoom, 3.0f);

    // Half a world unit or less counts as a click.
    d.drag (rig.at (inTile), rig.at (inTile) + juce::Point<int> (1, 0), 1);
    EXPECT_EQ (m.selection.kind, 1);
    EXPECT_EQ (m.selection.a, 1);
    EXPECT_EQ (m.movedKeys.count ("s1"), 0u);
    EXPECT_FALSE (rig.processor().isPresetModified());

    const auto before = m.nodes[1].pos;

    d.drag (rig.at (inTile), rig.at (inTile) + juce::Point<int> (30, 60));
    EXPECT_NEAR (m.nodes[1].pos.x, before.x + 10.0f, 1e-3f);
    EXPECT_NEAR (m.nodes[1].pos.y, before.y + 20.0f, 1e-3f);
    EXPECT_TRUE (rig.processor().isPresetModified());
    EXPECT_EQ (m.movedKeys.count ("s1"), 1u);
    EXPECT_EQ (m.layoutPositions["s1"], m.nodes[1].pos);
}

TEST (MatrixPointer, DoubleClicksBypassARoutingOpenATileInTheDrawerOrFitTheView)
{
    PointerRig rig;
    auto& m = rig.matrix();
    auto& d = *rig.driver;
    const int route = rig.routeOf (0, "cutoff");
    const auto bypassed = [&rig] { return (bool) rig.processor().getModEngine().bypass[(size_t) PointerRig::target ("cutoff")]; };

    rig.undo().clearUndoHistory();
    d.doubleClick (rig.at (rig.badgeOf (route)));
    EXPECT_TRUE (bypassed());
    EXPECT_EQ (rig.undo().getUndoDescription(), "Bypass MOD Routing");
    d.doubleClick (rig.at (rig.badgeOf (rig.routeOf (0, "cutoff"))));
    EXPECT_FALSE (bypassed());
    EXPECT_EQ (rig.undo().getUndoDescription(), "Enable MOD Routing");

    int opened = -1;
    m.onOpenInDrawer = [&opened] (int slot) { opened = slot; };
    d.doubleClick (rig.at (m.nodes[1].pos + juce::Point<float> (75.0f, 50.0f)));
    EXPECT_EQ (opened, 1);

    // Empty graph: the view fits, and is not yet marked for saving.
    m.zoomAbout ({ 0.0f, 0.0f }, 2.7f);
    m.viewDirty = false;
    d.doubleClick (rig.emptySpot());
    const auto zoom = m.zoom;
    const auto pan = m.pan;
    m.fitToView();
    EXPECT_EQ (zoom, m.zoom);
    EXPECT_EQ (pan, m.pan);
    EXPECT_FALSE (m.viewDirty);
}

TEST (MatrixPointer, HoverSetsTheHighlightsAndTipsThePaintersRead)
{
    PointerRig rig;
    auto& m = rig.matrix();
    auto& d = *rig.driver;
    m.zoomAbout ({ 0.0f, 0.0f }, 1.0f);
    const int route = rig.routeOf (0, "cutoff");

    struct Case
    {
        const char* what;
        juce::Point<float> world;
        int hoverKind, hoverA;
        juce::String tip;
    };
    const Case cases[] = {
        { "output pin", rig.outputPin (0), 0, -1, "Drag to connect. Pause to pick any target." },
        { "depth gauge", rig.badgeOf (route), 3, route, "Drag to set depth, double-click to bypass." },
        { "tile", m.nodes[1].pos + juce::Point<float> (75.0f, 50.0f), 1, 1, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = rig.at (c.world);
        d.hover (p);
        EXPECT_EQ (m.hover.kind, c.hoverKind);
        EXPECT_EQ (m.hover.a, c.hoverA);
        EXPECT_EQ (m.hoverTip, c.tip);
        EXPECT_EQ (m.hoverTipPos, c.tip.isEmpty() ? juce::Point<int>() : m.getLocalPoint (&rig.window(), p));
    }
    EXPECT_EQ (m.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // A tile whose MOD has DEPTH 0 warns under the pointer.
    rig.setParam ("lfo2_depth", 0.0f);
    m.pollAndNotify();
    const auto warning = m.depthWarningRect (1);
    ASSERT_FALSE (warning.isEmpty());
    d.hover (rig.at (warning.getCentre()));
    EXPECT_EQ (m.hoverTip, "This MOD's DEPTH is 0, so its routings have no effect.");
    EXPECT_EQ (m.hover.kind, 1);

    // A setting chip lights while hovered.
    for (int s = 0; s < 2; ++s)
        for (const auto& chip : m.chipLayoutFor (s))
            if (chip.kind != 0)
            {
                d.hover (rig.at (chip.bounds.getCentre()));
                EXPECT_EQ (m.hoveredChipSlot, s);
                EXPECT_EQ (m.hoveredChipKind, chip.kind);
                EXPECT_EQ (m.hoverTip, chip.tooltip);
            }

    // Leaving the window clears the hover and the tip.
    m.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                   0.0f, &m, &m, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE (m.hover.isEmpty());
    EXPECT_TRUE (m.hoverTip.isEmpty());
    EXPECT_EQ (m.hoveredChipSlot, -1);
}

TEST (MatrixPointer, ATileShowsItsDepthWithTheModulationAnotherModAddsToIt)
{
    PointerRig rig;
    auto& m = rig.matrix();
    rig.setParam ("lfo1_depth", 0.5f);
    const auto spread = [&rig, &m] {
        float most = 0.0f;
        for (int block = 0; block < 60; ++block)
        {
            rig.host.render (1);
            most = juce::jmax (most, std::abs (m.effectiveDepthValue (0) - 0.5f));
        }
        return most;
    };

    EXPECT_LT (spread(), 1e-6f); // unmodulated: the bare DEPTH

    // MOD 2's LFO drives MOD 1's DEPTH.
    rig.processor().setRouting (1, PointerRig::target ("lfo1_depth"), 1.0f);
    EXPECT_GT (spread(), 0.05f);
}

TEST (MatrixGraphEdits, RemovingARoutingTakesItsBypassAndRemapsAlongAndUndoBringsAllBackInOneStep)
{
    PointerRig rig;
    auto& p = rig.processor();
    auto& m = rig.matrix();
    const int cutoff = PointerRig::target ("cutoff");
    veskremaptime::Cfg time;
    time.timeOn = true;
    p.applyRemapEdit (0, cutoff, "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1", time, &rig.undo());
    p.setRoutingBypass (0, cutoff, true, &rig.undo());
    rig.tick();
    rig.undo().clearUndoHistory();
    const auto shown = [&] {
        rig.tick();
        const int r = rig.routeOf (0, "cutoff");
        return r < 0 ? std::tuple (0.0f, false, false, false)
                     : std::tuple (m.routes[(size_t) r].depth, m.routes[(size_t) r].ownBypass, m.routes[(size_t) r].valueCurve,
                                   m.routes[(size_t) r].timeOn);
    };
    const auto before = shown();
    ASSERT_EQ (before, std::tuple (0.5f, true, true, true));

    // Selected by a click on its wire (the gauge is hidden so the click lands on the wire).
    m.depthArcs = false;
    rig.driver->click (rig.at (rig.badgeOf (rig.routeOf (0, "cutoff"))));
    ASSERT_EQ (m.selection.kind, 3);
    m.removeSelectedRouting();
    EXPECT_EQ (rig.depth (0, "cutoff"), 0.0f);
    EXPECT_FALSE ((bool) p.getModEngine().bypass[(size_t) cutoff]);
    EXPECT_FALSE (p.routingHasRemap (0, cutoff));
    EXPECT_TRUE (m.selection.isEmpty());
    EXPECT_EQ (rig.undo().getUndoDescription(), "Disconnect MOD");
    EXPECT_EQ (rig.undo().getUndoDescriptions().size(), 1);

    rig.undoStep();
    EXPECT_EQ (shown(), before);
    EXPECT_TRUE (p.routingHasRemap (0, cutoff));
}

TEST (MatrixGraphEdits, RemovingTheLastActiveSlotsRoutingLeavesTheSlotAsItWas)
{
    PointerRig rig;
    auto& p = rig.processor();
    auto& m = rig.matrix();
    DialogScript script;
    p.setLfoActive (1, false, nullptr);
    p.setLfoSource (0, tarvol::SourceType::env);
    rig.setParam ("lfo1_depth", 0.7f);
    m.pollAndNotify();
    (void) p.getParameterState().copyState(); // the parameter reaches the tree, and the history, now
    rig.undo().clearUndoHistory();
    const auto slotTree = [&p] {
        p.getModEngine().writeNodeConfigToState (p.getParameterState().state, nullptr);
        return p.modSlotSettingsTree (0).toXmlString();
    };
    const auto before = slotTree();

    rig.driver->rightClick (rig.at (rig.badgeOf (rig.routeOf (0, "cutoff"))));
    ASSERT_TRUE (script.choosePath ("REMOVE ROUTING"));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (rig.depth (0, "cutoff"), 0.0f);
    EXPECT_TRUE (p.getModEngine().slots[0].active);
    EXPECT_EQ (p.getModEngine().slots[0].source.get(), tarvol::SourceType::env);
    EXPECT_EQ (slotTree(), before);
    EXPECT_EQ (rig.undo().getUndoDescriptions(), juce::StringArray ("Disconnect MOD"));
    ASSERT_FALSE (m.nodes.empty());
    EXPECT_FALSE (m.nodes[0].inactive); // the tile stays

    rig.undoStep();
    EXPECT_FLOAT_EQ (rig.depth (0, "cutoff"), 0.5f);
    EXPECT_TRUE (p.getModEngine().slots[0].active);
}

TEST (MatrixRename, ATileIsRenamedInPlaceAndTheDefaultOrABlankNameClearsIt)
{
    PointerRig rig;
    auto& m = rig.matrix();
    auto root = rig.processor().getParameterState().state;
    const juce::Identifier nameKey ("lfo2Name");

    struct Case
    {
        const char* typed;
        juce::var stored;
        bool step;
    };
    const Case cases[] = {
        { "WOBBLE", "WOBBLE", true },
        { "WOBBLE", "WOBBLE", false }, // the same name again: no step
        { "MOD 2", {}, true },         // the default name is no name
        { "  SWELL ", "SWELL", true },
        { "   ", {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ASSERT_TRUE (settleFocusOn (m));
        rig.undo().clearUndoHistory();
        m.startRename (1);
        ASSERT_TRUE (m.renameEditor.isVisible());
        ASSERT_TRUE (m.renameEditor.hasKeyboardFocus (true));
        m.renameEditor.selectAll();
        rig.driver->type (c.typed);
        rig.driver->keyPress (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (drainMessages()); // the editor posts its Return and Escape
        EXPECT_FALSE (m.renameEditor.isVisible());
        EXPECT_EQ (root[nameKey], c.stored);
        EXPECT_EQ (rig.undo().canUndo(), c.step) << rig.undo().getUndoDescription();
        if (c.step)
            EXPECT_EQ (rig.undo().getUndoDescription(), "Rename MOD 2");
        EXPECT_EQ (rig.panel->lfoModules[1].title.getText(), c.stored.isVoid() ? "MOD 2" : c.stored.toString());
    }

    // Escape closes the editor and keeps the name.
    ASSERT_TRUE (settleFocusOn (m));
    m.startRename (1);
    rig.driver->type ("GONE");
    rig.driver->keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (drainMessages());
    EXPECT_FALSE (m.renameEditor.isVisible());
    EXPECT_TRUE (root[nameKey].isVoid());
}
