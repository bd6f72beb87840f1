// The MOD MATRIX wire layers: where each wire starts and ends (tile side,
// row ring, input pin), where its depth badge sits along it, and the painted
// graph of a known patch at the zoom limits and in between.
#include "processor/params/ModTargets.h"
#include "support/ui/Snapshot.h"
#include "ui/editor/PanelRig.h"
#include "ui/modulation/VeskModMatrix.h"

#include <gtest/gtest.h>

namespace
{
using namespace vesktest::ui;

/** Three active slots: three wires into FILTER's cutoff row, one into FM, and a link from MOD 1 into MOD 2's RATE. */
struct WireRig : PanelRig
{
    WireRig()
    {
        setActiveSlots ({ 0, 1, 2 });
        auto& p = processor();
        for (int s = 0; s < 3; ++s)
        {
            p.setRouting (s, target ("cutoff"), 0.4f);
            // Each MOD's own DEPTH up, so that none of its wires counts as having no effect.
            p.getParameterState().getParameter ("lfo" + juce::String (s + 1) + "_depth")->setValueNotifyingHost (1.0f);
        }
        p.setRouting (0, target ("fm_feedback"), -0.6f);
        p.setRouting (0, target ("lfo2_rate"), 0.5f);
        m.proc = &p;
        m.setSize (900, 640);
        m.pollAndNotify();
    }

    static int target (const char* id) { return vesktargets::modTargetIndex (id); }

    int routeOf (int slot, const char* id) const
    {
        for (int i = 0; i < (int) m.routes.size(); ++i)
            if (m.routes[(size_t) i].slot == slot && m.routes[(size_t) i].target == target (id))
                return i;
        return -1;
    }

    struct Ends
    {
        juce::Point<float> from, to;
        char endSide = 'N', startSide = 'R';
    };
    Ends ends (int route) const
    {
        Ends e;
        EXPECT_TRUE (m.wireEndpoints (m.routes[(size_t) route], route, e.from, e.to, e.endSide, e.startSide));
        return e;
    }

    const MmSection& frame (const char* title) const
    {
        for (const auto& f : m.sections)
            if (f.title == title)
                return f;
        ADD_FAILURE() << "no frame " << title;
        return m.sections.front();
    }

    juce::Point<float> toScreen (juce::Point<float> world) const
    {
        return juce::Point<float> (0.0f, m.graphArea.getY()) + m.pan + world * m.zoom;
    }

    VeskModMatrix m;
};

/** How far along a path (as a fraction of its length) its nearest point to p lies, and how far p is from it. */
std::pair<float, float> fractionAlong (const juce::Path& path, juce::Point<float> p)
{
    float walked = 0.0f, best = 1e9f, bestAt = 0.0f;
    for (juce::PathFlatteningIterator it (path); it.next();)
    {
        const juce::Line<float> seg (it.x1, it.y1, it.x2, it.y2);
        juce::Point<float> nearest;
        const float d = seg.getDistanceFromPoint (p, nearest);
        if (d < best)
        {
            best = d;
            bestAt = walked + seg.getStart().getDistanceFrom (nearest);
        }
        walked += seg.getLength();
    }
    return { bestAt / walked, best };
}
} // namespace

TEST (MatrixWires, WiresLeaveTheTileSideFacingTheirEndAndMeetTheirRowRingOrPin)
{
    WireRig rig;
    auto& m = rig.m;
    const auto& fm = rig.frame ("FM");
    const auto& filter = rig.frame ("FILTER");
    ASSERT_EQ (fm.origin.x, 300.0f);
    ASSERT_EQ (filter.origin.x, -360.0f);

    // Into the right-hand frame: from the tile's right dot to the first ring left of the row's anchor.
    const auto& tile0 = m.nodes[0].pos;
    const auto toFm = rig.ends (rig.routeOf (0, "fm_feedback"));
    EXPECT_EQ (toFm.startSide, 'R');
    EXPECT_EQ (toFm.endSide, 'N');
    EXPECT_EQ (toFm.from, juce::Point<float> (tile0.x + 75 + 38, tile0.y + 32));
    EXPECT_EQ (toFm.to, juce::Point<float> (300 + 44 - 17.5f, fm.origin.y + fm.rows[0].centreY));

    // Into the left-hand frame: each of the row's three wires on its own ring, 4 apart, right of the anchor.
    const MmTargetRow* cutoff = nullptr;
    for (const auto& row : filter.rows)
        if (row.target == WireRig::target ("cutoff"))
            cutoff = &row;
    ASSERT_NE (cutoff, nullptr);
    ASSERT_EQ (cutoff->routes.size(), 3u);
    for (int j = 0; j < 3; ++j)
    {
        const int r = cutoff->routes[(size_t) j];
        const auto& tile = m.nodes[(size_t) m.routes[(size_t) r].slot].pos;
        const auto e = rig.ends (r);
        SCOPED_TRACE (j);
        EXPECT_EQ (e.startSide, 'L');
        EXPECT_EQ (e.from, juce::Point<float> (tile.x + 75 - 38, tile.y + 32));
        EXPECT_EQ (e.to, juce::Point<float> (-360 + 210 - 44 + 17.5f + 4.0f * (float) j, filter.origin.y + cutoff->centreY));
    }

    // TEXT ONLY puts every wire on one ring 14 from the anchor.
    m.textOnly = true;
    EXPECT_EQ (rig.ends (cutoff->routes[2]).to.x, -360 + 210 - 44 + 14.0f);
    m.textOnly = false;

    // The link into MOD 2's RATE pin: MOD 2's tile lies lower, so the wire drops onto its top pin from above.
    const int link = rig.routeOf (0, "lfo2_rate");
    ASSERT_GE (link, 0);
    const auto& tile1 = m.nodes[1].pos;
    ASSERT_GT (tile1.y, tile0.y);
    const auto e = rig.ends (link);
    EXPECT_EQ (e.endSide, 'T');
    EXPECT_EQ (e.to, juce::Point<float> (tile1.x + 75, tile1.y)); // the only pin, on the centre line
    const auto curve = VeskModMatrix::wireCurve (e.from, e.to, e.endSide, e.startSide);
    const auto justBefore = VeskModMatrix::pointAlong (curve, curve.getLength() - 4.0f);
    EXPECT_NEAR (justBefore.x, e.to.x, 0.5f);
    EXPECT_LT (justBefore.y, e.to.y);

    // Moving MOD 2's tile above MOD 1's puts the pin on the bottom edge and the wire comes up from below.
    m.nodes[1].pos.y = tile0.y - 300.0f;
    const auto up = rig.ends (link);
    EXPECT_EQ (up.endSide, 'B');
    EXPECT_EQ (up.to.y, m.nodes[1].pos.y + 64);
}

TEST (MatrixWires, TheDepthBadgeSitsAtFiftyFivePercentOfARowWireAndHalfwayAlongALink)
{
    WireRig rig;
    auto& m = rig.m;
    struct Case
    {
        int route;
        float fraction;
    };
    for (const auto c : { Case { rig.routeOf (0, "fm_feedback"), 0.55f }, Case { rig.routeOf (2, "cutoff"), 0.55f },
                          Case { rig.routeOf (0, "lfo2_rate"), 0.5f } })
    {
        SCOPED_TRACE (c.route);
        juce::Point<float> badge;
        ASSERT_TRUE (m.badgeCenterFor (c.route, badge));
        const auto e = rig.ends (c.route);
        const auto [fraction, off] = fractionAlong (VeskModMatrix::wireCurve (e.from, e.to, e.endSide, e.startSide), badge);
        EXPECT_LT (off, 0.05f);
        EXPECT_NEAR (fraction, c.fraction, 0.01f);
    }

    // A hidden layer hides the badge, and the out-parameter is left alone.
    m.layerControl = false;
    juce::Point<float> untouched (-1.0f, -1.0f);
    EXPECT_FALSE (m.badgeCenterFor (rig.routeOf (0, "lfo2_rate"), untouched));
    EXPECT_EQ (untouched, juce::Point<float> (-1.0f, -1.0f));
}

TEST (MatrixWires, RemapBadgesKeepClearOfTheDepthBadgesAndEachOther)
{
    WireRig rig;
    auto& m = rig.m;
    const auto badges = m.computeBadges();
    ASSERT_EQ (badges.size(), m.routes.size());
    std::vector<juce::Rectangle<float>> depth;
    for (int i = 0; i < (int) m.routes.size(); ++i)
    {
        juce::Point<float> p;
        ASSERT_TRUE (m.badgeCenterFor (i, p));
        depth.push_back (juce::Rectangle<float> (16.0f, 16.0f).withCentre (p));
    }
    for (size_t a = 0; a < badges.size(); ++a)
    {
        EXPECT_EQ (badges[a].mark, 'N');
        EXPECT_EQ (badges[a].bounds.getWidth(), 9.0f);
        for (const auto& d : depth)
            EXPECT_FALSE (badges[a].bounds.intersects (d.reduced (0.01f)));
        for (size_t b = a + 1; b < badges.size(); ++b)
            EXPECT_FALSE (badges[a].bounds.reduced (0.01f).intersects (badges[b].bounds));
    }

    // With no depth gauges there is nothing to avoid: the first badge sits at 0.72 of its wire.
    m.depthArcs = false;
    const auto plain = m.computeBadges();
    const auto e = rig.ends (plain[0].route);
    EXPECT_NEAR (fractionAlong (VeskModMatrix::wireCurve (e.from, e.to, e.endSide, e.startSide), plain[0].at).first,
                 0.72f, 0.01f);
}

TEST (MatrixWires, AKnownPatchPaintsWiresAndBadgesWhereTheyLieAtEveryZoom)
{
    WireRig rig;
    auto& m = rig.m;
    const juce::Colour background (0xFF050505);
    for (const float zoom : { 0.2f, 1.0f, 3.0f })
    {
        SCOPED_TRACE (zoom);
        m.zoom = zoom;
        m.animateFlow = false;
        // Centre on MOD 1's FM wire so that its depth badge is on screen at every zoom.
        juce::Point<float> badge;
        const int route = rig.routeOf (0, "fm_feedback");
        ASSERT_TRUE (m.badgeCenterFor (route, badge));
        m.pan = juce::Point<float> (m.graphArea.getWidth() / 2, m.graphArea.getHeight() / 2) - badge * zoom;

        const auto image = renderComponent (m);
        writeSnapshot (image, "MatrixWires", "zoom-" + juce::String (zoom, 1));
        const auto around = [&] (juce::Point<float> world, float radius) {
            const auto c = rig.toScreen (world);
            const float r = juce::jmax (1.5f, radius * zoom);
            return juce::Rectangle<float> (c.x - r, c.y - r, 2 * r, 2 * r).toNearestInt();
        };
        // The gauge's arc ring, and a point a third of the way along the wire (half a pixel wide at the smallest zoom).
        EXPECT_GT (countInk (image, around (badge, 7.0f), background), 0);
        const auto e = rig.ends (route);
        const auto curve = VeskModMatrix::wireCurve (e.from, e.to, e.endSide, e.startSide);
        EXPECT_GT (countInk (image, around (VeskModMatrix::pointAlong (curve, curve.getLength() * 0.3f), 2.0f), background, 2),
                   0);
        // The remap badge dot of that wire.
        for (const auto& b : m.computeBadges())
            if (b.route == route)
                EXPECT_GT (countInk (image, around (b.at, 3.0f), background), 0);
        EXPECT_TRUE (identical (image, renderComponent (m)));
    }

    // Off the wires, no ink: a point well below every wire and tile in an empty stretch of the graph.
    m.zoom = 1.0f;
    const auto image = renderComponent (m);
    const auto bounds = m.worldBounds();
    const auto below = rig.toScreen ({ bounds.getCentreX(), bounds.getBottom() + 200.0f }).toInt();
    if (m.graphArea.contains (below.toFloat()))
        EXPECT_EQ (countInk (image, juce::Rectangle<int> (below.x - 4, below.y - 4, 8, 8), background), 0);
}

TEST (MatrixPainting, PlainSkinBandsGridRingsMinimapAndTipFollowTheView)
{
    WireRig rig;
    auto& m = rig.m;
    m.animateFlow = false;
    m.zoom = 1.0f;
    const float band = 34.0f * (float) m.toolbarRows;

    // The toolbar band, the line under it and the graph face of the plain skin.
    auto image = renderComponent (m);
    writeSnapshot (image, "MatrixPainting", "plain");
    EXPECT_TRUE (coloursNear (image.getPixelAt (m.getWidth() / 2, 2), vkBgDark));
    EXPECT_TRUE (coloursNear (image.getPixelAt (m.getWidth() / 2, (int) band + 5), juce::Colour (0xFF050505)));

    // The cutoff row's three rings of radius 17.5, 21.5 and 25.5: each depth arc of 0.4 covers 0.4 of a half circle.
    const auto& filter = rig.frame ("FILTER");
    const MmTargetRow* cutoff = nullptr;
    for (const auto& row : filter.rows)
        if (row.target == WireRig::target ("cutoff"))
            cutoff = &row;
    ASSERT_NE (cutoff, nullptr);
    m.pan = juce::Point<float> (m.graphArea.getWidth() / 2, m.graphArea.getHeight() / 2)
            - juce::Point<float> (filter.origin.x + filter.size.x - 44.0f, filter.origin.y + cutoff->centreY);
    image = renderComponent (m);
    writeSnapshot (image, "MatrixPainting", "rings");
    const auto anchor = rig.toScreen ({ filter.origin.x + filter.size.x - 44.0f, filter.origin.y + cutoff->centreY });
    const auto lit = [] (juce::Colour c) { return c.getBrightness() > 0.3f; };
    for (const float radius : { 17.5f, 21.5f, 25.5f })
    {
        SCOPED_TRACE (radius);
        const float end = 0.4f * juce::MathConstants<float>::pi;
        EXPECT_GT (arcFraction (image, anchor, radius, 0.1f, end - 0.1f, lit), 0.9f);
        EXPECT_LT (arcFraction (image, anchor, radius, end + 0.2f, juce::MathConstants<float>::twoPi - 0.2f, lit), 0.1f);
    }

    // The dot grid: 12 px apart at zoom 0.5, gone below it.
    const auto gridDots = [&] (float zoom) {
        m.zoom = zoom;
        m.pan = { 5000.0f, 5000.0f }; // nothing of the graph in view
        const auto shot = renderComponent (m);
        int dots = 0;
        const int y = (int) band + 1 + 12 * 3; // a row of the grid
        for (int x = 0; x < 120; ++x)
            dots += shot.getPixelAt (x, y) != shot.getPixelAt (x, y - 6) ? 1 : 0;
        return dots;
    };
    EXPECT_GE (gridDots (0.5f), 120 / 12 - 1);
    EXPECT_EQ (gridDots (0.45f), 0);

    // The minimap shows only while nothing is selected, in its box at the graph's bottom right.
    m.zoom = 1.0f;
    const juce::Rectangle<int> minimap ((int) m.graphArea.getRight() - 190, (int) m.graphArea.getBottom() - 120, 180, 110);
    EXPECT_TRUE (coloursNear (renderComponent (m).getPixelAt (minimap.getX(), minimap.getCentreY()), juce::Colour (0xFF262626)));
    m.selection = { 3, 0 };
    EXPECT_FALSE (coloursNear (renderComponent (m).getPixelAt (minimap.getX(), minimap.getCentreY()), juce::Colour (0xFF262626)));

    // A hover tip at the right edge is pushed back inside, 4 px from the border.
    m.hoverTip = "Drag to connect. Pause to pick any target.";
    m.hoverTipPos = { m.getWidth() - 10, (int) band + 40 };
    image = renderComponent (m);
    const auto tip = inkBounds (image, { m.getWidth() - 400, (int) band + 50, 399, 22 }, image.getPixelAt (m.getWidth() - 300, (int) band + 200));
    EXPECT_EQ (tip.getRight(), m.getWidth() - 4);
}

namespace
{
/** A matrix with one tile of the given tag words and setting chips, without a processor. */
VeskModMatrix& tileWith (VeskModMatrix& m, std::vector<juce::String> tags, int settingChips)
{
    m.showEmpty = true;
    m.nodes.assign (1, MmNode {});
    auto& node = m.nodes[0];
    node.slot = 0;
    node.tags = std::move (tags);
    for (int i = 0; i < settingChips; ++i)
        node.chips.push_back ({ MmChipKind::trigger, "SET " + juce::String (i + 1), "tip", false });
    return m;
}
} // namespace

TEST (MatrixTiles, ChipsFillRowsOfTagsThenOneRowPerSettingAndOverflowIntoAMoreChip)
{
    VeskModMatrix m;
    tileWith (m, { "A", "B" }, 3);
    auto chips = m.chipLayoutFor (0);
    ASSERT_EQ (chips.size(), 5u);
    const int rows[] = { 0, 0, 1, 2, 3 };
    for (size_t i = 0; i < chips.size(); ++i)
    {
        EXPECT_EQ (chips[i].row, rows[i]);
        EXPECT_EQ (chips[i].bounds.getY(), 94.0f + 14.0f * (float) rows[i]);
    }
    // A row is centred on the tile's centre line with 3 between its chips.
    EXPECT_NEAR (chips[0].bounds.getX() + (chips[1].bounds.getRight() - chips[0].bounds.getX()) / 2.0f, 75.0f, 0.01f);
    EXPECT_NEAR (chips[1].bounds.getX() - chips[0].bounds.getRight(), 3.0f, 0.01f);

    // Nine single-chip rows keep six, and the seventh holds only "+3" naming the three it hides.
    tileWith (m, {}, 9);
    chips = m.chipLayoutFor (0);
    ASSERT_EQ (chips.size(), 7u);
    EXPECT_EQ (chips.back().kind, 7);
    EXPECT_EQ (chips.back().label, "+3");
    EXPECT_EQ (chips.back().row, 6);
    EXPECT_EQ (chips.back().tooltip, "MORE: SET 7, SET 8, SET 9");

    m.layerSettings = false;
    EXPECT_TRUE (m.chipLayoutFor (0).empty());
}

TEST (MatrixTiles, PinsOnOneEdgeSit34ApartOnTheEdgeFacingTheirDrivingTile)
{
    VeskModMatrix m;
    m.showEmpty = true;
    m.nodes.assign (2, MmNode {});
    m.nodes[0].slot = 0;
    m.nodes[1].slot = 1;
    m.nodes[1].pos = { 0.0f, -300.0f }; // the driving tile lies higher: its pins are on the top edge
    for (const char* label : { "RATE", "DEPTH", "IN B", "RATE" })
        m.nodes[0].pins.push_back ({ label, 0xFFFFFFFF, 1 });
    struct Case
    {
        const char* label;
        float dx;
    };
    for (const auto c : { Case { "RATE", -51.0f }, Case { "DEPTH", -17.0f }, Case { "IN B", 17.0f } })
        EXPECT_EQ (m.slotInPos (0, c.label).second, juce::Point<float> (75.0f + c.dx, 0.0f)) << c.label;
    // The repeated label shares its first place; the edge holds four pins.
    EXPECT_EQ (m.pinsOnEdge (0, 'T').size(), 4u);

    // With the driving tile below, the same pins move to the bottom edge, on the tile face's lower side.
    m.nodes[1].pos = { 0.0f, 300.0f };
    EXPECT_EQ (m.pinsOnEdge (0, 'B').size(), 4u);
    EXPECT_EQ (m.slotInPos (0, "RATE").second, juce::Point<float> (75.0f - 51.0f, 64.0f));
}
