/*
 * Copies the engine, sync and target state into the editor's fields and controls, then draws the
 * window from those fields. refresh is the entry point: it updates config, the time and target
 * grids and the status text, builds a text signature of what is visible and repaints when that
 * differs from the last one. paint draws the title and captions and leaves the grid to paintView,
 * which draws in layers from background to marker, lane and status line. The pointer code relies
 * on the same gridLeft, columns and lengthOf, so layout and hit tests stay in step.
 */
#include "ui/pattern/VeskSequenceEditor.h"

#include "processor/PluginProcessor.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskPopoutBase.h"
#include "ui/pattern/SequenceTimeLines.h"

// The SEQUENCE window's view: bringing it up to date from the processor on
// every tick (repainting only when what it shows changed) and painting it.

namespace
{
constexpr int randomViewDirection = 3;

// Scales the colour's own alpha, so one that is already translucent fades further instead of being
// reset to ink.
juce::Colour withInk (juce::Colour c, float ink)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * ink)));
}

// The greys are passed without an alpha byte and would be invisible alone; ink supplies the whole
// alpha.
juce::Colour greyInk (juce::uint32 rgb, float ink)
{
    return juce::Colour (rgb).withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (ink * 255.0f)));
}

juce::uint8 alphaOf (float a)
{
    return (juce::uint8) (a <= 0.0f ? 0 : a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f));
}

void fillLine (juce::Graphics& g, double x, float top, float height)
{
    // Rounding to a whole pixel keeps the line one crisp pixel wide instead of smearing it over
    // two.
    g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), top, 1.0f, height));
}
} // namespace

juce::Colour VeskSequenceEditor::slotColour() const
{
    return slotColours != nullptr && slot >= 0 && slot < 12 ? slotColours[slot] : vkViolet;
}

// Shared by paint and by the pointer code's partial repaints, so both cover the same strip. Its 24
// px are those that the probability lane leaves free at the bottom.
juce::Rectangle<int> VeskSequenceEditor::statusBounds() const
{
    const int sh = juce::jmin (getHeight(), 24);
    return { 10, getHeight() - sh, juce::jmax (getWidth() - 20, 0), sh };
}

// Runs on every tick with force false, and with force true after an edit. Forcing reloads config
// even during a gesture, rebuilds the target grids and repaints whatever the signature says.
void VeskSequenceEditor::refresh (bool force)
{
    if (processor == nullptr || slot < 0)
        return;
    const int s = juce::jmin (slot, 11);
    const auto& engine = processor->getModEngine().slots[(size_t) s].steps;
    // An unforced call must not replace the cells under a running drag or an open cell editor.
    if (force || (! gestureActive && ! cellEditor.isVisible()))
        config = engine;

    // Parameter names count slots from 1, so slot 0 reads "lfo1_syncon". An unknown name yields 0
    // instead of a crash.
    const auto param = [this, s] (const char* name) {
        auto* value = processor->getParameterState().getRawParameterValue ("lfo" + juce::String (s + 1) + "_" + name);
        return value != nullptr ? (double) value->load() : 0.0;
    };
    // A synced step of 1/16 is 4 * 1 / 16 = 0.25 quarters. Zero stands for a step without musical
    // length, which the time grid, its combo and the hover text all test for.
    stepQuarters = param ("syncon") >= 0.5 ? 4.0 * juce::jmax (param ("syncnum"), 1.0) / juce::jmax (param ("syncden"), 1.0)
                                           : 0.0;
    timeSigNum = juce::jmax (1, processor->panelFeed.timeSigNumerator.get());
    timeSigDen = juce::jmax (1, processor->panelFeed.timeSigDenominator.get());

    playing = processor->panelFeed.sequencesMoving.get();
    // A stopped transport gives -1, which paintView takes as no playing cell.
    playCell = playing ? tarvol::stepIndexAt (engine, processor->modDisplay().phase[(size_t) s].get()) : -1;

    bool rebuild = force;
    // The grids are rebuilt on every eighth unforced call, to spare the idle window the work.
    // During a gesture the rebuild waits, so the rows a drag snaps to do not move under it.
    if (! force && ++refreshCount % 8 == 0 && ! gestureActive)
        rebuild = true;
    if (rebuild)
    {
        const int h = getHeight();
        // The number of rows asked for grows with the height, one per 16 px above 170 and held
        // between 3 and 13: a height of 300 gives 130 / 16 = 8.
        const int budget = h < 204 ? 13 : juce::jlimit (3, 13, (h - 170) / 16);
        targetGrids = processor->sequenceTargetGrids (slot, budget);
    }
    // The rebuilt list can have another order or length, so the followed target is looked up by
    // identity, not by its old index. If it has gone, the first grid takes over and is followed
    // from then on.
    targetIndex = -1;
    for (size_t i = 0; i < targetGrids.size(); ++i)
        if (targetGrids[i].target == followedTarget)
        {
            targetIndex = (int) i;
            break;
        }
    if (! targetGrids.empty() && targetIndex < 0)
    {
        targetIndex = 0;
        followedTarget = targetGrids.front().target;
    }

    {
        // Holds syncing true while the controls are set and restores it at the end of the block.
        // Together with dontSendNotification this keeps a display update from passing for a user's
        // choice.
        const juce::ScopedValueSetter<bool> quiet (syncing, true);
        lengthSlider.setValue (lengthOf(), juce::dontSendNotification);
        const bool synced = stepQuarters > 0.0;
        timeGridCombo.setItemEnabled (2, synced);
        timeGridCombo.setItemEnabled (3, synced);
        // Without sync the combo shows STEPS, but timeGrid itself keeps its value, so the user's
        // choice comes back when sync does.
        timeGridCombo.setSelectedItemIndex (synced ? juce::jlimit (0, 2, timeGrid) : 0, juce::dontSendNotification);
        timeGridCombo.setEnabled (synced);
        valueGridCombo.setItemEnabled (8, ! targetGrids.empty());
        valueGridCombo.setSelectedId (valueGrid, juce::dontSendNotification);
        valueGridCombo.setTooltip (targetGrids.empty()
                                       ? "VALUE GRID - OFF, equal divisions (4, 8, 12, 16, 24), every 10%, or TARGET. TARGET is "
                                         "unavailable: route this slot to a mod target first."
                                       : "VALUE GRID - OFF, equal divisions (4, 8, 12, 16, 24), every 10%, or TARGET: rows for "
                                         "what this slot drives, each snapping to the CENTER of that step. If the depth "
                                         "cannot reach every step, only the reachable rows are shown.");
        const bool showTarget = valueGrid == 8 && ! targetGrids.empty();
        targetCombo.setVisible (showTarget);
        if (showTarget)
        {
            // Rebuilt only when the items differ, so an idle window does not repaint the combo.
            juce::StringArray items;
            // The id is the grid's index plus one even where untitled grids are left out, so ids
            // may have gaps but still lead back to targetIndex.
            for (size_t i = 0; i < targetGrids.size(); ++i)
                if (targetGrids[i].title.isNotEmpty())
                    items.add (juce::String ((int) i + 1) + ":" + targetGrids[i].title);
            juce::StringArray shown;
            for (int i = 0; i < targetCombo.getNumItems(); ++i)
                shown.add (juce::String (targetCombo.getItemId (i)) + ":" + targetCombo.getItemText (i));
            if (items != shown)
            {
                targetCombo.clear (juce::dontSendNotification);
                for (size_t i = 0; i < targetGrids.size(); ++i)
                    if (targetGrids[i].title.isNotEmpty())
                        targetCombo.addItem (targetGrids[i].title, (int) i + 1);
            }
            if (targetCombo.getSelectedId() != targetIndex + 1)
                targetCombo.setSelectedId (targetIndex + 1, juce::dontSendNotification);
            if (targetIndex >= 0)
                targetCombo.setTooltip ("TARGET - the routing the grid follows. " + targetGrids[(size_t) targetIndex].note);
        }
        lengthSlider.setEnabled (true);
    }

    const auto* grid = chosenGrid();
    // A note from a typed value comes first, then the grid's own note. The hover text is left
    // alone while the pointer is over the cells.
    if (noteTicks > 0)
        statusText = noteText;
    else if (grid != nullptr && grid->note.isNotEmpty())
        statusText = grid->note;
    else if (! hoverCells)
        statusText = defaultStatus();

    // Everything the view shows that can change on a tick belongs in this string; a painted value
    // missing here would stay stale until something else forced a repaint. Values enter in steps
    // of 0.001 and probabilities in steps of 0.01, so smaller changes do not repaint.
    juce::String sig;
    sig << slot << "|" << (int) config.count << "|" << playCell << "|" << (playing ? 1 : 0) << "|" << stepQuarters << "|"
        << valueGrid << "|" << timeGrid << "|" << targetIndex << "|" << (snapOn ? 1 : 0) << "|" << timeSigNum << "/"
        << timeSigDen << "|" << (int) config.direction;
    const bool random = config.direction == randomViewDirection;
    for (size_t i = 0; i < (size_t) veskseq::maxCells; ++i)
    {
        // In the random direction the cells show what the engine generated, so the signature must
        // follow those values rather than the stored ones.
        const float shown = random ? processor->modDisplay().stepGenerated[(size_t) s][i].get() : (float) config.values[i];
        sig << "," << juce::roundToInt (shown * 1000.0f) << ":" << juce::roundToInt (config.probabilities[i] * 100.0f);
    }
    if (targetIndex >= 0)
    {
        const auto& g = targetGrids[(size_t) targetIndex];
        sig << "|" << (int) g.rows.size() << "|" << g.depth;
        for (const auto& row : g.rows)
            sig << "," << juce::roundToInt (row.value * 1000.0f);
    }
    // Only whether a note is showing counts, not the ticks left, so the window repaints when the
    // note appears and when it ends, not on each tick between.
    sig << "|" << selStart << ":" << selEnd << "|" << (lineOn ? 1 : 0) << (clipValid ? 1 : 0) << "|"
        << (noteTicks > 0 ? 1 : 0);
    // Counted down after its uses above, so a note set to 100 is shown for 100 refreshes.
    if (noteTicks > 0)
        --noteTicks;

    // The left margin fits the widest row label plus 14 px, from 56 up to 150: a label of 60 px
    // gives 74, one of 140 px stops at 150.
    int widest = 56;
    if (grid != nullptr)
        for (const auto& row : grid->rows)
            widest = juce::jmax (widest, (int) std::ceil (veskTextWidth (lettersFontOf (10.0f), row.label)) + 14);
    const int left = juce::jmin (widest, 150);
    if (left != gridLeft)
    {
        // gridLeft feeds the hit tests and the painting alike, and resized lays out the child
        // controls again for the new margin.
        gridLeft = left;
        resized();
    }

    if (force || sig != lastSignature)
    {
        lastSignature = sig;
        repaint();
    }
}

juce::String VeskSequenceEditor::defaultStatus() const
{
    // A missing target grid is explained before anything else, even with a selection. Cell numbers
    // are shown from 1.
    if (valueGrid == 8 && chosenGrid() == nullptr)
        return noRowsNote();
    if (hasSelection())
        return "SELECTED CELLS " + juce::String (juce::jmin (selStart, selEnd) + 1) + "-"
               + juce::String (juce::jmax (selStart, selEnd) + 1)
               + "  |  TOOLS ACT ON THE SELECTION  |  ESC OR CLICK = DESELECT  |  CTRL+C / CTRL+V = COPY / PASTE";
    return "DRAG TO DRAW  |  ALT = FREE  |  RIGHT-DRAG OR PROB LANE = PROBABILITY  |  DOUBLE-CLICK = TYPE A VALUE  |  "
           "SHIFT-DRAG = SELECT";
}

// Returns an empty string when there is nothing to explain. The order matters: the target index
// must be known to be valid before its grid is read, and a grid's own note goes before the general
// messages.
juce::String VeskSequenceEditor::noRowsNote() const
{
    if (valueGrid != 8)
        return {};
    if (targetIndex < 0 || targetIndex >= (int) targetGrids.size())
        return "TARGET: ROUTE THIS SLOT TO ANY MOD TARGET TO FOLLOW IT";
    const auto& grid = targetGrids[(size_t) targetIndex];
    if (! grid.rows.empty())
        return {};
    if (grid.kind == veskseq::None && grid.note.isNotEmpty())
        return grid.note;
    if (grid.kind == veskseq::PlaySlot && grid.valueCount == 0)
        return "NO PLAY SLOTS HOLD PATTERNS YET";
    return "NO TARGET ROWS REACHABLE AT THIS DEPTH";
}

// A target grid without a label function yields an empty text rather than a percentage, which
// would not fit its rows.
juce::String VeskSequenceEditor::cellText (int cell) const
{
    const float v = config.values[(size_t) juce::jlimit (0, 63, cell)];
    if (const auto* grid = chosenGrid())
        return grid->valueToLabel ? grid->valueToLabel (v) : juce::String();
    return veskseq::percentText (v);
}

void VeskSequenceEditor::paint (juce::Graphics& g)
{
    const bool skinned = veskcarapace::paintWindowBackground (g, *this, getLocalBounds());
    // ink is the skin's opacity for text and lines, and 1 without a skin, so the same drawing code
    // serves both looks.
    const float ink = skinned ? veskcarapace::inkAlphaFor (*this) : 1.0f;
    const int w = getWidth();
    if (skinned)
        veskpopout::paintSkinnedTitleBand (g, w, 30);
    else
        veskpopout::paintPlainTitleBand (g, w, 30);

    g.setFont (lettersFontOf (13.0f).boldened());
    g.setColour (withInk (vkText, ink));
    g.drawText ("SEQUENCE", 12, 0, 100, 30, juce::Justification::centredLeft, true);
    if (slot >= 0)
    {
        g.setColour (withInk (slotColour(), ink));
        g.drawText ("MOD " + juce::String (slot + 1), 104, 0, 100, 30, juce::Justification::centredLeft, true);
    }
    g.setFont (lettersFontOf (10.0f));
    g.setColour (withInk (vkDim, ink));
    for (const auto& caption : captions)
        g.drawText (caption.text, caption.bounds, juce::Justification::centredRight, true);

    // Below a height of 184 or a grid width of 30 there is no room for the cells, so just the
    // title and captions are drawn.
    if (getHeight() - 90 < 94 || w - gridLeft < 30)
        return;
    paintView (g, skinned, ink);
}

void VeskSequenceEditor::paintView (juce::Graphics& g, bool skinned, float ink)
{
    const int w = getWidth(), h = getHeight();
    const float gw = (float) (juce::jmax (w - gridLeft, 10) - 10);
    const float ah = (float) (h - 164);
    const float left = (float) gridLeft;
    const int rulerH = juce::jlimit (0, 22, h - 68);
    // Whole pixels here, where valueAt keeps fractions, so for odd heights the two differ by half
    // a pixel.
    const float half = (float) ((juce::jmax (h - 90, 74) - 74) / 2);
    // Maps +1 to -1 onto the value area with 3 px free at either end, so a cap on an outer value
    // stays inside. At height 364 half is 100, and v = 0.5 lies at 190 - 48.5 = 141.5.
    const auto yOf = [half] (float v) { return 90.0f + half - (half - 3.0f) * v; };
    const int cols = columns(), n = lengthOf();
    const double cellW = gw / (double) cols;
    const juce::Rectangle<float> area (left, 90.0f, gw, juce::jmax (ah, 0.0f));

    const auto panelBackground = [&g, skinned] (juce::Rectangle<float> r, bool highlights) {
        if (skinned)
        {
            g.setColour (juce::Colour (0x4C08090Cu));
            g.fillRoundedRectangle (r, 3.0f);
            if (highlights && r.getWidth() - 4.8f >= 2.0f)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x29));
                g.fillRect (r.getX() + 2.4f, r.getY(), r.getWidth() - 4.8f, 1.0f);
                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
                g.fillRect (r.getX() + 2.4f, r.getBottom() - 1.0f, r.getWidth() - 4.8f, 1.0f);
            }
        }
        else
        {
            g.setColour (juce::Colour (0xFF141414u));
            g.fillRoundedRectangle (r, 3.0f);
        }
    };
    panelBackground (area, true);

    // Columns past the length are darkened, not hidden; their cells are still drawn below and can
    // still be edited.
    if (n < cols)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x61));
        g.fillRect (juce::Rectangle<float> ((float) (left + n * cellW), 90.0f, (float) ((cols - n) * cellW), area.getHeight()));
    }

    // Time lines and the ruler's labels.
    const int effective = stepQuarters > 0.0 ? juce::jlimit (0, 2, timeGrid) : 0;
    g.setFont (lettersFontOf (10.0f));
    for (const auto& line : veskseq::timeLines (effective, stepQuarters, timeSigNum, timeSigDen, cols))
    {
        const double x = left + line.pos * cellW;
        if (x > left + gw + 0.5)
            continue;
        g.setColour (greyInk (line.bar ? 0x6E6E6Eu : 0x3C3C3Cu, ink));
        if (ah > 0)
            fillLine (g, x, 90.0f, ah);
        // The line on the right border is drawn but gets no label, as no cell begins there.
        if (line.pos >= cols - 1e-9)
            continue;
        // Steps narrower than 18 px have no room for every number, so 1, 5, 9 and so on remain.
        if (effective == 0 && cellW < 18.0 && line.number % 4 != 1)
            continue;
        const juce::String text (veskseq::timeLineLabel (line, effective, stepQuarters, timeSigNum, timeSigDen));
        // Beat and bar labels may run over up to four cells, since their lines usually stand
        // further apart; the width stays between 14 and 40 px.
        const double f = effective == 0 ? 1.0 : 4.0;
        g.setColour (withInk (line.bar ? vkText : vkDim, ink));
        g.drawText (text, juce::Rectangle<float> ((float) x + 2.0f, 68.0f, (float) juce::jlimit (14.0, 40.0, f * cellW), (float) rulerH),
                    juce::Justification::centredLeft, true);
    }
    g.setFont (lettersFontOf (9.0f));
    g.setColour (withInk (vkDim, ink * 0.8f));
    g.drawText (effective == 0 ? "STEP" : effective == 1 ? "BEAT" : "BAR", 0, 68, gridLeft - 6, rulerH,
                juce::Justification::centredRight, true);

    g.setColour (greyInk (0x5A5A5Au, ink));
    g.fillRect (juce::Rectangle<float> (left, (float) juce::roundToInt (yOf (0.0f)), gw, 1.0f));

    // Value grid lines and their labels.
    g.setFont (lettersFontOf (10.0f));
    // Far above the window, meaning no label has been placed yet in this paint.
    lastLabelY = -10000.0f;
    const auto gridLine = [&] (float v, const juce::String& text, bool major) {
        g.setColour (greyInk (major ? 0x4C4C4Cu : 0x333333u, ink));
        g.fillRect (juce::Rectangle<float> (left, (float) juce::roundToInt (yOf (v)), gw, 1.0f));
        // Grid lines are drawn however close they are, but a label needs 11 px to the last one
        // placed, so labels never overlap. The first one is let through by the start value.
        if (text.isNotEmpty() && (lastLabelY < -1000.0f || std::abs (yOf (v) - lastLabelY) >= 11.0f))
        {
            g.setColour (withInk (vkDim, ink));
            g.drawText (text, juce::Rectangle<float> (2.0f, yOf (v) - 7.0f, (float) gridLeft - 6.0f, 14.0f),
                        juce::Justification::centredRight, true);
            lastLabelY = yOf (v);
        }
    };
    // With the grid off there are no lines, just the labels for +1, 0 and -1 as a scale.
    const auto offLabels = [&] {
        g.setColour (withInk (vkDim, ink * 0.7f));
        for (const float v : { 1.0f, 0.0f, -1.0f })
            g.drawText (veskseq::percentText (v), juce::Rectangle<float> (2.0f, yOf (v) - 7.0f, (float) gridLeft - 6.0f, 14.0f),
                        juce::Justification::centredRight, true);
    };
    const auto* grid = chosenGrid();
    if (grid != nullptr)
    {
        for (const auto& row : grid->rows)
            gridLine (row.value, row.label, row.major);
    }
    else if (divisionGridId() == 1)
        offLabels();
    else
    {
        const auto lines = veskseq::valueGridLines (divisionGridId() - 1);
        // Every second line counted from index 0 is the stronger one. The walk goes from the last
        // line to the first, and where labels are crowded the earlier drawn ones win.
        for (int i = (int) lines.size() - 1; i >= 0; --i)
            gridLine (lines[(size_t) i], veskseq::percentText (lines[(size_t) i]), i % 2 == 0);
    }
    if (valueGrid == 8 && grid == nullptr)
    {
        g.setFont (lettersFontOf (11.0f));
        g.setColour (withInk (vkAcid, ink));
        g.drawText (noRowsNote(), juce::Rectangle<float> (left, 96.0f, gw, 22.0f), juce::Justification::centred, true);
    }

    // Cells.
    const auto colour = slotColour();
    // Moves each channel two sevenths of the way to white for the cap on a bar: a channel of 100
    // becomes 255 - 110 = 145.
    const auto cap = juce::Colour ((juce::uint8) (255 - (int) ((255 - colour.getRed()) * 0.7142857)),
                                   (juce::uint8) (255 - (int) ((255 - colour.getGreen()) * 0.7142857)),
                                   (juce::uint8) (255 - (int) ((255 - colour.getBlue()) * 0.7142857)));
    const bool random = config.direction == randomViewDirection;
    const int s = juce::jlimit (0, 11, slot);
    const float zeroY = yOf (0.0f);
    for (int i = 0; i < cols; ++i)
    {
        const auto k = (size_t) i;
        const float v = random && processor != nullptr ? processor->modDisplay().stepGenerated[(size_t) s][k].get()
                                                       : (float) config.values[k];
        const float x = (float) (left + i * cellW) + 1.5f, bw = (float) juce::jmax (cellW - 3.0, 1.0);
        // Opacity follows probability but not below 0.2, so a cell at 0 % can still be seen at
        // 0.11. Full probability gives 0.55, and cells past the length are dimmed by a further
        // 0.55.
        const float a = juce::jlimit (0.2f, 1.0f, (float) config.probabilities[k]) * (i < n ? 1.0f : 0.55f) * 0.55f;
        g.setColour (colour.withAlpha (alphaOf (a)));
        // The bar spans from the zero line to the value in either direction; 1.5 px is the least
        // height, so a value of 0 still shows.
        g.fillRect (juce::Rectangle<float> (x, juce::jmin (zeroY, yOf (v)), bw, juce::jmax (std::abs (yOf (v) - zeroY), 1.5f)));
        g.setColour (cap.withAlpha ((juce::uint8) (i < n ? 0xE6 : 0x73)));
        g.fillRect (juce::Rectangle<float> (x, yOf (v) - 1.0f, bw, 2.0f));
        // Row names are written into cells at least 17 px wide, and just within the length.
        if (grid != nullptr && grid->valueToLabel && i < n && cellW >= 17.0)
        {
            g.setFont (lettersFontOf (cellW >= 26.0 ? 11.0f : 9.0f));
            g.setColour (vkText.withAlpha ((juce::uint8) 0xF2));
            g.drawText (grid->valueToLabel (v), juce::Rectangle<float> ((float) (left + i * cellW), 91.0f, (float) cellW, 14.0f),
                        juce::Justification::centred, true);
        }
    }

    const float laneBottom = (float) (juce::jmax (h, 24) - 24);
    const float ph = juce::jmin (laneBottom, 44.0f), laneTop = laneBottom - ph;

    if (hasSelection())
    {
        // Inclusive at both ends and in either drag direction: from 5 back to 2 gives lo = 2 and
        // count = 4.
        const int lo = juce::jmin (selStart, selEnd), count = std::abs (selStart - selEnd) + 1;
        const float x0 = (float) (left + lo * cellW), sw = (float) (count * cellW);
        g.setColour (vkAcid.withAlpha ((juce::uint8) 0x11));
        g.fillRect (juce::Rectangle<float> (x0, 90.0f, sw, juce::jmax (ah, 0.0f)));
        g.setColour (vkAcid.withAlpha ((juce::uint8) 0x73));
        if (ah > 0)
        {
            fillLine (g, x0, 90.0f, ah);
            fillLine (g, x0 + sw, 90.0f, ah);
        }
        g.fillRect (juce::Rectangle<float> (x0, (float) rulerH + 65.0f, sw, 3.0f));
        g.setColour (vkAcid.withAlpha ((juce::uint8) 0x11));
        g.fillRect (juce::Rectangle<float> (x0, laneTop, sw, ph));
    }

    // The playing cell comes from the engine while columns comes from config, which can lag during
    // a gesture, so the upper bound is checked as well.
    if (playCell >= 0 && playCell < cols)
    {
        const float x = (float) (left + playCell * cellW);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
        g.fillRect (juce::Rectangle<float> (x, 90.0f, (float) cellW, juce::jmax (ah, 0.0f)));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xD9));
        g.fillRect (juce::Rectangle<float> (x, 90.0f, (float) cellW, 2.0f));
        g.fillRect (juce::Rectangle<float> (x, (float) rulerH + 65.0f, (float) cellW, 3.0f));
    }

    {
        // The marker stands on the right border of the last step, the same x that mouseDown and
        // getMouseCursor test against. It is drawn after the cells, selection and playing cell so
        // that none of them covers it.
        const float xe = (float) (left + n * cellW);
        g.setColour (vkAcid.withAlpha ((juce::uint8) 0xE6));
        if (ah > 0)
            fillLine (g, xe, 90.0f, ah);
        juce::Path marker;
        marker.addTriangle (xe - 6.0f, 70.0f, xe + 6.0f, 70.0f, xe, (float) rulerH + 67.0f);
        g.fillPath (marker);
    }

    panelBackground ({ left, laneTop, gw, ph }, h >= 27);
    g.setFont (lettersFontOf (9.0f));
    g.setColour (withInk (vkDim, ink));
    g.drawText ("PROB", juce::Rectangle<float> (0.0f, laneTop, (float) gridLeft - 6.0f, ph), juce::Justification::centredRight, true);
    for (int i = 0; i < cols; ++i)
    {
        // The bar has the lane's height less 2 px at top and bottom: with 44 px a probability of
        // 0.25 is 10 px high, and 0 leaves a line of 1 px.
        const float bh = (float) config.probabilities[(size_t) i] * (ph - 4.0f);
        g.setColour (colour.withAlpha ((juce::uint8) (i < n ? 0xBF : 0x59)));
        g.fillRect (juce::Rectangle<float> ((float) (left + i * cellW) + 1.5f, laneTop + ph - 2.0f - bh,
                                            (float) juce::jmax (cellW - 3.0, 1.0), juce::jmax (bh, 1.0f)));
    }

    g.setFont (lettersFontOf (11.0f));
    g.setColour (withInk (vkDim, ink));
    g.drawText (statusText, statusBounds(), juce::Justification::centredLeft, true);
}
