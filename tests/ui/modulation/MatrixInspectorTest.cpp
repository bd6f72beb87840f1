// The MOD MATRIX's inspector through the window's peer: a tile or a routing
// picked with the pointer, its controls and buttons used, and what that does
// to the processor, the patch and undo.
#include "support/ui/DialogScript.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseFonts.h"
#include "ui/modulation/MatrixPointerRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;
using Source = tarvol::SourceType;

// Adds to the pointer rig what the tests here share: clicks that check what they selected, lookup
// of inspector cells by caption, and direct reads of parameters and slot settings to compare with
// what the window shows.
struct InspectorRig : PointerRig
{
    InspectorRig()
    {
        (void) processor().getParameterState().copyState();
        // Cleared after copyState(), which flushes pending parameter values into the state tree.
        // In the other order those writes could turn up as undo steps in a test that expects an
        // empty history.
        undo().clearUndoHistory();
    }

    // The driver works in window coordinates, so a component's centre is converted before it is
    // used.
    juce::Point<int> centreOf (juce::Component& c) { return window().getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    // Clicks 75 by 50 graph units into the tile from its position, then checks that the selection
    // is a tile (kind 1) and the right slot. A failed ASSERT here leaves only this helper; the
    // calling test runs on.
    void clickTile (int slot)
    {
        driver->click (at (matrix().nodes[(size_t) slot].pos + juce::Point<float> (75.0f, 50.0f)));
        ASSERT_EQ (matrix().selection.kind, 1);
        ASSERT_EQ (matrix().selection.a, slot);
    }

    // Selects the routing that ends at the row of this target; kind 3 is a routing.
    void clickRow (const char* id)
    {
        driver->click (at (rowAnchor (id)));
        ASSERT_EQ (matrix().selection.kind, 3);
    }

    // Requires the control to be showing first, since a click on a hidden control's place would
    // land on whatever else is there.
    void click (juce::Component& c)
    {
        ASSERT_TRUE (c.isShowing()) << c.getName();
        driver->click (centreOf (c));
    }

    /** The captions of the shown cells, in order. */
    juce::String cellCaptions()
    {
        // A cell counts only while both its label and its control are showing, so an empty result
        // means that no cell is on view.
        juce::StringArray captions;
        for (const auto& cell : matrix().inspCells)
            if (cell.label->isShowing() && cell.control->isShowing())
                captions.add (cell.label->getText());
        return captions.joinIntoString (", ");
    }

    // Looks cells up by caption whether or not they are showing. A missing one is recorded as a
    // failure and the matrix is returned, so the caller still has a valid reference. The result
    // must not be kept across a rebuild of the cells.
    juce::Component& cellControl (const juce::String& caption)
    {
        for (const auto& cell : matrix().inspCells)
            if (cell.label->getText() == caption)
                return *cell.control;
        ADD_FAILURE() << "no cell " << caption;
        return matrix();
    }

    // Gives the value in the parameter's own units, not 0 to 1. The id has to exist, as the
    // pointer is used unchecked.
    float param (const char* id) { return processor().getParameterState().getRawParameterValue (id)->load(); }

    tarvol::SlotConfig& slotConfig (int slot) { return processor().getModEngine().slots[(size_t) slot]; }

    DialogScript script;
};

// Forces a skin for the length of a scope. The destructor sets -1 rather than the earlier value,
// so these must not be nested; it also runs when a failed assertion leaves the test early.
struct SkinMode
{
    explicit SkinMode (int mode) { veskcarapace::globalSkinMode() = mode; }
    ~SkinMode() { veskcarapace::globalSkinMode() = -1; }
};
} // namespace

// Walks one slot through eight sources and compares the captions in the order they are shown. The
// second half turns SYNC on, uses the division menu, then moves to a routing and to a window with
// no room for the panel.
TEST (MatrixInspector, ATilesCellsFollowItsSourceAndTheSyncToggleSwapsRateForTheDivision)
{
    struct Case
    {
        Source source;
        const char* cells;
        // True for the two sources here that have a rate to sync. The toggle's attachment has to
        // exist exactly when the toggle shows.
        bool syncToggle;
    };
    const Case cases[] = {
        { Source::lfo, "SHAPE, RATE, MOD DEPTH", true },
        { Source::env, "MOD DEPTH, ATTACK, DECAY, SUSTAIN, RELEASE", false },
        { Source::context, "MOD DEPTH", false },
        { Source::macro, "MOD DEPTH, MACRO", false },
        { Source::follow, "MOD DEPTH, ATTACK, RELEASE, GAIN", false },
        { Source::xy, "MOD DEPTH, PAD X, PAD Y", false },
        { Source::play, "MOD DEPTH, OUTPUT", false },
        { Source::step, "RATE, MOD DEPTH", true },
    };
    InspectorRig rig;
    auto& m = rig.matrix();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cells);
        rig.processor().setLfoSource (1, c.source);
        rig.tick();
        rig.clickTile (1);
        rig.tick();
        EXPECT_EQ (rig.cellCaptions(), c.cells);
        EXPECT_EQ (m.modSyncToggle.isShowing(), c.syncToggle);
        EXPECT_EQ (m.modSyncAttachment != nullptr, c.syncToggle);
        for (auto* b : { &m.openInDrawerButton, &m.polarityToggle, &m.modBypassToggle })
            EXPECT_TRUE (b->isShowing());
        EXPECT_FALSE (m.routeRemoveButton.isShowing());
    }

    // SYNC writes the slot's parameter; the next tick shows the division in place of the rate.
    rig.processor().setLfoSource (1, Source::lfo);
    rig.tick();
    // The parameter changes with the click itself, but the cells are swapped on a tick, which is
    // why the captions are read only after the next one.
    rig.click (m.modSyncToggle);
    EXPECT_GT (rig.param ("lfo2_syncon"), 0.5f);
    rig.tick();
    EXPECT_EQ (rig.cellCaptions(), "SHAPE, NUM, DEN, MOD DEPTH");

    // A popup click on the numerator asks for the division menu of the numerator.
    rig.driver->rightClick (rig.centreOf (rig.cellControl ("NUM")));
    ASSERT_TRUE (rig.script.menuOpen());
    // The chosen menu id is the numerator itself: id 4 sets 4.
    EXPECT_TRUE (rig.script.chooseId (4));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ ((int) rig.param ("lfo2_syncnum"), 4);

    // Picking a routing hides the tile's controls; a window too low for the panel shows none of it.
    rig.clickRow ("cutoff");
    EXPECT_EQ (rig.cellCaptions(), "");
    EXPECT_TRUE (m.routeRemoveButton.isShowing());
    // Leaves 20 pixels below the top of the graph, too little for the inspector, so the routing's
    // buttons have to hide although the routing was selected.
    m.setSize (m.getWidth(), juce::roundToInt (m.graphArea.getY()) + 20);
    EXPECT_FALSE (m.routeRemoveButton.isVisible());
    EXPECT_FALSE (m.routeBypassButton.isVisible());
}

// Two ways to change a depth: the dial belongs to a routing and writes to the engine while it is
// dragged, whereas the MOD DEPTH knob belongs to the tile and writes the slot's own parameter.
TEST (MatrixInspector, TheDialWritesTheDepthLiveAndOneStepOnReleaseAndTheMoDepthKnobWritesItsParameter)
{
    InspectorRig rig;
    auto& m = rig.matrix();
    rig.clickRow ("cutoff");
    ASSERT_FALSE (m.inspDialRect.isEmpty());

    // The dial is an area drawn by the matrix, not a component, so its centre is converted from
    // matrix to window coordinates by hand.
    const auto dial = rig.window().getLocalPoint (&m, m.inspDialRect.getCentre()).roundToInt();
    rig.driver->pressAt (dial);
    rig.driver->moveHeldTo (dial - juce::Point<int> (0, 25));
    // Each pixel upwards adds 0.006, so 25 pixels take 0.5 to 0.65 while the button is still held.
    EXPECT_NEAR (rig.depth (0, "cutoff"), 0.5f + 25 * 0.006f, 1.0e-4f) << "the audio side hears the drag at once";
    // No step may exist during the drag; it is made on release.
    EXPECT_FALSE (rig.undo().canUndo());
    rig.driver->moveHeldTo (dial - juce::Point<int> (0, 50));
    rig.driver->releaseAt (dial - juce::Point<int> (0, 50));
    // The travel counts from the press, not from the last move: 50 pixels add 0.3 and give 0.8.
    EXPECT_NEAR (rig.depth (0, "cutoff"), 0.8f, 1.0e-4f);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Adjust MOD depth");
    rig.undoStep();
    EXPECT_NEAR (rig.depth (0, "cutoff"), 0.5f, 1.0e-6f);
    EXPECT_FALSE (rig.undo().canUndo()) << "the whole drag was one step";

    rig.clickTile (0);
    auto& depthKnob = rig.cellControl ("MOD DEPTH");
    ASSERT_TRUE (depthKnob.isShowing());
    const auto knob = rig.centreOf (depthKnob);
    rig.driver->drag (knob, knob + juce::Point<int> (0, 60));
    // Only the direction matters here: a drag down has to take the parameter below 0.95, whatever
    // the knob's exact travel.
    EXPECT_LT (rig.param ("lfo1_depth"), 0.95f);
}

// Every case starts from the same routing at +50% and not bypassed, because each one ends by
// undoing its own step. The last part checks the ENABLE caption and the two ways to the remap
// editor.
TEST (MatrixInspector, TheRoutingButtonsEachMakeOneNamedStepThatUndoTakesBack)
{
    struct Case
    {
        const char* caption;
        const char* step;
        // Bypassing leaves the depth at 0.5 and only sets the flag, inverting changes its sign,
        // and removing brings it to 0.
        float depthAfter;
        bool bypassAfter;
    };
    const Case cases[] = {
        { "BYPASS", "Bypass MOD Routing", 0.5f, true },
        { "INVERT", "Invert MOD depth", -0.5f, false },
        { "REMOVE", "Disconnect MOD", 0.0f, false },
    };
    InspectorRig rig;
    auto& m = rig.matrix();
    const int cutoff = InspectorRig::target ("cutoff");
    // The flag is read by the target's index, with no slot in the lookup.
    const auto bypassOf = [&] { return rig.processor().getModEngine().bypass[(size_t) cutoff].get(); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        rig.clickRow ("cutoff");
        EXPECT_FALSE (m.routeResetRemapButton.isEnabled()) << "nothing to reset without a remap";
        juce::TextButton* button = nullptr;
        // Finds the button by the caption it shows, so the text is checked along with the action.
        // BYPASS can be found only while the routing is not bypassed.
        for (auto* b : { &m.routeBypassButton, &m.routeInvertButton, &m.routeRemoveButton })
            if (b->getButtonText() == c.caption)
                button = b;
        ASSERT_NE (button, nullptr);
        rig.click (*button);
        EXPECT_EQ (rig.undo().getUndoDescription(), c.step);
        EXPECT_NEAR (rig.depth (0, cutoff), c.depthAfter, 1.0e-6f);
        EXPECT_EQ (bypassOf(), c.bypassAfter);
        rig.undoStep();
        // Lets the window take in the undone state before the next case clicks the row again.
        rig.tick();
        EXPECT_NEAR (rig.depth (0, cutoff), 0.5f, 1.0e-6f);
        EXPECT_FALSE (bypassOf());
    }

    // A bypassed routing offers ENABLE, and REMAP opens the editor on the routing.
    std::vector<std::array<int, 3>> opened;
    // Stands in for the remap editor and records what it would be opened with. The button is
    // expected to pass -1 as the axis.
    m.onOpenRemap = [&] (int slot, int target, int axis) { opened.push_back ({ slot, target, axis }); };
    rig.clickRow ("cutoff");
    rig.click (m.routeBypassButton);
    rig.tick();
    EXPECT_EQ (m.routeBypassButton.getButtonText(), "ENABLE");
    rig.click (m.routeRemapButton);
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0], (std::array<int, 3> { 0, cutoff, -1 }));

    // So does a click on the thumbnails' placeholder.
    const auto thumbs = m.computeInspGeom().thumbsArea;
    // The thumbnails are drawn rather than being components, so the click goes to their place in
    // the computed layout.
    rig.driver->click (rig.window().getLocalPoint (&m, thumbs.getCentre()).roundToInt());
    EXPECT_EQ (opened.size(), 2u);
}

// Makes three steps in a row (bypass, enable, polarity) and undoes the last two one at a time, so
// that a step which carried a neighbour's change with it would show.
TEST (MatrixInspector, BypassAndPolarityOfAModAreStepsOfTheirOwn)
{
    InspectorRig rig;
    auto& m = rig.matrix();
    rig.clickTile (0);
    ASSERT_EQ (m.modBypassToggle.getButtonText(), "BYPASS MOD");

    rig.click (m.modBypassToggle);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Bypass MOD");
    EXPECT_EQ (m.modBypassToggle.getButtonText(), "ENABLE MOD");
    EXPECT_TRUE (rig.slotConfig (0).bypass.get());
    // The same button gives the opposite action its own step name, following the state it finds.
    rig.click (m.modBypassToggle);
    EXPECT_EQ (rig.undo().getUndoDescription(), "Enable MOD");
    EXPECT_FALSE (rig.slotConfig (0).bypass.get());

    ASSERT_TRUE (rig.slotConfig (0).bipolar.get());
    rig.click (m.polarityToggle);
    EXPECT_EQ (m.polarityToggle.getButtonText(), "UNI");
    EXPECT_FALSE (rig.slotConfig (0).bipolar.get());
    EXPECT_EQ (rig.undo().getUndoDescription(), "Set MOD 1 Polarity");

    // Undo takes the polarity back alone, then the enabling.
    rig.undoStep();
    // Only the polarity comes back; the MOD stays enabled because that step is older.
    EXPECT_TRUE (rig.slotConfig (0).bipolar.get());
    EXPECT_FALSE (rig.slotConfig (0).bypass.get());
    rig.undoStep();
    EXPECT_TRUE (rig.slotConfig (0).bipolar.get());
    // Undoing the enabling leaves the MOD bypassed, as the first step still stands.
    EXPECT_TRUE (rig.slotConfig (0).bypass.get());
}

TEST (MatrixInspector, APlayOutputPickIsOneStepAndTheCellsAreRebuiltAfterTheBoxHasFinished)
{
    InspectorRig rig;
    auto& m = rig.matrix();
    rig.processor().setLfoActive (2, true, nullptr);
    rig.processor().setLfoSource (2, Source::play);
    // The setup's own changes are cleared away, so the description read later belongs to the pick.
    rig.undo().clearUndoHistory();
    rig.tick();
    // Clicked before the tile so that the newly activated third one is within view for the
    // pointer.
    rig.click (m.fitButton);
    rig.clickTile (2);
    rig.tick();
    ASSERT_EQ (rig.cellCaptions(), "MOD DEPTH, OUTPUT");

    // This pointer is good only up to the pick. The pick rebuilds the cells, so the box is looked
    // up again afterwards instead of being read through the old address.
    auto* box = dynamic_cast<juce::ComboBox*> (&rig.cellControl ("OUTPUT"));
    ASSERT_NE (box, nullptr);
    rig.click (*box);
    ASSERT_TRUE (drainMessages()); // the box opens its popup from the message loop
    ASSERT_TRUE (rig.script.menuOpen());
    ASSERT_TRUE (rig.script.chooseId (3)); // VELOCITY
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (rig.undo().getUndoDescription(), "Set MOD 3 Output");
    // Menu ids start at 1 and the stored output at 0, so id 3 is stored as 2.
    EXPECT_EQ (rig.slotConfig (2).playOutput.get(), 2);
    EXPECT_FALSE (rig.slotConfig (2).bipolar.get()) << "only the timbre outputs swing both ways";
    auto* rebuilt = dynamic_cast<juce::ComboBox*> (&rig.cellControl ("OUTPUT"));
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->getSelectedId(), 3);
    EXPECT_TRUE (rebuilt->isShowing());

    rig.undoStep();
    EXPECT_EQ (rig.slotConfig (2).playOutput.get(), 0);
}

// The pad's position is live state: moving it makes no undo step, yet it is part of what the host
// saves.
TEST (MatrixInspector, PadXMovesThePadWithoutAStepAndTheHostStateKeepsWhereItWasLeft)
{
    InspectorRig rig;
    rig.processor().setLfoSource (1, Source::xy);
    rig.undo().clearUndoHistory();
    rig.tick();
    rig.clickTile (1);
    rig.tick();
    auto& padX = rig.cellControl ("PAD X");
    const auto knob = rig.centreOf (padX);
    rig.driver->drag (knob, knob - juce::Point<int> (0, 60));
    const float moved = rig.processor().xyPadX[1].load();
    // Dragging up raises X clearly above the middle, while Y has to remain at 0.5.
    EXPECT_GT (moved, 0.55f);
    EXPECT_NEAR (rig.processor().xyPadY[1].load(), 0.5f, 1.0e-6f);
    EXPECT_FALSE (rig.undo().canUndo());

    const auto saved = rig.hostState();
    // Moves the pad away after saving, so the restore has to bring the position back and cannot
    // pass by leaving it alone.
    rig.processor().setXyPad (1, 0.1f, 0.5f);
    rig.restore (saved);
    EXPECT_NEAR (rig.processor().xyPadX[1].load(), moved, 1.0e-3f);
}

// Setting rows are found by computed rectangles, so both the menu click and the scrolling are
// checked against the layout that computeInspGeom() returns.
TEST (MatrixInspector, ASettingRowOpensItsMenuAndTheWheelScrollsTheRowsWithTheirHits)
{
    InspectorRig rig;
    auto& m = rig.matrix();
    rig.clickTile (0);
    rig.tick();
    const auto geom = m.computeInspGeom();
    ASSERT_FALSE (geom.links.empty());
    rig.driver->click (rig.window().getLocalPoint (&m, geom.links[0].getCentre()).roundToInt());
    ASSERT_TRUE (rig.script.menuOpen());
    // The menu has to be gone before the window is resized and the wheel used.
    rig.script.dismissMenu();
    ASSERT_TRUE (drainMessages());

    // Short enough to scroll: links and knob cells move together.
    m.setSize (m.getWidth(), juce::roundToInt (m.graphArea.getY()) + 240);
    const auto before = m.computeInspGeom();
    // The content has to be taller than the 216 pixels expected to be visible, or the wheel would
    // have nothing to scroll.
    ASSERT_GT (before.contentHeight, 240.0f - 24.0f);
    rig.driver->wheel (rig.window().getLocalPoint (&m, before.slotTitleArea.getCentre()).roundToInt(), -1.0f);
    const auto after = m.computeInspGeom();
    ASSERT_GT (m.inspScroll, 0.0f);
    // The first layout was taken unscrolled, so both kinds of row have to move up by exactly the
    // scroll amount. A difference between them would put clicks and knobs out of line.
    EXPECT_FLOAT_EQ (before.links[0].getY() - after.links[0].getY(), m.inspScroll);
    EXPECT_FLOAT_EQ (before.knobCells[0].getY() - after.knobCells[0].getY(), m.inspScroll);
}

// Renders a tile and a routing in each skin, then checks pixels of the routing picture, so that a
// blank or unchanged inspector fails without anyone looking at the images.
TEST (MatrixInspector, SnapshotsOfATileAndARoutingInBothSkins)
{
    InspectorRig rig;
    auto& m = rig.matrix();
    for (const int mode : { 0, 1 })
    {
        // Made anew for each pass, so the skin is reset before the next mode is set.
        SkinMode skin (mode);
        const juce::String name = mode == 0 ? "plain" : "carapace";
        rig.clickTile (0);
        rig.tick();
        const auto tile = renderComponent (m);
        writeSnapshot (tile, "MatrixInspector", "tile-" + name);
        rig.clickRow ("cutoff");
        rig.tick();
        const auto wire = renderComponent (m);
        writeSnapshot (wire, "MatrixInspector", "routing-" + name);

        // +50%: the dial's arc runs clockwise from twelve to three o'clock only, and the depth text is drawn.
        const auto geom = m.computeInspGeom();
        const auto centre = geom.dialArea.getCentre();
        // The ring on which the arc is sampled, 0.42 of the dial's shorter side from the centre.
        const float radius = 0.42f * juce::jmin (geom.dialArea.getWidth(), geom.dialArea.getHeight());
        // The pixel at the dial's centre serves as the background; anything more than 40 away from
        // it counts as lit. This keeps the check independent of the skin's colours.
        const auto face = wire.getPixelAt (juce::roundToInt (centre.x), juce::roundToInt (centre.y));
        const auto lit = [&] (juce::Colour pixel) { return ! coloursNear (pixel, face, 40); };
        // Angles are in radians clockwise from twelve, and +50% ends at about 1.57. The lit
        // stretch is sampled from 0.2 to 1.4 and the dark one from 1.9 to 6.0, leaving gaps so
        // that the arc's soft ends do not count.
        EXPECT_GT (arcFraction (wire, centre, radius, 0.2f, 1.4f, lit), 0.8f);
        EXPECT_LT (arcFraction (wire, centre, radius, 1.9f, 6.0f, lit), 0.2f);
        EXPECT_GT (countInk (wire, geom.depthTextArea.toNearestInt(), face), 10);
        EXPECT_FALSE (identical (tile, wire));
    }
}

// A layout check in both skins, for three sources and a routing: whatever is visible has to lie
// inside the inspector's column, not overlap, and have room for its button text.
TEST (MatrixInspector, TheShownControlsStayInThePanelApartAndTheirCaptionsFit)
{
    InspectorRig rig;
    auto& m = rig.matrix();
    const auto check = [&] (const char* what) {
        SCOPED_TRACE (what);
        // The inspector takes the rightmost 280 pixels of the graph area: with a right edge at
        // 1000 it runs from 720 to 1000.
        const auto column = juce::Rectangle<float> (m.graphArea.getRight() - 280.0f, m.graphArea.getY(), 280.0f,
                                                    m.graphArea.getHeight())
                                .toNearestInt();
        std::vector<juce::Component*> shown;
        for (auto* b : { &m.routeBypassButton, &m.routeInvertButton, &m.routeRemapButton, &m.routeResetRemapButton,
                         &m.routeRemoveButton, &m.openInDrawerButton, &m.polarityToggle, &m.modBypassToggle,
                         &m.modSyncToggle })
            if (b->isVisible())
            {
                shown.push_back (b);
                // The font comes from the look and feel in force, so the width is measured as the
                // current skin draws the text.
                const auto font = b->getLookAndFeel().getTextButtonFont (*b, b->getHeight());
                EXPECT_LE (veskTextWidth (font, b->getButtonText()), (float) b->getWidth()) << b->getButtonText();
            }
        for (const auto& cell : m.inspCells)
            if (cell.control->isVisible())
            {
                shown.push_back (cell.control.get());
                shown.push_back (cell.label.get());
            }
        // With nothing collected, the loops below would pass without checking anything.
        ASSERT_FALSE (shown.empty());
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (column.contains (shown[i]->getBounds())) << shown[i]->getBounds().toString();
            // Starts after i so that each pair is compared once and nothing with itself. Controls
            // that only touch at an edge do not intersect.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << shown[i]->getBounds().toString() << " " << shown[j]->getBounds().toString();
        }
    };
    for (const int mode : { 0, 1 })
    {
        SkinMode skin (mode);
        for (const auto source : { Source::lfo, Source::env, Source::play })
        {
            rig.processor().setLfoSource (1, source);
            rig.tick();
            // Selected again on every pass, because the previous skin's pass ended on a routing.
            rig.clickTile (1);
            rig.tick();
            check ("tile");
        }
        rig.clickRow ("cutoff");
        check ("routing");
    }
}
