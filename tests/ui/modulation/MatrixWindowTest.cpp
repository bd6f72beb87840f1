// The MOD MATRIX window as the main panel opens it: the fitted or stored view,
// the toolbar's zoom steps and zoom field, the view settings that persist,
// the stored layout in the patch, which gestures mark the preset modified,
// and a host state restore while the window is open.
#include "processor/params/ModTargets.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/editor/EditorOnDesktop.h"
#include "ui/modulation/MatrixRig.h"
#include "ui/modulation/VeskModMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace vesktest::ui;

/** The fit rule over the matrix's own bounds and graph area. */
float fittedZoom (VeskModMatrix& m)
{
    // The 80 px leave a margin of 40 on each side, and the tighter axis decides. A graph of 880 by
    // 680 over bounds of 400 by 500 gives 2.0 and 1.2, so 1.2. The fit stops at 2.0, although the
    // zoom buttons go on to 3.0.
    const auto b = m.worldBounds();
    const float z = std::min ((m.graphArea.getWidth() - 80.0f) / b.getWidth(), (m.graphArea.getHeight() - 80.0f) / b.getHeight());
    return juce::jlimit (0.2f, 2.0f, z);
}

// The bounds are relative to the matrix, and the tests click them as window coordinates, which
// holds as long as the matrix starts at the window's top left corner.
juce::Point<int> centreOf (juce::Component& c) { return c.getBounds().getCentre(); }
} // namespace

TEST (MatrixWindow, OpensFittedWithoutAStoredLayoutAndClosesWithoutMarkingThePreset)
{
    MatrixRig rig;
    rig.build();
    // The preset is marked saved before the window opens, so a change made by the opening itself
    // would show.
    rig.markSaved();
    auto& m = rig.open();

    ASSERT_TRUE (rig.window().isOnDesktop());
    EXPECT_TRUE (rig.panel->matrixButton.getToggleState());
    EXPECT_NEAR (m.zoom, fittedZoom (m), 1e-4f);
    const auto b = m.worldBounds();
    // The scaled bounds are centred and their own offset is taken back out. For a graph 800 wide
    // and bounds from -100 to 100 at zoom 2 this is (800 - 400) / 2 + 200 = 400.
    EXPECT_NEAR (m.pan.x, (m.graphArea.getWidth() - b.getWidth() * m.zoom) / 2 - b.getX() * m.zoom, 1e-3f);
    ASSERT_EQ (m.sections.size(), 1u); // cutoff and resonance are both FILTER rows
    EXPECT_EQ (m.sections[0].rows.size(), 2u);
    EXPECT_FALSE (rig.processor().isPresetModified());

    // The window as it opened: the toolbar band, the title in its place, stable from render to render.
    const auto image = renderComponent (m);
    writeSnapshot (image, "MatrixWindow", "open");
    EXPECT_EQ (image.getWidth(), m.getWidth());
    // Ink is whatever differs from the toolbar background, so an empty title area fails here.
    EXPECT_GT (countInk (image, m.titleArea.toNearestInt(), vkBgMid), 20);
    EXPECT_TRUE (identical (image, renderComponent (m)));

    PeerDriver (rig.window()).click (centreOf (m.closeButton));
    EXPECT_FALSE (rig.window().isOnDesktop());
    EXPECT_FALSE (rig.panel->matrixButton.getToggleState());
    // Closing writes the view into the patch even though none was stored before, and this must not
    // count as an edit.
    ASSERT_TRUE (rig.layout().isValid());
    EXPECT_NEAR ((float) (double) rig.layout()["zoom"], m.zoom, 1e-5f);
    EXPECT_FALSE (rig.processor().isPresetModified());

    // Reopened, the stored view stands.
    m.zoom = 2.6f;
    // The stored zoom differs from both the fitted one and the 2.6 just set on the live view, so
    // only a read of the stored layout can produce 1.7.
    rig.layout().setProperty ("zoom", 1.7, nullptr);
    rig.layout().setProperty ("panX", 11.0, nullptr);
    rig.open();
    EXPECT_FLOAT_EQ (m.zoom, 1.7f);
    EXPECT_FLOAT_EQ (m.pan.x, 11.0f);

}

TEST (MatrixWindow, PanZoomAndAutoLayoutLeaveThePresetUnmodifiedButADroppedTileMarksIt)
{
    MatrixRig rig;
    rig.build();
    rig.markSaved();
    auto& m = rig.open();
    PeerDriver driver (rig.window());
    const auto graph = m.graphArea.toNearestInt();

    // Pan on empty graph space: the view moves and the next tick saves it quietly.
    const auto panBefore = m.pan;
    const juce::Point<int> empty (graph.getX() + 24, graph.getBottom() - 24); // inside the fit's margin, off the resize border
    driver.drag (empty, empty + juce::Point<int> (-30, -20));
    EXPECT_FLOAT_EQ (m.pan.x, panBefore.x - 30.0f / m.zoom); // panning divides by the zoom
    // A gesture only raises this flag. The write to the patch waits for the next tick, which also
    // lowers it.
    EXPECT_TRUE (m.viewDirty);
    rig.tick();
    EXPECT_FALSE (m.viewDirty);
    EXPECT_FLOAT_EQ ((float) (double) rig.layout()["panX"], m.pan.x);

    const float zoomBefore = m.zoom;
    driver.click (centreOf (m.zoomInButton));
    // A step multiplies by 1.2 and is capped at 3.0.
    EXPECT_NEAR (m.zoom, juce::jmin (3.0f, zoomBefore * 1.2f), 1e-5f);
    rig.tick();
    driver.click (centreOf (m.autoLayoutButton));
    driver.click (centreOf (m.fitButton));
    rig.tick();
    // The view was panned, zoomed, laid out and fitted, with ticks in between to save it, and the
    // preset still counts as unmodified.
    EXPECT_FALSE (rig.processor().isPresetModified());

    // Dragging MOD 1's tile and letting it go is an edit of the patch.
    const auto tileAt = [&m] (int slot) {
        // Aims at (75, 40) inside the tile, away from the output pins, so that the press takes
        // hold of the tile instead of starting a wire. The position is read at each call, as the
        // tile moves.
        const auto p = m.nodes[(size_t) slot].pos;
        return (juce::Point<float> (0.0f, m.graphArea.getY()) + m.pan + juce::Point<float> (p.x + 75.0f, p.y + 40.0f) * m.zoom)
            .toInt();
    };
    // A copy, since the drag changes the node's own position.
    const auto start = m.nodes[0].pos;
    driver.drag (tileAt (0), tileAt (0) + juce::Point<int> (0, 60));
    // The pointer travels in pixels and the tile in world units: at zoom 0.5 a drag of 60 px moves
    // it by 120. The tolerance of 1 covers rounding to whole pixels.
    EXPECT_NEAR (m.nodes[0].pos.y, start.y + 60.0f / m.zoom, 1.0f);
    EXPECT_TRUE (rig.processor().isPresetModified());
    // The key marks the tile as placed by hand. No tick runs before the stored layout is read, so
    // the drop itself has to write it.
    EXPECT_EQ (m.movedKeys.count ("s0"), 1u);
    bool stored = false;
    for (const auto& n : rig.layout())
        stored |= n["k"].toString() == "s0" && (bool) n["moved"];
    EXPECT_TRUE (stored);
}

TEST (MatrixWindow, AFilterButtonShowsOneSectionAndTheChoiceIsSavedQuietly)
{
    MatrixRig rig;
    // A second routed section, FM, joins the rig's FILTER frame so that filtering has something to
    // hide.
    rig.processor().setRouting (0, vesktargets::modTargetIndex ("fm_feedback"), 0.4f);
    rig.build();
    rig.markSaved();
    auto& m = rig.open();
    ASSERT_EQ (m.sections.size(), 2u);
    PeerDriver driver (rig.window());

    struct Case
    {
        int button;
        const char* caption;
        juce::String filter;
        int frames;
    };
    // Each row gives the button index, its caption, the filter it sets and the frames left. MOD
    // and ENGINE B have no routed rows and leave none. ALL stands for the empty filter and comes
    // last, so the test ends with both frames back.
    const Case cases[] = { { 6, "FILTER", "FILTER", 1 }, { 2, "FM", "FM", 1 }, { 11, "MOD", "MOD", 0 },
                           { 5, "ENGINE B", "ENGINE B", 0 }, { 0, "ALL", "", 2 } };
    for (const auto& c : cases)
    {
        auto& button = m.filterButtons[(size_t) c.button];
        EXPECT_EQ (button.getButtonText(), c.caption);
        driver.click (centreOf (button));
        EXPECT_EQ (m.filter, c.filter) << c.caption;
        EXPECT_EQ ((int) m.sections.size(), c.frames) << c.caption;
        // Compares addresses, so exactly the clicked button may be lit and the others must go
        // dark.
        for (const auto& other : m.filterButtons)
            EXPECT_EQ (other.getToggleState(), &other == &button) << c.caption;
        if (c.frames == 1)
            EXPECT_EQ (m.sections[0].title, c.filter);
        EXPECT_TRUE (m.viewDirty);
        // The filter is saved like pan and zoom: the click raises the flag and the tick writes the
        // choice.
        rig.tick();
        EXPECT_EQ (rig.layout()["filter"].toString(), c.filter) << c.caption;
    }
    EXPECT_FALSE (rig.processor().isPresetModified());

    // ALL drops a selection.
    m.selection = { 1, 0, -1, -1 };
    // The selection was set directly, so the toolbar is laid out again to bring up the button that
    // clears it.
    m.resized();
    EXPECT_TRUE (m.clearHighlightButton.isVisible());
    driver.click (centreOf (m.filterButtons[0]));
    EXPECT_TRUE (m.selection.isEmpty());
    EXPECT_FALSE (m.clearHighlightButton.isVisible());
}

TEST (MatrixWindow, AHostStateRestoreWhileOpenReloadsPositionsAndFitsTheView)
{
    MatrixRig rig;
    rig.build();
    auto& m = rig.open();

    // The tile's position and the zoom are both stored, to show that a restore into an open window
    // takes the first and drops the second.
    rig.storeLayout ("<modMatrixLayout zoom=\"2.5\" panX=\"7\" panY=\"8\"><n k=\"s0\" x=\"0\" y=\"600\" moved=\"1\"/></modMatrixLayout>");
    const auto saved = rig.hostState();
    // The layout is emptied after the state was captured, so position 600 can only come from the
    // restored data.
    rig.storeLayout ("<modMatrixLayout/>");
    rig.restore (saved);
    // The open window picks up the restored state on its next tick.
    rig.tick();

    EXPECT_FLOAT_EQ (m.nodes[0].pos.y, 600.0f);
    EXPECT_EQ (m.movedKeys.count ("s0"), 1u);
    // The stored zoom is used when a window opens, but a restore under an open window fits the
    // view to the new contents instead.
    EXPECT_NE (m.zoom, 2.5f);
    EXPECT_NEAR (m.zoom, fittedZoom (m), 1e-4f);
}

TEST (MatrixWindow, TheStoredLayoutRoundTripsThroughTheHostStateInKeyByteOrder)
{
    MatrixRig rig;
    // Slots with two digits are needed to tell byte order from numeric order.
    rig.setActiveSlots ({ 0, 1, 2, 10, 11 });
    rig.build();
    auto& m = rig.open();
    m.zoom = 1.25f;
    m.pan = { -12.5f, 40.0f };
    m.filter = "FILTER";
    // One key is marked as moved by hand, so the flag can be checked both where it is set and
    // where it is not.
    m.movedKeys.insert ("s10");
    m.writeLayoutToState();

    MatrixRig fresh;
    // The state is restored before the second rig opens a window, so what is read next comes from
    // the patch alone.
    fresh.restore (rig.hostState());
    const auto layout = fresh.layout();
    ASSERT_TRUE (layout.isValid());
    EXPECT_DOUBLE_EQ ((double) layout["zoom"], 1.25);
    EXPECT_DOUBLE_EQ ((double) layout["panX"], -12.5);
    EXPECT_DOUBLE_EQ ((double) layout["panY"], 40.0);
    EXPECT_EQ (layout["filter"].toString(), "FILTER");
    juce::StringArray keys;
    for (const auto& n : layout)
    {
        EXPECT_TRUE (n.hasType ("n"));
        keys.add (n["k"].toString());
        EXPECT_EQ ((bool) n["moved"], n["k"].toString() == "s10");
        EXPECT_FLOAT_EQ ((float) (double) n["y"], m.layoutPositions[n["k"].toString()].y);
    }
    // Keys are sorted as text: "s10" and "s11" come before "s2" because '1' sorts before '2', and
    // the frame key comes first because 'g' sorts before 's'.
    EXPECT_EQ (keys, juce::StringArray ({ "gFILTER", "s0", "s1", "s10", "s11", "s2" }));

    // Opened on that state, the view comes back with the FILTER button lit.
    auto& again = fresh.open();
    EXPECT_FLOAT_EQ (again.zoom, 1.25f);
    EXPECT_EQ (again.filter, "FILTER");
    // Button 6 is FILTER and button 0 is ALL, so the stored filter must reach the buttons as well
    // as the field.
    EXPECT_TRUE (again.filterButtons[6].getToggleState());
    EXPECT_FALSE (again.filterButtons[0].getToggleState());
}

TEST (MatrixWindow, ADuplicatedKeyTakesTheLastPositionAndAnUnusableZoomOpensValid)
{
    struct Case
    {
        const char* zoom;
        float expected;
    };
    // Numbers out of range are clamped: 0 and -1 become 0.2, and 99 becomes 3.0. For "inf" and
    // "nan" the -1 means that no exact zoom is expected, only a finite one within the limits.
    const Case cases[] = { { "0", 0.2f }, { "-1", 0.2f }, { "99", 3.0f }, { "inf", -1.0f }, { "nan", -1.0f } };
    for (const auto& c : cases)
    {
        MatrixRig rig;
        rig.build();
        // The pan is broken on one axis only, to show that panY survives a bad panX. The first key
        // occurs twice with different positions, and the last entry has no key at all.
        rig.storeLayout (juce::String ("<modMatrixLayout zoom=\"") + c.zoom + "\" panX=\"inf\" panY=\"5\">"
                         + "<n k=\"s0\" x=\"1\" y=\"10\"/><n k=\"s0\" x=\"2\" y=\"20\"/><n x=\"9\" y=\"9\"/></modMatrixLayout>");
        auto& m = rig.open();
        EXPECT_TRUE (std::isfinite (m.zoom) && m.zoom >= 0.2f && m.zoom <= 3.0f) << c.zoom;
        if (c.expected > 0.0f)
            EXPECT_FLOAT_EQ (m.zoom, c.expected) << c.zoom;
        EXPECT_TRUE (std::isfinite (m.pan.x)) << c.zoom;
        EXPECT_FLOAT_EQ (m.pan.y, 5.0f);
        EXPECT_EQ (m.nodes[0].pos, juce::Point<float> (2.0f, 20.0f)) << c.zoom;
        // An entry without a key must be dropped. Using count matters, as indexing the map would
        // create the very entry it looks for.
        EXPECT_EQ (m.layoutPositions.count (""), 0u);
    }
}

TEST (MatrixWindow, ZoomStepsKeepTheViewCentreAndStopAtTheLimits)
{
    // A bare matrix with no processor is enough here, since the zoom steps depend on the size and
    // the view alone.
    VeskModMatrix m;
    m.setSize (800, 600);
    m.resized();
    // The first layout tells how many toolbar rows this width needs. Adding 34 px for each leaves
    // a graph of exactly 800 by 600, which the pan values below rely on.
    m.setSize (800, 600 + 34 * m.toolbarRows);
    ASSERT_EQ (m.graphArea.getWidth(), 800.0f);
    ASSERT_EQ (m.graphArea.getHeight(), 600.0f);

    m.zoomInButton.onClick();
    EXPECT_FLOAT_EQ (m.zoom, 1.2f);
    // The graph centre (400, 300) must stay over the same world point. After the step that is (400
    // + 32) / 1.2 = 360 and (300 + 24) / 1.2 = 270, which matches a pan of (40, 30) at zoom 1.
    EXPECT_NEAR (m.pan.x, -32.0f, 1e-4f);
    EXPECT_NEAR (m.pan.y, -24.0f, 1e-4f);

    m.zoom = 2.8f;
    // 2.8 times 1.2 would be 3.36, so the step stops at 3.0.
    m.zoomInButton.onClick();
    EXPECT_FLOAT_EQ (m.zoom, 3.0f);
    // The flag is lowered by hand so the next press, made at the limit, can prove that it changes
    // nothing and asks for no save.
    m.viewDirty = false;
    const auto pan = m.pan;
    m.zoomInButton.onClick();
    EXPECT_FLOAT_EQ (m.zoom, 3.0f);
    EXPECT_EQ (m.pan, pan);
    EXPECT_FALSE (m.viewDirty);
    m.zoom = 0.22f;
    // 0.22 divided by 1.2 is about 0.183, below the lower limit of 0.2.
    m.zoomOutButton.onClick();
    EXPECT_FLOAT_EQ (m.zoom, 0.2f);

    // Nothing shown: the fit centres the square (-100, -100, 200, 200).
    m.fitToView();
    // The square would allow 720 / 200 = 3.6 across and 520 / 200 = 2.6 down, so the fit's cap of
    // 2.0 applies. The pan is then (800 - 400) / 2 + 200 = 400 and (600 - 400) / 2 + 200 = 300.
    EXPECT_FLOAT_EQ (m.zoom, 2.0f);
    EXPECT_FLOAT_EQ (m.pan.x, 400.0f);
    EXPECT_FLOAT_EQ (m.pan.y, 300.0f);
}

TEST (MatrixWindow, TheZoomFieldReadsPercentagesAndFactors)
{
    VeskModMatrix m;
    m.setSize (1100, 700);
    struct Case
    {
        const char* text;
        float before, after;
    };
    // A number is a percentage unless it ends in x or X. Plain "1.5" therefore means 1.5 percent,
    // which is clamped to 0.2, and "999" is clamped to 3.0. Text that is no number, and zero,
    // leave the zoom as it was.
    const Case cases[] = {
        { "150", 1.0f, 1.5f }, { "150%", 1.0f, 1.5f }, { "1.5x", 1.0f, 1.5f }, { "1.5X", 1.0f, 1.5f },
        { "1.5", 1.0f, 0.2f }, { "999", 1.0f, 3.0f },  { "abc", 1.3f, 1.3f },  { "0", 1.3f, 1.3f },
        { " 80 % ", 1.0f, 0.8f },
    };
    for (const auto& c : cases)
    {
        m.zoom = c.before;
        // A JUCE label reports a change only when its text differs. After the first case it reads
        // "150%", so without this refresh the second case would set the same text and never reach
        // the handler.
        m.refreshZoomLabel();
        m.zoomLabel.setText (c.text, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (m.zoom, c.after) << c.text;
        // The field is rewritten in its own format after each entry, also after a rejected one:
        // "abc" at zoom 1.3 goes back to "130%".
        EXPECT_EQ (m.zoomLabel.getText(), juce::String (juce::roundToInt (c.after * 100.0f)) + "%") << c.text;
    }
}

TEST (MatrixWindow, TheSevenViewSettingsPersistForTheNextWindow)
{
    MatrixRig rig;
    rig.build();
    auto& m = rig.open();
    struct Case
    {
        juce::TextButton& toggle;
        const char* caption;
        bool byDefault;
    };
    // The order must match the list built by the flags lambda below, because the two are compared
    // position by position.
    const Case cases[] = {
        { m.emptySlotsToggle, "EMPTY SLOTS", false }, { m.animateToggle, "ANIMATE", true },
        { m.depthArcsToggle, "DEPTH ARCS", true },    { m.textOnlyToggle, "TEXT ONLY", false },
        { m.layerTargetsToggle, "TARGETS", true },    { m.layerControlToggle, "CONTROL", true },
        { m.layerSettingsToggle, "SETTINGS", true },
    };
    // Reads the fields behind the toggles, so a button that lights up without changing the view is
    // caught.
    const auto flags = [] (VeskModMatrix& x) {
        return std::vector<bool> { x.showEmpty, x.animateFlow, x.depthArcs, x.textOnly, x.layerTargets, x.layerControl,
                                   x.layerSettings };
    };
    std::vector<bool> defaults;
    PeerDriver driver (rig.window());
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.toggle.getButtonText(), c.caption);
        EXPECT_EQ (c.toggle.getToggleState(), c.byDefault) << c.caption;
        defaults.push_back (c.byDefault);
        driver.click (centreOf (c.toggle));
        EXPECT_EQ (c.toggle.getToggleState(), ! c.byDefault) << c.caption;
    }
    auto flipped = defaults;
    // On a vector of bool, flip inverts each element in place.
    flipped.flip();
    EXPECT_EQ (flags (m), flipped);

    // A new panel's window reads them back.
    rig.panel.reset();
    // The old matrix went with its panel, so m and the toggle references in the cases must not be
    // used from here on. The flags can only come from what was stored.
    auto& next = rig.open();
    EXPECT_EQ (flags (next), flipped);
    EXPECT_EQ (next.layerSettingsToggle.getToggleState(), false);
    EXPECT_EQ (next.emptySlotsToggle.getToggleState(), true);
}

TEST (MatrixWindow, TheToolbarWrapsTheLeftListFirstThenGivesTheRightGroupARowOfItsOwn)
{
    VeskModMatrix m;
    const auto sameRow = [] (const juce::Component& a, const juce::Component& b) { return a.getY() == b.getY(); };
    int lastRows = 0;
    // The widths shrink from step to step, so the number of rows may stay or grow but never drop.
    for (int width : { 2400, 1100, 700, 400, 60 })
    {
        m.setSize (width, 700);
        SCOPED_TRACE (width);
        EXPECT_GE (m.toolbarRows, lastRows);
        lastRows = m.toolbarRows;
        // Each toolbar row takes 34 px, and the graph gets whatever height is left.
        EXPECT_EQ (m.graphArea.getY(), 34.0f * (float) m.toolbarRows);
        EXPECT_EQ (m.graphArea.getHeight(), 700.0f - 34.0f * (float) m.toolbarRows);
        // The zoom field sits between "-" and "+", 44 px wide, and CLOSE ends the row 8 px from the edge.
        EXPECT_EQ (m.zoomLabel.getWidth(), 44);
        EXPECT_EQ (m.zoomLabel.getX(), m.zoomOutButton.getRight() + 4);
        EXPECT_EQ (m.zoomInButton.getX(), m.zoomLabel.getRight() + 4);
        EXPECT_EQ (m.closeButton.getRight(), width - 8);
        // ALL follows the title area, or starts a row of its own when the title fills the row.
        EXPECT_EQ (m.filterButtons[0].getX(), width >= 400 ? 8 + 132 + 4 : 8);
        // Nothing of the toolbar overlaps.
        std::vector<juce::Component*> items { &m.zoomOutButton, &m.zoomLabel, &m.zoomInButton, &m.fitButton,
                                              &m.autoLayoutButton, &m.closeButton };
        for (auto& b : m.filterButtons)
            items.push_back (&b);
        for (auto* t : { &m.emptySlotsToggle, &m.animateToggle, &m.depthArcsToggle, &m.textOnlyToggle,
                         &m.layerTargetsToggle, &m.layerControlToggle, &m.layerSettingsToggle })
            items.push_back (t);
        // Compares each pair of the 25 controls once. Below 116 px the toolbar is laid out as if
        // it were 116 wide, so the 60 px case is left out.
        if (width >= 116)
            for (size_t i = 0; i < items.size(); ++i)
                for (size_t j = i + 1; j < items.size(); ++j)
                    EXPECT_FALSE (items[i]->getBounds().intersects (items[j]->getBounds()))
                        << items[i]->getName() << " " << i << " " << j;
    }
    m.setSize (2400, 700);
    // At 2400 px everything fits on one row, so the left list and the right group share it.
    EXPECT_EQ (m.toolbarRows, 1);
    EXPECT_TRUE (sameRow (m.layerSettingsToggle, m.closeButton));
    m.setSize (60, 700);
    EXPECT_FALSE (sameRow (m.layerSettingsToggle, m.closeButton)); // laid out as if 116 wide
}

TEST (MatrixWindow, PaintsAtEveryWindowZoom)
{
    MatrixRig rig;
    rig.build();
    auto& m = rig.open();
    // This is the scale the component is rendered at, not the zoom of the graph view, which stays
    // as opened.
    for (float zoom : { 0.6f, 1.0f, 2.0f })
    {
        const auto image = renderComponent (m, zoom);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (m.getWidth() * zoom));
        // The toolbar is cut off at its scaled height. Otherwise its captions alone could supply
        // the ink, and an empty graph would pass.
        EXPECT_GT (countInk (image, image.getBounds().withTrimmedTop (juce::roundToInt (m.graphArea.getY() * zoom)),
                            juce::Colour (0xFF050505)),
                   100)
            << zoom;
    }
}

TEST (MatrixWindow, OpeningATileInTheDrawerExpandsModulationAndFocusesOnlyActiveSlots)
{
    MatrixRig rig;
    // All sections are collapsed before the panel is built, so an expanded one later can only be
    // the work of the callback.
    rig.setAllCollapsed (true);
    auto& panel = rig.build();
    auto& m = rig.open();
    ASSERT_TRUE (panel.sectionCollapsed[(size_t) Modulation]);

    // Slot 5 is not active in the rig, so the request must leave the section collapsed.
    m.onOpenInDrawer (5); // inactive: nothing happens
    EXPECT_TRUE (panel.sectionCollapsed[(size_t) Modulation]);

    m.onOpenInDrawer (1);
    EXPECT_FALSE (panel.sectionCollapsed[(size_t) Modulation]);
    // The collapsed state lives both in the panel and in the patch, and the two have to change
    // together. The panel's height must follow as well, or the expanded section would be cut off.
    EXPECT_FALSE ((bool) rig.processor().getParameterState().state["lfoCollapsed"]);
    EXPECT_EQ (panel.focusedSlot, 1);
    EXPECT_EQ (panel.getHeight(), panel.totalHeight());

    EXPECT_TRUE (m.helpTextForParam ({}).isEmpty());
}

TEST (MatrixLayout, FramesStackInTwoColumnsWithRowsSizedByTheirWires)
{
    MatrixRig rig;
    rig.setActiveSlots ({ 0, 1, 2 });
    auto& p = rig.processor();
    const int cutoff = vesktargets::modTargetIndex ("cutoff");
    for (int s = 0; s < 3; ++s)
        p.setRouting (s, cutoff, 0.4f);
    p.setRouting (0, vesktargets::modTargetIndex ("fm_feedback"), 0.4f);
    // The matrix is used without a window: it gets the processor by hand, and one poll builds the
    // sections and lays them out.
    VeskModMatrix m;
    m.proc = &p;
    m.pollAndNotify();

    ASSERT_EQ (m.sections.size(), 2u);
    // FM comes before FILTER in the section order; the first frame takes the right column.
    EXPECT_EQ (m.sections[0].title, "FM");
    EXPECT_EQ (m.sections[0].side, 'R');
    EXPECT_EQ (m.sections[0].origin.x, 300.0f);
    // A row with a single wire reaches 17.5 to each side of its centre. The row is 43 px high, and
    // the remaining 38 of the frame's 81 are not row.
    EXPECT_EQ (m.sections[0].rows[0].halfSpan, 17.5f);
    EXPECT_EQ (m.sections[0].size.y, 81.0f); // one row of 43 px
    EXPECT_EQ (m.sections[1].title, "FILTER");
    EXPECT_EQ (m.sections[1].side, 'L');
    EXPECT_EQ (m.sections[1].origin.x, -360.0f);
    ASSERT_EQ (m.sections[1].rows.size(), 2u); // cutoff with three wires, resonance from the rig
    // The order of the two rows is not taken for granted; the target tells which one is cutoff.
    const auto& three = m.sections[1].rows[0].target == cutoff ? m.sections[1].rows[0] : m.sections[1].rows[1];
    // Three wires need 8 more on each side than one: 25.5 against 17.5.
    EXPECT_EQ (three.halfSpan, 25.5f);
    EXPECT_EQ (three.routes.size(), 3u);

    // Every shown tile has its stored position, and nothing overlaps in the middle column.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ (m.layoutPositions.count ("s" + juce::String (s)), 1u);
    // Checks each pair of the three tiles; starting points at least 134 apart keep one tile clear
    // of the next.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_GE (std::abs (m.nodes[(size_t) a].pos.y - m.nodes[(size_t) b].pos.y), 134.0f);
}

TEST (MatrixKeys, MOpensTheWindowEscapeClosesItAndItReopensInPlaceWithThePresetUnmodified)
{
    EditorOnDesktop rig;
    rig.processor().setRouting (0, vesktargets::modTargetIndex ("cutoff"), 0.5f);
    juce::MemoryBlock saved;
    rig.processor().getStateInformation (saved);
    // Loading the state back after the routing was set gives a starting point with the routing in
    // place and the preset unmodified, which the last check relies on.
    rig.processor().setStateInformation (saved.getData(), (int) saved.getSize());
    auto& panel = rig.open();
    // Key presses go to the focused component, so the panel needs the focus before M is sent.
    panel.grabKeyboardFocus();
    const auto m = juce::KeyPress ((int) 'm', {}, 'm');

    rig.driver->keyPress (m);
    ASSERT_NE (panel.popouts.modMatrix, nullptr);
    // The window object outlives its closing, which only takes it off the desktop, so this
    // reference stays good through the whole test.
    auto& window = *panel.popouts.modMatrix;
    ASSERT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (panel.matrixButton.getToggleState());
    EXPECT_TRUE (window.content.hasKeyboardFocus (false));
    EXPECT_EQ (window.content.routes.size(), 1u);
    const auto placed = window.getScreenBounds();

    // Escape goes to the matrix window's own peer, as that window holds the focus now.
    PeerDriver (window).keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_FALSE (panel.matrixButton.getToggleState());
    // Closing must hand the focus back to the editor, or the next M would reach nothing.
    EXPECT_TRUE (rig.editor->hasKeyboardFocus (true));

    rig.driver->keyPress (m);
    EXPECT_TRUE (window.isOnDesktop());
    // The bounds were copied before closing, so this shows that reopening keeps the place instead
    // of choosing one anew.
    EXPECT_EQ (window.getScreenBounds(), placed);
    panel.grabKeyboardFocus(); // back in the main window, M closes it again
    rig.driver->keyPress (m);
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_FALSE (rig.processor().isPresetModified());
}

TEST (MatrixLayout, OverlappingFramesArePushedApartUnlessTheUserPlacedThem)
{
    struct Case
    {
        bool fmMoved, filterMoved;
        float fmY, filterY; // expected; fmY < 0: moved to a free spot away from FILTER
    };
    // FM is 81 high at y 0 and FILTER is stored at y 10, so they overlap. Pushing FILTER down
    // gives 0 + 81 + 16 = 97, a gap of 16. With both placed by hand the overlap stays, and with
    // only FILTER placed FM is the one that moves.
    const Case cases[] = { { true, false, 0.0f, 97.0f }, { false, false, 0.0f, 97.0f }, { true, true, 0.0f, 10.0f },
                           { false, true, -1.0f, 10.0f } };
    for (const auto& c : cases)
    {
        MatrixRig rig;
        auto& p = rig.processor();
        p.setRouting (1, vesktargets::modTargetIndex ("resonance"), 0.0f);
        p.setRouting (0, vesktargets::modTargetIndex ("fm_feedback"), 0.4f);
        rig.storeLayout (juce::String ("<modMatrixLayout>") + "<n k=\"gFM\" x=\"300\" y=\"0\"" + (c.fmMoved ? " moved=\"1\"" : "")
                         + "/><n k=\"gFILTER\" x=\"300\" y=\"10\"" + (c.filterMoved ? " moved=\"1\"" : "")
                         + "/></modMatrixLayout>");
        VeskModMatrix m;
        m.proc = &p;
        // The stored positions have to be loaded before the poll, which lays out the frames and
        // resolves the overlaps.
        m.loadLayoutFromState (false);
        m.pollAndNotify();
        SCOPED_TRACE (juce::String ((int) c.fmMoved) + juce::String ((int) c.filterMoved));
        ASSERT_EQ (m.sections.size(), 2u);
        const auto& fm = m.sections[0];
        const auto& filter = m.sections[1];
        ASSERT_EQ (fm.title, "FM");
        EXPECT_EQ (fm.size.y, 81.0f);
        EXPECT_EQ (filter.origin.y, c.filterY);
        // The stored position must follow the push as well, not just the frame on screen.
        EXPECT_EQ (m.layoutPositions["gFILTER"].y, c.filterY);
        if (c.fmY >= 0.0f)
        {
            EXPECT_EQ (fm.origin.y, c.fmY);
        }
        else
        {
            // Where FM ends up is left open. It only has to stay in its column and clear the fixed
            // FILTER frame by the 16 px gap.
            const juce::Rectangle<float> kept (300.0f, 10.0f, 210.0f, filter.size.y);
            EXPECT_FALSE (juce::Rectangle<float> (fm.origin.x, fm.origin.y, fm.size.x, fm.size.y).intersects (kept.expanded (16.0f)));
            EXPECT_EQ (fm.origin.x, 300.0f);
        }
    }
}

TEST (MatrixWindow, ResetToDefaultsWhileOpenForgetsPlacedTilesAndAStateReloadRereadsThem)
{
    MatrixRig rig;
    rig.build();
    auto& m = rig.open();

    // A reload of the state (as a preset load does) re-reads positions placed by hand.
    rig.storeLayout ("<modMatrixLayout><n k=\"s0\" x=\"0\" y=\"600\" moved=\"1\"/></modMatrixLayout>");
    // The layout was replaced under the open window. No tick runs here, so this call alone must
    // bring the new positions in and fit the view again.
    rig.panel->refreshEditorAfterStateReload();
    EXPECT_FLOAT_EQ (m.nodes[0].pos.y, 600.0f);
    EXPECT_EQ (m.movedKeys.count ("s0"), 1u);
    EXPECT_NEAR (m.zoom, fittedZoom (m), 1e-4f);

    // RESET lays everything out afresh and stores that layout.
    rig.panel->resetToDefaults();
    // With the key still marked as moved, the tile would be held at 600 instead of being laid out
    // afresh.
    EXPECT_TRUE (m.movedKeys.empty());
    EXPECT_NE (m.nodes[0].pos.y, 600.0f);
    bool moved = false;
    // The stored layout is checked too, since a leftover mark there would come back with the next
    // load.
    for (const auto& n : rig.layout())
        moved |= (bool) n["moved"];
    EXPECT_FALSE (moved);
}

TEST (MatrixWindow, At900PxEveryToolbarCaptionAndTheTitleShowWholeInEitherLookAndFeel)
{
    MatrixRig rig;
    rig.build();
    auto& m = rig.open();

    /** The columns of a region that hold ink, each row judged against its own leftmost pixel. */
    const auto inkSpan = [] (const juce::Image& image, juce::Rectangle<int> r, auto isInk) {
        int first = -1, last = -1;
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            const auto background = image.getPixelAt (r.getX(), y);
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (isInk (image.getPixelAt (x, y), background))
                {
                    first = first < 0 ? x : juce::jmin (first, x);
                    last = juce::jmax (last, x);
                }
        }
        return juce::Range<int> (first, last + 1);
    };
    const auto differs = [] (juce::Colour c, juce::Colour background) { return ! coloursNear (c, background, 24); };
    /** The ink width of a text drawn whole on one line in a font, side bearings left out. */
    const auto inkWidthOf = [&] (const juce::Font& font, const juce::String& text) {
        // The scratch image starts black and the text begins at x 10, which leaves the blank left
        // column that inkSpan needs.
        juce::Image scratch (juce::Image::RGB, 400, 40, true);
        {
            juce::Graphics g (scratch);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawSingleLineText (text, 10, 28);
        }
        return (float) inkSpan (scratch, scratch.getBounds(), differs).getLength();
    };

    // The house pass goes first because the second one removes the window's look-and-feel and does
    // not put it back.
    for (const bool house : { true, false })
    {
        SCOPED_TRACE (house ? "house look-and-feel" : "framework look-and-feel");
        if (! house)
            rig.window().setLookAndFeel (nullptr);
        rig.window().setSize (900, 640);
        ASSERT_EQ (m.getWidth(), 900);
        const auto image = renderComponent (m);
        writeSnapshot (image, "MatrixWindow", house ? "toolbar900" : "toolbar900-framework");

        int buttons = 0;
        for (auto* child : m.getChildren())
        {
            auto* b = dynamic_cast<juce::TextButton*> (child);
            // Hidden buttons are skipped, such as the one that clears a highlight, which shows
            // only while something is selected.
            if (b == nullptr || ! b->isVisible())
                continue;
            ++buttons;
            SCOPED_TRACE (b->getButtonText());
            // The font is asked of the look-and-feel in force, so the expected width follows when
            // the second pass changes it.
            const auto font = b->getLookAndFeel().getTextButtonFont (*b, b->getHeight());
            // The inset keeps the button's border out of the measurement.
            const auto inside = b->getBounds().reduced (4, 3);
            const auto span = inkSpan (image, inside, differs);
            // The whole caption on one line: its ink is as wide as the caption drawn alone.
            EXPECT_NEAR ((float) span.getLength(), inkWidthOf (font, b->getButtonText()), 2.5f); // edge pixels differ by a subpixel shift
            // The bounds start inside out and close in on the ink. A caption wrapped onto two
            // lines could pass the width check by chance, but it would be taller than one line of
            // the font.
            int top = inside.getBottom(), bottom = inside.getY();
            for (int y = inside.getY(); y < inside.getBottom(); ++y)
                for (int x = span.getStart(); x < span.getEnd(); ++x)
                    if (differs (image.getPixelAt (x, y), image.getPixelAt (inside.getX(), y)))
                    {
                        top = juce::jmin (top, y);
                        bottom = juce::jmax (bottom, y + 1);
                    }
            EXPECT_LE (bottom - top, juce::roundToInt (font.getHeight()) + 2);
        }
        // Twelve filters, seven view toggles, and the five others: zoom out, zoom in, fit, auto
        // layout and close.
        EXPECT_EQ (buttons, 12 + 7 + 5);

        // "MOD MATRIX" with its space: the second word starts where "MOD " ends.
        const auto font = m.lettersFontOf (11.0f);
        const auto title = m.titleArea.toNearestInt();
        const auto whole = inkSpan (image, title, differs);
        // Only ink close to the acid colour counts here, which picks out the second word, and the
        // row's background is ignored.
        const auto acid = inkSpan (image, title, [] (juce::Colour c, juce::Colour) { return coloursNear (c, vkAcid, 60); });
        EXPECT_NEAR (whole.getStart(), title.getX(), 1);
        // If the space were lost, the second word would start too far left by the width of a
        // blank.
        EXPECT_NEAR ((float) (acid.getStart() - title.getX()), veskTextWidth (font, "MOD "), 1.5f);
        EXPECT_NEAR ((float) whole.getLength(), inkWidthOf (font, "MOD MATRIX"), 1.5f);
    }
}

// The minimap keeps its viewport outline inside its box, however much larger
// than the graph the view is.
TEST (MatrixWindow, TheMinimapDrawsNothingOutsideItsBox)
{
    // At 0.35 the view covers far more than the graph's contents, which is when the outline would
    // grow past the box; 2.0 covers the opposite case.
    for (float zoom : { 0.35f, 2.0f })
    {
        SCOPED_TRACE (zoom);
        MatrixRig rig;
        // Slot 1 is switched off before the window opens, which leaves a single tile and a small
        // graph for the minimap to show.
        rig.processor().setLfoActive (1, false, nullptr);
        rig.processor().setRouting (0, vesktargets::modTargetIndex ("cutoff"), 0.0f);
        rig.processor().setRouting (1, vesktargets::modTargetIndex ("resonance"), 0.0f);
        auto& m = rig.open();
        // Set after opening, because opening fits the view and would replace it.
        m.zoom = zoom;
        m.repaint();
        const auto image = renderComponent (m);
        writeSnapshot (image, "MatrixWindow", "lone-tile-zoom-" + juce::String (zoom));
        // The box is 180 by 110 and sits 10 px from the right and bottom edges of the graph.
        const juce::Rectangle<int> box ((int) m.graphArea.getRight() - 190, (int) m.graphArea.getBottom() - 120, 180, 110);
        juce::RectangleList<int> outside (m.graphArea.toNearestInt());
        // Taking the box out splits the graph area into rectangles that are counted one by one.
        // The 2 px of slack allow for the outline's soft edge. Nothing else in the graph may use
        // the acid colour, or it would be counted too.
        outside.subtract (box.expanded (2));
        int acid = 0;
        for (const auto& r : outside)
            acid += countNear (image, r, vkAcid, 16);
        EXPECT_EQ (acid, 0) << "acid outline pixels outside the minimap";
    }
}
