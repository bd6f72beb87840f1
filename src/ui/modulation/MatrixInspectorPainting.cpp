/*
 * paintInspector draws the panel's face, clips to the scrolling band and fetches the geometry
 * once; the selection then decides whether a routing or a MOD is drawn, and a dragged depth badge
 * comes last. Fixed texts go to their own areas, while fact and routing lists are cut from
 * listArea in steps that must add up to the heights computeInspGeom reserved. Info rows and link
 * areas are paired by index. Remap curves are rasterized into caches keyed by their text, so an
 * unchanged curve is not worked out again at each repaint.
 */
#include "ui/modulation/VeskModMatrix.h"

#include "engine/modulation/CurveText.h"
#include "processor/PluginProcessor.h"
#include "processor/params/DisplayNames.h"
#include "processor/params/ModTargets.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/modulation/MatrixAlpha.h"

#include <cmath>

// The inspector's face and content: a selected routing's title, depth dial,
// facts, remap thumbnails and remap rows; a selected MOD's name, status,
// settings, live sync multiplier and its list of routings.

namespace
{
using veskmm::alphaOf;
using veskmm::scaled;

// Marks an effective depth close to zero as well as the dormant note.
const juce::Colour noEffectAmber (0xFFB08D3E);
const juce::String defaultTimeCurve ("N 0.0000,1.0000 1.0000,1.0000 | 0.0000 | 1");

bool isVisibleArea (juce::Rectangle<float> r) { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }

/** A routing's target as its title names it: the tile and parameter for a MOD-to-MOD link, else the target's full name. */
juce::String targetLabelOf (const VeskModMatrix& m, const MmRoute& r)
{
    // The link to another MOD is tested first, so it wins even when rowTarget is also in range.
    // With neither index in range the label is empty.
    if (r.toSlot >= 0 && r.toSlot < (int) m.nodes.size())
        return m.nodes[(size_t) r.toSlot].title + " " + r.toLabel;
    if (r.rowTarget >= 0 && r.rowTarget < vesktargets::numTargets)
        return vesktarget::describe (kAllTargetsVec[(size_t) r.rowTarget].id).full;
    return {};
}
} // namespace

void VeskModMatrix::paintInspInfoRow (juce::Graphics& g, juce::Rectangle<float> area, const InspInfoRow& row,
                                      bool highlighted) const
{
    if (highlighted)
    {
        // The highlight reaches 4 beyond the row on each side, so the text does not touch its
        // edge.
        g.setColour (juce::Colour (0x12FFFFFF));
        g.fillRoundedRectangle (area.getX() - 4.0f, area.getY(), juce::jmax (0.0f, area.getWidth() + 8.0f),
                                juce::jmax (0.0f, area.getHeight()), 3.0f);
    }
    const auto labelFont = lettersFontOf (11.0f);
    // The label takes its text width plus 10, at most 124 and never more than the row. In a row of
    // 256, a label 70 wide takes 80 and leaves 176 for the value.
    const float lw = juce::jmin (area.getWidth(), juce::jmin (veskTextWidth (labelFont, row.label) + 10.0f, 124.0f));
    g.setFont (labelFont);
    g.setColour (vkDim.withAlpha (scaled (vkDim.getAlpha(), inkAlpha)));
    g.drawText (row.label, juce::Rectangle<float> (area.getX(), area.getY(), lw, area.getHeight()).toNearestInt(),
                juce::Justification::centredLeft, true);

    // The numbers font belongs to VeskLookAndFeel; under another look and feel the cast gives null
    // and the letters font is used.
    auto* lnf = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel());
    g.setFont (lnf != nullptr ? lnf->numbersFont (13.0f) : lettersFontOf (13.0f));
    const auto base = row.dimmed ? vkDim.withAlpha ((juce::uint8) 0x8C) : vkText;
    // The base alpha is passed through scaled, not overwritten, so a dimmed value stays fainter
    // than a normal one.
    g.setColour (base.withAlpha (scaled (base.getAlpha(), inkAlpha)));
    g.drawFittedText (row.value,
                      juce::Rectangle<float> (area.getX() + lw, area.getY(), area.getWidth() - lw, area.getHeight())
                          .toNearestInt(),
                      juce::Justification::centredRight, 1);
}

// Expects 64 values, or null for a curve that could not be read, which is drawn as a straight
// rising diagonal.
void VeskModMatrix::paintCurveThumb (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption,
                                     const float* values, juce::Colour colour, bool hovered) const
{
    const auto white = [] (int a) { return juce::Colours::white.withAlpha ((juce::uint8) a); };
    // With the skin on, the fill is a thin white film that lets the face show through; otherwise
    // it is an opaque grey.
    g.setColour (skinOn ? white (hovered ? 0x17 : 0x0D) : juce::Colour (hovered ? 0xFF1C1C1C : 0xFF111111));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (skinOn ? white (hovered ? 0x47 : 0x24) : juce::Colour (hovered ? 0xFF4A4A4A : 0xFF2A2A2A));
    // The half-pixel inset puts the one-pixel outline on whole pixels instead of blurring it over
    // two.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), 4.0f, 1.0f);

    // Margins are 6 at the sides and 5 at top and bottom, and the caption takes up to 9 more. A
    // thumbnail 64 high leaves 45 for the curve, from 14 to 59 below its top.
    const float pw = juce::jmax (0.0f, area.getWidth() - 12.0f), ph = juce::jmax (0.0f, area.getHeight() - 10.0f);
    const float band = juce::jmin (ph, 9.0f);
    const float left = area.getX() + 6.0f, top = area.getY() + 5.0f + band, height = ph - band, bottom = top + height;
    if (pw > 0.0f)
    {
        g.setColour (vkDim.withAlpha ((juce::uint8) 0x2E));
        // The cast drops the fraction, so the midline starts on a whole pixel.
        g.fillRect (left, (float) (int) (top + height / 2.0f), pw, 1.0f);
    }
    juce::Path curve;
    for (int i = 0; i < 64; ++i)
    {
        // Values outside 0 to 1 are held at the edge, which keeps the line out of the caption
        // band.
        const float v = values != nullptr ? juce::jlimit (0.0f, 1.0f, values[i]) : (float) i / 63.0f;
        // Screen y grows downwards, so 1 is plotted at the top and 0 at the bottom.
        const juce::Point<float> p (left + (float) i / 63.0f * pw, bottom - v * height);
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (lettersFontOf (9.0f));
    g.setColour (vkDim.withAlpha (scaled (vkDim.getAlpha(), inkAlpha)));
    g.drawText (caption, juce::roundToInt (left), juce::roundToInt (area.getY() + 2.0f), juce::roundToInt (pw), 11,
                juce::Justification::topLeft, true);
}

void VeskModMatrix::paintInspector (juce::Graphics& g) const
{
    const float x = graphArea.getRight() - inspectorWidth, gy = graphArea.getY(), gh = graphArea.getHeight();
    auto& self = const_cast<VeskModMatrix&> (*this);
    const juce::Rectangle<int> face (juce::roundToInt (x), juce::roundToInt (gy), (int) inspectorWidth, juce::roundToInt (gh));
    // windowFace is tried only with the skin on, and a false result also leads to the plain fill.
    if (! skinOn || ! veskcarapace::style::windowFace (g, self, face, 0.0f, juce::Colour (0xFF08090C), false, 1.0f))
    {
        g.setColour (juce::Colour (0xF70C0C0C));
        g.fillRect (x, gy, inspectorWidth, gh);
    }
    g.setColour (skinOn ? juce::Colour (0x1AFFFFFF) : juce::Colour (0xFF262626));
    g.drawLine (x, gy, x, gy + gh, 1.0f);

    const auto geom = computeInspGeom();
    // Puts the clip region set below back when the function returns.
    juce::Graphics::ScopedSaveState state (g);
    // The same window as inspectorBand, so rows scrolled past its top or bottom are cut off there.
    g.reduceClipRegion (juce::roundToInt (x), juce::roundToInt (gy + 12.0f), (int) inspectorWidth,
                        juce::roundToInt (juce::jmax (0.0f, gh - 24.0f)));

    const auto ink = [this] (juce::Colour c) { return c.withAlpha (scaled (c.getAlpha(), inkAlpha)); };
    // The literal has no alpha byte and would be fully transparent; withAlpha is what makes it
    // visible.
    const auto grey = juce::Colour (0x777777).withAlpha (scaled (255, inkAlpha));
    auto* lnf = dynamic_cast<VeskLookAndFeel*> (&self.getLookAndFeel());
    const auto numbers = [&] (float h) { return lnf != nullptr ? lnf->numbersFont (h) : lettersFontOf (h); };
    // Fitted text may be squeezed to stay on one line; otherwise a text that is too long ends in
    // an ellipsis.
    const auto text = [&] (const juce::String& t, juce::Rectangle<float> r, float size, juce::Colour c,
                           juce::Justification j, bool fitted) {
        g.setFont (lettersFontOf (size));
        g.setColour (c);
        if (fitted)
            g.drawFittedText (t, r.toNearestInt(), j, 1);
        else
            g.drawText (t, r.toNearestInt(), j, true);
    };

    // The index is checked as well, because the geometry marks a routing selection even when its
    // index is out of range.
    if (geom.forRoute && selection.a >= 0 && selection.a < (int) routes.size())
    {
        const auto& r = routes[(size_t) selection.a];
        const auto colour = slotColours != nullptr && r.slot >= 0 && r.slot < 12 ? slotColours[r.slot] : vkDim;
        auto source = r.slot >= 0 && r.slot < (int) nodes.size() ? nodes[(size_t) r.slot].title : juce::String();
        // Axis 0 is shown as A and 1 as B; a negative axis adds nothing to the title.
        if (r.xyAxis >= 0)
            source << " - " << juce::String::charToString ((juce::juce_wchar) ('A' + r.xyAxis));
        text (source + " -> " + targetLabelOf (*this, r), geom.routeTitleArea, 13.0f, ink (colour),
              juce::Justification::topLeft, true);
        text (r.toSlot >= 0 ? juce::String ("MOD") : veskmm::sectionOfTarget (r.rowTarget), geom.routeCaptionArea, 11.0f,
              ink (vkDim), juce::Justification::centredLeft, false);

        // The dial: a ring, and an arc from 12 o'clock clockwise for positive depths.
        const auto c = geom.dialArea.getCentre();
        // The smaller side decides: an area of 256 by 76 gives a radius of about 32.
        const float radius = 0.42f * juce::jmin (geom.dialArea.getWidth(), geom.dialArea.getHeight());
        g.setColour (juce::Colour (0xFF1A1A1A));
        g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 3.0f);
        // A depth of 1 sweeps half a turn clockwise to 6 o'clock, and -0.5 a quarter turn the
        // other way to 9 o'clock.
        float angle = r.depth * juce::MathConstants<float>::pi;
        // A depth of 0 would give an arc without length, so a tiny sweep is kept for the stroke to
        // have something to draw.
        if (std::abs (angle) < 0.001f)
            angle = 0.001f;
        juce::Path arc;
        arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, 0.0f, angle, true);
        // The routing's own bypass turns the arc red and fainter. A remap is shown separately, by
        // the last argument that asks for dashes.
        const auto arcColour = r.ownBypass ? vkBypassRed : colour;
        g.setColour (arcColour.withAlpha (alphaOf ((r.ownBypass ? 0.5f : 0.9f) * modAlpha)));
        strokeMaybeDashed (g, arc, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                           r.remapOn);

        g.setFont (numbers (15.0f));
        g.setColour (ink (r.ownBypass ? vkBypassRed : vkText));
        g.drawText (depthPercentText (r.depth, true), geom.depthTextArea.toNearestInt(), juce::Justification::centred, true);
        text ("DRAG TO ADJUST (SHIFT = FINE)", geom.hintArea, 10.0f, ink (vkDim), juce::Justification::centred, true);

        auto list = geom.listArea;
        // Each call uses up 18 plus a gap of 4 from the copied list area, the 22 per row that
        // computeInspGeom counts. A row added here must be counted there too, or it runs into the
        // remap section.
        const auto keyValue = [&] (const juce::String& label, const juce::String& value, juce::Colour valueColour) {
            const auto row = list.removeFromTop (juce::jmin (list.getHeight(), 18.0f));
            list.removeFromTop (juce::jmin (list.getHeight(), 4.0f));
            const float lw = juce::jmin (row.getWidth(), 80.0f);
            text (label, row.withWidth (lw), 11.0f, grey, juce::Justification::centredLeft, false);
            g.setFont (numbers (13.0f));
            g.setColour (ink (valueColour));
            g.drawFittedText (value, row.withTrimmedLeft (lw).toNearestInt(), juce::Justification::centredLeft, 1);
        };
        keyValue ("REMAP", r.remapOn ? (r.timeOn ? "YES (TIME)" : "YES") : "NO", r.remapOn ? vkAcid : vkDim);
        keyValue ("BYPASS", r.ownBypass ? "YES (this routing)" : "NO", r.ownBypass ? vkBypassRed : vkDim);
        // Without a processor or a depth parameter the factor stays 1, and the row shows the
        // routing's own depth.
        float depthFactor = 1.0f;
        if (proc != nullptr)
            if (const auto* v = proc->getParameterState().getRawParameterValue ("lfo" + juce::String (r.slot + 1) + "_depth"))
                depthFactor = v->load();
        // The source's depth scales the routing's: 0.5 times 0.6 gives 0.3. Below 0.005 in size
        // the value turns amber, as it has next to no effect.
        const float e = depthFactor * r.depth;
        keyValue ("EFFECTIVE", depthPercentText (e, true), std::abs (e) < 0.005f ? noEffectAmber : vkText);
        // The geometry tests this same condition when it reserves the extra row.
        if (r.slot >= 0 && r.slot < (int) nodes.size() && nodes[(size_t) r.slot].bypassed)
            keyValue ("MOD MUTED", "YES (source's own bypass)", vkBypassRed);
        if (r.dormant)
            keyValue ("DORMANT", r.dormantNote, noEffectAmber);

        text ("REMAP", geom.sectionHeaderArea, 11.0f, ink (vkDim), juce::Justification::centredLeft, false);

        const auto thumbColour = colour.withAlpha ((juce::uint8) (r.muted ? 0x59 : 0xF2));
        // Rasterizes only when the curve text differs from the cached one. A failure is cached as
        // well, so a bad or empty text is not tried again at each repaint and shows as the
        // diagonal.
        const auto thumb = [&] (ThumbCache& cache, const juce::String& curve, juce::Rectangle<float> area,
                                const char* caption) {
            if (! cache.valid || cache.text != curve)
            {
                cache.valid = true;
                cache.text = curve;
                cache.rasterOk = curve.isNotEmpty() && veskRasterizeNodeModel (curve, cache.raster.data(), 64);
            }
            paintCurveThumb (g, area, caption, cache.rasterOk ? cache.raster.data() : nullptr, thumbColour,
                             inspThumbHovered);
        };
        // Guards the remap lookups below, which take slot and target as indices. Out of range, the
        // texts stay empty.
        const bool inTables = r.slot >= 0 && r.slot < 12 && r.rowTarget >= 0 && r.rowTarget < vesktargets::numTargets;
        const auto area = geom.thumbsArea;
        // With none of these flags set, the area becomes an invitation to add a remap; a null
        // processor leads there too.
        const bool any = r.timeBoth || r.timeOn || r.valueCurve;
        if (proc != nullptr && any)
        {
            const auto& remaps = proc->getRemaps();
            // A value model is asked for only where valueIndex finds an entry.
            const auto valueText = inTables && remaps.valueIndex (r.slot, r.rowTarget) >= 0
                                       ? remaps.valueModel (r.slot, r.rowTarget)
                                       : juce::String();
            auto timeText = inTables ? remaps.timeCfg (r.slot, r.rowTarget).timeModel : juce::String();
            // A routing without a stored time curve shows the default one instead of the diagonal
            // used for unreadable text.
            if (timeText.isEmpty())
                timeText = defaultTimeCurve;
            if (r.timeBoth)
            {
                // In a width of 256 each half is 125, and the second is aligned to the right edge
                // at 131, which leaves the gap of 6.
                const float half = juce::jmax (0.0f, (area.getWidth() - 6.0f) / 2.0f);
                thumb (valueThumb, valueText, area.withWidth (half), "VALUE");
                thumb (timeThumb, timeText, area.withTrimmedLeft (area.getWidth() - half), "TIME");
            }
            else if (r.timeOn)
                thumb (timeThumb, timeText, area, "TIME");
            else
                thumb (valueThumb, valueText, area, "VALUE");
        }
        else
        {
            juce::Path outline, dashed;
            outline.addRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                                         juce::jmax (0.0f, area.getHeight() - 1.0f), 4.0f);
            const float dashes[] = { 4.0f, 3.0f };
            // createDashedStroke returns the outline of the dashes themselves, so the result is
            // filled, not stroked.
            juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createDashedStroke (dashed, outline, dashes, 2);
            g.setColour (vkDim.withAlpha ((juce::uint8) (inspThumbHovered ? 0xBF : 0x73)));
            g.fillPath (dashed);
            text ("NO REMAP. CLICK TO ADD", area, 10.0f, vkDim.withAlpha (inspThumbHovered ? 1.0f : 0.8f),
                  juce::Justification::centred, true);
        }

        // Asked for with the same index as in the geometry, so row i belongs to link area i. The
        // loop stops at the shorter of the two lists.
        const auto info = wireInfoRows (selection.a);
        for (size_t i = 0; i < info.size() && i < geom.links.size(); ++i)
            paintInspInfoRow (g, geom.links[i], info[i], (int) i == hoveredInspLink);
    }
    else if (geom.forSlot && selection.a >= 0 && selection.a < (int) nodes.size())
    {
        const int s = selection.a;
        const auto& n = nodes[(size_t) s];
        text (n.title, geom.slotTitleArea, 13.0f, ink (juce::Colour (n.colour)), juce::Justification::centredLeft, true);
        text (n.subtitle, geom.slotSubtitleArea, 11.0f, ink (vkDim), juce::Justification::centredLeft, true);
        // The area is reserved in either state, so the rows below do not move when the MOD is
        // bypassed.
        if (n.bypassed)
            text ("BYPASSED (muted)", geom.slotStatusArea, 11.0f, ink (vkBypassRed), juce::Justification::centredLeft, false);
        // The geometry gives this area a size only for a context source whose cells are built.
        if (isVisibleArea (geom.contextArea) && proc != nullptr)
        {
            const int sel = proc->getModEngine().slots[(size_t) juce::jlimit (0, 11, s)].ctxSel.get();
            // Selections outside 0 to 23 are not passed to contextName and show a general word.
            const auto name = sel >= 0 && sel <= 23 ? veskmm::contextName (sel) : juce::String ("CONTEXT");
            text ("CONTEXT: " + name, geom.contextArea, 11.0f, grey, juce::Justification::centredLeft, true);
        }

        // The slot's routings, in model order, each with its depth.
        auto list = geom.listArea;
        // Collected first because the heading above the rows shows their number.
        std::vector<int> own;
        for (int i = 0; i < (int) routes.size(); ++i)
            if (routes[(size_t) i].slot == s)
                own.push_back (i);
        // The heading uses 18 + 4 and each row below 17 + 4, the 22 and 21 from which
        // computeInspGeom works out the scroll height.
        text ("ROUTINGS  " + juce::String ((int) own.size()), list.removeFromTop (juce::jmin (list.getHeight(), 18.0f)),
              11.0f, grey, juce::Justification::centredLeft, false);
        list.removeFromTop (juce::jmin (list.getHeight(), 4.0f));
        for (const int i : own)
        {
            const auto& r = routes[(size_t) i];
            const auto row = list.removeFromTop (juce::jmin (list.getHeight(), 17.0f));
            list.removeFromTop (juce::jmin (list.getHeight(), 4.0f));
            // In a row of 256 the name gets 170, which leaves 86 for the depth at the right.
            const float nameWidth = juce::jmin (row.getWidth(), 170.0f);
            const auto faded = [&] (juce::Colour c) {
                auto a = scaled (c.getAlpha(), inkAlpha);
                // Dormant routings are faded a second time, on top of the general ink alpha.
                return c.withAlpha (r.dormant ? scaled (a, 0.65f) : a);
            };
            auto name = targetLabelOf (*this, r);
            if (r.dormant)
                name << " (" << r.dormantNote << ")";
            text (name, row.withWidth (nameWidth), 11.0f, faded (vkDim), juce::Justification::centredLeft, true);
            g.setFont (numbers (13.0f));
            // The routing's own bypass takes precedence: one that is also muted shows red, not
            // grey.
            g.setColour (faded (r.ownBypass ? vkBypassRed : (r.muted ? juce::Colour (0xFF555555) : vkText)));
            g.drawText (depthPercentText (r.depth, false), row.withTrimmedLeft (nameWidth).toNearestInt(),
                        juce::Justification::centredRight, true);
        }

        // Painted after the routings but placed above them, since the geometry takes these rows
        // before it sets listArea.
        const auto settings = nodeSettingRows (s);
        if (! geom.links.empty())
            text ("SETTINGS", geom.sectionHeaderArea, 11.0f, ink (vkDim), juce::Justification::centredLeft, false);
        for (size_t i = 0; i < settings.size() && i < geom.links.size(); ++i)
            paintInspInfoRow (g, geom.links[i], settings[i], (int) i == hoveredInspLink);
        juce::String multiplier, fraction;
        bool differs = false;
        // The geometry only reserved the space, so the texts are fetched again here. This row is
        // not among the links, so it is neither highlighted nor clickable.
        if (isVisibleArea (geom.syncMultLiveArea) && syncMultLiveInfo (s, multiplier, fraction, differs))
            paintInspInfoRow (g, geom.syncMultLiveArea, { "SYNC MULT LIVE", multiplier + "  " + fraction, differs }, false);
    }

    // The depth under the pointer while a wire's gauge is dragged.
    if (depthBadgeDrag && depthBadgeRoute >= 0 && depthBadgeRoute < (int) routes.size())
    {
        // A null source component means screen coordinates, which are converted to this
        // component's own.
        const auto p = getLocalPoint (nullptr, depthBadgePointer);
        g.setFont (numbers (12.0f));
        g.setColour (juce::Colours::white);
        // The box is 50 wide, centred on the pointer, and its bottom edge lies 10 above it.
        g.drawText (depthPercentText (routes[(size_t) depthBadgeRoute].depth, false),
                    juce::Rectangle<float> (p.x - 25.0f, p.y - 26.0f, 50.0f, 16.0f).toNearestInt(),
                    juce::Justification::centred, true);
    }
}
