/*
 * Turns each route into a curve and paints it, with its badges, in two passes. A route first has
 * to get through shownWire, which applies the filter and layer switches, asks wireEndpoints for
 * the two ends and has wireCurve join them. Flow dots, depth badges and remap badges start from
 * that same path, so they sit on the wire that is drawn. computeBadges then produces the BadgeSlot
 * list that both paint methods take. Brightness comes from the hovered item, or from the selection
 * when nothing is hovered.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/modulation/MatrixAlpha.h"
#include "ui/modulation/ValueDigest.h"

#include <algorithm>
#include <cmath>

// The connection layers of the matrix graph and the geometry they share with
// the pointer: where a wire starts and ends, its curve, the depth badge at its
// middle, the remap badges placed along it, and the time-source and IN B links.
// Everything here is in graph units, under the view transform.

namespace
{
// Horizontal distance from a node's position to its centre line. Wire starts and input pins are
// both measured from that line.
constexpr float tileCentre = 75.0f;
// Places along a wire to try for a remap badge, as fractions of its length and in order of
// preference. They alternate around 0.72, then move to the first half, and stay clear of 0.5 and
// 0.55, where the depth badge sits.
constexpr std::array<float, 9> badgeFractions { 0.72f, 0.78f, 0.66f, 0.84f, 0.60f, 0.30f, 0.24f, 0.36f, 0.90f };

using veskmm::alphaOf;
using veskmm::scaled;

// The parameter type picks the 0 to 255 overload. A plain int such as 0xCC passed straight to
// juce::Colour would be ambiguous between the byte and the float version.
juce::Colour withAlpha (juce::Colour c, juce::uint8 a) { return c.withAlpha (a); }

void fillDashed (juce::Graphics& g, const juce::Path& path, float width, float on, float off,
                 juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::butt, float offset = 0.0f)
{
    juce::Path dashed;
    const float lengths[] = { on, off };
    juce::PathStrokeType stroke (width, juce::PathStrokeType::curved, ends);
    if (offset > 0.0f)
    {
        // The framework starts every dash pattern at its beginning: a pattern
        // entered part-way is the same period cut at that point, with a zero
        // gap or dash where the cut falls.
        const float period = on + off;
        const float into = std::fmod (offset, period);
        // With on 2 and off 22, an offset of 10 falls inside the gap and gives 0, 14, 2, 8: no
        // dash, the remaining gap of 14, a full dash, then the 8 already passed. An offset of 1
        // falls inside the dash and gives 1, 22, 1, 0. Both add up to 24, so the pattern repeats
        // without a jump.
        const float shifted[] = { into < on ? on - into : 0.0f, into < on ? off : period - into,
                                  into < on ? into : on, into < on ? 0.0f : into - on };
        stroke.createDashedStroke (dashed, path, shifted, 4);
    }
    else
    {
        stroke.createDashedStroke (dashed, path, lengths, 2);
    }
    g.fillPath (dashed);
}

// Measures a flattened copy of the curve with a tolerance of 1 unit, so the result is a close
// approximation and not the exact arc length.
float lengthOf (const juce::Path& path) { return path.getLength (juce::AffineTransform(), 1.0f); }
} // namespace

//============================================================================== colours and emphasis

juce::Colour VeskModMatrix::slotColour (int slot) const
{
    // A negative or too large slot gets vkDim, so callers may pass the -1 of an unset time source
    // or slot without checking first.
    return slotColours != nullptr && slot >= 0 && slot < 12 ? slotColours[slot] : vkDim;
}

juce::Colour VeskModMatrix::routeColour (const MmRoute& route) const
{
    // Bypass is tested before mute, so a route that is both shows red.
    if (route.ownBypass)
        return vkBypassRed;
    if (route.muted)
        return juce::Colour (0xFF555555);
    return slotColour (route.slot);
}

float VeskModMatrix::effectiveDepthValue (int slot) const
{
    // Without a processor or a parameter the depth counts as full, which keeps nearZero from
    // fading a wire just because its depth is unknown.
    if (proc == nullptr || slot < 0)
        return 1.0f;
    // Parameter names count from 1 and slots from 0, so slot 0 reads "lfo1_depth".
    auto* param = proc->getParameterState().getRawParameterValue ("lfo" + juce::String (slot + 1) + "_depth");
    if (param == nullptr)
        return 1.0f;
    // The offset the other slots add, as the audio thread last published it; the engine limits the sum likewise.
    const float offset = slot < 12 ? proc->modDisplay().depthOffset[(size_t) slot].get() : 0.0f;
    // A parameter at 0.8 with an offset of 0.5 gives 1.0, not 1.3.
    return juce::jlimit (0.0f, 1.0f, param->load() + offset);
}

float VeskModMatrix::liveSlotValue (int slot) const
{
    if (proc == nullptr || slot < 0 || slot >= 12)
        return 0.0f;
    return juce::jlimit (-1.0f, 1.0f, proc->modDisplay().output[(size_t) slot].get());
}

// Returns the opacity of the moving dots, and exactly 0 when none are to be drawn. Both the
// painter and liveDrawingMoved test for that 0, so they agree on which wires are animated.
float VeskModMatrix::flowDotAlpha (int routeIndex) const
{
    if (! animateFlow || routeIndex < 0 || routeIndex >= (int) routes.size())
        return 0.0f;
    const auto& r = routes[(size_t) routeIndex];
    if (nearZero (r) || r.muted || r.dormant)
        return 0.0f;
    // An output of 0.5 through a depth of 0.4 gives 1.1 * 0.2 = 0.22, cut to 0.044 when another
    // item has the focus. The sign is dropped, so negative modulation shows dots just as strongly.
    const float a = routeEmphasis (routeIndex) * juce::jmin (0.9f, 1.1f * std::abs (liveSlotValue (r.slot) * r.depth));
    return a > 0.01f ? a : 0.0f;
}

// Tells whether the live part of the drawing has changed since the last call. It stores the new
// digest as it goes, so a change in the outputs is reported once and a second caller would miss
// it.
bool VeskModMatrix::liveDrawingMoved()
{
    veskmodgraph::ValueDigest digest;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        digest.add (liveSlotValue (s));
    const bool outputsChanged = digest.value != liveOutputsDigest;
    liveOutputsDigest = digest.value;
    if (outputsChanged)
        return true;
    // Flow dots run along their wire with time, even while the output holds still.
    for (int i = 0; i < (int) routes.size(); ++i)
    {
        juce::Path path;
        char endSide = 'N';
        // The alpha test comes first because shownWire builds a whole path. A route whose wire is
        // hidden does not count, so it causes no repaint by itself.
        if (flowDotAlpha (i) > 0.0f && shownWire (i, path, endSide))
            return true;
    }
    return false;
}

bool VeskModMatrix::nearZero (const MmRoute& route) const
{
    // Looks at the overall depth of the source slot, not at route.depth. Muted routes are left out
    // because they have a look of their own.
    return proc != nullptr && ! route.muted && std::abs (effectiveDepthValue (route.slot)) < 0.005f;
}

float VeskModMatrix::routeEmphasis (int routeIndex) const
{
    // Hover replaces the selection entirely while it lasts; the two are not combined.
    const auto& focus = hover.kind != 0 ? hover : selection;
    if (focus.kind == 0)
        return 1.0f;
    if (routeIndex < 0 || routeIndex >= (int) routes.size())
        return 0.2f;
    const auto& r = routes[(size_t) routeIndex];
    // What focus.a and focus.c mean depends on the kind: for 1, a is a slot at either end of the
    // route; for 2, c is the target; for 3, a is an index into routes. With an unlisted kind every
    // route is dimmed.
    switch (focus.kind)
    {
        case 1: return r.slot == focus.a || r.toSlot == focus.a ? 1.0f : 0.2f;
        case 2: return r.target == focus.c ? 1.0f : 0.2f;
        case 3: return routeIndex == focus.a ? 1.0f : 0.2f;
        default: return 0.2f;
    }
}

//============================================================================== geometry

std::vector<const MmPin*> VeskModMatrix::pinsOnEdge (int slot, char edge) const
{
    // The result points into the pins held by nodes, so it is valid only until nodes or its pins
    // change.
    std::vector<const MmPin*> out;
    if (slot < 0 || slot >= (int) nodes.size())
        return out;
    const auto& node = nodes[(size_t) slot];
    for (const auto& pin : node.pins)
    {
        // A pin sits on the edge facing its source: top if the source is higher up, bottom if it
        // is lower or level. A pin without a valid source goes on top. slotInPos makes the same
        // choice, and the two must stay in step or it would look for its label on the wrong edge.
        char e = 'T';
        if (pin.fromSlot >= 0 && pin.fromSlot < (int) nodes.size())
            e = nodes[(size_t) pin.fromSlot].pos.y < node.pos.y ? 'T' : 'B';
        if (e == edge)
            out.push_back (&pin);
    }
    return out;
}

// Gives the pin's index along its edge and its position in the graph. If several pins share a
// label, the first one decides. An invalid slot yields index 0 and the origin.
std::pair<int, juce::Point<float>> VeskModMatrix::slotInPos (int slot, const juce::String& label) const
{
    if (slot < 0 || slot >= (int) nodes.size())
        return { 0, {} };
    const auto& node = nodes[(size_t) slot];
    char edge = 'T';
    for (const auto& pin : node.pins)
    {
        if (pin.label != label)
            continue;
        if (pin.fromSlot >= 0 && pin.fromSlot < (int) nodes.size())
            edge = node.pos.y > nodes[(size_t) pin.fromSlot].pos.y ? 'T' : 'B';
        break;
    }
    const auto onEdge = pinsOnEdge (slot, edge);
    int k = 0;
    for (int i = 0; i < (int) onEdge.size(); ++i)
        if (onEdge[(size_t) i]->label == label)
        {
            k = i;
            break;
        }
    const float n = (float) onEdge.size();
    // Pins are spread 34 units apart around the centre line: two pins sit at -17 and +17, three at
    // -34, 0 and +34.
    return { k, { node.pos.x + tileCentre + ((float) k - (n - 1.0f) / 2.0f) * 34.0f,
                  edge == 'T' ? node.pos.y : node.pos.y + 64.0f } };
}

// Finds both ends of a route's wire and the sides they attach to. The output arguments mean
// something only when it returns true, as startSide may already have been written before a
// failure.
bool VeskModMatrix::wireEndpoints (const MmRoute& route, int routeIndex, juce::Point<float>& from,
                                   juce::Point<float>& to, char& endSide, char& startSide) const
{
    if (! slotShown (route.slot) || route.slot < 0 || route.slot >= (int) nodes.size())
        return false;
    startSide = 'R';
    const auto& source = nodes[(size_t) route.slot];
    const float cs = source.pos.x + tileCentre;
    const auto startPoint = [&] (float s) {
        // Axis outputs leave 46 units from the centre line, at heights 14 and 28 for axes 0 and 1.
        // The main output leaves 38 units out at height 32. The wire being pulled in
        // paintWiresOverTiles uses the same offsets.
        return route.xyAxis >= 0 ? juce::Point<float> (cs + 46.0f * s, source.pos.y + 14.0f + 14.0f * (float) route.xyAxis)
                                 : juce::Point<float> (cs + 38.0f * s, source.pos.y + 32.0f);
    };

    if (route.toSlot >= 0)
    {
        if (! slotShown (route.toSlot) || route.toSlot >= (int) nodes.size())
            return false;
        const auto& dest = nodes[(size_t) route.toSlot];
        // The wire leaves from the side that faces the destination, and from the right when both
        // are in line.
        startSide = dest.pos.x + tileCentre < cs ? 'L' : 'R';
        from = startPoint (startSide == 'L' ? -1.0f : 1.0f);
        to = slotInPos (route.toSlot, route.toLabel).second;
        endSide = dest.pos.y > source.pos.y ? 'T' : 'B';
        return true;
    }

    for (const auto& frame : sections)
        for (const auto& row : frame.rows)
        {
            if (row.target != route.target)
                continue;
            // Matching the target is not enough: the row must also list this route. The place in
            // that list then sets how far the wire end is shifted.
            const auto it = std::find (row.routes.begin(), row.routes.end(), routeIndex);
            if (it == row.routes.end())
                continue;
            const int j = (int) (it - row.routes.begin());
            const float centreX = frame.origin.x + frame.size.x / 2.0f;
            const bool rightHand = centreX >= 75.0f;
            startSide = cs <= centreX ? 'R' : 'L';
            const float s = startSide == 'L' ? -1.0f : 1.0f;
            from = startPoint (s);
            const float k = textOnly ? 14.0f : 17.5f + 4.0f * (float) j;
            // Ends that share a row are fanned out by 4 units each so that they stay
            // distinguishable. For a right-hand frame at x 300, reached from the left, the second
            // route (j = 1) has k = 21.5 and ends at 300 + 44 - 21.5 = 322.5. In text-only mode
            // they all end at the same point.
            to = { frame.origin.x + (rightHand ? 44.0f : frame.size.x - 44.0f) + k * (startSide == 'R' ? -1.0f : 1.0f),
                   frame.origin.y + row.centreY };
            endSide = 'N';
            return true;
        }
    return false;
}

juce::Path VeskModMatrix::wireCurve (juce::Point<float> from, juce::Point<float> to, char endSide, char startSide)
{
    juce::Path path;
    path.startNewSubPath (from);
    const float s = startSide == 'L' ? -1.0f : 1.0f;
    if (endSide == 'T' || endSide == 'B')
    {
        // Leaves the source horizontally and reaches the pin vertically, from above for a top pin
        // and from below for a bottom one.
        path.cubicTo (from.x + 90.0f * s, from.y, to.x, to.y + (endSide == 'T' ? -80.0f : 80.0f), to.x, to.y);
    }
    else
    {
        // The handles are half the horizontal distance but at least 60: 200 units apart gives 100,
        // 40 apart gives 60, so close or stacked ends still get a visible bend.
        const float d = juce::jmax (std::abs (to.x - from.x) / 2.0f, 60.0f);
        path.cubicTo (from.x + s * d, from.y, to.x - s * d, to.y, to.x, to.y);
    }
    return path;
}

// Walks the flattened curve and uses up the distance segment by segment. With two segments of 10
// and a distance of 14, the first leaves 4 and the result lies 0.4 of the way along the second. A
// distance beyond the end gives the last point, and an empty path gives the origin.
juce::Point<float> VeskModMatrix::pointAlong (const juce::Path& path, float distance)
{
    juce::PathFlatteningIterator it (path);
    juce::Point<float> last;
    bool any = false;
    while (it.next())
    {
        const juce::Point<float> a (it.x1, it.y1), b (it.x2, it.y2);
        if (! any)
            last = a;
        any = true;
        const float len = a.getDistanceFrom (b);
        // The second test avoids dividing by zero when the distance is 0 and the segment has no
        // length.
        if (len >= distance && len > 0.0f)
            return a + (b - a) * (distance / len);
        distance -= len;
        last = b;
    }
    return last;
}

bool VeskModMatrix::shownWire (int routeIndex, juce::Path& path, char& endSide) const
{
    if (routeIndex < 0 || routeIndex >= (int) routes.size())
        return false;
    const auto& route = routes[(size_t) routeIndex];
    // Slot-to-slot wires belong to the control layer, wires to targets to the other one.
    if (! slotShown (route.slot) || ! routePassesFilter (route) || ! (route.toSlot >= 0 ? layerControl : layerTargets))
        return false;
    juce::Point<float> from, to;
    endSide = 'N';
    char startSide = 'R';
    if (! wireEndpoints (route, routeIndex, from, to, endSide, startSide))
        return false;
    path = wireCurve (from, to, endSide, startSide);
    return true;
}

bool VeskModMatrix::badgeCenterFor (int routeIndex, juce::Point<float>& centre) const
{
    juce::Path path;
    char endSide = 'N';
    if (! shownWire (routeIndex, path, endSide))
        return false;
    // computeBadges repeats these two fractions to reserve the space, so a change here has to be
    // made there as well.
    centre = pointAlong (path, lengthOf (path) * (endSide == 'N' ? 0.55f : 0.5f));
    return true;
}

// Works in two passes. The first gathers every shown wire and reserves the space of its depth
// badge; the second places the remap badges in route order. The split matters, since a badge
// placed early must already avoid the depth badges of later wires.
std::vector<VeskModMatrix::BadgeSlot> VeskModMatrix::computeBadges() const
{
    std::vector<BadgeSlot> out;
    if (proc == nullptr)
        return out;
    struct Working
    {
        BadgeSlot badge;
        juce::Path path;
        float length = 0.0f;
    };
    std::vector<Working> work;
    std::vector<juce::Rectangle<float>> obstacles;
    for (int i = 0; i < (int) routes.size(); ++i)
    {
        Working w;
        char endSide = 'N';
        if (! shownWire (i, w.path, endSide))
            continue;
        w.length = lengthOf (w.path);
        const auto& r = routes[(size_t) i];
        auto& b = w.badge;
        b.route = i;
        // A time remap takes precedence over a value curve, so a route with both shows its time
        // mark. 'N' means neither, and is drawn as a small dot.
        b.mark = r.timeOn ? (r.timeBoth ? 'B' : 'T') : (r.valueCurve ? 'V' : 'N');
        if (b.mark == 'T' || b.mark == 'B')
        {
            b.modClock = r.timeSource >= 0;
            b.selfClock = b.modClock && r.timeSource == r.slot;
            b.clockInactive = b.modClock && r.timeSourceInactive;
            // The first-key mark is dropped while an active time source drives the remap, and
            // comes back when that source is inactive.
            b.firstKeyMark = r.retrig && r.retrigFirstKey && (! b.modClock || r.timeSourceInactive);
            b.otherClock = b.modClock && ! b.selfClock;
        }
        b.dimmed = r.muted || r.dormant;
        if (depthArcs)
        {
            const auto p = pointAlong (w.path, w.length * (endSide == 'N' ? 0.55f : 0.5f));
            // These sizes match the pill and the disc drawn in paintWiresOverTiles.
            obstacles.push_back (textOnly ? juce::Rectangle<float> (p.x - 15.0f, p.y - 7.0f, 30.0f, 14.0f)
                                          : juce::Rectangle<float> (p.x - 8.0f, p.y - 8.0f, 16.0f, 16.0f));
        }
        work.push_back (std::move (w));
    }

    const auto collides = [&obstacles] (juce::Rectangle<float> c) {
        for (const auto& o : obstacles)
        {
            const auto g = o.expanded (2.0f);
            if (juce::jmin (c.getRight(), g.getRight()) - juce::jmax (c.getX(), g.getX()) > 0.0f
                && juce::jmin (c.getBottom(), g.getBottom()) - juce::jmax (c.getY(), g.getY()) > 0.0f)
                return true;
        }
        return false;
    };
    for (auto& w : work)
    {
        auto& b = w.badge;
        const auto rectAt = [&] (float f) {
            const auto p = pointAlong (w.path, f * w.length);
            if (b.mark == 'N')
                return std::pair { p, juce::Rectangle<float> (p.x - 4.5f, p.y - 4.5f, 9.0f, 9.0f) };
            // 4 units of padding at each end plus 7 per letter: 15 for the mark alone, 22 with one
            // more letter, 29 with both. The lettering code steps by the same amounts.
            const float width = 8.0f + 7.0f * (float) (1 + (b.modClock ? 1 : 0) + (b.firstKeyMark ? 1 : 0));
            return std::pair { p, juce::Rectangle<float> (p.x - width / 2.0f, p.y - 6.5f, width, 13.0f) };
        };
        // Stays in force if all nine places collide, so a badge may overlap something but is never
        // left out.
        auto chosen = rectAt (0.72f);
        if (! obstacles.empty())
            for (const float f : badgeFractions)
                if (const auto c = rectAt (f); ! collides (c.second))
                {
                    chosen = c;
                    break;
                }
        b.at = chosen.first;
        b.bounds = chosen.second;
        // Each placed badge becomes an obstacle for those after it, so earlier routes get the
        // better places.
        obstacles.push_back (b.bounds);
        out.push_back (b);
    }
    return out;
}

// Builds the link from a time-source slot to the badge it drives, ending at the badge's centre. It
// applies only when the source is a different slot; a route timed by its own slot gets a small
// loop arrow instead. On false, path is left untouched.
bool VeskModMatrix::controlWirePath (const BadgeSlot& badge, juce::Path& path) const
{
    if (! layerControl || ! badge.otherClock || badge.route < 0 || badge.route >= (int) routes.size())
        return false;
    const int source = routes[(size_t) badge.route].timeSource;
    if (source < 0 || source >= (int) nodes.size() || ! slotShown (source))
        return false;
    const auto& clock = nodes[(size_t) source];
    const float c = clock.pos.x + tileCentre;
    const float s = badge.at.x < c ? -1.0f : 1.0f;
    const juce::Point<float> start (c + 38.0f * s, clock.pos.y + 32.0f);
    const float d = juce::jmax (std::abs (badge.at.x - start.x) / 2.0f, 60.0f);
    path.clear();
    path.startNewSubPath (start);
    path.cubicTo (start.x + s * d, start.y, badge.at.x - s * d, badge.at.y, badge.at.x, badge.at.y);
    return true;
}

void VeskModMatrix::strokeMaybeDashed (juce::Graphics& g, const juce::Path& path, juce::PathStrokeType stroke,
                                       bool dashed)
{
    if (! dashed)
    {
        g.strokePath (path, stroke);
        return;
    }
    const float w = stroke.getStrokeThickness();
    // Dashes grow with the line but have a minimum: a width of 3 gives 4 on and 3 off, as does
    // 1.2.
    const float lengths[] = { juce::jmax (1.3f * w, 4.0f), juce::jmax (w, 3.0f) };
    juce::Path outline;
    stroke.createDashedStroke (outline, path, lengths, 2);
    g.fillPath (outline);
}

//============================================================================== painting

void VeskModMatrix::paintWiresUnderTiles (juce::Graphics& g, const std::vector<BadgeSlot>& badges)
{
    for (int i = 0; i < (int) routes.size(); ++i)
    {
        juce::Path path;
        char endSide = 'N';
        if (! shownWire (i, path, endSide))
            continue;
        const auto& r = routes[(size_t) i];
        const float d = std::abs (r.depth);
        const float e = routeEmphasis (i);
        const bool near = nearZero (r);
        // Depth raises both opacity and width: 0.5 gives 0.525 and 2.3, full depth 0.75 and 3.6.
        // Muted and near-zero wires use fixed values, so their depth does not show.
        const float base = r.muted ? 0.5f : (near ? 0.22f : 0.3f + 0.45f * d);
        g.setColour (withAlpha (routeColour (r), alphaOf (base * e * (r.dormant ? 0.45f : 1.0f))));
        const float width = r.muted || near ? 1.2f : 1.0f + 2.6f * d;
        if (r.muted)
            fillDashed (g, path, width, 1.5f, 4.0f);
        else
            strokeMaybeDashed (g, path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                               r.remapOn);
        // The flow dots need the slot's live output; they are drawn only when one moves.
        if (const float a = flowDotAlpha (i); a > 0.0f)
        {
            const double t = juce::Time::getMillisecondCounterHiRes() / 1000.0;
            // The dots advance 60 units a second and repeat every 24, the 2 on plus 22 off used
            // below. Passing 24 - phase puts a dot exactly phase units from the start, so they run
            // from source to destination.
            const float phase = (float) std::fmod (60.0 * t, 24.0);
            g.setColour (withAlpha (juce::Colours::white, alphaOf (a)));
            fillDashed (g, path, 1.0f, 2.0f, 22.0f, juce::PathStrokeType::butt, 24.0f - phase);
        }
    }

    if (layerControl && proc != nullptr)
    {
        const auto& focus = hover.kind != 0 ? hover : selection;
        const auto& slots = proc->getModEngine().slots;
        for (int n = 0; n < (int) nodes.size(); ++n)
        {
            if (! slotShown (n) || n >= 12 || slots[(size_t) n].inputBType.get() != 1)
                continue;
            // The stored slot number is limited to 0 to 11 before it is used as an index.
            const int src = juce::jlimit (0, 11, (int) slots[(size_t) n].inputBSlot.get());
            if (! slotShown (src) || src >= (int) nodes.size())
                continue;
            const float cs = nodes[(size_t) src].pos.x + tileCentre, cn = nodes[(size_t) n].pos.x + tileCentre;
            const float s = cn < cs ? -1.0f : 1.0f;
            const juce::Point<float> from (cs + 38.0f * s, nodes[(size_t) src].pos.y + 32.0f);
            // The label has to match the pin's text exactly, because slotInPos finds the pin by
            // it.
            const auto to = slotInPos (n, "IN B").second;
            const char endSide = nodes[(size_t) n].pos.y > nodes[(size_t) src].pos.y ? 'T' : 'B';
            const auto path = wireCurve (from, to, endSide, s < 0 ? 'L' : 'R');

            // These links are not routes, so routeEmphasis cannot judge them. A link stays bright
            // when the focused slot is one of its ends, or when the focused route, or a route to
            // the focused target, touches either end.
            bool strong = focus.kind == 0;
            if (focus.kind == 1)
                strong = focus.a == n || focus.a == src;
            else if (focus.kind == 2)
                strong = std::any_of (routes.begin(), routes.end(), [&] (const MmRoute& r) {
                    return r.target == focus.c && (r.slot == n || r.toSlot == n || r.slot == src || r.toSlot == src);
                });
            else if (focus.kind == 3 && focus.a >= 0 && focus.a < (int) routes.size())
            {
                const auto& r = routes[(size_t) focus.a];
                strong = r.slot == n || r.toSlot == n || r.slot == src || r.toSlot == src;
            }
            g.setColour (withAlpha (slotColour (src), strong ? 0xCC : 0x33));
            fillDashed (g, path, 1.2f, 1.5f, 4.0f);
        }
    }

    for (const auto& badge : badges)
    {
        juce::Path path;
        if (! controlWirePath (badge, path))
            continue;
        const auto& r = routes[(size_t) badge.route];
        const bool hot = badge.route == hoveredControlWire;
        // The factors multiply: a hovered link with an inactive source gets 0.95 * 0.4 = 0.38
        // before the focus is applied.
        const float b = (hot ? 0.95f : 0.55f) * (badge.clockInactive ? 0.4f : 1.0f) * (badge.dimmed ? 0.6f : 1.0f)
                        * routeEmphasis (badge.route);
        g.setColour (withAlpha (slotColour (r.timeSource), scaled (alphaOf (b), modAlpha)));
        fillDashed (g, path, hot ? 1.6f : 1.0f, 1.2f, 4.6f);
    }
}

void VeskModMatrix::paintWiresOverTiles (juce::Graphics& g, const std::vector<BadgeSlot>& badges)
{
    // Null when another look and feel is installed; the depth text then falls back to
    // veskLettersFont.
    auto* lnf = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel());
    if (depthArcs)
    {
        for (int i = 0; i < (int) routes.size(); ++i)
        {
            juce::Point<float> p;
            if (! badgeCenterFor (i, p))
                continue;
            const auto& r = routes[(size_t) i];
            const float e = routeEmphasis (i);
            const bool near = nearZero (r);
            const auto colour = routeColour (r);
            const float intensity = r.ownBypass ? 0.5f : (near ? 0.4f : 1.0f);
            const auto fill = skinOn ? withAlpha (juce::Colours::black, alphaOf (0.55f * e))
                                     : withAlpha (juce::Colour (0xFF070707), alphaOf (e));
            const auto edge = skinOn ? withAlpha (juce::Colours::white, alphaOf (0.14f * e))
                                     : withAlpha (juce::Colour (0xFF2C2C2C), alphaOf (e));
            if (textOnly)
            {
                const juce::Rectangle<float> pill (p.x - 15.0f, p.y - 7.0f, 30.0f, 14.0f);
                g.setColour (fill);
                g.fillRoundedRectangle (pill, 2.0f);
                g.setColour (edge);
                g.drawRoundedRectangle (pill, 2.0f, 1.0f);
                g.setFont (lnf != nullptr ? lnf->numbersFont (10.0f) : veskLettersFont (10.0f, juce::Font::plain));
                g.setColour (withAlpha (colour, scaled (scaled (alphaOf (e), intensity), inkAlpha)));
                // Only the plus sign is added by hand, as the number brings its own minus: 0.5
                // reads +50 and -0.25 reads -25.
                g.drawText ((r.depth >= 0.0f ? "+" : "") + juce::String (juce::roundToInt (100.0f * r.depth)),
                            pill.toNearestInt(), juce::Justification::centred, false);
                continue;
            }
            const auto disc = juce::Rectangle<float> (16.0f, 16.0f).withCentre (p);
            g.setColour (fill);
            g.fillEllipse (disc);
            g.setColour (edge);
            g.drawEllipse (disc, 1.0f);
            // The arc starts at the top and runs clockwise for positive depth, anticlockwise for
            // negative. The factor keeps a full depth just short of a closed circle, and the nudge
            // below gives a depth of zero an arc with some length.
            float sweep = r.depth * juce::MathConstants<float>::twoPi * 0.9995f;
            if (std::abs (r.depth) < 0.001f)
                sweep += 0.001f;
            juce::Path arc;
            arc.addCentredArc (p.x, p.y, 5.5f, 5.5f, 0.0f, 0.0f, sweep, true);
            g.setColour (withAlpha (colour, scaled (alphaOf (e), intensity * modAlpha)));
            g.strokePath (arc, juce::PathStrokeType (near ? 1.2f : 2.0f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
        }
    }

    // The badge a wire pulled from a main output would drop on.
    int dropRoute = -1;
    // Searched from the back because later badges are painted over earlier ones, so the topmost
    // one under the pointer wins. The hit boxes are larger than the drawn marks.
    if (pinPressed && pinAxis < 0)
        for (int i = (int) badges.size(); --i >= 0;)
        {
            const auto& b = badges[(size_t) i];
            const auto box = b.mark == 'N' ? juce::Rectangle<float> (b.at.x - 7.0f, b.at.y - 7.0f, 14.0f, 14.0f)
                                           : b.bounds.expanded (2.0f);
            if (box.contains (pinPoint))
            {
                dropRoute = b.route;
                break;
            }
        }

    const auto letters = lettersFontOf (9.0f);
    for (const auto& b : badges)
    {
        const auto& r = routes[(size_t) b.route];
        const float e = routeEmphasis (b.route) * (b.dimmed ? 0.45f : 1.0f);
        const auto colour = routeColour (r);
        const bool lit = b.route == hoveredRemapBadge || b.route == dropRoute;
        if (b.mark == 'N')
        {
            g.setColour (withAlpha (vkDim, alphaOf ((lit ? 0.95f : 0.5f) * e)));
            g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (b.at));
            if (lit)
            {
                g.setColour (withAlpha (colour, alphaOf (0.9f * e)));
                g.drawEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (b.at), 1.2f);
            }
            continue;
        }
        g.setColour (skinOn ? withAlpha (juce::Colours::black, alphaOf (0.65f * e))
                            : withAlpha (juce::Colour (0xFF070707), alphaOf (e)));
        g.fillRoundedRectangle (b.bounds, 3.0f);
        g.setColour (withAlpha (colour, scaled (alphaOf ((lit ? 1.0f : 0.7f) * e), modAlpha)));
        // The half-unit inset keeps a 1 unit outline within the badge's bounds.
        g.drawRoundedRectangle (b.bounds.getX() + 0.5f, b.bounds.getY() + 0.5f, juce::jmax (0.0f, b.bounds.getWidth() - 1.0f),
                                juce::jmax (0.0f, b.bounds.getHeight() - 1.0f), 3.0f, lit ? 1.6f : 1.0f);

        g.setFont (letters);
        float x = b.bounds.getX() + 4.0f;
        // Each call moves x on by 7, so the order of the calls is the order of the letters.
        const auto letter = [&] (const juce::String& text, juce::Colour c) {
            g.setColour (c);
            g.drawText (text, juce::Rectangle<float> (x, b.bounds.getY(), 8.0f, b.bounds.getHeight()).toNearestInt(),
                        juce::Justification::centred, false);
            x += 7.0f;
        };
        letter (juce::String::charToString ((juce::juce_wchar) b.mark),
                vkText.withAlpha (scaled (scaled (vkText.getAlpha(), inkAlpha), e)));
        const auto clockColour = slotColour (r.timeSource);
        if (b.modClock)
            letter ("S", clockColour.withAlpha (
                             scaled (scaled (scaled (clockColour.getAlpha(), b.clockInactive ? 0.4f : 1.0f), inkAlpha), e)));
        if (b.firstKeyMark)
            letter ("1", vkAcid.withAlpha (scaled (scaled (vkAcid.getAlpha(), inkAlpha), e)));

        if (b.selfClock)
        {
            const juce::Point<float> c (b.bounds.getRight() + 1.0f, b.bounds.getY() - 2.0f);
            g.setColour (withAlpha (clockColour, scaled (alphaOf (0.95f * e), modAlpha)));
            juce::Path loop;
            loop.addCentredArc (c.x, c.y, 4.0f, 4.0f, 0.0f, 0.5f, 5.5f, true);
            g.strokePath (loop, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            // Angles are measured clockwise from the top with y pointing down, so (sin, -cos)
            // points outwards and (cos, sin) along the direction of travel. The arrowhead
            // therefore continues the arc from its end at 5.5 radians.
            const auto radial = juce::Point<float> (std::sin (5.5f), -std::cos (5.5f));
            const auto q = c + radial * 4.0f;
            const auto tip = q + juce::Point<float> (std::cos (5.5f), std::sin (5.5f)) * 3.0f;
            juce::Path head;
            head.addTriangle (tip, q + radial * 2.2f, q - radial * 2.2f);
            g.fillPath (head);
        }
    }

    // The pulled wire stays visible while the add menu is open, even after the pin is released. It
    // is a straight line that leaves from the side nearer the pointer.
    if ((pinPressed || addMenuOpen) && pinSlot >= 0 && pinSlot < (int) nodes.size())
    {
        const auto& source = nodes[(size_t) pinSlot];
        const float c = source.pos.x + tileCentre;
        const float s = pinPoint.x < c ? -1.0f : 1.0f;
        const auto from = pinAxis >= 0 ? juce::Point<float> (c + 46.0f * s, source.pos.y + 14.0f + 14.0f * (float) pinAxis)
                                       : juce::Point<float> (c + 38.0f * s, source.pos.y + 32.0f);
        juce::Path line;
        line.startNewSubPath (from);
        line.lineTo (pinPoint);
        g.setColour (slotColour (pinSlot).withAlpha ((juce::uint8) 0xD9));
        fillDashed (g, line, 2.2f, 5.0f, 4.0f);
        g.setColour (slotColour (pinSlot));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (pinPoint));
    }
}
