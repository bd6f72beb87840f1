// The MOD MATRIX's routing menus through the real window: the remap badge's
// menu (mode, retrigger, TIME source, copy and paste), the wire menu (bypass,
// invert, swap source, remove), a MOD output dropped on a badge, and the
// badge and time-source tips. Each edit is checked in the processor and in
// the undo history, where one that changes nothing must leave no step.
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/modulation/MatrixPointerRig.h"
#include "ui/modulation/RemapClipboard.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

const char* const curveText = "N 0,0 0.5,0.8 1,1 | 0 0 | 1 1";

/** The pointer rig with a scripted menu presenter and a recorder of remap-editor openings. */
struct MenuRig : PointerRig
{
    MenuRig()
    {
        matrix().onOpenRemap = [this] (int slot, int target, int axis) { opened.push_back ({ slot, target, axis }); };
        settle();
    }

    /** The set-up's parameter changes reach the tree (and the history) now, and the history starts empty. */
    void settle()
    {
        (void) processor().getParameterState().copyState();
        undo().clearUndoHistory();
    }

    const veskremaptime::Cfg& cfg (int slot, const char* id) { return processor().getRemaps().timeCfg (slot, target (id)); }
    bool hasValue (int slot, const char* id) { return processor().getRemaps().valueIndex (slot, target (id)) >= 0; }

    /** Right-clicks the routing's remap badge, or its depth gauge (the wire menu). */
    void rightClickBadge (int slot, const char* id)
    {
        matrix().pollAndNotify();
        const int route = routeOf (slot, id);
        for (const auto& b : matrix().computeBadges())
            if (b.route == route)
            {
                ASSERT_EQ (matrix().remapBadgeAt (b.at), route);
                driver->rightClick (at (b.at));
                return;
            }
        ADD_FAILURE() << "no remap badge";
    }
    void rightClickGauge (int slot, const char* id)
    {
        matrix().pollAndNotify();
        driver->rightClick (at (badgeOf (routeOf (slot, id))));
    }

    const DialogScript::MenuItem* item (const juce::String& path) const
    {
        for (const auto& i : script.menus.back())
            if (i.path == path && ! i.separator)
                return &i;
        return nullptr;
    }

    /** Chooses a menu path and lets the posted result arrive. */
    void choose (const juce::String& path)
    {
        ASSERT_TRUE (script.menuOpen());
        ASSERT_TRUE (script.choosePath (path)) << path;
        ASSERT_TRUE (drainMessages());
    }
    void dismiss()
    {
        script.dismissMenu();
        ASSERT_TRUE (drainMessages());
    }

    /** The undo history, newest first, joined for readable failures. */
    juce::String steps() { return undo().getUndoDescriptions().joinIntoString (" | "); }

    /** Takes every entry of a remap pool with routings nobody shows. */
    void fillPool (bool timePool)
    {
        veskremaptime::Cfg time;
        time.timeOn = true;
        for (int t = 0; t < veskmod::remapPoolSize; ++t)
            if (timePool)
                processor().assignRemapTime (11, t, time);
            else
                processor().assignRemapInternal (11, t, curveText);
    }

    DialogScript script;
    struct Opened
    {
        int slot, target, axis;
    };
    std::vector<Opened> opened;
};
} // namespace

TEST (MatrixRemapEdits, BadgeMenuChoicesEachRecordOneNamedStepAndAChoiceThatChangesNothingRecordsNone)
{
    MenuRig rig;
    struct Case
    {
        const char* path;
        const char* step; // empty: no step
        bool timeOn, both, retrig, firstKey;
    };
    const Case cases[] = {
        { "REMAP/TIME", "Remap TIME", true, false, false, false },
        { "REMAP/TIME", "", true, false, false, false },
        { "RETRIG/FIRST KEY", "Remap RETRIG", true, false, true, true },
        { "RETRIG/VOICE", "Remap RETRIG", true, false, true, false },
        { "REMAP/BOTH", "Remap BOTH", true, true, true, false },
        { "RETRIG/OFF", "Remap RETRIG", true, true, false, false },
        { "REMAP/OFF", "Reset Remap", false, false, false, false },
        { "REMAP/OFF", "", false, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.path) + " " + c.step);
        rig.settle();
        rig.rightClickBadge (0, "cutoff");
        rig.choose (c.path);
        const auto& cfg = rig.cfg (0, "cutoff");
        EXPECT_EQ (cfg.timeOn, c.timeOn);
        EXPECT_EQ (cfg.both, c.both);
        EXPECT_EQ (cfg.retrig, c.retrig);
        EXPECT_EQ (cfg.firstKey, c.firstKey);
        EXPECT_EQ (rig.steps(), c.step);
        const auto& r = rig.matrix().routes[(size_t) rig.routeOf (0, "cutoff")];
        EXPECT_EQ (r.timeOn, c.timeOn); // the model follows at once
    }
    EXPECT_TRUE (rig.opened.empty());

    // VALUE on a routing without a curve opens the editor on it: after a step when TIME goes off, without one otherwise.
    for (const bool fromTime : { true, false })
    {
        SCOPED_TRACE (fromTime ? "from TIME" : "from OFF");
        if (fromTime)
            rig.matrix().setRemapMode (rig.routeOf (0, "cutoff"), 'T');
        rig.settle();
        rig.opened.clear();
        rig.rightClickBadge (0, "cutoff");
        rig.choose ("REMAP/VALUE");
        EXPECT_FALSE (rig.cfg (0, "cutoff").timeOn);
        EXPECT_EQ (rig.steps(), fromTime ? "Remap VALUE" : "");
        ASSERT_EQ (rig.opened.size(), 1u);
        EXPECT_EQ (rig.opened[0].slot, 0);
        EXPECT_EQ (rig.opened[0].target, PointerRig::target ("cutoff"));
        EXPECT_EQ (rig.opened[0].axis, -1);
        EXPECT_EQ (rig.matrix().selection.kind, 3);
        EXPECT_EQ (rig.matrix().selection.a, rig.routeOf (0, "cutoff"));
    }
    // With a curve drawn, VALUE leaves the editor closed.
    rig.processor().applyRemapEdit (0, PointerRig::target ("cutoff"), curveText, rig.cfg (0, "cutoff"), &rig.undo());
    rig.matrix().setRemapMode (rig.routeOf (0, "cutoff"), 'T');
    rig.opened.clear();
    rig.rightClickBadge (0, "cutoff");
    rig.choose ("REMAP/VALUE");
    EXPECT_TRUE (rig.hasValue (0, "cutoff"));
    EXPECT_TRUE (rig.opened.empty());

    // Undo of a mode step brings the TIME remap back, VALUE curve untouched.
    rig.undoStep();
    EXPECT_TRUE (rig.cfg (0, "cutoff").timeOn);
    EXPECT_TRUE (rig.hasValue (0, "cutoff"));
}

TEST (MatrixRemapEdits, AModOutputDroppedOnABadgeBecomesTheTimeSourceAndTheClockTakesOverAgainFromTheMenu)
{
    MenuRig rig;
    auto& m = rig.matrix();
    auto& p = rig.processor();
    const int route = rig.routeOf (0, "cutoff");
    juce::Point<float> badge;
    for (const auto& b : m.computeBadges())
        if (b.route == route)
            badge = b.at;

    // MOD 2's output pulled onto MOD 1 -> cutoff's badge: an OFF routing becomes a TIME routing timed by MOD 2.
    rig.driver->pressAt (rig.at (rig.outputPin (1)));
    rig.driver->moveHeldTo (rig.at (badge));
    rig.driver->releaseAt (rig.at (badge));
    EXPECT_TRUE (rig.cfg (0, "cutoff").timeOn);
    EXPECT_FALSE (rig.cfg (0, "cutoff").both);
    EXPECT_EQ (rig.cfg (0, "cutoff").sourceSlot, 1);
    EXPECT_EQ (rig.steps(), "Set TIME SOURCE");
    EXPECT_EQ (m.selection.kind, 3);
    EXPECT_EQ (m.selection.a, rig.routeOf (0, "cutoff"));

    // The menu names each slot, ticks the source, and offers only active slots.
    rig.rightClickBadge (0, "cutoff");
    const auto* own = rig.item ("TIME SOURCE/MOD 1  (THIS ROUTING'S OWN SOURCE)");
    const auto* source = rig.item ("TIME SOURCE/MOD 2");
    const auto* empty = rig.item ("TIME SOURCE/MOD 6  (EMPTY)");
    ASSERT_TRUE (own != nullptr && source != nullptr && empty != nullptr);
    EXPECT_TRUE (own->enabled);
    EXPECT_TRUE (source->ticked);
    EXPECT_FALSE (empty->enabled);
    EXPECT_FALSE (rig.item ("TIME SOURCE/CLOCK (SYNC / RATE / RETRIG)")->ticked);
    rig.choose ("TIME SOURCE/CLOCK (SYNC / RATE / RETRIG)");
    EXPECT_TRUE (rig.cfg (0, "cutoff").timeOn); // TIME stays, the clock drives it
    EXPECT_EQ (rig.cfg (0, "cutoff").sourceSlot, -1);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Remove TIME SOURCE");

    // An inactive slot as source changes nothing and records nothing.
    EXPECT_FALSE (m.setTimeSourceFor (rig.routeOf (0, "cutoff"), 5));
    m.applyBadgeChoice (rig.routeOf (0, "cutoff"), 105);
    EXPECT_EQ (rig.cfg (0, "cutoff").sourceSlot, -1);
    EXPECT_EQ (rig.steps(), "Remove TIME SOURCE | Set TIME SOURCE");

    // Undo walks back to the OFF routing.
    rig.undoStep();
    EXPECT_EQ (rig.cfg (0, "cutoff").sourceSlot, 1);
    rig.undoStep();
    EXPECT_FALSE (p.routingHasRemap (0, PointerRig::target ("cutoff")));
}

TEST (MatrixRemapEdits, CopyAndPasteGoThroughTheSharedClipboardAndPasteIsRefusedWhileThePoolsAreFull)
{
    auto& clip = veskremaptime::clipboard();
    MenuRig rig;
    auto& p = rig.processor();
    const int cutoff = PointerRig::target ("cutoff"), resonance = PointerRig::target ("resonance");
    veskremaptime::Cfg time;
    time.timeOn = true;
    time.retrig = true;
    p.applyRemapEdit (0, cutoff, curveText, time, &rig.undo());
    ASSERT_TRUE (p.routingHasRemap (0, cutoff));

    // A routing without a remap copies nothing: the clipboard keeps what it had.
    clip = {};
    clip.filled = true;
    clip.valueText = "kept";
    rig.rightClickGauge (1, "resonance");
    EXPECT_FALSE (rig.item ("COPY REMAP")->enabled);
    rig.dismiss();
    EXPECT_FALSE (rig.matrix().copyRemapFor (rig.routeOf (1, "resonance")));
    EXPECT_EQ (clip.valueText, "kept");

    rig.rightClickGauge (0, "cutoff");
    rig.choose ("COPY REMAP");
    EXPECT_TRUE (clip.filled);
    EXPECT_EQ (clip.valueText, p.getRemaps().valueModel (0, cutoff));
    EXPECT_EQ (clip.time, p.getRemaps().timeCfg (0, cutoff));

    // Refused while a pool the paste needs is full: the menu item is off and a direct paste does nothing.
    rig.settle();
    for (const bool timePool : { false, true })
    {
        SCOPED_TRACE (timePool ? "TIME pool full" : "VALUE pool full");
        rig.fillPool (timePool);
        rig.rightClickGauge (1, "resonance");
        EXPECT_FALSE (rig.item ("PASTE REMAP")->enabled);
        rig.dismiss();
        EXPECT_FALSE (rig.matrix().pasteRemapFor (rig.routeOf (1, "resonance")));
        EXPECT_FALSE (p.routingHasRemap (1, resonance));
        EXPECT_FALSE (rig.undo().canUndo());
        for (int t = 0; t < veskmod::remapPoolSize; ++t)
            p.freeRemapSlot (11, t);
    }

    // With room, the paste is one step and carries curve and time settings.
    rig.rightClickGauge (1, "resonance");
    rig.choose ("PASTE REMAP");
    EXPECT_EQ (p.getRemaps().valueModel (1, resonance), p.getRemaps().valueModel (0, cutoff));
    EXPECT_EQ (p.getRemaps().timeCfg (1, resonance), p.getRemaps().timeCfg (0, cutoff));
    EXPECT_EQ (rig.steps(), "Paste Remap");
    // The same paste again changes nothing.
    EXPECT_FALSE (rig.matrix().pasteRemapFor (rig.routeOf (1, "resonance")));
    EXPECT_EQ (rig.steps(), "Paste Remap");
}

TEST (MatrixRemapEdits, SwapSourceMovesDepthBypassAndRemapInOneStepAndRefusesAnOccupiedSlot)
{
    MenuRig rig;
    auto& p = rig.processor();
    auto& m = rig.matrix();
    const int cutoff = PointerRig::target ("cutoff"), resonance = PointerRig::target ("resonance");
    veskremaptime::Cfg time;
    time.timeOn = true;
    time.sourceSlot = 0; // timed by its own source
    p.applyRemapEdit (0, cutoff, curveText, time, &rig.undo());
    p.setRoutingBypass (0, cutoff, true, nullptr);
    p.setRouting (0, resonance, 0.4f); // MOD 2 drives resonance already
    p.writeRoutingsToState (nullptr);
    rig.settle();
    const auto valueText = p.getRemaps().valueModel (0, cutoff);

    rig.rightClickGauge (0, "resonance");
    EXPECT_FALSE (rig.item ("SWAP SOURCE/MOD 2")->enabled);
    rig.dismiss();
    m.swapRouteSource (0, resonance, 1);
    EXPECT_FLOAT_EQ (rig.depth (0, resonance), 0.4f);
    EXPECT_FALSE (rig.undo().canUndo());

    rig.rightClickGauge (0, "cutoff");
    EXPECT_EQ (rig.item ("ENABLE")->text, "ENABLE"); // a bypassed routing offers to enable it
    rig.choose ("SWAP SOURCE/MOD 2");
    EXPECT_EQ (rig.depth (0, cutoff), 0.0f);
    EXPECT_FALSE (p.routingHasRemap (0, cutoff));
    EXPECT_FLOAT_EQ (rig.depth (1, cutoff), 0.5f);
    EXPECT_TRUE ((bool) p.getModEngine().bypass[(size_t) (vesktargets::numTargets + cutoff)]);
    EXPECT_EQ (p.getRemaps().valueModel (1, cutoff), valueText);
    EXPECT_TRUE (p.getRemaps().timeCfg (1, cutoff).timeOn);
    EXPECT_EQ (p.getRemaps().timeCfg (1, cutoff).sourceSlot, 1); // still its own source
    EXPECT_EQ (rig.steps(), "Swap MOD source");
    ASSERT_EQ (m.selection.kind, 3);
    EXPECT_EQ (m.routes[(size_t) m.selection.a].slot, 1);
    EXPECT_EQ (m.routes[(size_t) m.selection.a].rowTarget, cutoff);

    rig.undoStep();
    EXPECT_FLOAT_EQ (rig.depth (0, cutoff), 0.5f);
    EXPECT_EQ (rig.depth (1, cutoff), 0.0f);
    EXPECT_EQ (p.getRemaps().valueModel (0, cutoff), valueText);
    EXPECT_EQ (p.getRemaps().timeCfg (0, cutoff).sourceSlot, 0);
    EXPECT_FALSE (p.routingHasRemap (1, cutoff));
}

TEST (MatrixRoutingMenus, WireMenuBypassesInvertsAndRemovesTheRoutingItWasOpenedOn)
{
    MenuRig rig;
    auto& p = rig.processor();
    auto& m = rig.matrix();
    const int cutoff = PointerRig::target ("cutoff");

    rig.rightClickGauge (0, "cutoff");
    EXPECT_EQ (m.selection.kind, 3); // opening selects the routing
    EXPECT_EQ (m.selection.a, rig.routeOf (0, "cutoff"));
    EXPECT_FALSE (rig.item ("RESET REMAP")->enabled);
    EXPECT_TRUE (rig.item ("REMAP...")->enabled);
    rig.choose ("BYPASS");
    EXPECT_TRUE ((bool) p.getModEngine().bypass[(size_t) cutoff]);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Bypass MOD Routing");

    rig.rightClickGauge (0, "cutoff");
    rig.choose ("INVERT");
    EXPECT_FLOAT_EQ (rig.depth (0, "cutoff"), -0.5f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Invert MOD depth");
    rig.undoStep();
    EXPECT_FLOAT_EQ (rig.depth (0, "cutoff"), 0.5f);

    rig.rightClickGauge (0, "cutoff");
    rig.choose ("REMAP...");
    ASSERT_EQ (rig.opened.size(), 1u);
    EXPECT_EQ (rig.opened[0].target, cutoff);

    // A choice that arrives after the routing went elsewhere is dropped.
    rig.rightClickGauge (0, "cutoff");
    p.setRouting (0, cutoff, 0.0f);
    p.writeRoutingsToState (nullptr);
    m.pollAndNotify();
    rig.settle();
    rig.choose ("INVERT");
    EXPECT_EQ (rig.depth (0, "cutoff"), 0.0f);
    EXPECT_FALSE (rig.undo().canUndo());
}

TEST (MatrixRoutingMenus, ItemsFollowTheRoutingsStateAndThePools)
{
    MenuRig rig;
    auto& p = rig.processor();
    const int cutoff = PointerRig::target ("cutoff");

    // An OFF routing: no retrigger to pick; MOD 2 is free to take the routing over.
    rig.rightClickBadge (0, "cutoff");
    EXPECT_TRUE (rig.item ("REMAP/OFF")->ticked);
    EXPECT_FALSE (rig.item ("RETRIG")->enabled);
    EXPECT_TRUE (rig.item ("REMAP/TIME")->enabled);
    EXPECT_FALSE (rig.item ("COPY REMAP")->enabled);
    rig.dismiss();
    rig.rightClickGauge (0, "cutoff");
    EXPECT_TRUE (rig.item ("SWAP SOURCE/MOD 2")->enabled);
    EXPECT_EQ (rig.item ("BYPASS")->text, "BYPASS");
    rig.dismiss();

    // Every TIME entry taken: TIME, BOTH and each TIME source are off, also for a routing already on TIME.
    veskremaptime::Cfg time;
    time.timeOn = true;
    p.applyRemapEdit (0, cutoff, {}, time, nullptr);
    rig.fillPool (true);
    rig.rightClickBadge (0, "cutoff");
    EXPECT_TRUE (rig.item ("REMAP/TIME")->ticked);
    EXPECT_TRUE (rig.item ("RETRIG")->enabled);
    EXPECT_FALSE (rig.item ("REMAP/TIME")->enabled);
    EXPECT_FALSE (rig.item ("REMAP/BOTH")->enabled);
    for (const auto& i : rig.script.menus.back())
        if (i.id >= 100 && i.id < 112)
            EXPECT_FALSE (i.enabled) << i.text;
    EXPECT_TRUE (rig.item ("COPY REMAP")->enabled);
    rig.dismiss();

    // A lone active slot has nobody to swap with.
    p.setLfoActive (1, false, nullptr);
    rig.rightClickGauge (0, "cutoff");
    EXPECT_FALSE (rig.item ("SWAP SOURCE")->enabled);
    rig.dismiss();
}

TEST (MatrixRoutingMenus, ARoutingsBadgeTipAndInspectorRowsNameItsModeClockAndRetrigger)
{
    MenuRig rig;
    auto& p = rig.processor();
    auto& m = rig.matrix();
    const int cutoff = PointerRig::target ("cutoff");
    using Cfg = veskremaptime::Cfg;
    const auto set = [&] (const Cfg& c, bool value) {
        p.freeRemapSlot (0, cutoff);
        p.applyRemapEdit (0, cutoff, value ? curveText : "", c, nullptr);
        m.pollAndNotify();
    };
    const juce::String click = ". Click: REMAP editor. Right-click: menu. ";
    const juce::String toTime = "Drop a MOD output: set TIME SOURCE (switches to TIME).", change = "Drop a MOD output: change SOURCE.";
    const Cfg clockFirstKey { .timeOn = true, .retrig = true, .firstKey = true };
    struct Case
    {
        Cfg cfg;
        bool value;
        juce::String tip, rows;
    };
    const Case cases[] = {
        { {}, false, "REMAP OFF" + click + toTime, "MODE=OFF" },
        { {}, true, "REMAP VALUE" + click + toTime, "MODE=VALUE" },
        { clockFirstKey, false, "REMAP TIME, RETRIG FIRST KEY" + click + change,
          "MODE=TIME | CLOCK=SYNC 1/1 | RETRIG=FIRST KEY" },
        { { .timeOn = true, .num = 1, .den = 4 }, false, "REMAP TIME" + click + change, "MODE=TIME | CLOCK=SYNC 1/4 | RETRIG=OFF" },
        { { .timeOn = true, .sync = false, .rate = 2.0f }, false, "REMAP TIME" + click + change,
          "MODE=TIME | CLOCK=RATE 2.00 S | RETRIG=OFF" },
        { { .timeOn = true, .both = true, .sourceSlot = 0 }, true, "REMAP BOTH, SOURCE MOD 1 (OWN)" + click + change,
          "MODE=BOTH | CLOCK=SOURCE MOD 1 | RETRIG=OFF (dim)" },
        { { .timeOn = true, .retrig = true, .sourceSlot = 1 }, false, "REMAP TIME, SOURCE MOD 2" + click + change,
          "MODE=TIME | CLOCK=SOURCE MOD 2 | RETRIG=VOICE (dim)" },
        { { .timeOn = true, .retrig = true, .firstKey = true, .sourceSlot = 4 }, false,
          "REMAP TIME, SOURCE MOD 5 (EMPTY, CLOCK USED), RETRIG FIRST KEY" + click + change,
          "MODE=TIME | CLOCK=MOD 5 (EMPTY) > CLOCK | RETRIG=FIRST KEY" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tip);
        set (c.cfg, c.value);
        EXPECT_EQ (m.badgeTip (rig.routeOf (0, "cutoff")), c.tip);
        EXPECT_EQ (rowsText (m.wireInfoRows (rig.routeOf (0, "cutoff"))), c.rows);
    }
    EXPECT_TRUE (m.wireInfoRows ((int) m.routes.size()).empty());

    // The tip under the pointer is the badge's.
    set (clockFirstKey, false);
    const int route = rig.routeOf (0, "cutoff");
    for (const auto& b : m.computeBadges())
        if (b.route == route)
            rig.driver->hover (rig.at (b.at));
    EXPECT_EQ (m.hoveredRemapBadge, route);
    EXPECT_EQ (m.hoverTip, m.badgeTip (route));
    writeSnapshot (renderComponent (m), "MatrixRoutingMenus", "time-badge-tip");

    set ({ .timeOn = true, .sourceSlot = 1 }, false);
    EXPECT_EQ (m.controlWireTip (route),
               "TIME SOURCE: MOD 2 sets the position on this routing's TIME curve. Right-click: REMOVE SOURCE.");
    rig.driver->hover (rig.emptySpot()); // the pointer leaves, and the badge's tip with it
    EXPECT_TRUE (m.hoverTip.isEmpty());
    writeSnapshot (renderComponent (m), "MatrixRoutingMenus", "time-source-wire");
    set ({ .timeOn = true, .sourceSlot = 4 }, false);
    EXPECT_EQ (m.controlWireTip (route), "TIME SOURCE MOD 5 is EMPTY, so the CLOCK runs. Right-click: REMOVE SOURCE.");
}
