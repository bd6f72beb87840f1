/*
 * Places the window's controls and computes the rectangles that painting and pointer handling use.
 * resized runs the passes in a fixed order: layoutHeader sets headerRowCount, layoutFooter returns
 * its row count, and the lane area takes the height left between them before layoutLaneRows fills
 * it. Header and footer share one scheme, in which a list of items is wrapped into rows and each
 * item then places itself. layoutLaneRows also runs alone whenever laneScroll changes.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>
#include <vector>

// The PLAY PATTERN window's layout: wrapped header rows (header text, slot
// bank, mode controls, DRAG MIDI and CLOSE), wrapped footer rows of knobs and
// buttons at the bottom, and between them the scrolling stack of the
// PATTERN grid and the twelve lane rows.

namespace
{
// A width to reserve and a callback that receives the final rectangle. The cell builders below
// capture their controls by reference, so an Item must not outlive them.
struct Item
{
    int width;
    std::function<void (juce::Rectangle<int>)> place;
};

/** Wraps items into rows: a new row starts when the next item would pass `usable`. */
std::vector<std::vector<const Item*>> wrapRows (const std::vector<Item>& items, int usable, int gap)
{
    // The rows hold pointers into items, so the caller's vector must stay alive and unchanged
    // while they are used.
    std::vector<std::vector<const Item*>> rows;
    int rowWidth = 0;
    for (const auto& item : items)
    {
        // An item wider than usable still gets a row of its own. With usable 200 and gap 4, widths
        // 100 and 90 share a row at 194, and a further 10 would make 208 and starts the next.
        if (rows.empty() || (! rows.back().empty() && rowWidth + gap + item.width > usable))
        {
            rows.emplace_back();
            rowWidth = item.width;
        }
        else if (! rows.back().empty())
        {
            rowWidth += gap + item.width;
        }
        else
        {
            rowWidth = item.width;
        }
        rows.back().push_back (&item);
    }
    return rows;
}

// Leaves the gaps out; the caller adds them.
int summedWidths (const std::vector<const Item*>& row)
{
    int sum = 0;
    for (const auto* item : row)
        sum += item->width;
    return sum;
}

// The cell uses fixed heights from the rectangle's top, 92 pixels in total, and ignores the height
// it is given.
Item knobCell (juce::Slider& knob, juce::Label& label, int width)
{
    return { width, [&knob, &label] (juce::Rectangle<int> r) {
                label.setBounds (r.getX(), r.getY(), r.getWidth(), 14);
                knob.setBounds (r.getX(), r.getY() + 16, r.getWidth(), 76);
            } };
}

// The box starts 20 pixels down, level with the buttons that buttonCell places, so both line up in
// a footer row.
Item comboCell (juce::ComboBox& box, juce::Label& label, int width)
{
    return { width, [&box, &label] (juce::Rectangle<int> r) {
                label.setBounds (r.getX(), r.getY(), r.getWidth(), 14);
                box.setBounds (r.getX(), r.getY() + 20, r.getWidth(), 22);
            } };
}

Item buttonCell (juce::Button& button, int width)
{
    return { width, [&button] (juce::Rectangle<int> r) { button.setBounds (r.getX(), r.getY() + 20, r.getWidth(), 22); } };
}
} // namespace

juce::Font VeskPatternWindow::lettersFontOf (float height) const { return vesklook::windowLetters (*this, height); }

void VeskPatternWindow::resized()
{
    layoutHeader();
    const int footerRows = layoutFooter();
    const int top = 34 * headerRowCount + 6;
    // With a height of 800, two header rows and two footer rows, top is 74 and the lanes get 800 -
    // 74 - 240 - 4 = 482 pixels. The clamps give an empty area rather than a negative one when the
    // window is too small.
    laneArea = { 10, top, juce::jmax (0, getWidth() - 20),
                 juce::jmax (0, juce::jmax (0, getHeight() - top) - 120 * footerRows - 4) };
    layoutLaneRows();
    if (onLayoutChanged)
        onLayoutChanged();
}

void VeskPatternWindow::layoutHeader()
{
    const int w = getWidth();
    const auto captionWidth = [this] (const juce::String& text) {
        return juce::roundToInt (veskTextWidth (lettersFontOf (10.0f), text)) + 20;
    };
    // The width follows the current header text, with a floor of 130 including padding, so another
    // text can change how the header wraps.
    const int textWidth
        = juce::jmax (114, juce::roundToInt (veskTextWidth (lettersFontOf (11.0f), editLiveHeaderText()))) + 16;

    const auto component = [] (juce::Component& c, int width) {
        return Item { width, [&c] (juce::Rectangle<int> r) { c.setBounds (r.getX(), r.getY() + 6, r.getWidth(), 22); } };
    };
    std::vector<Item> items {
        { textWidth, [this] (juce::Rectangle<int> r) { headerTextArea = r.withHeight (34).toFloat(); } },
        { 334, [this] (juce::Rectangle<int> r) {
             // Twelve chips of 26 pixels with 2 between them take 334.
             slotBankArea = { r.getX(), r.getY() + 3, 334, 28 };
             for (int k = 0; k < 12; ++k)
                 slotChipAreas[(size_t) k] = { r.getX() + 28 * k, r.getY() + 3, 26, 28 };
         } },
        component (arpButton, captionWidth ("ARP")),
        component (seqButton, captionWidth ("SEQ")),
        component (orderBox, 130),
        component (playheadBox, 110),
        component (randomTimeBox, 90),
        component (stepModeBox, 130),
        component (polymeterButton, captionWidth ("POLYMETER")),
    };
    // Leaves 8 pixels at both sides and never drops below 200, however narrow the window.
    const int usable = juce::jmax (216, w) - 16;
    const auto rows = wrapRows (items, usable, 4);

    const int dragWidth = captionWidth ("DRAG MIDI"), closeWidth = captionWidth ("CLOSE");
    const auto& last = rows.back();
    // DRAG MIDI and CLOSE join the last row when they fit beside its items. Four items summing to
    // 400, with buttons of 90 and 70, need 400 + 16 + 8 + 160 = 584 pixels; with less, the pair
    // gets a row of its own. The item list is never empty, so rows.back() is valid.
    const bool pairFits = summedWidths (last) + 4 * juce::jmax (1, (int) last.size()) + 8 + dragWidth + closeWidth <= usable;
    headerRowCount = (int) rows.size() + (pairFits ? 0 : 1);

    for (size_t r = 0; r < rows.size(); ++r)
    {
        int x = 8;
        for (const auto* item : rows[r])
        {
            item->place ({ x, 34 * (int) r, item->width, 34 });
            x += item->width + 4;
        }
    }
    const int pairRow = headerRowCount - 1;
    // The pair is placed from the right edge inwards, independent of where the items end.
    const int closeX = w - closeWidth - 8;
    closeButton.setBounds (closeX, 34 * pairRow + 6, closeWidth, 22);
    dragHandle.setBounds (closeX - dragWidth - 4, 34 * pairRow + 6, dragWidth, 22);
}

int VeskPatternWindow::layoutFooter()
{
    const int w = getWidth(), h = getHeight();
    const std::vector<Item> items {
        knobCell (triggerOctaveKnob, triggerOctaveLabel, 70),
        comboCell (launchQuantBox, launchQuantLabel, 90),
        buttonCell (midiOutButton, 80),
        knobCell (velDecayKnob, velDecayLabel, 70),
        knobCell (velTargetKnob, velTargetLabel, 70),
        buttonCell (velRetrigButton, 90),
        knobCell (retrigEveryNKnob, retrigEveryNLabel, 90),
        buttonCell (wrapButton, 70),
        knobCell (wrapPitchKnob, wrapPitchLabel, 70),
        knobCell (wrapRangeKnob, wrapRangeLabel, 70),
        knobCell (lockKnob, lockLabel, 70),
        knobCell (driftKnob, driftLabel, 70),
        knobCell (homeKnob, homeLabel, 70),
        buttonCell (keepButton, 70),
        buttonCell (newSeedButton, 90),
        knobCell (harmAmountKnob, harmAmountLabel, 70),
        knobCell (harmWidthKnob, harmWidthLabel, 70),
    };
    const auto rows = wrapRows (items, juce::jmax (220, w) - 20, 8);
    // The footer hangs from the bottom edge and cannot be taller than the window. At a height of
    // 200 with two rows, the first gets 120 and the second the remaining 80.
    const int footerHeight = juce::jmin (120 * (int) rows.size(), h);
    int rowTop = h - footerHeight;
    int remainingHeight = footerHeight;
    for (const auto& row : rows)
    {
        const int rowHeight = juce::jmin (120, remainingHeight);
        int x = 10;
        int remaining = juce::jmax (0, w - 20);
        for (const auto* item : row)
        {
            // Wrapping assumes at least 200 usable pixels, so in a narrower window the cells and
            // gaps shrink to what is left and do not pass the right margin.
            const int cellWidth = juce::jmin (item->width, remaining);
            item->place ({ x, rowTop + 6, cellWidth, rowHeight - 12 });
            remaining -= cellWidth;
            const int gap = juce::jmin (8, remaining);
            remaining -= gap;
            x += cellWidth + gap;
        }
        rowTop += rowHeight;
        remainingHeight -= rowHeight;
    }
    return (int) rows.size();
}

void VeskPatternWindow::layoutLaneRows()
{
    const auto area = laneArea;
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The area may have grown since the last scroll, so the old offset is limited again before
    // rows are placed with it.
    laneScroll = juce::jlimit (0, juce::jmax (0, veskpat::laneContentHeight - h), laneScroll);
    // JUCE clips children to their parent, so lane buttons scrolled out of the area are cut off at
    // the layer's edge.
    laneLayer.setBounds (area);

    const int sb = juce::jmin (w, 10), wIn = w - sb;
    laneScrollBarArea = { x + w + 2 - sb, y, juce::jmax (sb - 4, 0), juce::jmax (h, 0) };
    // From the left come the name column, the cells and the right-hand column. For a width of 800,
    // wIn is 790, hw 150 and rcw 96, so the cells start at x + 154 and are 536 wide, which leaves
    // 4 pixels before rightX at x + 694.
    const int hw = juce::jmin (wIn, 150), lw = juce::jmin (wIn, 20), rem = wIn - hw, rcw = juce::jmin (rem, 96);
    const int rightX = x + wIn - rcw, cellsX = x + hw + 4, cellsW = juce::jmax (rem - rcw - 8, 0);
    const int lockX = x + hw - lw + (lw - 16) / 2, c28 = juce::jmin (hw - lw, 28);
    const int c7 = juce::jmin (rem, 7), c3 = juce::jmin (rcw - c7, 3);

    // Buttons are placed in the lane layer's coordinates.
    const auto inLayer = [&area] (juce::Rectangle<int> r) { return r.translated (-area.getX(), -area.getY()); };
    juce::Button* routeButtons[] = { &accent303Button, &timbreATargetButton, &timbreBTargetButton };

    // Starting above the area by laneScroll moves the whole stack. remaining keeps rows and gaps
    // within laneContentHeight.
    int yr = y - laneScroll, remaining = veskpat::laneContentHeight;
    for (int row = 0; row < veskpat::numRows; ++row)
    {
        const auto r = (size_t) row;
        const bool routed = row >= 9 && row <= 11;
        const int nominal = routed ? 70 : (row == 0 ? 160 : 44);
        const int hr = juce::jmin (remaining, nominal);

        laneLockAreas[r] = { lockX, yr + (hr - 16) / 2, 16, 16 };
        laneRowAreas[r].label = { x + 2, yr, juce::jmax (hw - lw - 4 - (row == 0 ? c28 : 0), 0), hr };
        laneRowAreas[r].cells = { cellsX, yr, cellsW, hr };
        if (row == 0)
        {
            gridLabelArea = { x + hw - lw - c28, yr, c28, hr };
            gridRangeBarArea = { rightX, yr, c7, hr };
        }
        // Row 0 gives 7 pixels of the right-hand column to the range bar and 3 to a gap, so its
        // controls start further right.
        const int colX = row == 0 ? rightX + c7 + c3 : rightX;
        const int colW = row == 0 ? rcw - c7 - c3 : rcw;
        laneMinusButtons[r].setBounds (inLayer ({ colX, yr, 20, 18 }));
        lanePlusButtons[r].setBounds (inLayer ({ colX + colW - 20, yr, 20, 18 }));
        lengthTextAreas[r] = { colX + 20, yr, colW - 40, 18 };

        int y2 = yr + juce::jmin (hr, nominal / 2);
        // Cleared for rows without a route button; an empty rectangle tells painting and mouseDown
        // that there is no dot.
        modDotAreas[r] = {};
        if (routed)
        {
            // Three lines of 18 pixels with two gaps of 8 fill the 70-pixel row exactly: length
            // controls at 0, dice and generate at 26, the route button at 52.
            const int t1 = juce::jmin (hr, 18), g1 = juce::jmin (hr - t1, 8);
            y2 = yr + t1 + g1;
            int rest = hr - t1 - g1;
            const int t2 = juce::jmin (rest, 18);
            rest -= t2;
            const int g2 = juce::jmin (rest, 8);
            rest -= g2;
            const int y3 = y2 + t2 + g2, t3 = juce::jmin (rest, 18);
            routeButtons[row - 9]->setBounds (inLayer ({ rightX, y3, 86, 18 }));
            // The dot is centred on the route button's line, one pixel to the right of the button
            // at full width.
            modDotAreas[r] = { x + wIn - 9, y3 + t3 / 2 - 4, 8, 8 };
        }
        laneDiceButtons[r].setBounds (inLayer ({ colX, y2, 44, 18 }));
        laneGenButtons[r].setBounds (inLayer ({ colX + 46, y2, 40, 18 }));

        yr += hr;
        remaining -= hr;
        const int gap = juce::jmin (remaining, 8);
        yr += gap;
        remaining -= gap;
    }
}
