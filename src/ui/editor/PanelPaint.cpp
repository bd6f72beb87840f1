/*
 * Paints the editor's background, section bodies, headers, effect bars and play status panel, all
 * beneath the child controls. paint fills a base colour, then takes one of two routes: a moving
 * field with drawn frames when the carapace is active, or stretched sheet images when it is not.
 * Both routes meet again for the zebra tint, the wavetable display with its glass, the headers,
 * the dot bars and the status panel, each laid over what came before. Positions come from the
 * rectangles and the collapsed flags the editor holds, and body heights appear both as literals in
 * paint and in sectionBodyHeight, so the two must agree.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/params/NoteNames.h"
#include "ui/common/HouseColours.h"
#include "platform/MessageClock.h"
#include "ui/editor/PanelInk.h"
#include "ui/editor/PlayStatusText.h"

using veskink::nearest;

namespace
{
// Indexed by the same section number as sectionCollapsed and sectionHeaderRect, as is zebraSection
// below. Reordering the sections means reordering both tables.
constexpr const char* sectionCaptions[10] = { "MODULATION", "FILTER", "AMP ENV", "WAVETABLE", "CONTROLS",
                                              "ENGINES",    "EFFECTS", "POST",   "PLAY",      "FM" };
constexpr bool zebraSection[10] = { true, false, true, false, false, true, false, true, false, true };

/** Draws an image scaled from its whole area into a rectangle; nothing when it is not loaded. */
void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> to)
{
    if (image.isValid() && ! to.isEmpty())
        g.drawImage (image, to.getX(), to.getY(), to.getWidth(), to.getHeight(), 0, 0, image.getWidth(),
                     image.getHeight());
}

/** Rows n = nearest(h * source height / reference) of the source's top, at full width, drawn to (0, y, W, h). */
int drawTopPart (juce::Graphics& g, const juce::Image& image, int y, int W, int h, int reference)
{
    if (! image.isValid() || h <= 0)
        return 0;
    // The share of source rows matches the share of the reference height: with a 402 row image and
    // a reference of 201, an h of 102 takes 204 rows. The limit keeps at least one row and never
    // reads past the image. The caller can use the returned count to carry on from the row where
    // this part ended.
    const int rows = juce::jlimit (1, image.getHeight(), nearest ((double) h * image.getHeight() / reference));
    g.drawImage (image, 0, y, W, h, 0, 0, image.getWidth(), rows);
    return rows;
}

/** A bevel strip scaled to the width and a quarter of its height, its bottom edge at y. */
void drawBevel (juce::Graphics& g, const juce::Image& image, int bottom, int W)
{
    if (! image.isValid())
        return;
    // The strip lies inside the body, ending at bottom, rather than below it. A 64 row image is
    // drawn 16 px high, and a very small one still gets 1 px.
    const int h = juce::jmax (1, nearest (image.getHeight() * 0.25));
    g.drawImage (image, 0, bottom - h, W, h, 0, 0, image.getWidth(), image.getHeight());
}

/** A divider line: dark fill with a faint light edge below (wide) or to the right (tall). */
void drawDivider (juce::Graphics& g, int x, int y, int w, int h)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x7E));
    g.fillRect (x, y, w, h);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x18));
    // The shape picks the side of the light edge: 844 by 1 gets it below, 1 by 97 gets it on the
    // right.
    if (w > h)
        g.fillRect (x, y + h, w, 1);
    else
        g.fillRect (x + w, y, 1, h);
}

// Tells which controls the zebra tint must leave out as a whole. Sliders depend on their style:
// bars and increment buttons count, while a rotary one returns false and only loses the tint
// behind its value box. A new display type that should stay untinted has to be added here.
bool isUntintedKind (juce::Component& c)
{
    if (dynamic_cast<juce::ComboBox*> (&c) != nullptr || dynamic_cast<juce::TextEditor*> (&c) != nullptr
        || dynamic_cast<VeskEnvDisplay*> (&c) != nullptr || dynamic_cast<VeskModDisplayUI*> (&c) != nullptr
        || dynamic_cast<VeskInputBMeterUI*> (&c) != nullptr
        || dynamic_cast<VeskXyPad*> (&c) != nullptr || dynamic_cast<VeskPostCompMeters*> (&c) != nullptr
        || dynamic_cast<VeskPostEqDisplay*> (&c) != nullptr || dynamic_cast<VeskPostImageDisplay*> (&c) != nullptr
        || dynamic_cast<VeskPostLimitDisplay*> (&c) != nullptr)
        return true;
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
    {
        const auto style = slider->getSliderStyle();
        return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical
               || style == juce::Slider::IncDecButtons;
    }
    return false;
}

/** The zebra exclusions: listed kinds whole, other sliders' value boxes, other components walked inside. */
void collectZebraExclusions (juce::Component& parent, juce::Component& panel, juce::Rectangle<int> bounds,
                             juce::RectangleList<int>& out)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;
        // Child bounds are relative to their parent, so they are converted to the panel's
        // coordinates, the ones the bands and the clip use. This matters from the second level of
        // nesting on.
        const auto area = panel.getLocalArea (&parent, child->getBounds());
        // A coarse test against the box around all bands. It drops a component together with its
        // children, and so does the visibility test above. An area between two bands may still be
        // collected, which changes nothing as no tint is drawn there.
        if (! area.intersects (bounds))
            continue;
        if (isUntintedKind (*child))
            out.add (area);
        else if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            // JUCE sliders hold their value box as a Label child, so the rest of the slider, such
            // as the knob, keeps the tint behind it.
            for (auto* inner : slider->getChildren())
                if (inner->isVisible() && dynamic_cast<juce::Label*> (inner) != nullptr)
                    out.add (panel.getLocalArea (slider, inner->getBounds()));
        }
        else
            collectZebraExclusions (*child, panel, bounds, out);
    }
}
} // namespace

int VeskEditorContent::paintedEngineMode() const { return processor.effectiveEngineMode(); }

// Reads the property from the root of the parameter state at each call. The fallback counts only
// while the property is absent, so a stored false is returned as false.
bool VeskEditorContent::rootFlag (const char* property, bool fallback) const
{
    return (bool) processor.getParameterState().state.getProperty (property, fallback);
}

void VeskEditorContent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto expanded = [this] (int section) { return ! sectionCollapsed[(size_t) section]; };
    const auto bodyTop = [this] (int section) { return sectionHeaderRect[(size_t) section].getY() + headerHeight; };
    const int shown = shownSlot();
    const auto& shownSlotState = processor.getModEngine().slots[(size_t) shown];
    const bool shownXy = shownSlotState.source == tarvol::SourceType::xy;
    // Read once so that both engine halves are drawn for the same mode within one paint. Mode 2
    // dims engine A, mode 0 dims engine B, and other values leave both lit.
    const int engineMode = paintedEngineMode();

    // Stays visible wherever a sheet image is not loaded, and behind the whole panel until the
    // field has its first frame.
    g.fillAll (vkBgDark);

    if (carapaceActive())
    {
        auto& field = fieldRef->get();
        if (field.hasFrame)
        {
            ensureNativeImages (field);
            g.setOpacity (1.0f);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            fieldBand.draw (g, nativeFull, lastFrameCount, W, 2560, scrollY, H);
            // The glow is shifted up by scrollY, so it moves along with the scrolled content.
            if (glow.count > 0)
                glow.paint (g, 0.0f, (float) -scrollY, { 0, 0, W, H }, 1.0f, field.fullImage,
                            (double) veskclock::nowMs());
        }
        const float ink = carapaceInkAlpha();

        if (expanded (Wavetable) && ! wavetableBodyRect.isEmpty())
        {
            juce::Graphics::ScopedSaveState saved (g);
            const auto r = wavetableBodyRect.toFloat();
            g.setGradientFill ({ juce::Colours::black.withAlpha ((juce::uint8) 0x99), r.getX() - 1.5f, r.getY() - 1.5f,
                                 juce::Colours::black.withAlpha ((juce::uint8) 0x47), r.getRight() + 1.5f,
                                 r.getBottom() + 1.5f, false });
            // A 3 px stroke centred 1.5 px outside the body covers 0 to 3 px around it, and the 1
            // px stroke further down, centred at 3.5, covers 3 to 4. The two rims touch without
            // overlapping each other or the body.
            g.drawRoundedRectangle (r.expanded (1.5f), 6.5f, 3.0f);
            g.setGradientFill ({ juce::Colours::white.withAlpha ((juce::uint8) 0x39), r.getX() - 4.0f, r.getY() - 4.0f,
                                 juce::Colours::black.withAlpha ((juce::uint8) 0x61), r.getRight() + 4.0f,
                                 r.getBottom() + 4.0f, false });
            g.drawRoundedRectangle (r.expanded (3.5f), 8.0f, 1.0f);
        }

        if (expanded (Engines))
        {
            const int top = bodyTop (Engines);
            const auto frame = [&] (juce::Rectangle<int> r, juce::Rectangle<int> b, juce::Colour c, const char* label,
                                    bool dim) {
                if (r.isEmpty())
                    return;
                juce::Graphics::ScopedSaveState saved (g);
                const int tw = veskink::textWidth (veskink::caption(), label);
                // Cuts a gap in the frame's top edge, as wide as the label plus 7 px on each side.
                // The label is only measured here. The gap runs from 2 to 8 px below the top of r,
                // which takes in both the coloured stroke and the light line under it. The saved
                // state ends this clip before the next frame is drawn.
                g.excludeClipRegion ({ r.getX() + r.getWidth() / 2 - (tw + 14) / 2, r.getY() + 2, tw + 14, 6 });
                // The frame ends 7 px below the key button but no lower than 2 px above the end of
                // the 395 px body. The rectangle's height is then chosen so that the outer edge of
                // the 1.5 px stroke falls exactly on bottom.
                const int bottom = juce::jmin (top + 393, b.getBottom() + 7);
                g.setColour (c.withAlpha ((dim ? 0.35f : 0.85f) * ink));
                g.drawRoundedRectangle ((float) r.getX() - 5.25f, (float) r.getY() + 5.75f, (float) r.getWidth() + 10.5f,
                                        (float) (bottom - r.getY()) - 6.5f, 3.0f, 1.5f);
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1F));
                g.fillRect ((float) r.getX() - 2.0f, (float) r.getY() + 6.75f, (float) r.getWidth() + 4.0f, 1.0f);
                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x49));
                g.fillRect ((float) r.getX() - 2.0f, (float) bottom - 2.75f, (float) r.getWidth() + 4.0f, 1.0f);
            };
            frame (engineBodyRect[0], keyButtons[0].getBounds(), vkAcid, "ENGINE A", engineMode == 2);
            frame (engineBodyRect[1], keyButtons[1].getBounds(), juce::Colour (0xFF923CD6), "ENGINE B", engineMode == 0);
            paintEngineOverlays (g, top);
        }
        if (expanded (AmpEnv))
            drawDivider (g, 503, bodyTop (AmpEnv) + 8, 1, 97);
        if (expanded (Modulation) && ! shownXy && modChainOpen)
        {
            const int func = shownSlotState.func;
            // d is the drawer height, larger when input B is in use with functions 1 to 4. The
            // upright divider starts 208 px down and is d - 216 long, 130 or 86, so it stops 8 px
            // above the drawer's end in both cases.
            const int d = shownSlotState.inputBType != 0 && func >= 1 && func <= 4 ? 346 : 302;
            drawDivider (g, 24, bodyTop (Modulation) + 185, 844, 1);
            drawDivider (g, 450, bodyTop (Modulation) + 208, 1, d - 216);
        }
    }
    else
    {
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        if (expanded (Wavetable))
            drawStretched (g, sheets.display, { 0, bodyTop (Wavetable), W, 178 });
        if (expanded (Engines))
        {
            const int top = bodyTop (Engines);
            if (sheets.engines.isValid())
            {
                const int half = W / 2;
                // Each half picks its own sheet and falls back to the lit one when the unlit sheet
                // is not loaded.
                const auto& left = engineMode == 2 && sheets.enginesUnlit.isValid() ? sheets.enginesUnlit : sheets.engines;
                const auto& right = engineMode == 0 && sheets.enginesUnlit.isValid() ? sheets.enginesUnlit : sheets.engines;
                // The cut is worked out in each sheet's own pixels, so the two sheets may differ
                // in size. With W 901 the halves are 450 and 451; a sheet 1802 wide is cut at
                // column 900, leaving 902 columns for the right half.
                const int splitLeft = nearest ((double) left.getWidth() * half / juce::jmax (1, W));
                g.drawImage (left, 0, top, half, 395, 0, 0, juce::jmax (1, splitLeft), left.getHeight());
                const int splitRight = nearest ((double) right.getWidth() * half / juce::jmax (1, W));
                const int widthRight = nearest ((double) right.getWidth() * (W - half) / juce::jmax (1, W));
                g.drawImage (right, half, top, W - half, 395, splitRight, 0, juce::jmax (1, widthRight), right.getHeight());
            }
            paintEngineOverlays (g, top);
        }
        if (expanded (Controls))
        {
            // The sheet art stands for 204 px, so the short body shows its top half unsquashed
            // instead of the whole sheet at half height. The FM body uses the same top half.
            const int hc = harmonicBodyShown ? 204 : 102;
            drawTopPart (g, sheets.controls, bodyTop (Controls), W, hc, 204);
            drawBevel (g, sheets.ctrlBevel, bodyTop (Controls) + hc, W);
        }
        if (expanded (Fm))
        {
            drawTopPart (g, sheets.controls, bodyTop (Fm), W, 102, 204);
            drawBevel (g, sheets.ctrlBevel, bodyTop (Fm) + 102, W);
        }
        if (expanded (Play))
        {
            drawStretched (g, sheets.play, { 0, bodyTop (Play), W, 219 });
            // The play sheet is drawn without a separate bevel; the strip only stands in when that
            // sheet is not loaded.
            if (! sheets.play.isValid())
                drawBevel (g, sheets.ctrlBevel, bodyTop (Play) + 219, W);
        }
        if (expanded (AmpEnv))
            drawStretched (g, sheets.amp, { 0, bodyTop (AmpEnv), W, 113 });
        if (expanded (Filter))
        {
            const int top = bodyTop (Filter);
            // Gives 102 with neither extra row, 201 with one of them and 300 with both. The sheet
            // covers 201, so only the last case needs the repeating branch.
            const int hf = (bodyFilterShown ? 201 : 102) + (resoRowShown ? 99 : 0);
            if (hf < 202)
                drawTopPart (g, sheets.filter, top, W, hf, 201);
            else if (sheets.filter.isValid())
            {
                // The first 102 px come from the top of the sheet, and the source rows after them
                // are repeated once per further 99 px. At a height of 300 that makes (300 - 102) /
                // 99 = 2 repeats, so the art keeps its scale instead of being stretched.
                const int rows = drawTopPart (g, sheets.filter, top, W, 102, 201);
                for (int k = 0; k < (hf - 102) / 99; ++k)
                    g.drawImage (sheets.filter, 0, top + 102 + 99 * k, W, 99, 0, rows, sheets.filter.getWidth(),
                                 juce::jmax (1, sheets.filter.getHeight() - rows));
            }
            if (! bodyFilterShown && ! resoRowShown)
                drawBevel (g, sheets.ctrlBevel, top + 102, W);
        }
        if (expanded (Modulation))
        {
            const int top = bodyTop (Modulation), d = modDrawerHeight();
            const auto& image = shownXy && sheets.modulationXy.isValid() ? sheets.modulationXy : sheets.modulation;
            drawTopPart (g, image, top, W, d, 346);
            // A closed chain ends in the controls bevel if that is loaded, and otherwise in the
            // modulation one. The XY view gets no bevel.
            if (! shownXy)
                drawBevel (g, ! modChainOpen && sheets.ctrlBevel.isValid() ? sheets.ctrlBevel : sheets.modBevel,
                           top + d, W);
        }
        if (! fxBarRect.isEmpty())
            drawStretched (g, sheets.fxBar, { 0, fxBarRect.getY(), W, fxBarRect.getHeight() });
        if (! fxDetailRect.isEmpty())
            drawStretched (g, sheets.fxDetail, { 0, fxDetailRect.getY(), W, fxDetailRect.getHeight() });
        if (! postBarRect.isEmpty())
            drawStretched (g, sheets.fxBar, { 0, postBarRect.getY(), W, postBarRect.getHeight() });
        if (! postDetailRect.isEmpty())
            drawStretched (g, sheets.fxDetail, { 0, postDetailRect.getY(), W, postDetailRect.getHeight() });
        // H is the full content height, so this strip follows the content's lower end and moves up
        // as the panel scrolls.
        drawStretched (g, sheets.bevel, { 0, H - scrollY - 16, W, 16 });
    }

    if (zebra && W > 0)
    {
        juce::RectangleList<int> bands;
        for (int i = 0; i < 10; ++i)
            if (zebraSection[i] && expanded (i))
                bands.add ({ 0, bodyTop (i), W, sectionBodyHeight (i) });
        if (! bands.isEmpty())
        {
            // One box around all bands lets the component walk skip whatever lies far from them.
            // The bands themselves are filled one by one afterwards, so untinted sections inside
            // that box stay as they are.
            const auto bounds = bands.getBounds();
            juce::RectangleList<int> exclusions;
            if (! playDetailRect.isEmpty())
                exclusions.add (playDetailRect);
            collectZebraExclusions (*this, *this, bounds, exclusions);
            // The exclusions cut holes into the clip, which would otherwise also affect the
            // display, headers and bars painted next. Leaving this scope restores the clip.
            juce::Graphics::ScopedSaveState saved (g);
            for (const auto& r : exclusions)
                g.excludeClipRegion (r);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
            for (const auto& r : bands)
                g.fillRect (r);
        }
    }

    if (expanded (Wavetable))
        paintWavetableDisplay (g);
    if (expanded (Wavetable) && ! wavetableBodyRect.isEmpty() && sheets.glass.isValid())
    {
        // The glass never changes: stretched once for the body's size and copied after.
        juce::Graphics::ScopedSaveState saved (g);
        // Moves the origin to the body's corner, so the band is drawn from 0 and its size does not
        // depend on where the section sits. It comes after the wavetable display because the glass
        // lies on top of it.
        g.setOrigin (wavetableBodyRect.getPosition());
        const int w = wavetableBodyRect.getWidth(), h = wavetableBodyRect.getHeight();
        glassBand.draw (g, sheets.glass, 0, w, h, 0, h);
    }

    // Collapsed sections get their header too, so there is no test for expanded here.
    for (int i = 0; i < 10; ++i)
        drawSectionHeader (g, i, sectionCaptions[i]);

    paintDotBars (g);
    if (expanded (Play) && ! playDetailRect.isEmpty())
        paintPlayStatusPanel (g);
}

// Supplies the heights of the zebra bands. The fixed values repeat the ones paint uses for the
// bodies, so changing a body there without changing it here leaves the tint too short or too long.
int VeskEditorContent::sectionBodyHeight (int section) const
{
    switch (section)
    {
        case Modulation: return modDrawerHeight();
        case Filter: return (bodyFilterShown ? 201 : 102) + (resoRowShown ? 99 : 0);
        case AmpEnv: return 113;
        case Wavetable: return 178;
        case Controls: return harmonicBodyShown ? 204 : 102;
        case Engines: return 395;
        case Effects: return 234;
        case Post: return 284;
        case Play: return 219;
        case Fm: return 102;
        default: return 100;
    }
}

void VeskEditorContent::paintDotBars (juce::Graphics& g)
{
    const float ink = carapaceInkAlpha();
    const auto font = veskink::caption();
    struct Bar
    {
        const juce::Rectangle<int>* dots;
        int count;
        bool dragActive;
        int dragIndex, focused, labelWidth;
    };
    // Draws both bars, with the name, colour and bypass state of a dot supplied by the caller. An
    // empty rectangle skips its dot. The order inside matters: well, drag halo, dot, then focus
    // ring, each on top of the last.
    const auto drawBar = [&] (const Bar& bar, auto nameOf, auto colourOf, auto bypassedOf) {
        for (int i = 0; i < bar.count; ++i)
        {
            const auto r = bar.dots[i];
            if (r.isEmpty())
                continue;
            drawDotWell (g, r);
            float ring = 1.6f;
            if (bar.dragActive && i == bar.dragIndex)
            {
                g.setColour (juce::Colours::white.withAlpha (veskink::alpha (ink, 89)));
                g.fillEllipse (r.toFloat().expanded (5.0f));
                // The thicker ring shows only if the dragged dot is also the focused one, since
                // the ring is drawn for the focused dot alone. The halo marks the drag in either
                // case.
                ring = 2.4f;
            }
            const bool bypassed = bypassedOf (i);
            const auto c = colourOf (i);
            g.setColour (veskink::at (bypassed ? veskink::dimmed (c) : c, ink));
            g.fillEllipse (r.toFloat());
            if (i == bar.focused)
            {
                g.setColour (juce::Colours::white.withAlpha (veskink::alpha (ink, 191)));
                g.drawEllipse (r.toFloat(), ring);
            }
            g.setFont (font);
            g.setColour (veskink::at (bypassed ? vkDim.withAlpha ((juce::uint8) 0x99) : vkText, ink));
            g.drawText (nameOf (i), r.getRight() + 6, r.getY() - 3, bar.labelWidth, r.getHeight() + 6,
                        juce::Justification::centredLeft, true);
        }
    };

    if (! fxBarRect.isEmpty())
    {
        // The property name is built as a temporary string. It lives until the full expression
        // ends, so the raw pointer stays valid during the rootFlag call but must not be kept after
        // it.
        drawBar ({ fxDotRect.data(), 7, fxDragActive, fxDragIndex, focusedFx, 90 },
                 [this] (int i) { return fxModules[(size_t) i].displayName; },
                 [] (int i) { return kFxAccent[(size_t) i]; },
                 [this] (int i) { return rootFlag (("fxBypass" + juce::String (i)).toRawUTF8()); });
        if (fxCaptionCentreX > 0)
        {
            g.setFont (font);
            g.setColour (veskink::at (vkText, ink));
            g.drawText ("EFFECTS", fxCaptionCentreX - 45, fxBarRect.getY() + 6, 90, 14, juce::Justification::centred,
                        true);
        }
    }
    if (! postBarRect.isEmpty())
    {
        static const char* names[] = { "COMP", "EQ", "IMAGE", "LIMIT" };
        // Maps a POST index to an entry of the effect accent table: EQ, index 1, takes accent 2
        // and LIMIT, index 3, takes accent 1.
        static const int accents[] = { 0, 2, 3, 1 };
        // A POST module without a stored bypass property counts as bypassed, because the fallback
        // passed here is true.
        drawBar ({ postDotRect.data(), 4, postDragActive, postDragIndex, focusedPost, 60 },
                 [] (int i) { return juce::String (names[i]); },
                 [] (int i) { return kFxAccent[(size_t) accents[i]]; },
                 [this] (int i) { return rootFlag (("postBypass" + juce::String (i)).toRawUTF8(), true); });
    }
}

// Collects the panel's texts and flags without drawing. inputText stays empty unless play is on
// and its source value is above 0.5, and paintPlayStatusPanel relies on that to choose between the
// input text and the row of key dots.
VeskEditorContent::PlayStatus VeskEditorContent::playStatus() const
{
    PlayStatus status;
    const auto& feed = processor.panelFeed;
    const bool on = playSlotBinder.valueOf ("play_on") > 0.5f;
    if (on && playSlotBinder.valueOf ("play_source") > 0.5f)
    {
        const int note = feed.inputNote;
        // A negative note means no input: the text becomes "INPUT --" and the flag stays false,
        // which paints it dimmed.
        status.inputPresent = note >= 0;
        status.inputText = note >= 0 ? "INPUT " + veskMidiNoteName (note) : juce::String ("INPUT --");
    }
    const int step = feed.playStep;
    const int cap = VeskAudioProcessor::globalVoiceCapSetting().load();
    const int width = playDetailRect.isEmpty() ? 0 : playDetailRect.getWidth();
    auto texts = veskplaystatus::statusTexts (on, step, feed.voiceCount, cap, width);
    status.statusText = texts.status;
    status.voicesText = texts.voices;
    status.voicesHot = texts.hot;
    const int octave = (int) playSlotBinder.valueOf ("play_triggeroctave");
    std::array<bool, 12> used {};
    status.slotLine = veskplaystatus::slotLine (playSlotBinder.editSlot, -1, used, octave >= 0);
    return status;
}

void VeskEditorContent::paintPlayStatusPanel (juce::Graphics& g)
{
    const float ink = carapaceInkAlpha();
    const auto R = playDetailRect;
    // When windowFace returns false, a plain 1 px outline marks the panel instead.
    if (! veskcarapace::style::windowFace (g, *this, R, 3.0f, vkBgMid, true, 1.0f))
    {
        g.setColour (vkDim.withAlpha (veskink::alpha (ink, 128)));
        g.drawRect (R, 1);
    }
    const auto status = playStatus();
    const auto font = veskink::caption();
    g.setFont (font);
    const bool on = playSlotBinder.valueOf ("play_on") > 0.5f;
    if (status.inputText.isNotEmpty())
    {
        g.setColour (status.inputPresent ? veskink::at (vkAcid, ink)
                                         : veskink::at (vkDim.withAlpha ((juce::uint8) 0x99), ink));
        g.drawText (status.inputText, R.getX(), R.getY() + 3, R.getWidth(), 14, juce::Justification::centred, true);
    }
    else
    {
        const int held = processor.panelFeed.playHeldKeys;
        for (int j = 0; j < 12; ++j)
        {
            g.setColour (vkAcid.withAlpha (veskink::alpha (ink, held > j ? 230 : 38)));
            // Twelve dots of 8 px at a pitch of 12 span 11 * 12 + 8 = 140, hence the centring. In
            // a panel 300 wide the row starts 80 px in. With 3 keys held, dots 0 to 2 are bright;
            // more than 12 held keys look the same as 12.
            g.fillEllipse ((float) (R.getX() + (R.getWidth() - 140) / 2 + 12 * j), (float) R.getY() + 6.0f, 8.0f, 8.0f);
        }
    }
    g.setColour (veskink::at (vkDim, ink));
    if (! on)
    {
        g.drawText (status.statusText, R.getX(), R.getY() + 18, R.getWidth(), 14, juce::Justification::centred, true);
        // While play is off the status text has the row to itself, centred, and no voice count is
        // drawn.
        return;
    }
    // Both texts share this one line, status at the left and voices at the right. Each may use its
    // full width, so long texts would run into each other.
    const juce::Rectangle<int> line (R.getX() + 8, R.getY() + 18, R.getWidth() - 16, 14);
    g.drawText (status.statusText, line, juce::Justification::centredLeft, true);
    g.setColour (veskink::at (status.voicesHot ? juce::Colour (0xFFFFAA33) : vkDim, ink));
    g.drawText (status.voicesText, line, juce::Justification::centredRight, true);
}
