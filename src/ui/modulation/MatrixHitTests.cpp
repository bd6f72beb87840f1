/*
 * Answers what the pointer is over by walking the slots, routes, badges or section frames and
 * returning the first one within reach. A component point has to go through toWorld first, as the
 * tests compare it with unzoomed positions. The tests are independent and know nothing of each
 * other's hits, so where shapes overlap the caller's order of asking decides.
 */
#include "ui/modulation/VeskModMatrix.h"

// What lies under a point of the MOD MATRIX graph. Every test takes a world
// point and keeps its tolerance in world units, so a hit grows and shrinks
// with the zoom just as the drawing does. The geometry is the painters' own
// (wire ends, curves, badge places, chip rows), so what is hit is what shows.

namespace
{
constexpr float toolbarRowHeight = 34.0f;

/** The distance from p to the segment s0..s1, measured in double so that long, flat segments stay exact. */
double distanceToSegment (juce::Point<float> p, juce::Point<float> s0, juce::Point<float> s1)
{
    const double dx = (double) s1.x - s0.x, dy = (double) s1.y - s0.y;
    const double lengthSquared = dx * dx + dy * dy;
    const auto distanceTo = [&p] (double x, double y) { return std::hypot ((double) p.x - x, (double) p.y - y); };
    // A segment of no length skips the projection, which would divide by zero, and is measured as
    // a point. Otherwise t is how far along the segment the foot of the perpendicular falls: for p
    // (3, 4) and a segment from (0, 0) to (10, 0), t is 0.3 and the distance 4. For p (13, 4), t
    // is 1.3, past the end, so the nearer endpoint gives 5.
    if (lengthSquared > 0.0)
    {
        const double t = (((double) p.x - s0.x) * dx + ((double) p.y - s0.y) * dy) / lengthSquared;
        if (t >= 0.0 && t <= 1.0)
            return distanceTo (s0.x + t * dx, s0.y + t * dy);
    }
    return juce::jmin (distanceTo (s0.x, s0.y), distanceTo (s1.x, s1.y));
}
} // namespace

juce::Point<float> VeskModMatrix::toWorld (juce::Point<float> componentPoint) const
{
    // Undoes the drawing transform in reverse order: toolbar offset, pan, then zoom. With one
    // toolbar row, pan (10, 20) and zoom 2, the point (110, 154) becomes (50, 50).
    return (componentPoint - juce::Point<float> (0.0f, toolbarRowHeight * (float) toolbarRows) - pan) / zoom;
}

float VeskModMatrix::distanceToPath (const juce::Path& path, juce::Point<float> p)
{
    double best = std::numeric_limits<double>::max();
    for (juce::PathFlatteningIterator it (path); it.next();)
        best = juce::jmin (best, distanceToSegment (p, { it.x1, it.y1 }, { it.x2, it.y2 }));
    return (float) best;
}

int VeskModMatrix::hitTestOutputPin (juce::Point<float> p, int& pin) const
{
    // Stays -1 on a miss and also on a hit on a tile with single outputs, so the returned slot,
    // not pin, tells whether anything was hit.
    pin = -1;
    for (int s = 0; s < (int) nodes.size(); ++s)
    {
        const auto& node = nodes[(size_t) s];
        if (! slotShown (s) || node.inactive)
            continue;
        if (node.kind == (int) tarvol::SourceType::xy)
        {
            // Four pins sit on both sides of the tile, and the same k on either side is the same
            // pin. They are 14 apart with a reach of 7, so neighbours only just touch.
            for (const float dx : { 29.0f, 121.0f })
                for (int k = 0; k < 4; ++k)
                    if (p.getDistanceFrom ({ node.pos.x + dx, node.pos.y + 14.0f + 14.0f * (float) k }) <= 7.0f)
                    {
                        pin = k;
                        return s;
                    }
            continue;
        }
        for (const float dx : { 37.0f, 113.0f })
            if (p.getDistanceFrom ({ node.pos.x + dx, node.pos.y + 32.0f }) <= 7.0f)
                return s;
    }
    return -1;
}

bool VeskModMatrix::chipAt (juce::Point<float> p, int& slot, ChipPlace& chip) const
{
    for (int s = 0; s < (int) nodes.size(); ++s)
    {
        if (! slotShown (s))
            continue;
        // slot and chip are written only on a hit; places of kind 0 are passed over.
        for (const auto& place : chipLayoutFor (s))
            if (place.kind != 0 && place.bounds.expanded (1.0f).contains (p))
            {
                slot = s;
                chip = place;
                return true;
            }
    }
    return false;
}

int VeskModMatrix::remapBadgeAt (juce::Point<float> p) const
{
    const auto badges = computeBadges();
    // Searched backwards, so the later of two overlapping badges wins. The first box hit ends the
    // search even when its badge has no route, giving -1 rather than the badge beneath.
    for (auto it = badges.rbegin(); it != badges.rend(); ++it)
    {
        const auto box = it->mark == 'N' ? juce::Rectangle<float> (it->at.x - 7.0f, it->at.y - 7.0f, 14.0f, 14.0f)
                                         : it->bounds.expanded (2.0f);
        if (box.contains (p))
            return it->route >= 0 ? it->route : -1;
    }
    return -1;
}

int VeskModMatrix::hitTestBadge (juce::Point<float> p) const
{
    for (int i = 0; i < (int) routes.size(); ++i)
        if (juce::Point<float> centre; badgeCenterFor (i, centre) && p.getDistanceFrom (centre) <= 10.0f)
            return i;
    return -1;
}

int VeskModMatrix::hitTestWire (juce::Point<float> p) const
{
    for (int i = 0; i < (int) routes.size(); ++i)
    {
        juce::Path path;
        char endSide = 'N';
        // The first route within reach wins, not the nearest one.
        if (shownWire (i, path, endSide) && distanceToPath (path, p) < 6.0f)
            return i;
    }
    return -1;
}

int VeskModMatrix::hitTestControlWire (juce::Point<float> p) const
{
    for (const auto& badge : computeBadges())
        if (juce::Path path; controlWirePath (badge, path) && distanceToPath (path, p) < 5.0f)
            return badge.route;
    return -1;
}

int VeskModMatrix::hitTestNode (juce::Point<float> p) const
{
    // The box runs from 26 above the tile's position to 108 below it. Inactive tiles count here,
    // though hitTestOutputPin skips them.
    for (int s = 0; s < (int) nodes.size(); ++s)
        if (slotShown (s)
            && juce::Rectangle<float> (nodes[(size_t) s].pos.x, nodes[(size_t) s].pos.y - 26.0f, 150.0f, 134.0f).contains (p))
            return s;
    return -1;
}

bool VeskModMatrix::hitTestTarget (juce::Point<float> p, int& section, int& row) const
{
    for (int f = 0; f < (int) sections.size(); ++f)
    {
        const auto& frame = sections[(size_t) f];
        // The anchor lies 44 in from the frame's left edge when its centre is at x 75 or beyond,
        // otherwise 44 in from the right edge. A frame 200 wide at x 300 has it at 344; at x -400
        // it is at -244.
        const bool rightHand = frame.origin.x + frame.size.x / 2.0f >= 75.0f;
        const float anchorX = frame.origin.x + (rightHand ? 44.0f : frame.size.x - 44.0f);
        for (int r = 0; r < (int) frame.rows.size(); ++r)
        {
            const auto& targetRow = frame.rows[(size_t) r];
            if (p.getDistanceFrom ({ anchorX, frame.origin.y + targetRow.centreY }) <= targetRow.halfSpan + 4.0f)
            {
                section = f;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// Rows inside the frame count as the frame too, so a caller that wants the row must try
// hitTestTarget first.
int VeskModMatrix::hitTestSectionFrame (juce::Point<float> p) const
{
    for (int f = 0; f < (int) sections.size(); ++f)
    {
        const auto& frame = sections[(size_t) f];
        if (juce::Rectangle<float> (frame.origin.x, frame.origin.y, frame.size.x, frame.size.y).contains (p))
            return f;
    }
    return -1;
}
