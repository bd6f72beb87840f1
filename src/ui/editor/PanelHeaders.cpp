/*
 * Paints the section header strips and the captions over the two engine bodies. A header is built
 * in layers from back to front: backdrop, zebra wash, arrow, modulation marks, caption, the
 * section's own dots and texts, and last the lock icon. Positions come from rectangle members, and
 * an empty rectangle leaves its element out. With the carapace skin active the backdrop is cut
 * from the shared field picture at the current scroll offset; otherwise a stretched sheet or a
 * flat colour serves. Most of the ink passes through the alpha from carapaceInkAlpha, so it fades
 * together.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/HouseColours.h"
#include "platform/MessageClock.h"
#include "ui/editor/PanelInk.h"
#include "ui/editor/PlayStatusText.h"

using veskink::nearest;

namespace
{
// By section index: the preset lock group drawn at the end of the header, -1 none.
constexpr int headerLockGroup[10] = { 4, 2, 3, -1, 1, 0, 5, 6, 8, 9 };
// By section index, like the table above: which strips get the light wash while zebra is on.
constexpr bool zebraHeader[10] = { true, false, true, false, false, true, false, true, false, true };
} // namespace

// The well reaches 4 px beyond the dot on each side, so a 10 px dot sits in an 18 px well. It has
// to be drawn before the dot, which would otherwise be covered.
void VeskEditorContent::drawDotWell (juce::Graphics& g, juce::Rectangle<int> dot) const
{
    if (dot.isEmpty())
        return;
    const auto d = dot.toFloat();
    const juce::Rectangle<float> well (d.getX() - 4.0f, d.getY() - 4.0f, juce::jmax (0.0f, d.getWidth() + 8.0f),
                                       juce::jmax (0.0f, d.getHeight() + 8.0f));
    if (carapaceActive())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
        g.fillEllipse (well);
        // The rim runs from dark at the top left to light at the bottom right, which makes the
        // well look sunken.
        g.setGradientFill ({ juce::Colours::black.withAlpha ((juce::uint8) 0x7E), well.getX(), well.getY(),
                             juce::Colours::white.withAlpha ((juce::uint8) 0x29), well.getRight(), well.getBottom(),
                             false });
        // The 1 px stroke is centred half a pixel inside the well's edge, so its outer side meets
        // that edge: for a 10 px dot the ellipse is 17 px wide and the stroke reaches 18.
        g.drawEllipse (d.getX() - 3.5f, d.getY() - 3.5f, juce::jmax (0.0f, d.getWidth() + 7.0f),
                       juce::jmax (0.0f, d.getHeight() + 7.0f), 1.0f);
        return;
    }
    const auto& image = sheets.dotWell;
    if (! image.isValid() || g.getClipBounds().isEmpty())
        return;
    // Images are drawn with the opacity of the current fill, so a translucent colour set earlier
    // would fade the well without this reset.
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, juce::AffineTransform::scale (well.getWidth() / (float) image.getWidth(),
                                                                 well.getHeight() / (float) image.getHeight())
                                       .translated (well.getX(), well.getY()));
}

// The backdrop spans the full panel width, while arrow, caption and marks are placed from the
// header's own rectangle. The caller's graphics state is not restored as a whole: font and colour
// are left changed on return.
void VeskEditorContent::drawSectionHeader (juce::Graphics& g, int i, const juce::String& caption)
{
    const auto header = sectionHeaderRect[(size_t) i];
    if (header.isEmpty())
        return;
    const int W = getWidth();
    const int x = header.getX(), y = header.getY(), w = header.getWidth(), h = header.getHeight();
    const juce::Rectangle<int> strip (0, y, W, h);
    const float ink = carapaceInkAlpha();
    const bool collapsed = sectionCollapsed[(size_t) i];

    // 1. Strip backdrop.
    if (carapaceActive())
    {
        // The reference is used without a test, so carapaceActive may hold only while fieldRef is
        // set.
        auto& field = fieldRef->get();
        if (field.hasFrame)
        {
            // Has to run before nativeBright is looked at, as the branches below depend on that
            // image being valid for this field.
            ensureNativeImages (field);
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (strip);
            g.setOpacity (1.0f);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            if (nativeBright.isValid())
            {
                // The strip's rows of the picture stretched over the whole
                // panel, kept until the next frame; the last column, which the
                // framework blends over what lies under it, is left to it.
                {
                    juce::Graphics::ScopedSaveState atStrip (g);
                    g.reduceClipRegion (0, y, W - 1, h);
                    // The origin moves to the top of the strip, and the band is told which rows of
                    // the 2560 px high picture to show: with scrollY 300 and a strip at y 100,
                    // rows from 400 on.
                    g.setOrigin ({ 0, y });
                    headerBands[(size_t) i].draw (g, nativeBright, lastFrameCount, W, 2560, scrollY + y, h);
                }
                juce::Graphics::ScopedSaveState lastColumn (g);
                g.reduceClipRegion (W - 1, y, 1, h);
                // The whole picture is placed at the same size and scroll offset as the band, so
                // this one column lines up with the rest of the strip.
                g.drawImage (nativeBright, 0, -scrollY, W, 2560, 0, 0, nativeBright.getWidth(), nativeBright.getHeight());
            }
            if (glow.count > 0)
                glow.paint (g, 0.0f, (float) -scrollY, strip, 1.0f, field.fullImage,
                            (double) veskclock::nowMs());
        }
        else
        {
            g.setColour (vkBgMid);
            g.fillRect (strip);
        }
        // A faint dark tint over picture or flat colour, then a light line along the top and a
        // dark one along the bottom, give the strip a raised edge.
        g.setColour (juce::Colour (0x2408090Cu));
        g.fillRect (strip);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
        g.fillRect (0, y, W, 1);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
        g.fillRect (0, y + h - 1, W, 1);
    }
    else if (sheets.header.isValid())
    {
        if (! g.getClipBounds().isEmpty())
        {
            g.setOpacity (1.0f);
            g.drawImageTransformed (sheets.header,
                                    juce::AffineTransform::scale ((float) W / (float) sheets.header.getWidth(),
                                                                  (float) h / (float) sheets.header.getHeight())
                                        .translated (0.0f, (float) y));
        }
    }
    else
    {
        g.setColour (vkBgMid);
        g.fillRect (strip);
    }

    // 2. Zebra.
    if (zebra && zebraHeader[i])
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
        g.fillRect (strip);
    }

    // 3. Collapse arrow.
    {
        // The arrow points right when the section is collapsed and down when it is open. Its
        // centre is 12 px into the header, and the caption starts at 26 px to clear it.
        const float cx = (float) (x + 12), cy = (float) (y + h / 2);
        juce::Path arrow;
        if (collapsed)
            arrow.addTriangle (cx - 3, cy - 4, cx - 3, cy + 4, cx + 4, cy);
        else
            arrow.addTriangle (cx - 4, cy - 3, cx + 4, cy - 3, cx, cy + 4);
        g.setColour (veskink::at (vkDim, ink));
        g.fillPath (arrow);
    }

    // 4. Modulation marks of a collapsed section.
    if (collapsed && sectionMarksShown && sectionModMask[(size_t) i] != 0)
    {
        juce::Graphics::ScopedSaveState saved (g);
        // Twelve marks have to fit between the panel's left edge and the arrow. With x = 38 the
        // step is 44 / 11 = 4, so the last mark starts at 1 + 11 * 4 = 45 and its 2 px end at 47,
        // where the arrow begins. Below a step of 4 the marks narrow to 1 px so that they stay
        // apart.
        const float step = juce::jmin (5.0f, (float) (x + 12 - 3 - 2 - 1) / 11.0f);
        const int barWidth = step >= 4.0f ? 2 : 1;
        const int bh = nearest (0.6 * h);
        for (int s = 0; s < 12; ++s)
        {
            if ((sectionModMask[(size_t) i] & (1u << s)) == 0)
                continue;
            const auto colour = slotColour[(size_t) s];
            int a = veskink::alpha (ink, colour.getAlpha());
            // A slot whose bit is missing from the live mask keeps 30 percent of its alpha: 200
            // becomes 60.
            a = juce::jmin (255, nearest (a * ((sectionLiveModMask[(size_t) i] & (1u << s)) != 0 ? 1.0 : 0.3)));
            g.setColour (colour.withAlpha ((juce::uint8) a));
            g.fillRect ((int) std::floor (1.0f + (float) s * step + 0.5f), (y + h / 2) - bh / 2, barWidth, bh);
        }
    }

    // 5. Caption.
    const auto font = veskink::caption();
    g.setFont (font);
    g.setColour (veskink::at (vkDim, ink));
    // The width of w - 30 from x + 26 ends the caption 4 px before the header's right edge; longer
    // text is cut with an ellipsis.
    g.drawText (caption, x + 26, y, w - 30, h, juce::Justification::centredLeft, true);

    // 6. The section's dots and texts.
    const auto dot = [&] (juce::Rectangle<int> r, juce::Colour c, bool dim) {
        if (r.isEmpty())
            return;
        drawDotWell (g, r);
        g.setColour (veskink::at (dim ? veskink::dimmed (c) : c, ink));
        g.fillEllipse (r.toFloat());
    };
    // Unlike dot and plus, this does not test for an empty rectangle, so its callers do.
    const auto focusRing = [&] (juce::Rectangle<int> r) {
        g.setColour (juce::Colours::white.withAlpha (veskink::alpha (ink, 191)));
        g.drawEllipse (r.toFloat(), 1.6f);
    };
    const auto plus = [&] (juce::Rectangle<int> r, bool dim) {
        if (r.isEmpty())
            return;
        g.setFont (veskLettersFont (13.0f, juce::Font::bold));
        g.setColour (veskink::at (dim ? veskink::dimmed (vkDim) : vkDim, ink));
        // The rectangle is widened by 5 px on each side so that the glyph has room beyond the
        // small hit area.
        g.drawText ("+", r.expanded (5), juce::Justification::centred, false);
    };
    // An id unknown to the parameter state gives a null pointer, in which case the fallback is
    // returned.
    const auto param = [this] (const char* id, float fallback) {
        auto* value = processor.getParameterState().getRawParameterValue (id);
        return value != nullptr ? value->load() : fallback;
    };

    // Cases leave with break, not return, because the lock icon after the switch is still to be
    // drawn. Sections without a case get only the common parts.
    switch (i)
    {
        case Modulation:
        {
            const bool master = rootFlag ("modMasterBypass");
            const auto& slots = processor.getModEngine().slots;
            for (int s = 0; s < 12; ++s)
            {
                const auto r = modDotRect[(size_t) s];
                if (r.isEmpty())
                    continue;
                // A slot's dot is dimmed by its own bypass or by the master one, so with the
                // master on all slot dots look bypassed whatever their own state.
                dot (r, slotColour[(size_t) s], slots[(size_t) s].bypass.get() || master);
                if (s == focusedSlot)
                    focusRing (r);
            }
            plus (addDotRect, master);
            dot (sectionDotRect[Modulation], vkAcid, master);
            break;
        }
        case Filter:
        {
            const bool all = rootFlag ("filterBypass");
            dot (sectionDotRect[Filter], vkAcid, all);
            // The filter-wide bypass dims both filter dots too, while the focus ring follows the
            // page shown and ignores bypass.
            dot (filterDotRect[0], vkAcid, rootFlag ("filter1Bypass") || all);
            if (filterPage == 0 && ! filterDotRect[0].isEmpty())
                focusRing (filterDotRect[0]);
            dot (filterDotRect[1], vkViolet, rootFlag ("filter2Bypass") || all);
            if (filterPage == 1 && ! filterDotRect[1].isEmpty())
                focusRing (filterDotRect[1]);
            plus (addFilterDotRect, all);
            if (! filterRouteRect.isEmpty())
            {
                g.setFont (font);
                g.setColour (veskink::at (all ? veskink::dimmed (vkDim) : vkDim, ink));
                g.drawText (param ("filt2route", 0.0f) > 0.5f ? "PARALLEL" : "SERIAL", filterRouteRect,
                            juce::Justification::centredLeft, true);
            }
            break;
        }
        case AmpEnv:
            // The unison block shares this header; its caption is drawn only when it has been
            // given a position above zero.
            if (unisonCaptionX > 0)
            {
                g.setFont (font);
                g.setColour (veskink::at (vkDim, ink));
                g.drawText ("UNISON", unisonCaptionX + 20, y, 120, h, juce::Justification::centredLeft, true);
            }
            dot (sectionDotRect[AmpEnv], vkAcid, rootFlag ("ampEnvBypass"));
            dot (unisonDotRect, vkAcid, rootFlag ("unisonBypass"));
            break;
        case Effects: dot (sectionDotRect[Effects], vkAcid, rootFlag ("fxMasterBypass")); break;
        case Post: dot (sectionDotRect[Post], vkAcid, rootFlag ("postMasterBypass")); break;
        case Fm: dot (sectionDotRect[Fm], vkAcid, rootFlag ("fmBypass")); break;
        case Play:
        {
            // The other sections read a bypass flag, but this is an on switch, so the test is
            // inverted. A missing parameter counts as off and dims the dot.
            dot (sectionDotRect[Play], vkAcid, ! (param ("play_on", 0.0f) > 0.5f));
            if (collapsed || playSlotStripRect.isEmpty())
                break;
            juce::Graphics::ScopedSaveState saved (g);
            // An octave of 0 or more labels the slots with note names; the fallback of -1 selects
            // the other labels.
            const bool noteNames = (int) param ("play_triggeroctave", -1.0f) >= 0;
            const int P = -1, E = playSlotBinder.editSlot;
            const std::array<bool, 12> used {};
            for (int n = 0; n < 12; ++n)
            {
                const auto r = playSlotRect[(size_t) n];
                if (r.isEmpty())
                    continue;
                g.setColour (n == P ? juce::Colour (0xFF18230D) : vkBgMid);
                g.fillRect (r);
                // The slot being edited has a 2 px frame in the text colour, the others a thin dim
                // one.
                if (n == E)
                {
                    g.setColour (veskink::at (vkText, ink));
                    g.drawRect (r.toFloat(), 2.0f);
                }
                else
                {
                    g.setColour (vkDim.withAlpha (veskink::alpha (ink, 0x99)));
                    g.drawRect (r.toFloat(), 1.0f);
                }
                g.setFont (font.withHeight (8.5f));
                const auto labelColour = n == P ? vkAcid : (used[(size_t) n] ? vkDim : vkDim.withAlpha ((juce::uint8) 0x66));
                g.setColour (veskink::at (labelColour, ink));
                g.drawText (veskplaystatus::slotLabel (n, noteNames), r.getX(), r.getY(), r.getWidth(),
                            juce::jmax (0, r.getHeight() - 3), juce::Justification::centred, false);
                if (used[(size_t) n])
                {
                    g.setColour (veskink::at (n == P ? vkAcid : vkDim, ink));
                    g.fillRect (r.getX() + r.getWidth() / 2 - 4, r.getBottom() - 3, 8, 2);
                }
            }
            const auto line = veskplaystatus::slotLine (E, P, used, noteNames);
            if (line.isNotEmpty())
            {
                g.setFont (font.withHeight (9.0f));
                g.setColour (veskink::at (vkAcid, ink));
                // The line is right-aligned in a 190 px box that ends 10 px to the left of the
                // slot strip.
                g.drawText (line, playSlotStripRect.getX() - 200, playSlotStripRect.getY(), 190,
                            playSlotStripRect.getHeight(), juce::Justification::centredRight, true);
            }
            break;
        }
        default: break;
    }

    // 13. The lock icon of the section's lock group.
    const int group = headerLockGroup[i];
    if (group < 0)
        return;
    const auto r = lockIconRect[(size_t) group];
    if (r.isEmpty())
        return;
    // Each lock group is one bit of the mask: group 4 tests the value 16.
    const bool locked = (processor.getPresetLockMask() & (1 << group)) != 0;
    auto* drawable = locked ? lockIcon.get() : lockOpenIcon.get();
    if (drawable == nullptr)
        return;
    const auto b = drawable->getDrawableBounds();
    juce::AffineTransform transform;
    if (! b.isEmpty())
    {
        // The smaller ratio keeps the icon's proportions, and the leftover space is split evenly.
        // A 24 by 24 icon in a 12 by 16 rectangle scales by 0.5 and gets 2 px above and below.
        // Subtracting the scaled bounds origin cancels any offset inside the drawing itself.
        const float s = juce::jmin ((float) r.getWidth() / b.getWidth(), (float) r.getHeight() / b.getHeight());
        transform = juce::AffineTransform::scale (s).translated (
            (float) r.getX() + ((float) r.getWidth() - b.getWidth() * s) / 2.0f - b.getX() * s,
            (float) r.getY() + ((float) r.getHeight() - b.getHeight() * s) / 2.0f - b.getY() * s);
    }
    // A faded icon draws through a transparency layer as big as the clip:
    // clipped to the icon, a repaint of the whole panel composites a few
    // hundred pixels instead of every pixel of the panel once per header.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (b.transformedBy (transform).getSmallestIntegerContainer().expanded (2).getUnion (r));
    // An open lock is drawn at a tenth of the ink, so it stays findable without competing with
    // locked ones.
    drawable->draw (g, ink * (locked ? 1.0f : 0.1f), transform);
}

// Mode 2 dims engine A's captions and mode 0 those of engine B; any other mode leaves both at full
// strength. The top argument shifts only the digits, since the tags follow the engine body
// rectangles.
void VeskEditorContent::paintEngineOverlays (juce::Graphics& g, int top)
{
    const float ink = carapaceInkAlpha();
    const int m = paintedEngineMode();
    const float fA = m == 2 ? 0.5f : 1.0f, fB = m == 0 ? 0.5f : 1.0f;
    const auto font = veskink::caption();
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setFont (font);
        const auto digits = [&] (float f, int x1, int x2) {
            // The dimming factor is applied to the colour's own alpha first and the panel's ink
            // afterwards, so both reductions take effect.
            const auto c = vkDim.withAlpha ((juce::uint8) juce::jmin (255, nearest (f * vkDim.getAlpha())));
            g.setColour (veskink::at (c, ink));
            g.drawText ("1", x1, top + 16, 16, 14, juce::Justification::centred, false);
            g.drawText ("2", x2, top + 16, 16, 14, juce::Justification::centred, false);
        };
        digits (fA, 205, 382);
        digits (fB, 659, 836);
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.setFont (font);
    const auto tag = [&] (juce::Rectangle<int> r, const char* text, juce::Colour rgb, bool dim) {
        if (r.isEmpty())
            return;
        const int tw = veskink::textWidth (font, text);
        g.setColour (rgb.withAlpha (veskink::alpha (ink, dim ? 108 : 255)));
        // The box is 14 px wider than the text and centred on the body: for a body at x 100, 400
        // wide, and 60 px of text, it is 74 wide and starts at 300 - 37 = 263.
        g.drawText (text, r.getX() + r.getWidth() / 2 - (tw + 14) / 2, r.getY() - 1, tw + 14, 12,
                    juce::Justification::centred, false);
    };
    tag (engineBodyRect[0], "ENGINE A", vkAcid, m == 2);
    tag (engineBodyRect[1], "ENGINE B", juce::Colour (0xFFB456FF), m == 0);
}
