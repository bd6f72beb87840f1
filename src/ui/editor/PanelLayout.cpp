/*
 * Places every control of the panel by walking the sections from top to bottom with a running y
 * that starts above the visible area by the scroll offset. Each section records its header
 * rectangle, lays out its body if expanded, and advances y by the height it used, so one section's
 * height moves all those below it. The stored rectangles are shared state: the nested layout
 * methods run after the rectangle of their section is set, and an empty rectangle stands for a
 * collapsed body. Popups and overlays are restacked last, once everything beneath them has its
 * place.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseFonts.h"

#include <cmath>

namespace
{
/** A float rectangle on whole pixels, each value to the wholePixelRect integer (ties to even). */
juce::Rectangle<int> wholePixelRect (float x, float y, float w, float h)
{
    // nearbyint follows the current rounding mode, by default ties to even: 233.5 and 234.5 both
    // become 234. Width and height are rounded on their own, so a control keeps its size wherever
    // it lands.
    const auto r = [] (float v) { return (int) std::nearbyint (v); };
    return { r (x), r (y), r (w), r (h) };
}

/** A caption above a knob: the label at (x, top + 27, 58, 14), the knob at (x, top + 43, 58, 76). */
void placePair (juce::Label& caption, juce::Component& knob, int x, int top)
{
    caption.setBounds (x, top + 27, 58, 14);
    knob.setBounds (x, top + 43, 58, 76);
}

/** The section dot after a header's caption; empty for an empty header. */
juce::Rectangle<int> sectionDot (juce::Rectangle<int> header, int captionWidth)
{
    if (header.isEmpty())
        return {};
    // The x comes from the caption width alone and ignores the header's own x. The 8 pixel dot is
    // centred vertically by stepping back 4 from the header's middle.
    return { captionWidth + 58, header.getY() + header.getHeight() / 2 - 4, 8, 8 };
}

// Lock group of each section's header icon (-1: none), by section index.
constexpr int lockGroupOfSection[10] = { 4, 2, 3, -1, 1, 0, 5, 6, 8, 9 };
} // namespace

// Uses the same font height, style and kerning as veskink::caption. The two must stay equal, or
// the dots placed from this width drift away from the painted captions.
int veskHeaderCaptionWidth (const juce::String& text)
{
    return (int) veskTextWidth (veskLettersFont (10.0f, juce::Font::plain).withExtraKerningFactor (0.08f), text);
}

void VeskEditorContent::resized()
{
    const int W = getWidth();
    // Twelve knobs at a pitch of 72 span 11 * 72 + 58 = 850 pixels, so x0 centres such a row. At W
    // = 900 it starts at 25.
    const int x0 = (W - 850) / 2;
    // The dots of all sections use the width of this one caption, which puts them in a single
    // column whatever each header says.
    const int T = veskHeaderCaptionWidth ("MODULATION");
    // Records the header whether the section is open or collapsed, because the dots and lock icons
    // further down are derived from the stored rectangles.
    const auto header = [this, W] (int section, int top) {
        sectionHeaderRect[(size_t) section] = { 16, top, W - 32, headerHeight };
        return sectionHeaderRect[(size_t) section];
    };
    const auto expanded = [this] (int section) { return ! sectionCollapsed[(size_t) section]; };

    // Scrolling is part of the layout: y is already in panel coordinates after the scroll, so
    // headers above the view get negative positions.
    int y = topStripHeight - scrollY;

    // WAVETABLE
    header (Wavetable, y);
    if (! expanded (Wavetable))
    {
        wavetableBodyRect = {};
        displayScaleButton.setVisible (false);
        y += headerHeight;
    }
    else
    {
        wavetableBodyRect = { 16, y + 26, W - 32, 170 };
        // The body is W - 32 wide, so 33 is the smallest width at which it holds a pixel. The same
        // limit makes the isEmpty test below pass.
        displayScaleButton.setVisible (W >= 33);
        if (! wavetableBodyRect.isEmpty())
            displayScaleButton.setBounds (wavetableBodyRect.getRight() - 46, wavetableBodyRect.getY() + 6, 38, 16);
        y += 206;
    }

    // ENGINES
    header (Engines, y);
    // Set before the collapsed test because the button sits in the header and stays there when the
    // body is closed.
    randomizeButton.setBounds (W - 88, y + 3, 44, 16);
    if (! expanded (Engines))
    {
        engineBodyRect = {};
        y += headerHeight;
    }
    else
    {
        const int hb = y + 22;
        // At W = 900 each half is 414 wide: the first spans 16 to 430, the second 470 to 884,
        // which leaves a 40 pixel gap and the same 16 pixel margin on both sides.
        const int half = (W - 72) / 2;
        engineBodyRect[0] = { 16, y + 26, half, 336 };
        engineBodyRect[1] = { half + 56, y + 26, half, 336 };
        // Loaded once so that the combo items and both second shape rows agree, even if the flag
        // changes during the layout.
        const bool literal = processor.literalWavetable.load();
        for (int e = 0; e < 2; ++e)
        {
            const auto i = (size_t) e;
            auto& k = engineKnobs[i];
            auto& c = engineCaptions[i];
            // Rows of the 5 x 3 grid: BRIGHT SOFT FULL WEIGHT DRIVE / JAG WARP STRETCH PULSE W CRUSH /
            // FORMANT AIR MESH CYCLE PAN.
            const std::array<std::pair<juce::Slider*, juce::Label*>, 15> grid {
                { { &k[0], &c[0] }, { &k[1], &c[1] }, { &k[2], &c[2] }, { &weightKnobs[i], &weightCaptions[i] },
                  { &k[6], &c[6] }, { &k[3], &c[3] }, { &k[4], &c[4] }, { &k[5], &c[5] },
                  { &pulseKnobs[i], &pulseCaptions[i] }, { &crushKnobs[i], &crushCaptions[i] }, { &k[7], &c[7] },
                  { &airKnobs[i], &airCaptions[i] }, { &meshKnobs[i], &meshCaptions[i] },
                  { &cycleKnobs[i], &cycleCaptions[i] }, { &panKnobs[i], &panCaptions[i] } }
            };
            for (int cell = 0; cell < 15; ++cell)
            {
                // Cells count along the rows, five to a row. Cell 7 is column 2, row 1, so in the
                // first engine cx = 63.25 + 160 = 223.25 and the knob's left edge, 194.25, rounds
                // to 194.
                const float cx = (e == 0 ? 63.25f : 517.0f) + 80.0f * (float) (cell % 5);
                const float cy = (float) hb + 116.75f + 100.25f * (float) (cell / 5);
                grid[(size_t) cell].first->setBounds (wholePixelRect (cx - 29.0f, cy - 31.5f, 58.0f, 79.0f));
                grid[(size_t) cell].second->setBounds (wholePixelRect (cx - 32.0f, cy - 48.0f, 64.0f, 14.0f));
            }
        }
        // The second engine repeats the first one shifted by 453.75, the distance between the grid
        // origins 63.25 and 517. The key buttons below use the same shift rounded to 454.
        for (int e = 0; e < 2; ++e)
            layoutShapeRow1 (hb, e, e == 0 ? 0.0f : 453.75f);
        for (auto& combo : { &shapeCombos[0], &shapeCombos[1] })
            combo->setItemEnabled (7, literal);
        for (int e = 0; e < 2; ++e)
            layoutShapeRow2 (hb, e, e == 0 ? 0.0f : 453.75f, literal);
        keyButtons[0].setBounds (283, hb + 371, 40, 14);
        keyButtons[1].setBounds (737, hb + 371, 40, 14);
        for (auto& knob : shapeAmountKnobs)
            knob.setVisible (false);
        y += 423;
    }

    // CONTROLS
    header (Controls, y);
    if (! expanded (Controls))
        y += headerHeight;
    else
    {
        for (int k = 0; k < 12; ++k)
            placePair (controlCaptions[(size_t) k], controlKnobs[(size_t) k], x0 + 72 * k, y);
        seedKnob.setVisible (false);
        seedCaption.setVisible (false);
        // The second row sits under controls 2 to 9, so k keeps the column while k - 2 indexes the
        // eight harmonic body knobs. They are placed even when the row is not shown; only the
        // section height below depends on harmonicBodyShown.
        for (int k = 2; k <= 9; ++k)
        {
            hbodyCaptions[(size_t) (k - 2)].setBounds (x0 + 72 * k, y + 124, 58, 14);
            hbodyKnobs[(size_t) (k - 2)].setBounds (x0 + 72 * k, y + 140, 58, 76);
        }
        y += headerHeight + (harmonicBodyShown ? 204 : 102) + 6;
    }

    // FM
    header (Fm, y);
    if (! expanded (Fm))
        y += headerHeight;
    else
    {
        for (int k = 1; k <= 9; ++k)
            placePair (fmCaptions[(size_t) (k - 1)], fmKnobs[(size_t) (k - 1)], x0 + 72 * k, y);
        y += 130;
    }

    // PLAY
    {
        const auto h = header (Play, y);
        sectionDotRect[Play] = sectionDot (h, T);
        // Twelve slots of 18 pixels at a pitch of 19 make 11 * 19 + 18 = 227, the width of the
        // strip. It ends 34 pixels before the header's right edge, clear of the lock icon that
        // starts 24 before it.
        playSlotStripRect = { h.getRight() - 261, h.getY() + h.getHeight() / 2 - 9, 227, 18 };
        for (int k = 0; k < 12; ++k)
            playSlotRect[(size_t) k] = { h.getRight() - 261 + 19 * k, playSlotStripRect.getY(), 18, 18 };
        if (! expanded (Play))
        {
            // The rectangle is emptied before layoutPlayDetail runs, which is called in both
            // branches so that the detail follows a collapse as well as an expansion.
            playBodyRect = {};
            layoutPlayDetail();
            y += headerHeight;
        }
        else
        {
            playBodyRect = { 16, y + 22, W - 32, 219 };
            layoutPlayDetail();
            y += 247;
        }
    }

    // AMP ENV
    header (AmpEnv, y);
    // Needed even when the section is collapsed, since the unison dot in the header is placed from
    // it later. At W = 900 it is 83 + 409 = 492.
    unisonCaptionX = (W - 734) / 2 + 409;
    if (! expanded (AmpEnv))
        y += headerHeight;
    else
    {
        constexpr int ampX[4] = { 16, 88, 160, 232 };
        for (int k = 0; k < 4; ++k)
            placePair (ampCaptions[(size_t) k], ampKnobs[(size_t) k], ampX[k], y);
        ampEnvDisplay.setBounds (306, y + 26, 164, 105);
        for (int k = 0; k < 5; ++k)
            placePair (unisonCaptions[(size_t) k], unisonKnobs[(size_t) k], 527 + 72 * k, y);
        y += 141;
    }

    // FILTER
    header (Filter, y);
    if (! expanded (Filter))
        y += headerHeight;
    else
    {
        // Every filter panel gets the same bounds, so they lie on top of each other and visibility
        // decides which one is seen. The same holds for the four combos that share the slot under
        // the type combo.
        for (auto& f : filterPanels)
        {
            f.captions[7].setBounds (12, y + 27, 66, 14);
            f.typeCombo.setBounds (12, y + 42, 66, 22);
            for (auto* combo : { &f.slopeCombo, &f.stagesCombo, &f.shiftCombo, &f.materialCombo })
                combo->setBounds (12, y + 82, 66, 22);
            for (auto* caption : { &f.slopeCaption, &f.stagesCaption, &f.shiftCaption, &f.materialCaption })
                caption->setBounds (12, y + 67, 66, 14);
            const auto knobs = f.mainKnobs();
            const auto captions = f.mainCaptions();
            for (size_t k = 0; k < 8; ++k)
                placePair (*captions[k], *knobs[k], 92 + 72 * (int) k, y);
            f.anchorCaption.setBounds (668, y + 27, 66, 14);
            f.anchorKnob.setBounds (668, y + 42, 66, 22);
            f.envDisplay.setBounds (742, y + 27, 146, 93);

            // The RESO row: MODES .. MIX, GAIN, and AUTO GAIN at its right end.
            for (int k = 0; k < 8; ++k)
            {
                // The seven bank knobs fill columns 0 to 6 and GAIN takes column 7, so one loop
                // can place the whole row.
                auto& caption = k < 7 ? f.resoBankCaptions[(size_t) k] : f.resoGainCaption;
                auto& knob = k < 7 ? f.resoBankKnobs[(size_t) k] : f.resoGainKnob;
                caption.setBounds (92 + 72 * k, y + 125, 58, 14);
                knob.setBounds (92 + 72 * k, y + 141, 58, 76);
            }
            f.autoGainButton.setBounds (668, y + 140, 66, 22);
        }
        updateFilterTypeVisibility();
        // The body row takes the first free row: y + 125 without the RESO row, where that row
        // would have been, or y + 223 below it.
        const int rowY = y + 27 + (resoRowShown ? 196 : 98);
        for (int k = 0; k < 8; ++k)
        {
            bodyCaptions[(size_t) k].setBounds (92 + 72 * k, rowY, 58, 14);
            bodyKnobs[(size_t) k].setBounds (92 + 72 * k, rowY + 16, 58, 76);
        }
        y += headerHeight + (bodyFilterShown ? 201 : 102) + (resoRowShown ? 99 : 0) + 6;
    }

    // MODULATION
    {
        const auto h = header (Modulation, y);
        layoutLfoDotRow();
        // These four dots wait until here because they need the headers of all four sections, and
        // the modulation header is the last of them to be set.
        for (int section : { AmpEnv, Filter, Fm, Modulation })
            sectionDotRect[(size_t) section] = sectionDot (sectionHeaderRect[(size_t) section], T);
        const auto amp = sectionHeaderRect[AmpEnv];
        unisonDotRect = {};
        if (! amp.isEmpty() && unisonCaptionX >= 1)
            unisonDotRect = { veskHeaderCaptionWidth ("UNISON") + unisonCaptionX + 36,
                              amp.getY() + amp.getHeight() / 2 - 4, 8, 8 };
        layoutFilterDotRow();
        // The header buttons are chained from right to left, each placed from its neighbour with a
        // 4 pixel gap: 88 is 84 plus 4, and 68 is 64 plus 4. Moving the first one moves all three.
        modRandButton.setBounds (h.getRight() - 72, y + 3, 44, 16);
        showAllButton.setBounds (modRandButton.getX() - 88, y + 3, 84, 16);
        matrixButton.setBounds (showAllButton.getX() - 68, y + 3, 64, 16);
        if (! expanded (Modulation))
            y += headerHeight;
        else
        {
            const int d = modDrawerHeight();
            modDrawer.setBounds (16, y + 22, W - 32, d);
            layoutLfoDrawer();
            y += headerHeight + d + 6;
        }
    }

    // EFFECTS
    {
        const auto h = header (Effects, y);
        sectionDotRect[Effects] = sectionDot (h, T);
        fxRandButton.setBounds (h.getRight() - 72, y + 3, 44, 16);
        if (! expanded (Effects))
        {
            fxBarRect = {};
            fxDetailRect = {};
            // Both layouts run with empty rectangles too, so that the effect controls follow the
            // collapse.
            layoutFxDotBar();
            layoutFxDetail();
            y += headerHeight;
        }
        else
        {
            fxBarRect = { 16, y + 22, W - 32, 118 };
            layoutFxDotBar();
            fxDetailRect = { 16, y + 140, W - 32, 116 };
            layoutFxDetail();
            y += 262;
        }
    }

    // POST
    {
        // The last section: y is not advanced after it, as nothing is placed below.
        const auto h = header (Post, y);
        sectionDotRect[Post] = sectionDot (h, T);
        if (! expanded (Post))
        {
            postBarRect = {};
            postDetailRect = {};
            layoutPostDotBar();
        }
        else
        {
            postBarRect = { 16, y + 22, W - 32, 54 };
            layoutPostDotBar();
            postDetailRect = { 16, y + 76, W - 32, 230 };
        }
        layoutPostDetail();
    }

    layoutAirColorPopup();
    registerPanelModTargets();

    // Stacking order matters here. Each toFront puts its component above the previous one, so the
    // help overlay ends on top, then the MIDI ring, then the main overlay, with the popups
    // underneath. Passing false leaves the keyboard focus where it is.
    raisePopups();
    for (juce::Component* overlay : { (juce::Component*) &mainOverlay, (juce::Component*) &midiArmOverlay,
                                      (juce::Component*) &helpOverlay })
    {
        overlay->setBounds (0, 0, W, getHeight());
        overlay->toFront (false);
    }
    mainOverlay.repaint();

    for (int section = 0; section < 10; ++section)
    {
        const int group = lockGroupOfSection[section];
        if (group < 0)
            continue;
        // Read from the stored headers after all sections are placed. The icon is 12 pixels square
        // and 24 from the right edge; an empty header gives an empty icon rectangle.
        const auto h = sectionHeaderRect[(size_t) section];
        lockIconRect[(size_t) group] =
            h.isEmpty() ? juce::Rectangle<int>() : juce::Rectangle<int> (h.getRight() - 24, h.getCentreY() - 6, 12, 12);
    }

    // Called last, so the listener sees finished rectangles and bounds.
    if (onLayoutChanged)
        onLayoutChanged();
}

void VeskEditorContent::raisePopups()
{
    // A popup is added to the panel before the sections built after it, so
    // their captions and knobs would otherwise paint over it.
    for (juce::Component* popup : { (juce::Component*) &airColorPopup })
    {
        if (! popup->isVisible())
            continue;
        popup->toFront (false);
        // toBehind needs both components under the same parent, so it is skipped until the overlay
        // is a child of this panel.
        if (mainOverlay.getParentComponent() == this)
            popup->toBehind (&mainOverlay);
    }
}
