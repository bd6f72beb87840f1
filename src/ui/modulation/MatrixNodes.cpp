/*
 * Places and draws the source tiles, working in graph units because paint has already applied pan
 * and zoom when it calls paintNodes. chipLayoutFor turns a node's tags and chips into placed
 * rectangles, depthWarningRect asks it how many rows there are so that the mark lands below them,
 * and paintNodes uses both. Layouts are worked out again on each call, so a moved tile needs no
 * update here. paint must have set skinOn and inkAlpha first, since they decide the fills and how
 * strong the text and outlines are.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/modulation/MatrixAlpha.h"

#include <algorithm>
#include <cmath>

// The MOD tiles of the matrix graph: the face with the source glyph (or the
// live value in text-only mode), the live meter, title and subtitle, the
// setting chips laid out in rows, the BYPASSED and DEPTH 0 marks, the outputs
// a wire is pulled from and the input pins other slots drive.

namespace
{
using veskmm::alphaOf;
using veskmm::scaled;

// Widths are in tile units. A row of tags may fill 146 of the 150 units that the title and
// subtitle also span.
constexpr float chipRowWidth = 146.0f, chipGap = 3.0f;
// Rows beyond this count are folded into one "+N" chip by chipLayoutFor, which bounds how far a
// tile reaches downwards.
constexpr int maxChipRows = 7;
// Captions for the four output rows of a kind 7 tile, indexed from top to bottom.
const char* const xyEdges[] = { "A", "B", "C", "D" };

/** The source glyph of a tile kind, centred on the origin, in tile units. */
void drawGlyph (juce::Graphics& g, int kind)
{
    const juce::PathStrokeType stroke (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // Needs at least one point, because the first one is read without a check to start the path.
    const auto polyline = [&] (std::initializer_list<juce::Point<float>> points) {
        juce::Path p;
        p.startNewSubPath (*points.begin());
        for (auto it = points.begin() + 1; it != points.end(); ++it)
            p.lineTo (*it);
        g.strokePath (p, stroke);
    };
    const auto dot = [&] (float x, float y, float d) { g.fillEllipse (x - d / 2, y - d / 2, d, d); };
    // Each glyph stays within about 15 units of the origin, so the caller only has to translate to
    // the middle of the glyph area and set the colour. A kind outside 0 to 9 draws nothing.
    switch (kind)
    {
        case 0:
        {
            juce::Path p;
            p.startNewSubPath (-14, 0);
            p.cubicTo (-10, -13, -4, -13, 0, 0);
            p.cubicTo (4, 13, 10, 13, 14, 0);
            g.strokePath (p, stroke);
            break;
        }
        case 1: polyline ({ { -15, 10 }, { -9, -11 }, { -3, -2 }, { 7, -2 }, { 14, 10 } }); break;
        case 2:
            g.drawRoundedRectangle (-14, -9, 28, 18, 1.5f, 1.5f);
            for (const float x : { -7.0f, 0.0f, 7.0f })
                g.drawLine (x, -9, x, 9, 1.0f);
            break;
        case 3: polyline ({ { -14, 8 }, { -7, 8 }, { -7, -4 }, { 0, -4 }, { 0, 3 }, { 7, 3 }, { 7, -10 }, { 14, -10 } }); break;
        case 4:
            g.drawEllipse (-11, -11, 22, 22, 1.5f);
            g.drawLine (0, 0, 6, -8, 1.5f);
            break;
        case 5:
            // The jagged line is a fixed list of points, so the glyph looks the same on every
            // repaint.
            polyline ({ { -14, 0 }, { -11, -7 }, { -9, 6 }, { -6, -10 }, { -3, 8 }, { 0, -6 }, { 3, 4 }, { 6, -3 }, { 9, 2 },
                        { 12, -1 }, { 14, 0 } });
            break;
        case 6:
            for (const float x : { -10.5f, -3.5f, 3.5f, 10.5f })
            {
                dot (x, -6, 2.4f);
                dot (x, 8, 2.4f);
            }
            for (const float x : { -7.0f, 0.0f, 7.0f })
                dot (x, 1, 2.4f);
            dot (3.5f, -12, 6.0f);
            break;
        case 7:
            g.drawRoundedRectangle (-12, -12, 24, 24, 1.5f, 1.5f);
            g.drawLine (0, -12, 0, 12, 1.0f);
            g.drawLine (-12, 0, 12, 0, 1.0f);
            dot (5, -4, 6.0f);
            break;
        case 8:
        {
            juce::Path p;
            p.startNewSubPath (-14, 9);
            p.lineTo (-6, -9);
            p.quadraticTo (2, -9, 4, 3);
            p.lineTo (14, -5);
            g.strokePath (p, stroke);
            break;
        }
        case 9:
        {
            g.fillRect (-14.0f, 3.0f, 5.0f, 6.0f);
            g.fillRect (-6.5f, -2.0f, 5.0f, 11.0f);
            g.fillRect (1.0f, 5.0f, 5.0f, 4.0f);
            g.fillRect (8.5f, 1.0f, 5.0f, 8.0f);
            juce::Path t;
            t.addTriangle (-3, -13, -3, -5, 4, -9);
            g.fillPath (t);
            break;
        }
        default: break;
    }
}
} // namespace

// Returns the chips in graph coordinates, row by row from the top. Tags come first and share rows
// while they fit, then each setting chip takes a row of its own. In the result kind 0 is a plain
// tag, 1 to 6 are the MmChipKind values and 7 is the "+N" chip, so a new MmChipKind must not take
// the value 7.
std::vector<VeskModMatrix::ChipPlace> VeskModMatrix::chipLayoutFor (int slot) const
{
    std::vector<ChipPlace> out;
    // With layerSettings off the list is empty, which also makes depthWarningRect count no rows
    // and move its mark up to where the first row would be.
    if (slot < 0 || slot >= (int) nodes.size() || ! layerSettings)
        return out;
    const auto& node = nodes[(size_t) slot];
    const auto font = lettersFontOf (7.5f);
    // The width is measured in the same 7.5 font that paintNodes draws with, plus 4 units of
    // padding on each side. Changing one font without the other would make labels overrun their
    // outlines.
    const auto widthOf = [&] (const juce::String& label) {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, label, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth() + 8.0f;
    };

    // There is always at least one row, so rows.back() is valid below even for a node without tags
    // or chips.
    std::vector<std::vector<ChipPlace>> rows (1);
    std::vector<float> widths { 0.0f };
    // Gaps count only between chips: widths 40 and 50 give 40 + 3 + 50 = 93.
    const auto widthOfRow = [] (const std::vector<ChipPlace>& row) {
        float w = 0.0f;
        for (const auto& c : row)
            w += c.bounds.getWidth() + (&c == &row.front() ? 0.0f : chipGap);
        return w;
    };
    for (const auto& word : node.tags)
    {
        ChipPlace c;
        c.label = word;
        c.bounds.setWidth (widthOf (word));
        auto& row = rows.back();
        // A third tag of width 60 after a row of 93 would reach 93 + 3 + 60 = 156, over 146, so it
        // opens a new row. The test for an empty row lets a tag wider than the limit still have a
        // row of its own instead of leaving a blank one above it.
        if (! row.empty() && widthOfRow (row) + chipGap + c.bounds.getWidth() > chipRowWidth)
            rows.emplace_back();
        rows.back().push_back (c);
    }
    for (const auto& chip : node.chips)
    {
        ChipPlace c;
        c.kind = (int) chip.kind;
        c.label = chip.label;
        c.tooltip = chip.tooltip;
        c.notInEffect = chip.notInEffect;
        c.bounds.setWidth (widthOf (chip.label));
        // Closes a row of tags before the first chip. After each chip an empty row is opened, so
        // the next chip finds one waiting and no blank row can arise between two chips.
        if (! rows.back().empty())
            rows.emplace_back();
        rows.back().push_back (c);
        rows.emplace_back();
    }
    // Drops the empty row left behind the last chip, which would otherwise count towards the row
    // limit. The first row stays even when it is empty.
    while (rows.size() > 1 && rows.back().empty())
        rows.pop_back();

    // Nine chips without tags make nine rows: the seventh chip gives up its place, the eighth and
    // ninth are cut, and the seventh row shows "+3" with the three labels in its tooltip.
    if ((int) rows.size() > maxChipRows)
    {
        juce::StringArray hidden;
        // This row cannot be empty here, because empty rows occur only at the end and were trimmed
        // above, so last.back() is valid.
        auto& last = rows[(size_t) maxChipRows - 1];
        hidden.add (last.back().label);
        last.pop_back();
        for (size_t r = (size_t) maxChipRows; r < rows.size(); ++r)
            for (const auto& c : rows[r])
                hidden.add (c.label);
        ChipPlace more;
        more.kind = 7;
        more.label = "+" + juce::String (hidden.size());
        more.tooltip = "MORE: " + hidden.joinIntoString (", ");
        more.bounds.setWidth (widthOf (more.label));
        last.push_back (more);
        rows.resize ((size_t) maxChipRows);
    }

    // Input pins on the lower edge carry labels just under the face. Title, subtitle, chips and
    // the depth mark all move down by the same 14 units to make room, so this rule must stay alike
    // in depthWarningRect and paintNodes.
    const float offset = pinsOnEdge (slot, 'B').empty() ? 0.0f : 14.0f;
    const float centre = node.pos.x + 75.0f;
    for (int r = 0; r < (int) rows.size(); ++r)
    {
        // Each row is centred on the middle of the tile, 75 units from its left edge.
        float x = centre - widthOfRow (rows[(size_t) r]) / 2.0f;
        // Taken by value, as the chip gets its final row and position on the way out while the row
        // keeps the widths that widthOfRow reads.
        for (auto c : rows[(size_t) r])
        {
            c.row = r;
            c.bounds = { x, node.pos.y + 94.0f + offset + 14.0f * (float) r, c.bounds.getWidth(), 12.0f };
            x += c.bounds.getWidth() + chipGap;
            out.push_back (c);
        }
    }
    return out;
}

// Returns the place of the DEPTH 0 mark, or an empty rectangle when there is nothing to mark. A
// slot whose effective depth is 0.004 gets the mark, one at -0.005 does not, and an inactive slot
// never does.
juce::Rectangle<float> VeskModMatrix::depthWarningRect (int slot) const
{
    if (slot < 0 || slot >= (int) nodes.size() || nodes[(size_t) slot].inactive
        || std::abs (effectiveDepthValue (slot)) >= 0.005f)
        return {};
    const auto& node = nodes[(size_t) slot];
    // The highest row index plus one gives the first free row. With three rows and no lower pins
    // the mark starts 94 + 42 = 136 units below the top of the tile.
    int rows = 0;
    for (const auto& c : chipLayoutFor (slot))
        rows = juce::jmax (rows, c.row + 1);
    const float offset = pinsOnEdge (slot, 'B').empty() ? 0.0f : 14.0f;
    return { node.pos.x, node.pos.y + 94.0f + offset + 14.0f * (float) rows, 150.0f, 12.0f };
}

// Draws each shown tile from back to front: face, value, captions, chips, marks, outputs, then
// input pins. The vector index i is passed on as the slot number, so nodes must stay in slot
// order.
void VeskModMatrix::paintNodes (juce::Graphics& g)
{
    auto* lnf = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel());
    // Hover wins over the selection while something is hovered. Kind 1 carries a slot in a, kind 2
    // a target in c and kind 3 a route index in a.
    const auto& focus = hover.kind != 0 ? hover : selection;
    // A control link belongs to both its ends, so the driven tile lights up together with the
    // driving one.
    const auto touches = [this] (int slot, const MmRoute& r) { return r.slot == slot || r.toSlot == slot; };
    // Replaces the colour's own alpha with the given opacity times the skin's ink strength.
    const auto inked = [this] (juce::Colour c, float opacity) {
        return c.withAlpha (scaled (alphaOf (opacity), inkAlpha));
    };
    const juce::Colour bg (0xFF050505);

    for (int i = 0; i < (int) nodes.size(); ++i)
    {
        const auto& node = nodes[(size_t) i];
        if (! slotShown (i))
            continue;
        // Dimmed unless a case below lights it, which also covers a kind 3 focus whose route index
        // is out of range.
        float factor = 0.2f;
        if (focus.kind == 0)
            factor = 1.0f;
        else if (focus.kind == 1)
            factor = focus.a == i ? 1.0f : 0.2f;
        else if (focus.kind == 2)
            factor = std::any_of (routes.begin(), routes.end(),
                                  [&] (const MmRoute& r) { return r.target == focus.c && touches (i, r); })
                         ? 1.0f
                         : 0.2f;
        else if (focus.kind == 3 && focus.a >= 0 && focus.a < (int) routes.size())
            factor = touches (i, routes[(size_t) focus.a]) ? 1.0f : 0.2f;
        // The two dimmings multiply: an inactive tile outside the focus is drawn at 0.2 * 0.6 =
        // 0.12.
        const float a = factor * (node.inactive ? 0.6f : 1.0f);
        const auto colour = node.inactive ? juce::Colour (0xFF444444) : juce::Colour (node.colour).withAlpha (1.0f);
        const auto p = node.pos;
        const juce::Rectangle<float> face (p.x + 41.0f, p.y, 68.0f, 64.0f);
        const float centre = p.x + 75.0f;

        g.setColour (skinOn ? juce::Colours::black.withAlpha (0.5f * a) : juce::Colour (0xFF0A0A0A).withAlpha (a));
        g.fillRoundedRectangle (face, 6.0f);
        g.setColour (inked (textOnly ? juce::Colour (0xFF2A2A2A) : colour, a));
        g.drawRoundedRectangle (p.x + 41.5f, p.y + 0.5f, 67.0f, 63.0f, 6.0f, textOnly ? 1.0f : 1.4f);

        // Without a processor the tile shows a resting value of zero.
        const float v = proc != nullptr ? liveSlotValue (i) : 0.0f;
        if (textOnly)
        {
            g.setColour (inked (colour, a));
            g.setFont (lettersFontOf (11.0f).boldened());
            const auto kindName = node.kind >= 0 && node.kind < (int) modTypeItems.size()
                                      ? juce::String (modTypeItems[(size_t) node.kind].caption)
                                      : juce::String();
            g.drawText (kindName, juce::Rectangle<float> (face.getX(), p.y, 68.0f, 38.0f).toNearestInt(),
                        juce::Justification::centred, false);
            g.setFont (lnf != nullptr ? lnf->numbersFont (12.0f) : veskLettersFont (12.0f, juce::Font::plain));
            // Only the plus sign is added by hand, since a negative number brings its own minus:
            // 0.5 reads "+0.50".
            g.drawText ((v >= 0.0f ? "+" : "") + juce::String (v, 2),
                        juce::Rectangle<float> (face.getX(), p.y + 35.2f, 68.0f, 29.0f).toNearestInt(),
                        juce::Justification::centred, false);
        }
        else
        {
            {
                // Limits the shift of the origin to the glyph. The meter below uses graph
                // coordinates again.
                juce::Graphics::ScopedSaveState glyphState (g);
                g.addTransform (juce::AffineTransform::translation (face.getX() + 34.0f, p.y + 30.0f));
                g.setColour (inked (colour, a));
                drawGlyph (g, node.kind);
            }
            const juce::Rectangle<float> track (face.getX() + 4.0f, p.y + 57.0f, 60.0f, 3.0f);
            g.setColour (skinOn ? juce::Colours::black.withAlpha (0.45f * a) : juce::Colour (0xFF1A1A1A).withAlpha (a));
            g.fillRect (track);
            // The bar grows from the middle of the 60 unit track: a value of 1 fills the right
            // half, and -0.5 draws 15 units to the left of the middle.
            const float half = std::abs (v) * 30.0f;
            g.setColour (colour.withAlpha (a));
            g.fillRect (v >= 0.0f ? track.getX() + 30.0f : track.getX() + 30.0f - half, track.getY(), half, 3.0f);
        }

        const float offset = pinsOnEdge (i, 'B').empty() ? 0.0f : 14.0f;
        const float titleY = p.y + 66.0f + offset;
        g.setFont (lettersFontOf (10.0f));
        g.setColour (inked (vkText, a));
        g.drawText (node.title, juce::Rectangle<float> (p.x, titleY, 150.0f, 14.0f).toNearestInt(), juce::Justification::centred,
                    false);
        g.setFont (lettersFontOf (8.5f));
        g.setColour (inked (vkDim, a));
        g.drawText (node.subtitle, juce::Rectangle<float> (p.x, titleY + 14.0f, 150.0f, 12.0f).toNearestInt(),
                    juce::Justification::centred, false);

        g.setFont (lettersFontOf (7.5f));
        for (const auto& chip : chipLayoutFor (i))
        {
            const float ca = (chip.notInEffect ? 0.5f : 1.0f) * a;
            // Kind 0 is ruled out because plain tags share that value with MmChipKind::none, and
            // they must not light up when no chip is hovered.
            const bool hovered = hoveredChipSlot == i && hoveredChipKind == chip.kind && chip.kind != 0;
            // Tags and the "+N" chip get a neutral outline, while the chips that stand for a
            // setting take the tile's colour and react to hover.
            if (chip.kind == 0 || chip.kind == 7)
            {
                g.setColour (inked (juce::Colour (0xFF3A3A3A), ca));
                g.drawRoundedRectangle (chip.bounds, 2.0f, 1.0f);
                g.setColour (inked (vkDim, ca));
            }
            else
            {
                if (hovered)
                {
                    g.setColour (colour.withAlpha (0.18f * ca));
                    g.fillRoundedRectangle (chip.bounds, 2.0f);
                }
                g.setColour (inked (colour, hovered ? ca : 0.7f * ca));
                g.drawRoundedRectangle (chip.bounds, 2.0f, 1.0f);
                g.setColour (inked (vkText, ca));
            }
            g.drawText (chip.label, chip.bounds.toNearestInt(), juce::Justification::centred, false);
        }

        if (node.bypassed)
        {
            g.setFont (lettersFontOf (8.0f));
            g.setColour (inked (vkBypassRed, a));
            g.drawText ("BYPASSED", juce::Rectangle<float> (face.getX(), p.y - 14.0f, 68.0f, 12.0f).toNearestInt(),
                        juce::Justification::centred, false);
        }
        // An empty rectangle means no mark, so the conditions stay in depthWarningRect alone.
        if (const auto warning = depthWarningRect (i); warning.getWidth() > 0 && warning.getHeight() > 0)
        {
            g.setFont (lettersFontOf (7.5f));
            g.setColour (inked (juce::Colour (0xFFB08D3E), a));
            g.drawText ("DEPTH 0", warning.toNearestInt(), juce::Justification::centred, false);
        }

        // A kind 7 tile shows its four outputs on both sides, even when inactive. Other tiles have
        // a single output per side, drawn only while they are active.
        if (node.kind == 7)
        {
            g.setFont (lettersFontOf (8.0f));
            for (int k = 0; k < 4; ++k)
                for (const float side : { -1.0f, 1.0f })
                {
                    // The rows sit 14, 28, 42 and 56 units below the top of the face, with the
                    // captions on the outer side.
                    const juce::Point<float> o (centre + 46.0f * side, p.y + 14.0f + 14.0f * (float) k);
                    const auto circle = juce::Rectangle<float> (7.0f, 7.0f).withCentre (o);
                    g.setColour (bg.withAlpha (a));
                    g.fillEllipse (circle);
                    g.setColour (inked (colour, a));
                    g.drawEllipse (circle, 1.3f);
                    g.drawText (xyEdges[k],
                                juce::Rectangle<float> (side < 0 ? o.x - 26.0f : o.x + 2.0f, o.y - 6.0f, 24.0f, 12.0f).toNearestInt(),
                                side < 0 ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
                }
        }
        else if (! node.inactive)
        {
            g.setColour (inked (colour, a));
            for (const float side : { -38.0f, 38.0f })
                g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ centre + side, p.y + 32.0f }));
        }

        if (layerControl)
        {
            g.setFont (lettersFontOf (8.0f));
            for (const auto& pin : node.pins)
            {
                // A pin faces the tile that drives it: the top edge when that tile lies higher or
                // the source slot is out of range, otherwise the bottom edge, also at equal
                // height.
                const char edge = (pin.fromSlot < 0 || pin.fromSlot >= (int) nodes.size()
                                   || nodes[(size_t) pin.fromSlot].pos.y < p.y)
                                      ? 'T'
                                      : 'B';
                // The pin's place comes from its position among the pins on the same edge, looked
                // up by label. Labels therefore need to differ within an edge, and a label that is
                // not found falls back to the first place.
                const auto onEdge = pinsOnEdge (i, edge);
                int j = 0;
                for (int k = 0; k < (int) onEdge.size(); ++k)
                    if (onEdge[(size_t) k]->label == pin.label)
                    {
                        j = k;
                        break;
                    }
                // Pins stand 34 units apart around the middle: a single pin is centred, and two
                // sit at -17 and +17.
                const float x = centre + ((float) j - ((float) onEdge.size() - 1.0f) / 2.0f) * 34.0f;
                const float y = edge == 'T' ? p.y : p.y + 64.0f;
                g.setColour (bg.withAlpha (a));
                g.fillEllipse (x - 3.2f, y - 3.2f, 6.4f, 6.4f);
                g.setColour (inked (juce::Colour (pin.colour).withAlpha (1.0f), a));
                g.drawEllipse (x - 3.2f, y - 3.2f, 6.4f, 6.4f, 1.2f);
                g.setColour (inked (vkDim, a));
                const float d = edge == 'T' ? -9.0f : 9.0f;
                g.drawText (pin.label, juce::Rectangle<float> (x - 30.0f, y + d - 5.0f, 60.0f, 10.0f).toNearestInt(),
                            juce::Justification::centred, false);
            }
        }
    }
}
