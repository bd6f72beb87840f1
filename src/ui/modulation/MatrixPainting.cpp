/*
 * Draws the whole matrix window from the current model, the live processor values and the view
 * state. paint runs the passes in a fixed order and first sets skinOn, inkAlpha and modAlpha,
 * which the later passes read. Frames, wires and tiles are drawn in graph units under the pan and
 * zoom transform; the minimap, inspector and tip follow in window coordinates once that transform
 * is gone. paintMinimap reverses the same transform to find the visible part, so the two must
 * change together.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/modulation/MatrixAlpha.h"

#include <cmath>

// The matrix window's paint pass: backdrop, toolbar band and title, the graph
// face and its dot grid, then under the view transform the section frames,
// the wires, the tiles (MatrixNodes.cpp) and the badges, and finally the
// minimap, the hover tip and the window border. Each pass rebuilds everything from the model.

namespace
{
// Height of one toolbar row. paint and paintMinimap both multiply it by toolbarRows to find where
// the graph begins, so two rows give a band of 68.
constexpr float toolbarRowPaintHeight = 34.0f;
const juce::Colour background (0xFF050505);

using veskmm::alphaOf;
using veskmm::scaled;

// Rounds position and size to whole units, so that text starts on a whole pixel where no transform
// applies.
juce::Rectangle<float> snapped (juce::Rectangle<float> r) { return r.toNearestInt().toFloat(); }
} // namespace

// Gives the letter font used for both drawing and measuring in the matrix. Under the house look
// the spacing is a share of the font height, so it scales along with withHeight; under another
// look the plain font is used without extra spacing.
juce::Font VeskModMatrix::lettersFontOf (float height) const
{
    if (dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()) != nullptr)
        return veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f).withHeight (height);
    return veskLettersFont (height, juce::Font::plain);
}

// Gives the slot's live value as this route delivers it, which places the moving dot on its ring.
// The raw value comes back when there is no processor, when the route starts from an XY axis, when
// it has no row target or when its remap is off.
float VeskModMatrix::liveRouteValue (const MmRoute& route) const
{
    const float m = liveSlotValue (route.slot);
    if (proc == nullptr || route.xyAxis >= 0 || route.rowTarget < 0 || ! route.remapOn)
        return m;
    // The clamp keeps the lookup within the engine's twelve slots even for a route whose slot is
    // still -1.
    const bool bipolar = proc->getModEngine().slots[(size_t) juce::jlimit (0, 11, route.slot)].bipolar;
    return juce::jlimit (-1.0f, 1.0f, proc->remapSlot (route.slot, route.rowTarget, m, bipolar));
}

// Entry point of the drawing. The order matters: each pass covers the ones before it, and the skin
// state must be known before the first helper runs.
void VeskModMatrix::paint (juce::Graphics& g)
{
    const float band = toolbarRowPaintHeight * (float) toolbarRows;
    skinOn = veskcarapace::paintWindowBackground (g, *this, getLocalBounds());
    // Reset on every paint, so strengths read from a skin earlier do not linger once the skin is
    // off or no host is found.
    inkAlpha = modAlpha = 1.0f;
    if (skinOn)
        if (auto* host = veskcarapace::nearestSkinHost (*this))
        {
            inkAlpha = host->carapaceInkAlpha();
            modAlpha = host->carapaceModAlpha();
        }

    if (! skinOn)
    {
        g.fillAll (background);
        g.setColour (vkBgDark);
        g.fillRect (0.0f, 0.0f, (float) getWidth(), band);
        g.setColour (juce::Colour (0xFF262626));
        g.drawLine (0.0f, band, (float) getWidth(), band, 1.0f);
    }
    else
    {
        // Over a skin the band is only a translucent tint with a light line on top and a dark one
        // below, so the backdrop stays visible.
        g.setColour (juce::Colour (0x2408090C));
        g.fillRect (0.0f, 0.0f, (float) getWidth(), band);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
        g.fillRect (0.0f, 0.0f, (float) getWidth(), 1.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
        g.fillRect (0.0f, band - 1.0f, (float) getWidth(), 1.0f);
    }

    const auto titleFont = lettersFontOf (11.0f);
    g.setFont (titleFont);
    const auto title = snapped (titleArea);
    g.setColour (vkText.withAlpha (scaled (vkText.getAlpha(), inkAlpha)));
    g.drawText ("MOD", title, juce::Justification::centredLeft, false);
    // The second word starts where "MOD " ends in this font: padding with spaces only lines up in some fonts.
    g.setColour (vkAcid.withAlpha (scaled (vkAcid.getAlpha(), inkAlpha)));
    g.drawText ("MATRIX", title.withTrimmedLeft (juce::roundToInt (veskTextWidth (titleFont, "MOD "))),
                juce::Justification::centredLeft, false);
    refreshZoomLabel();

    {
        // Holds the clip and the transform for the graph passes only. Everything after this block
        // draws in window coordinates again.
        juce::Graphics::ScopedSaveState state (g);
        const auto graph = graphArea.toNearestInt();
        // Keeps tiles and wires that are panned out of view from painting over the toolbar.
        g.reduceClipRegion (graph);
        // When windowFace reports false the flat fill stands in, so the graph area has a face
        // either way.
        if (! skinOn || ! veskcarapace::style::windowFace (g, *this, graph, 0.0f, juce::Colour (0xFF08090C), false, 1.0f))
        {
            g.setColour (background);
            g.fillRect (graph);
        }

        // The dot grid follows the pan and the zoom's spacing, not its size.
        const float spacing = 24.0f * zoom;
        // The grid disappears below a zoom of 0.5, where the spacing drops under 12. The test also
        // keeps both loops from running with a tiny or zero step.
        if (spacing >= 12.0f)
        {
            g.setColour (skinOn ? juce::Colours::white.withAlpha ((juce::uint8) 0x1A) : juce::Colour (0xFF1B1B1B));
            // Only the remainder of the pan matters for a repeating grid: a pan of 50 at zoom 1
            // starts the dots at x = 2. A negative pan gives a negative start, which lies outside
            // the clip and does no harm.
            const float x0 = std::fmod (pan.x, spacing), y0 = std::fmod (band + pan.y, spacing);
            for (float y = y0; y < graphArea.getBottom(); y += spacing)
                for (float x = x0; x < graphArea.getRight(); x += spacing)
                    g.fillEllipse (x - 0.6f, y - 0.6f, 1.2f, 1.2f);
        }

        // Scales first, then shifts. At zoom 0.5 with pan (20, 10) and a band of 34, the graph
        // point (100, 100) lands at (70, 94).
        g.addTransform (juce::AffineTransform::scale (zoom).translated (pan.x, band + pan.y));
        // Computed once and handed to both wire passes, so they work from the same badge
        // positions.
        const auto badges = computeBadges();
        paintFrames (g);
        // Wires go over the section frames but under the tile faces; whatever must stay visible on
        // top of the tiles waits for the second wire pass.
        paintWiresUnderTiles (g, badges);
        paintNodes (g);
        paintWiresOverTiles (g, badges);
    }

    // The inspector takes the minimap's place as soon as something is selected. Hovering alone
    // does not switch them.
    if (selection.isEmpty())
        paintMinimap (g);
    else
        paintInspector (g);
    paintHoverTip (g);

    const int border = proc != nullptr ? proc->getUiBorderColorIndex() : -1;
    // This outline is drawn only when the border colour index is outside 0 to 5 or there is no
    // processor.
    if (border < 0 || border > 5)
    {
        g.setColour (vkViolet.withAlpha (alphaOf (0.4f * inkAlpha)));
        g.drawRect (getLocalBounds(), 1);
    }
}

// Draws each section with one row per target, either as a knob with a ring per route or, in
// text-only mode, as a label over its depths. The layout is mirrored depending on which side of
// the tiles the frame stands.
void VeskModMatrix::paintFrames (juce::Graphics& g)
{
    auto* lnf = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel());
    const auto numbers = lnf != nullptr ? lnf->numbersFont (10.0f) : veskLettersFont (10.0f, juce::Font::plain);
    // Same rule as in paintNodes: hover comes before the selection, so tiles and rows dim
    // together.
    const auto& focus = hover.kind != 0 ? hover : selection;
    const auto inked = [this] (juce::Colour c, juce::uint8 a) { return c.withAlpha (scaled (a, inkAlpha)); };

    for (const auto& frame : sections)
    {
        const juce::Rectangle<float> r (frame.origin.x, frame.origin.y, frame.size.x, frame.size.y);
        // Decided by where the middle of the frame lies, not by its side letter. The limit of 75
        // is the middle of a tile placed at x = 0, so a frame at x = 300 with width 260 has its
        // middle at 430 and counts as right-hand.
        const bool rightHand = frame.origin.x + frame.size.x / 2.0f >= 75.0f;
        g.setColour (skinOn ? juce::Colours::black.withAlpha ((juce::uint8) 0x52) : juce::Colour (0xFF0B0B0B));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (skinOn ? juce::Colours::white.withAlpha ((juce::uint8) 0x1A) : juce::Colour (0xFF262626));
        // Moved in by half a unit so the outline stays inside the fill. The lower limit of zero
        // covers a frame that has no size yet.
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                                juce::jmax (0.0f, r.getHeight() - 1.0f), 4.0f, 1.0f);
        g.setFont (lettersFontOf (9.0f));
        g.setColour (juce::Colour (0xFF777777).withAlpha (alphaOf (inkAlpha)));
        g.drawText (frame.title, snapped ({ r.getX() + 10.0f, r.getY() + 2.0f, juce::jmax (0.0f, r.getWidth() - 20.0f), 16.0f }),
                    rightHand ? juce::Justification::centredLeft : juce::Justification::centredRight, false);

        for (const auto& row : frame.rows)
        {
            // The knob sits 44 units in from one edge: the left edge of a right-hand frame, the
            // right edge of a left-hand one.
            const juce::Point<float> p (rightHand ? r.getX() + 44.0f : r.getRight() - 44.0f, r.getY() + row.centreY);
            const auto endsHere = [&] (const MmRoute& route) { return route.target == row.target; };
            // Rows outside the focus stay at 0.2. A focused tile lights the rows it reaches and
            // also those reached by routes that drive it; a focused route lights the row it ends
            // in.
            float a = 0.2f;
            if (focus.kind == 0)
                a = 1.0f;
            else if (focus.kind == 2)
                a = row.target == focus.c ? 1.0f : 0.2f;
            else if (focus.kind == 1)
                a = std::any_of (routes.begin(), routes.end(),
                                 [&] (const MmRoute& x) { return endsHere (x) && (x.slot == focus.a || x.toSlot == focus.a); })
                        ? 1.0f
                        : 0.2f;
            else if (focus.kind == 3 && focus.a >= 0 && focus.a < (int) routes.size())
                a = endsHere (routes[(size_t) focus.a]) ? 1.0f : 0.2f;

            // A copy, because the dormant note is appended below and would otherwise grow in the
            // model with each repaint.
            auto label = row.label;
            if (proc != nullptr && row.target >= 0
                && vesktargets::modTargetDormant (row.target, proc->getParameterState()))
            {
                const auto* rule = dormantDefOf (row.target);
                label << " (" << (rule != nullptr && rule->label != nullptr ? rule->label : "") << " ONLY)";
                // Multiplies with the focus dimming: a dormant row is drawn at 0.45 when lit and
                // at 0.09 when dimmed.
                a *= 0.45f;
            }

            if (textOnly)
            {
                // The text goes to the opposite side from the knob labels: for a right-hand frame
                // the 200 unit box ends 14 units left of the knob centre, for a left-hand one it
                // starts 14 units right of it.
                const float x = rightHand ? (float) juce::roundToInt (p.x - 214.0f) : (float) juce::roundToInt (p.x + 14.0f);
                const auto justify = rightHand ? juce::Justification::centredRight : juce::Justification::centredLeft;
                g.setFont (lettersFontOf (10.0f).boldened());
                g.setColour (inked (juce::Colour (0xFFE0E0E0), alphaOf (a)));
                g.drawText (label, juce::Rectangle<float> (x, (float) juce::roundToInt (p.y - 8.0f), 200.0f, 12.0f), justify, false);
                juce::StringArray depths;
                for (const int ri : row.routes)
                {
                    const auto& route = routes[(size_t) ri];
                    // A depth of 0.5 reads "+50", with "~" added when the route is remapped and
                    // "T" instead when its time part is on. The minus of a negative depth comes
                    // from the number itself.
                    depths.add ((route.depth >= 0.0f ? "+" : "") + juce::String (juce::roundToInt (100.0f * route.depth))
                                + (route.remapOn ? (route.timeOn ? "T" : "~") : ""));
                }
                auto colour = vkText;
                float factor = 1.0f;
                // Only a single route can lend the line its colour. With several, the joined
                // depths keep the neutral text colour, and a near-zero depth does not dim them.
                if (row.routes.size() == 1)
                {
                    const auto& route = routes[(size_t) row.routes[0]];
                    colour = routeColour (route);
                    factor = nearZero (route) ? 0.35f : 1.0f;
                }
                g.setFont (numbers);
                g.setColour (colour.withAlpha (scaled (scaled (alphaOf (a), factor), inkAlpha)));
                g.drawText (depths.joinIntoString ("  "), juce::Rectangle<float> (x, (float) juce::roundToInt (p.y + 4.0f), 200.0f, 12.0f),
                            justify, false);
                // Text-only rows end here, so the knob and its rings below are skipped.
                continue;
            }

            // The middle position is used when there is no processor, no target or no such
            // parameter, and leaves the pointer straight up.
            float value = 0.5f;
            if (proc != nullptr && row.target >= 0)
            {
                // Keeps a target number beyond the end of the table from reading outside it.
                const auto index = (size_t) juce::jmin (row.target, (int) kAllTargetsVec.size() - 1);
                if (auto* param = proc->getParameterState().getParameter (kAllTargetsVec[index].id))
                    value = param->getValue();
            }
            const auto knob = juce::Rectangle<float> (26.0f, 26.0f).withCentre (p);
            g.setColour (skinOn ? juce::Colours::black.withAlpha (alphaOf (0.5f * a)) : juce::Colour (0xFF101010).withAlpha (alphaOf (a)));
            g.fillEllipse (knob);
            g.setColour (skinOn ? juce::Colours::white.withAlpha (alphaOf (a * 0.28f * inkAlpha))
                                : juce::Colour (0xFF4A4A4A).withAlpha (alphaOf (a)));
            g.drawEllipse (knob, 1.2f);
            // Turns the 0 to 1 value into -135 to +135 degrees, with 0 pointing up. That is why
            // sine gives x and the negated cosine gives y, as y grows downwards.
            const float theta = juce::degreesToRadians (270.0f * value - 135.0f);
            g.setColour (inked (juce::Colour (0xFF8A8A8A), alphaOf (a)));
            g.drawLine (p.x, p.y, p.x + 9.0f * std::sin (theta), p.y - 9.0f * std::cos (theta), 1.5f);

            for (int j = 0; j < (int) row.routes.size(); ++j)
            {
                const auto& route = routes[(size_t) row.routes[(size_t) j]];
                // Each route has its own ring outside the knob's radius of 13: 17.5 for the first,
                // 21.5 for the second, and so on.
                const float radius = 17.5f + 4.0f * (float) j;
                g.setColour (skinOn ? juce::Colours::black.withAlpha (alphaOf (0.45f * a))
                                    : juce::Colour (0xFF1A1A1A).withAlpha (alphaOf (a)));
                g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (p), 2.5f);

                const bool near = nearZero (route);
                // Full depth sweeps half a turn clockwise from the top, and -0.5 a quarter turn
                // the other way.
                float sweep = route.depth * juce::MathConstants<float>::pi;
                // Keeps the arc from having no length, so a route at zero depth still gives the
                // stroke something to draw.
                if (std::abs (sweep) < 0.001f)
                    sweep = 0.001f;
                juce::Path arc;
                arc.addCentredArc (p.x, p.y, radius, radius, 0.0f, 0.0f, sweep, true);
                // A mute that is not the route's own bypass turns the ring grey. A route with its
                // own bypass keeps its colour and is drawn at half strength instead.
                const auto ring = route.muted && ! route.ownBypass ? juce::Colour (0xFF444444) : routeColour (route);
                const float b = route.ownBypass ? 0.5f : (near ? 0.3f : 0.85f);
                g.setColour (ring.withAlpha (alphaOf (b * a * modAlpha)));
                strokeMaybeDashed (g, arc,
                                   juce::PathStrokeType (near ? 1.2f : 2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                                   route.remapOn);

                if (animateFlow && ! near && ! route.muted && ! route.dormant)
                {
                    // Moves the dot along the arc: a live value of -1 sits at the top, 0 halfway
                    // and +1 at the arc's end. At depth 0.5 a value of 0 gives 45 degrees on a 90
                    // degree arc.
                    const float th = (liveRouteValue (route) + 1.0f) * route.depth * juce::MathConstants<float>::pi / 2.0f;
                    g.setColour (juce::Colours::white.withAlpha (alphaOf (a)));
                    g.fillEllipse (juce::Rectangle<float> (3.6f, 3.6f)
                                       .withCentre ({ p.x + radius * std::sin (th), p.y - radius * std::cos (th) }));
                }
            }

            // The label begins 14 units beyond halfSpan, on the side away from the tiles. The
            // left-hand box is 200 wide, hence the 214.
            const float x = rightHand ? (float) juce::roundToInt (p.x + row.halfSpan + 14.0f)
                                      : (float) juce::roundToInt (p.x - row.halfSpan - 214.0f);
            const auto justify = rightHand ? juce::Justification::centredLeft : juce::Justification::centredRight;
            g.setFont (lettersFontOf (9.5f));
            g.setColour (inked (juce::Colour (0xFFD0D0D0), alphaOf (a)));
            g.drawText (label, juce::Rectangle<float> (x, (float) juce::roundToInt (p.y - 7.0f), 200.0f, 14.0f), justify, false);
            if (row.routes.size() >= 2)
            {
                g.setFont (lettersFontOf (8.0f));
                g.setColour (inked (juce::Colour (0xFF666666), alphaOf (a)));
                g.drawText (juce::String ((int) row.routes.size()) + " SOURCES",
                            juce::Rectangle<float> (x, (float) juce::roundToInt (p.y + 6.0f), 200.0f, 10.0f), justify, false);
            }
        }
    }
}

// Draws the whole graph scaled into a corner box, with the visible part outlined last so that it
// stays on top. It reads worldBounds afresh, so the scale changes when tiles or frames move.
void VeskModMatrix::paintMinimap (juce::Graphics& g)
{
    // The box stands 10 units in from the right and bottom edges of the graph.
    const juce::Rectangle<float> box (graphArea.getRight() - 190.0f, graphArea.getBottom() - 120.0f, 180.0f, 110.0f);
    if (! skinOn || ! veskcarapace::style::windowFace (g, *this, box.toNearestInt(), 2.0f, juce::Colour (0xFF08090C), false, 1.0f))
    {
        g.setColour (juce::Colour (0xE0080808));
        g.fillRect (box);
    }
    g.setColour (skinOn ? juce::Colours::white.withAlpha ((juce::uint8) 0x1A) : juce::Colour (0xFF262626));
    g.drawRect (box, 1.0f);

    // The map stays in its box: a view larger than the whole graph (a lone
    // tile zoomed out) would otherwise outline itself across the window.
    juce::Graphics::ScopedSaveState inBox (g);
    g.reduceClipRegion (box.toNearestInt());
    auto b = worldBounds();
    // Prevents a division by zero in the scale when the graph has no width or height.
    b.setSize (juce::jmax (1.0f, b.getWidth()), juce::jmax (1.0f, b.getHeight()));
    // One scale for both directions keeps the proportions and leaves a margin of 10 in the 180 by
    // 110 box. A graph of 1600 by 600 gives the smaller of 0.1 and 0.15, so 0.1.
    const float s = juce::jmin (160.0f / b.getWidth(), 90.0f / b.getHeight());
    const auto map = [&] (juce::Rectangle<float> r) {
        const auto a = (r.getTopLeft() - b.getTopLeft()) * s + juce::Point<float> (10.0f, 10.0f) + box.getTopLeft();
        const auto z = (r.getBottomRight() - b.getTopLeft()) * s + juce::Point<float> (10.0f, 10.0f) + box.getTopLeft();
        return juce::Rectangle<float> (a, z);
    };
    for (const auto& node : nodes)
    {
        if (node.slot < 0 || ! slotShown (node.slot))
            continue;
        const auto c = node.inactive ? juce::Colour (0xFF444444) : juce::Colour (node.colour);
        g.setColour (c.withAlpha (scaled (c.getAlpha(), inkAlpha)));
        // Only the face of a tile is shown, at the same offset and size as in paintNodes, without
        // captions or chips.
        g.drawRect (map ({ node.pos.x + 41.0f, node.pos.y, 68.0f, 64.0f }), 1.5f);
    }
    g.setColour (skinOn ? juce::Colours::white.withAlpha ((juce::uint8) 0x24) : juce::Colour (0xFF333333));
    for (const auto& frame : sections)
        g.drawRect (map ({ frame.origin.x, frame.origin.y, frame.size.x, frame.size.y }), 1.0f);
    const float band = toolbarRowPaintHeight * (float) toolbarRows;
    // Reverses the transform set in paint: take off the band, then the pan, then divide by the
    // zoom. With the band at 34, pan (20, 10) and zoom 0.5, the window point (70, 94) goes back to
    // (100, 100).
    const auto topLeft = (juce::Point<float> (graphArea.getX(), graphArea.getY() - band) - pan) / zoom;
    const auto bottomRight = (juce::Point<float> (graphArea.getRight(), graphArea.getBottom() - band) - pan) / zoom;
    g.setColour (vkAcid);
    g.drawRect (map (juce::Rectangle<float> (topLeft, bottomRight)), 2.0f);
}

// Draws the tip below and to the right of hoverTipPos, moved back inside the window where needed.
// An empty text draws nothing.
void VeskModMatrix::paintHoverTip (juce::Graphics& g)
{
    if (hoverTip.isEmpty())
        return;
    const auto font = lettersFontOf (9.0f);
    const int tw = juce::roundToInt (veskTextWidth (font, hoverTip));
    const auto area = getLocalBounds().reduced (4);
    // The extra 14 leaves 7 units on each side of the centred text.
    auto box = juce::Rectangle<int> (hoverTipPos.x + 14, hoverTipPos.y + 14, tw + 14, 18);
    // Shrinks the box first, so that it can fit, and only then moves it. In a window 800 wide a
    // tip of width 100 starting at x = 764 is moved back to 696, ending 4 units before the edge.
    box = box.withSize (juce::jmin (box.getWidth(), area.getWidth()), juce::jmin (box.getHeight(), area.getHeight()))
              .constrainedWithin (area);
    g.setColour (juce::Colour (0xF0101010));
    g.fillRoundedRectangle (box.toFloat(), 3.0f);
    g.setColour (juce::Colour (0xFF3A3A3A));
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 3.0f, 1.0f);
    g.setFont (font);
    g.setColour (vkText);
    g.drawText (hoverTip, box, juce::Justification::centred, false);
}
