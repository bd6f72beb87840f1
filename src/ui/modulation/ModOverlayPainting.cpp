#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/modulation/ModOverlayGeometry.h"
#include "ui/modulation/VeskModOverlay.h"

#include <algorithm>
#include <cmath>

// Draws on top of every registered control what the MOD slots do to it: the
// current slot's depth as a band around a dial or a segment along a bar, the
// lanes of every routing slot with SHOW ALL, the assign rings, a dot at the
// live modulated value and the flash after a connect or disconnect. Angles
// are clockwise from twelve o'clock; a depth of 1 reaches six o'clock.

using namespace veskoverlay;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Colour at (juce::Colour c, float alpha)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, (int) std::lround (alpha)));
}

juce::Path arcPath (juce::Point<float> c, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    return p;
}

juce::Path linePath (juce::Point<float> a, juce::Point<float> b)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    return p;
}

juce::PathStrokeType roundStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void liveDot (juce::Graphics& g, juce::Point<float> c)
{
    g.setColour (at (juce::Colours::white, 230));
    g.fillEllipse (c.x - 2.5f, c.y - 2.5f, 5.0f, 5.0f);
}
} // namespace

void VeskModOverlay::strokeDepthArc (juce::Graphics& g, const juce::Path& path, juce::PathStrokeType stroke, bool dashed)
{
    if (! dashed)
    {
        g.strokePath (path, stroke);
        return;
    }
    const float thickness = stroke.getStrokeThickness();
    const float dashes[] = { juce::jmax (1.3f * thickness, 4.0f), juce::jmax (thickness, 3.0f) };
    // Flat dash ends: rounded ones would reach half a thickness into each gap
    // and close it, so a remapped band would not read as dashed.
    const juce::PathStrokeType dashStroke (thickness, stroke.getJointStyle(), juce::PathStrokeType::butt);
    juce::Path outline;
    dashStroke.createDashedStroke (outline, path, dashes, 2);
    g.fillPath (outline);
}

void VeskModOverlay::paint (juce::Graphics& g)
{
    if (processor == nullptr)
        return;

    const auto* host = veskcarapace::nearestSkinHost (*this);
    const float layerAlpha = host != nullptr ? host->carapaceModAlpha() : 1.0f;
    const int slot = currentSlot();
    const int barSlot = juce::jlimit (0, 11, slot);
    if (layerAlpha >= 0.999f)
    {
        for (const auto& rec : targets)
            paintTarget (g, rec, slot, barSlot);
        return;
    }

    // Seen through: the drawings are gathered into groups whose areas do not
    // meet, and each group gets a layer of its own area only. Where nothing is
    // drawn a layer leaves the panel as it was, and no drawing of one group
    // reaches another's area, so this shows what one layer over the whole
    // overlay showed, without clearing and blending all of it.
    struct Group
    {
        juce::Rectangle<int> area;
        std::vector<size_t> members;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        Group joined { reachOf (targets[i], slot), { i } };
        if (joined.area.isEmpty())
            continue;
        for (size_t k = groups.size(); k-- > 0;)
            if (groups[k].area.intersects (joined.area))
            {
                joined.area = joined.area.getUnion (groups[k].area);
                joined.members.insert (joined.members.end(), groups[k].members.begin(), groups[k].members.end());
                groups.erase (groups.begin() + (std::ptrdiff_t) k);
                k = groups.size(); // the grown area may meet groups already passed
            }
        groups.push_back (std::move (joined));
    }
    for (auto& group : groups)
    {
        if (! g.clipRegionIntersects (group.area))
            continue;
        std::sort (group.members.begin(), group.members.end()); // drawn in the targets' order, as before
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (group.area);
        g.beginTransparencyLayer (layerAlpha);
        for (const auto i : group.members)
            paintTarget (g, targets[i], slot, barSlot);
        g.endTransparencyLayer();
    }
}

juce::Rectangle<int> VeskModOverlay::reachOf (const Tgt& rec, int slot) const
{
    const bool hasDepth = std::abs (liveDepth (slot, rec.target)) > 0.001f;
    const bool moving = modDeltaNorm (rec.target) > 0.003f;
    const int lanes = showAll ? (int) showAllLanes (rec.target).size() : 0;
    // Lane k's ring or line lies 6 + 5k (dial) or 7 + 5k (bar) px out, the
    // widest stroke 3.6 px, rings round a dial reach 4 px past it; 2 px more
    // for the edge's smoothing.
    const int margin = 8 + 5 * lanes;
    if (! rec.bar)
    {
        const bool ring = assignMode && rec.target != ownDepthTarget (slot);
        const bool flash = rec.target == flashTarget && flashLevel > 0.001f;
        if (lanes == 0 && ! ring && ! hasDepth && ! moving && ! flash)
            return {};
        const Dial dial (rec);
        const int reach = (int) std::ceil (dial.radius) + margin;
        return juce::Rectangle<int> (2 * reach, 2 * reach)
            .withCentre ({ (int) dial.centre.x, (int) dial.centre.y });
    }
    if (! hasDepth && ! moving && ! assignMode && lanes == 0)
        return {};
    auto reach = rec.bounds.expanded (margin);
    // The owner may move the live marker along a bar: wherever it may go, its
    // dot is part of the reach.
    if (moving && barMarkerX && ! rec.vertical)
        reach = reach.getUnion (getLocalBounds().withY (reach.getY()).withHeight (reach.getHeight()));
    return reach;
}

void VeskModOverlay::paintTarget (juce::Graphics& g, const Tgt& rec, int slot, int barSlot)
{
    const float depth = liveDepth (slot, rec.target);
    const bool hasDepth = std::abs (depth) > 0.001f;
    const bool bypassed = routingBypassed (slot, rec.target);
    const bool dashed = routingHasRemap (slot, rec.target);
    const float delta = modDeltaNorm (rec.target);
    const auto lanes = showAll ? showAllLanes (rec.target) : std::vector<int>();

    const auto laneBase = [&] (int s) { return routingBypassed (s, rec.target) ? vkBypassRed : slotColours[(size_t) s]; };
    const auto laneDepthAlpha = [&] (int s, bool hovered) {
        return routingBypassed (s, rec.target) ? 128.0f : (hovered ? 153.0f : 115.0f);
    };

    if (! rec.bar)
    {
        const Dial dial (rec);
        const auto c = dial.centre;
        const float R = dial.radius;

        const float solo = soloTarget < 0 ? 1.0f : (soloTarget == rec.target ? 1.0f : 0.2f);
        for (size_t k = 0; k < lanes.size(); ++k)
        {
            const int s = lanes[k];
            const bool hovered = hoverTarget == rec.target && hoverSlot == s;
            const float r = dial.laneRadius ((int) k);
            g.setColour (at (laneBase (s), std::round ((hovered ? 71.0f : 41.0f) * 0.6f * solo)));
            g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, hovered ? 2.0f : 1.4f);
            const float d = liveDepth (s, rec.target);
            if (std::abs (d) > 0.001f)
            {
                g.setColour (at (laneBase (s), laneDepthAlpha (s, hovered) * solo));
                strokeDepthArc (g, arcPath (c, r, 0.0f, d * pi), roundStroke (hovered ? 3.6f : 2.4f),
                                routingHasRemap (s, rec.target));
            }
        }

        if (assignMode && rec.target != ownDepthTarget (slot))
        {
            g.setColour (at (currentColour, 77));
            g.drawEllipse (c.x - (R + 4), c.y - (R + 4), 2 * (R + 4), 2 * (R + 4), 3.0f);
        }

        if (hasDepth)
        {
            g.setColour (bypassed ? at (vkBypassRed, 128) : at (currentColour, 77));
            strokeDepthArc (g, arcPath (c, R + 1, 0.0f, depth * pi), roundStroke (6.0f), dashed);
        }

        if (delta > 0.003f)
        {
            const float angle = 1.2f * pi + effNorm (rec.target) * 1.6f * pi;
            liveDot (g, { c.x + R * std::sin (angle), c.y - R * std::cos (angle) });
        }

        if (rec.target == flashTarget && flashLevel > 0.001f)
        {
            g.setColour (flashColour.withAlpha ((juce::uint8) std::lround (juce::jmin (flashLevel * 0.9f, 1.0f) * 255)));
            g.drawEllipse (c.x - (R + 4), c.y - (R + 4), 2 * (R + 4), 2 * (R + 4), 2.5f);
        }
        return;
    }

    const bool moving = delta > 0.003f;
    if (! hasDepth && ! moving && ! assignMode && lanes.empty())
        return;

    const Bar b (rec);
    // A point of the bar at signed depth d from its centre (+1 right, or top).
    const auto along = [&b] (float d, float offset) {
        return b.vertical ? juce::Point<float> (b.cx - offset, b.cy - d * b.hh)
                          : juce::Point<float> (b.cx + d * b.hw, b.cy - offset);
    };

    for (size_t k = 0; k < lanes.size(); ++k)
    {
        const int s = lanes[k];
        const bool hovered = hoverTarget == rec.target && hoverSlot == s;
        const float offset = 7.0f + 5.0f * (float) k;
        const auto from = b.vertical ? juce::Point<float> (b.cx - offset, b.y) : juce::Point<float> (b.x, b.cy - offset);
        const auto to = b.vertical ? juce::Point<float> (b.cx - offset, b.y + b.h)
                                   : juce::Point<float> (b.x + b.w, b.cy - offset);
        g.setColour (at (laneBase (s), hovered ? 43 : 25));
        g.drawLine ({ from, to }, hovered ? 2.0f : 1.4f);
        const float d = liveDepth (s, rec.target);
        if (std::abs (d) > 0.001f)
        {
            g.setColour (at (laneBase (s), laneDepthAlpha (s, hovered)));
            strokeDepthArc (g, linePath (along (0.0f, offset), along (juce::jlimit (-1.0f, 1.0f, d), offset)),
                            roundStroke (hovered ? 3.0f : 2.4f), routingHasRemap (s, rec.target));
        }
    }

    if (assignMode || hasDepth || moving)
    {
        g.setColour (assignMode ? at (slotColours[(size_t) barSlot], 77) : at (vkDim, 53));
        g.drawLine ({ along (-1.0f, 0.0f), along (1.0f, 0.0f) }, assignMode ? 2.0f : 1.4f);
        g.setColour (at (vkDim, 53));
        if (b.vertical)
            g.drawLine (b.cx - 3, b.cy, b.cx + 3, b.cy, 1.0f);
        else
            g.drawLine (b.cx, b.cy - 3, b.cx, b.cy + 3, 1.0f);
    }

    if (hasDepth)
    {
        g.setColour (bypassed ? at (vkBypassRed, 128) : at (slotColours[(size_t) barSlot], 77));
        strokeDepthArc (g, linePath (along (0.0f, 0.0f), along (juce::jlimit (-1.0f, 1.0f, depth), 0.0f)),
                        roundStroke (3.0f), dashed);
    }

    if (moving)
    {
        const float e = effNorm (rec.target);
        if (b.vertical)
        {
            liveDot (g, { b.cx, b.y + e * b.h });
        }
        else
        {
            // The owner may move the marker, or hide it with an empty answer.
            std::optional<float> x = b.x + e * b.w;
            if (std::optional<float> asked = x; barMarkerX && barMarkerX (rec.target, e, asked))
                x = asked;
            if (x.has_value())
                liveDot (g, { *x, b.cy });
        }
    }
}
