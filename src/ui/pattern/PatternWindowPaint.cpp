/*
 * Draws the window from its current state without changing it. paint lays down the background
 * first, because whether a skin was drawn decides the ink alpha and colours that the later steps
 * receive. paintLaneRows then chooses between the live and the edited content and goes through the
 * rows, passing single cells to paintPatternCell or paintLaneCell and the value labels to
 * paintGridLabels. The rectangles come from the layout pass, and the grid's value range from
 * gridViewTop, which the pointer code moves.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "play/PlayingCopies.h"
#include "processor/PluginProcessor.h"
#include "processor/params/NoteNames.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/UiBorderIndex.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/common/VeskPopoutBase.h"

#include <cmath>

// Painting the PLAY PATTERN window: the face and border, the EDITING /
// PLAYING header, the slot bank, and the thirteen rows with their names,
// hints, locks, MOD dots, cells (the playing values, with a ghost of what
// was drawn where evolution moved them), playheads, END markers and lengths,
// the PATTERN grid's value labels and range bar, and the lane scroll bar.

namespace
{
const juce::Colour backgroundColour { 0xFF050505 };
const juce::Colour slideLaneColour { 0xFF33D9FF };
const juce::Colour accentLaneColour { 0xFFFFD23A };
const char* const chipNoteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// Replaces the colour's own alpha instead of scaling it: 0x80 gives about half opacity whatever
// the colour had before.
juce::Colour alphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, alpha)); }

/** One lane value as a float (flags as 1 or 0). */
template <typename T>
float valueAt (const VeskPlay::Lane<T>& lane, int step)
{
    return (float) lane.v[(size_t) step];
}

struct RowValues
{
    int length = 1;
    float shown = 0.0f, drawn = 0.0f;
};

/** Everything one paint needs that does not change between rows. */
struct Ink
{
    float alpha = 1.0f;
    bool skinned = false;
    // Scales the alpha the colour already has, so 178 at an ink alpha of 0.5 becomes 89. Colours
    // set without this call keep their full strength over a skin.
    juce::Colour operator() (juce::Colour c) const
    {
        return c.withAlpha ((juce::uint8) juce::jmin (255, (int) std::lround (c.getAlpha() * alpha)));
    }
    // The skinned choice is usually a translucent black or white that lets the background through,
    // the plain one an opaque grey.
    juce::Colour pick (juce::Colour skinnedColour, juce::Colour plainColour) const
    {
        return skinned ? skinnedColour : plainColour;
    }
};
} // namespace

void VeskPatternWindow::paint (juce::Graphics& g)
{
    const int w = getWidth();
    Ink ink;
    // The result has to be known before the alpha is chosen: without a skin the ink stays at 1 and
    // the background is filled plainly.
    ink.skinned = veskcarapace::paintWindowBackground (g, *this, getLocalBounds());
    ink.alpha = ink.skinned ? veskcarapace::inkAlphaFor (*this) : 1.0f;
    if (ink.skinned)
        veskpopout::paintSkinnedTitleBand (g, w, 34 * headerRowCount);
    else
        g.fillAll (backgroundColour);

    const int border = processor != nullptr ? veskborder::indexFor (*processor) : -1;
    // Without a processor there is no border index to ask for, so the outline is drawn.
    if (processor == nullptr || border >= 6)
    {
        g.setColour (vkAcid.withAlpha (juce::jlimit (0.0f, 1.0f, 0.7f * ink.alpha)));
        g.drawRect (getLocalBounds(), 1);
    }

    g.setColour (ink (vkAcid));
    g.setFont (lettersFontOf (11.0f));
    g.drawText (editLiveHeaderText(), headerTextArea.toNearestInt(), juce::Justification::centredLeft, true);

    if (processor != nullptr)
        paintSlotBank (g, ink.skinned, ink.alpha);
    paintLaneRows (g, ink.skinned, ink.alpha);
}

// Needs a processor; paint checks for one before calling.
void VeskPatternWindow::paintSlotBank (juce::Graphics& g, bool skinned, float inkAlpha)
{
    const Ink ink { inkAlpha, skinned };
    const int edited = processor->editSlot, playing = processor->liveSlot;
    const auto* octave = processor->getParameterState().getRawParameterValue ("play_triggeroctave");
    // A trigger octave of 0 or more labels the chips with note names, so the first chip reads C
    // instead of 1. If the parameter is not found, the numbers stay.
    const bool noteNames = octave != nullptr && (int) octave->load() >= 0;
    for (int k = 0; k < 12; ++k)
    {
        const auto chip = slotChipAreas[(size_t) k];
        if (chip.isEmpty())
            continue;
        const bool isPlaying = k == playing;
        const bool used = processor->getPlaySlotBank().slots[(size_t) k].used;
        const juce::Colour face (isPlaying ? 0xFF18230D : 0xFF08090C);
        // windowFace may decline to draw even under a skin, so the plain fill covers both cases.
        if (! skinned || ! veskcarapace::style::windowFace (g, *this, chip, 2.0f, face, false, 1.0f))
        {
            g.setColour (isPlaying ? juce::Colour (0xFF18230D) : vkBgMid);
            g.fillRect (chip);
        }
        // The edited slot is marked by its frame and the playing slot by its colour, so a chip
        // that is both shows both.
        if (k == edited)
        {
            g.setColour (ink (vkText));
            g.drawRect (chip, 2);
        }
        else
        {
            g.setColour (ink (alphaByte (vkDim, 0x99)));
            g.drawRect (chip, 1);
        }
        g.setFont (lettersFontOf (9.0f));
        g.setColour (ink (isPlaying ? vkAcid : used ? vkDim : alphaByte (vkDim, 0x66)));
        // The text gives up the bottom 4 pixels, where the bar of a used slot goes.
        g.drawText (noteNames ? juce::String (chipNoteNames[k]) : juce::String (k + 1), chip.withTrimmedBottom (4),
                    juce::Justification::centred, true);
        if (used)
        {
            g.setColour (ink (isPlaying ? vkAcid : vkDim));
            g.fillRect (chip.getX() + chip.getWidth() / 2 - 5, chip.getBottom() - 4, 10, 2);
        }
    }
}

juce::Font VeskPatternWindow::numbersFontOf (float height) const
{
    // The window can run under another look and feel, for instance before the house one is set;
    // the plain letters font stands in then.
    if (auto* house = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()))
        return house->numbersFont (height);
    return veskLettersFont (height, juce::Font::plain);
}

void VeskPatternWindow::paintLaneRows (juce::Graphics& g, bool skinned, float inkAlpha)
{
    const Ink ink { inkAlpha, skinned };
    const bool seq = params.mode == 1;
    const bool live = editsLive();
    // Live values are shown when a valid live copy exists and the edited content is the live one;
    // otherwise the rows show what was drawn. The drawn pattern and lanes are still needed for the
    // ghosts.
    const bool showLive = liveValid && live;
    const auto& shownPattern = showLive ? livePattern : pattern;
    const auto& shownLanes = showLive ? liveLanes : lanes;
    const bool emptyPreview = ! live && processor != nullptr
                              && ! processor->getPlaySlotBank().slots[(size_t) juce::jlimit (0, 11, editedSlot())].used;
    // An unused slot under edit shows its cells much fainter, as a preview of content that is not
    // yet stored.
    const int cellAlpha = emptyPreview ? 0x1A : 0x4C;

    // The player's display state, read once and without a lock.
    VeskPlay::PlayDisplay display;
    if (processor != nullptr)
        display = processor->getPlayEngine().display;

    juce::Graphics::ScopedSaveState clip (g);
    // Scrolled rows can lie partly or wholly outside the lane area; this clip keeps them off the
    // header and footer.
    g.reduceClipRegion (laneArea);
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto r = (size_t) row;
        const auto cells = laneRowAreas[r].cells;
        if (cells.isEmpty())
            continue;
        const auto& spec = veskpat::laneSpecs[r];
        const auto label = laneRowAreas[r].label;
        // Order 14 is the PATTERN order. With another order in ARP mode the grid is not played, so
        // row 0 gets the hint text, no playhead and no live values.
        const bool arpNote = row == 0 && ! seq && params.order != 14;

        g.setColour (ink (vkText));
        g.setFont (lettersFontOf (20.0f));
        g.drawText (spec.name, label.withHeight (juce::jmin (label.getHeight(), 26)), juce::Justification::centredLeft,
                    true);
        g.setFont (lettersFontOf (17.0f));
        // The name takes the top 26 pixels; on a short row the hint area becomes empty rather than
        // negative.
        const auto hintArea = label.withTrimmedTop (juce::jmin (label.getHeight(), 26));
        if (arpNote)
        {
            g.setColour (ink (alphaByte (accentLaneColour, 204)));
            g.drawFittedText ("ACTIVE WHEN ORDER = PATTERN", hintArea, juce::Justification::topLeft, 3);
        }
        else
        {
            g.setColour (ink (alphaByte (vkDim, 153)));
            g.drawFittedText (seq ? spec.seqHint : spec.arpHint, hintArea, juce::Justification::topLeft, 3);
        }

        const bool locked = rowLocked (row);
        // An icon that failed to load is skipped. An open lock is drawn at 0.35 of the ink alpha
        // so that locked rows stand out.
        if (auto* icon = (locked ? lockIcon : lockOpenIcon).get(); icon != nullptr && ! laneLockAreas[r].isEmpty())
            icon->drawWithin (g, laneLockAreas[r].toFloat(), juce::RectanglePlacement::centred,
                              (locked ? 1.0f : 0.35f) * ink.alpha);

        // The area alone is not enough: the dot appears when modDotSlotFor also finds a slot, and
        // takes that slot's colour if colours are set.
        if (! modDotAreas[r].isEmpty())
            if (const int slot = modDotSlotFor (row); slot >= 0)
            {
                g.setColour (ink (colours != nullptr ? colours[slot] : vkDim));
                g.fillEllipse (modDotAreas[r].toFloat());
            }

        if (! skinned || ! veskcarapace::style::windowFace (g, *this, cells, 2.0f, juce::Colour (0xFF08090C), false, 1.0f))
        {
            g.setColour (juce::Colour (0xFF0B0B0B));
            g.fillRect (cells);
        }
        g.setColour (ink.pick (alphaByte (juce::Colours::white, 0x14), juce::Colour (0xFF222222)));
        g.drawRect (cells, 1);

        const int length = rowLength (row);
        // The same column width as in the pointer code, so a painted cell lies under the pointer
        // that painted it.
        const int cw = juce::jmax (1, cells.getWidth() / 16);
        // Lanes report their own positions, stored without row 0, hence row - 1.
        const int playStep = row == 0 ? display.stepIndex : display.lanePositions[(size_t) (row - 1)];
        const bool showsPlayhead = live && ! arpNote;
        for (int c = 0; c < 16; ++c)
        {
            const int s = firstVisibleStep + c;
            const juce::Rectangle<int> column (cells.getX() + cw * c, cells.getY(), cw, cells.getHeight());
            // Columns past the length are darkest. The others alternate in groups of four by
            // screen column, so columns 4 to 7 and 12 to 15 are lighter, whatever firstVisibleStep
            // is.
            if (s >= length)
                g.setColour (ink.pick (alphaByte (juce::Colours::black, 0x4C), juce::Colour (0xFF070707)));
            else if ((c & 4) != 0)
                g.setColour (ink.pick (alphaByte (juce::Colours::white, 0x06), juce::Colour (0xFF101010)));
            else
                g.setColour (ink.pick (juce::Colours::transparentBlack, juce::Colour (0xFF0D0D0D)));
            g.fillRect (column);
            g.setColour (ink.pick (alphaByte (juce::Colours::white, 0x0F), juce::Colour (0xFF1C1C1C)));
            g.fillRect (column.getX(), column.getY(), 1, column.getHeight());
            // Stops before the step arrays are indexed out of range; such columns keep only their
            // background and edge line.
            if (s >= length || s >= VeskPlay::maxSteps)
                continue;

            // Two pixels are left free on all sides, and the minimum of 4 keeps the size from
            // going negative in very narrow columns.
            const juce::Rectangle<int> inner (column.getX() + 2, cells.getY() + 2, juce::jmax (cw, 4) - 4,
                                              juce::jmax (cells.getHeight(), 4) - 4);
            // An ARP order other than PATTERN plays the held keys, not the grid: the grid shows what is drawn.
            if (row == 0)
                paintPatternCell (g, column, inner, s, showLive && ! arpNote, arpNote ? pattern : shownPattern,
                                  cellAlpha, skinned, inkAlpha);
            else
            {
                float shown = 0.0f, drawn = 0.0f;
                // Both sets of lanes are visited with the same index, so shown and drawn come from
                // the same lane. A ghost is asked for when they differ and live values are on
                // show.
                VeskPlay::withLane (
                    [&] (const auto& shownLane, const auto& drawnLane) {
                        shown = valueAt (shownLane, s);
                        drawn = valueAt (drawnLane, s);
                    },
                    row - 1, shownLanes, lanes);
                paintLaneCell (g, row, cells, inner, shown, drawn, showLive && shown != drawn, cellAlpha, skinned,
                               inkAlpha);
            }

            // Drawn after the cell as a translucent layer, so the value stays readable beneath the
            // playhead.
            if (showsPlayhead && s == playStep)
            {
                g.setColour (alphaByte (juce::Colours::white, 0x40));
                g.fillRect (column.getX() + 1, cells.getY() + 1, juce::jmax (0, cw - 2),
                            juce::jmax (0, cells.getHeight() - 2));
            }
        }

        // Length 12 from step 0 puts the marker at the left edge of column 12. At column 16 it
        // could fall on the right border, so it is held inside. Length 24 from step 4 gives 20,
        // beyond the view, and an arrow points right instead. A negative d, with the END scrolled
        // off to the left, draws nothing.
        const int d = length - firstVisibleStep;
        if (d >= 0 && d <= 16)
        {
            const int x = juce::jmin (cells.getX() + d * cw, cells.getRight() - 1) - 1;
            g.setColour (alphaByte (vkAcid, emptyPreview ? 0x33 : 0x80));
            g.fillRect (x, cells.getY(), 2, cells.getHeight());
        }
        else if (d > 16)
        {
            const float tipX = (float) cells.getRight() - 3.0f, cy = (float) cells.getCentreY();
            juce::Path arrow;
            arrow.addTriangle (tipX, cy, tipX - 7.0f, cy - 6.0f, tipX - 7.0f, cy + 6.0f);
            g.setColour (alphaByte (vkAcid, 0xE6));
            g.fillPath (arrow);
        }

        paintPastEndHint (g, row, cells, length, ink.alpha);

        if (! lengthTextAreas[r].isEmpty())
        {
            g.setFont (numbersFontOf (12.0f));
            // A lane whose length differs from the pattern's is coloured, since it runs out of
            // step with the grid.
            g.setColour (ink (row > 0 && length != pattern.length ? accentLaneColour : vkDim));
            g.drawText (juce::String (length), lengthTextAreas[r], juce::Justification::centred, true);
        }

        if (row == 0)
            paintGridLabels (g, cells, display, skinned, inkAlpha);
        if (arpNote)
            paintUnplayedGridNote (g, cells, ink.alpha);
    }

    // Drops the lane area clip before the scroll bar. The state is saved again at once because the
    // ScopedSaveState restores once more when it goes out of scope, and would otherwise undo a
    // state it did not save.
    g.restoreState();
    g.saveState();
    if (laneArea.getHeight() < veskpat::laneContentHeight && ! laneScrollBarArea.isEmpty())
    {
        const auto bar = laneScrollBarArea;
        g.setColour (ink.pick (alphaByte (juce::Colours::black, 0x59), juce::Colour (0xFF0B0B0B)));
        g.fillRect (bar);
        // The thumb has the share of the bar that the visible area has of the content, but at
        // least 14 pixels. For a bar and area of 400 and content of 800 it is 200 high, and a
        // laneScroll of 200 puts it 100 down. travel is above zero because of the test above.
        const int thumbH = juce::jmax (14, juce::roundToInt (bar.getHeight() * (double) laneArea.getHeight()
                                                             / veskpat::laneContentHeight));
        const int travel = veskpat::laneContentHeight - laneArea.getHeight();
        const int top = bar.getY() + juce::roundToInt ((bar.getHeight() - thumbH) * (double) laneScroll / travel);
        g.setColour (ink (alphaByte (vkDim, 178)));
        g.fillRect (bar.getX() + 1, top, bar.getWidth() - 2, thumbH);
    }
}

void VeskPatternWindow::paintPatternCell (juce::Graphics& g, juce::Rectangle<int> column, juce::Rectangle<int> inner,
                                          int step, bool showLive, const VeskPlay::Pattern& shown, int cellAlpha,
                                          bool skinned, float inkAlpha)
{
    const Ink ink { inkAlpha, skinned };
    const auto cells = laneRowAreas[0].cells;
    const bool seq = params.mode == 1;
    // Thirteen values share the height, with gridViewTop in the first row, as in paintAt.
    const float rh = cells.getHeight() / 13.0f;
    for (int r = 1; r <= 12; ++r)
    {
        // In SEQ mode the line above a multiple of 12 is brighter, which marks the octaves; this
        // also works for negative values, where the remainder is still 0.
        const bool octave = seq && (gridViewTop - r) % 12 == 0;
        g.setColour (octave ? ink.pick (alphaByte (juce::Colours::white, 0x29), juce::Colour (0xFF3A3A3A))
                            : ink.pick (alphaByte (juce::Colours::white, 0x0D), juce::Colour (0xFF161616)));
        g.fillRect (column.getX(), cells.getY() + juce::roundToInt (r * rh), column.getWidth(), 1);
    }
    const auto& drawnStep = pattern.steps[(size_t) step];
    const auto& shownStep = shown.steps[(size_t) step];
    const int drawnRow = gridViewTop - drawnStep.index;
    // The ghost is an outline at the drawn pitch, where the live step moved or became a rest. It
    // comes before the rest branch, which returns early and would otherwise hide it.
    if (showLive && ! drawnStep.rest && (shownStep.rest || shownStep.index != drawnStep.index) && drawnRow >= 0
        && drawnRow <= 12)
    {
        g.setColour (alphaByte (vkAcid, 0x80));
        g.drawRect (inner.getX(), inner.getY() + juce::roundToInt (drawnRow * rh), inner.getWidth(),
                    juce::jmax (juce::roundToInt (rh), 5) - 4, 1);
    }
    // A rest is a short dash at mid height, independent of gridViewTop.
    if (shownStep.rest)
    {
        g.setColour (ink.pick (alphaByte (juce::Colours::white, 0x2E), juce::Colour (0xFF333333)));
        g.fillRect (inner.getX() + inner.getWidth() / 2 - 3, cells.getY() + cells.getHeight() / 2 - 1, 6, 2);
        return;
    }
    const int r = gridViewTop - shownStep.index;
    // With gridViewTop 12, index 7 lands in row 5. A note outside the visible range draws nothing.
    if (r >= 0 && r <= 12)
    {
        g.setColour (alphaByte (vkAcid, cellAlpha));
        g.fillRect (inner.getX(), inner.getY() + juce::roundToInt (r * rh), inner.getWidth(),
                    juce::jmax (juce::roundToInt (rh), 5) - 4);
    }
}

void VeskPatternWindow::paintLaneCell (juce::Graphics& g, int row, juce::Rectangle<int> cells, juce::Rectangle<int> inner,
                                       float shown, float drawn, bool ghost, int cellAlpha, bool skinned, float inkAlpha)
{
    const Ink ink { inkAlpha, skinned };
    const auto& spec = veskpat::laneSpecs[(size_t) row];
    const juce::Colour ghostColour = alphaByte (vkAcid, 0x80);
    const int bottom = inner.getBottom(), ih = inner.getHeight();
    // The row's kind chooses the shape of the bar, while a few row numbers adjust range or colour.
    switch (spec.kind)
    {
        case veskpat::LaneKind::percent:
        {
            const bool chance = row == 5;
            const auto barHeight = [&] (float v) {
                // Row 5 runs from 0 to 1 and fills the cell at 1. Other rows of this kind run to
                // 2, so a value of 1 reaches half height, matching the 2 * c that a stroke writes.
                return juce::roundToInt (juce::jlimit (0.0f, 1.0f, chance ? v : v * 0.5f) * ih);
            };
            g.setColour (alphaByte (chance && shown < 1.0f ? vkDim : vkAcid, cellAlpha));
            const int h = barHeight (shown);
            g.fillRect (inner.getX(), bottom - h, inner.getWidth(), h);
            if (ghost)
            {
                g.setColour (ghostColour);
                g.fillRect (inner.getX(), bottom - barHeight (drawn) - 1, inner.getWidth(), 2);
            }
            break;
        }
        case veskpat::LaneKind::signedValue:
        {
            const int centre = cells.getY() + cells.getHeight() / 2;
            g.setColour (ink.pick (alphaByte (juce::Colours::white, 0x1F), juce::Colour (0xFF262626)));
            g.fillRect (inner.getX() - 2, centre, inner.getWidth() + 4, 1);
            // A value equal to spec.max reaches half the inner height. With a maximum of 24 and 40
            // pixels, 12 gives a bar of 10.
            const auto barHeight = [&] (float v) { return juce::roundToInt (v / (float) spec.max * ih * 0.5f); };
            if (shown != 0.0f)
            {
                const int h = barHeight (shown);
                g.setColour (alphaByte (vkViolet, cellAlpha));
                // A negative value gives a negative h, so the bar hangs down from the centre line
                // with -h as its height.
                if (h > 0)
                    g.fillRect (inner.getX(), centre - h, inner.getWidth(), h);
                else
                    g.fillRect (inner.getX(), centre, inner.getWidth(), -h);
            }
            if (ghost)
            {
                const int top = drawn > 0.0f ? centre - barHeight (drawn) : centre;
                g.setColour (ghostColour);
                g.fillRect (inner.getX(), top - 1, inner.getWidth(), 2);
            }
            break;
        }
        case veskpat::LaneKind::count:
        {
            const int lo = row == 6 ? 1 : 0;
            // One block per unit: 42 pixels and a maximum of 8 give a pitch of 5, so a value of 3
            // draws blocks 3 pixels high starting 5, 10 and 15 above the bottom. Small pitches
            // still give one pixel.
            const float pitch = (ih - 2) / (float) spec.max;
            const int n = juce::jlimit (lo, spec.max, (int) shown);
            g.setColour (alphaByte (vkAcid, cellAlpha));
            for (int k = 1; k <= n; ++k)
                g.fillRect (inner.getX(), bottom - juce::roundToInt (k * pitch), inner.getWidth(),
                            juce::jmax (juce::roundToInt (pitch), 3) - 2);
            if (ghost)
            {
                const int top = bottom - juce::roundToInt (juce::jlimit (lo, spec.max, (int) drawn) * pitch);
                g.setColour (ghostColour);
                g.fillRect (inner.getX(), top, inner.getWidth(), 2);
            }
            break;
        }
        case veskpat::LaneKind::onOff:
        {
            const juce::Colour colour = row == 8 ? slideLaneColour : row == 9 ? accentLaneColour : vkAcid;
            // Flags arrive as 0 or 1, so 0.5 separates them. Off is an outline, which keeps the
            // cell visible.
            if (shown > 0.5f)
            {
                g.setColour (alphaByte (colour, cellAlpha));
                g.fillRect (inner);
            }
            else
            {
                g.setColour (ink.pick (alphaByte (juce::Colours::white, 0x21), juce::Colour (0xFF2A2A2A)));
                g.drawRect (inner, 1);
            }
            if (ghost)
            {
                g.setColour (alphaByte (colour, 0x80));
                g.drawRect (inner, 1);
            }
            break;
        }
        // Row 0 is drawn by paintPatternCell, so there is nothing to do here.
        case veskpat::LaneKind::pattern: break;
    }
}

void VeskPatternWindow::paintGridLabels (juce::Graphics& g, juce::Rectangle<int> cells, const VeskPlay::PlayDisplay& display,
                                         bool skinned, float inkAlpha)
{
    const Ink ink { inkAlpha, skinned };
    const bool seq = params.mode == 1;
    const float rh = cells.getHeight() / 13.0f;
    // The pool is read without a lock while the audio thread writes it: its
    // count is kept within the table before anything is indexed.
    const int held = juce::jlimit (0, (int) display.pool.size(), display.poolSize);
    g.setFont (numbersFontOf (9.0f));
    for (int r = 0; r <= 12; ++r)
    {
        const int value = gridViewTop - r;
        const juce::Rectangle<int> band (gridLabelArea.getX(), cells.getY() + juce::roundToInt (r * rh),
                                         gridLabelArea.getWidth(), juce::roundToInt (rh));
        // SEQ labels are signed offsets: 7 reads +7, -5 keeps its own sign, and 0 stands without
        // one. Multiples of 12 are highlighted.
        if (seq)
        {
            g.setColour (ink (value % 12 == 0 ? vkAcid : alphaByte (vkDim, 0xB2)));
            g.drawText (value == 0 ? juce::String ("0") : (value > 0 ? "+" : "") + juce::String (value), band,
                        juce::Justification::centredRight, false);
        }
        else if (held == 0)
        {
            // With no notes held there are no names to show, so the labels are positions counted
            // from 1.
            g.setColour (ink (alphaByte (vkDim, 178)));
            g.drawText (juce::String (value + 1), band, juce::Justification::centredRight, false);
        }
        else
        {
            // Without wrap, a value past the held notes stays on the last one.
            int index = juce::jlimit (0, held - 1, value), shift = 0;
            if (pattern.wrap && value >= held)
            {
                index = value % held;
                // Each pass through the held notes adds wrapPitch, and starts over after wrapRange
                // passes. With 3 notes held, a range of 2 and a pitch of 12, value 4 is the second
                // note up 12, and value 7 the second note unshifted. The floor of 1 avoids a
                // remainder by zero.
                shift = ((value / held) % juce::jmax (1, pattern.wrapRange)) * pattern.wrapPitch;
            }
            const int note = juce::jlimit (0, 127, display.pool[(size_t) index] + shift);
            // Labels that merely repeat the last held note are drawn at half the usual alpha.
            g.setColour (ink (alphaByte (vkDim, value < held || pattern.wrap ? 178 : 89)));
            g.drawFittedText (veskMidiNoteName (note), band, juce::Justification::centredRight, 1);
        }
    }

    const auto bar = gridRangeBarArea;
    if (bar.isEmpty())
        return;
    g.setColour (ink.pick (alphaByte (juce::Colours::black, 0x59), juce::Colour (0xFF0B0B0B)));
    g.fillRect (bar);
    // The thumb covers 13 visible values out of 49 in SEQ mode, -24 to 24, or out of 128
    // otherwise, and is at least 15 pixels high.
    const int thumbH = juce::jmax (15, juce::roundToInt (bar.getHeight() * (seq ? 13.0 / 49.0 : 13.0 / 128.0)));
    // Turns gridViewTop back into a share of the range applyGridRange uses: in SEQ mode -12 gives
    // 0, 6 gives 0.5 and 24 gives 1. High values belong at the top of the bar, hence 1 - p below.
    const double p = seq ? (gridViewTop + 12) / 36.0 : (gridViewTop - 12) / 115.0;
    g.setColour (ink (alphaByte (vkDim, 178)));
    g.fillRect (bar.getX() + 1, bar.getY() + juce::roundToInt ((bar.getHeight() - thumbH) * (1.0 - p)),
                bar.getWidth() - 2, thumbH);
}
