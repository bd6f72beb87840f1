/*
 * Sets the bounds of the drawer's widgets for one slot, in a main band that depends on the source
 * and a second band for FUNC and PROC. Both turn a list of column widths into evenly spaced left
 * edges, then place captions and controls at those edges. The main band reads the visibility of
 * some widgets to choose its columns, so the caller must show or hide them first. The skin classes
 * follow from the finished widths and therefore come last.
 */
#include "ui/modulation/LfoDrawerPlacement.h"

#include "ui/modulation/LfoModuleWidgets.h"

#include <algorithm>
#include <numeric>

namespace
{
using Module = VeskEditorContent::LfoModuleUI;
using Source = tarvol::SourceType;

// The main band's rows: captions over controls, knobs a line lower than combos.
constexpr int captionY = 22, comboY = 34, knobY = 35, secondRowY = 61;
// Knobs under a row of combos: those end at 34 + 22 = 56, which leaves room for the caption at 66
// and the knob at 79.
constexpr int lowCaptionY = 66, lowKnobY = 79;
constexpr int knobWidth = 58;

// The FUNC + PROC band and its condition row.
constexpr int bandCaptionY = 197, bandControlY = 209, bandKnobY = 210;
// Each value is 44 px below its counterpart above. Knobs are 82 px tall, so a PROC amount knob
// (210 to 292) overlaps this row in height; the two are kept apart by lying in different halves of
// the drawer.
constexpr int condCaptionY = 241, condControlY = 253, condKnobY = 254;

void placeKnob (juce::Label& caption, juce::Slider& knob, int x, int capY, int kY)
{
    caption.setBounds (x, capY, knobWidth, 7);
    knob.setBounds (x, kY, knobWidth, 82);
}

// Here y is the control's top, and the caption goes 12 px above it: comboY 34 gives captionY 22,
// and bandControlY 209 gives bandCaptionY 197. Changing one constant of a pair alone would
// misalign these captions with those of the knobs.
void placeCaptioned (juce::Label& caption, juce::Component& c, int x, int y, int width, int height)
{
    caption.setBounds (x, y - 12, width, 7);
    c.setBounds (x, y, width, height);
}

void knobColumn (juce::Label& caption, juce::Slider& knob, int x) { placeKnob (caption, knob, x, captionY, knobY); }
void lowKnobColumn (juce::Label& caption, juce::Slider& knob, int x)
{
    placeKnob (caption, knob, x, lowCaptionY, lowKnobY);
}
void comboColumn (juce::Label& caption, juce::Component& combo, int x, int width)
{
    placeCaptioned (caption, combo, x, comboY, width, 22);
}
void stepColumn (juce::Label& caption, juce::Slider& box, int x) { placeCaptioned (caption, box, x, comboY, 64, 24); }
void secondRow (juce::Component& c, int x, int width) { c.setBounds (x, secondRowY, width, 22); }

/** DEPTH and RATE side by side, 126 px. */
void twinColumn (Module& m, int x)
{
    // Two 58 px knobs with 10 px between them make the 126 px that callers reserve in their width
    // lists.
    knobColumn (m.depthLabel, m.depthKnob, x);
    knobColumn (m.rateLabel, m.rateKnob, x + 68);
}

/** SYNC: the S switch and numerator / denominator, 130 px. */
void syncGroup (Module& m, int x)
{
    // The offsets follow on from each other: 34 + 38 = 72 for the slash, 72 + 20 = 92 for the
    // denominator, and 92 + 38 = 130 for the full width. Callers reserve that 130, so a resized
    // part means changing their lists too.
    m.syncCaption.setBounds (x, captionY, 130, 7);
    m.syncButton.setBounds (x, comboY, 24, 24);
    m.syncNumSlider.setBounds (x + 34, comboY, 38, 24);
    m.syncSlashLabel.setBounds (x + 72, comboY, 20, 24);
    m.syncDenSlider.setBounds (x + 92, comboY, 38, 24);
}

/** Widths of a band with an optional last column. */
std::vector<int> columns (std::initializer_list<int> widths, bool withLast)
{
    std::vector<int> list (widths);
    // The optional column goes last, so the indices of the others hold either way. Its own edge
    // exists only when the flag is set, so callers must test the same flag before reading it.
    if (withLast)
        list.push_back (knobWidth);
    return list;
}

// Returns the left edge of each column, with the same gap before, between and after them. From 92
// to 572 with widths 126, 130 and 84, the free 140 px make four gaps of 35, and the edges are 127,
// 288 and 453. Pixels lost in the division stay at the right.
std::vector<int> spread (int left, int right, const std::vector<int>& widths)
{
    const int sum = std::accumulate (widths.begin(), widths.end(), 0);
    // The cast keeps the division signed: when the widths exceed the room the numerator is
    // negative, and an unsigned divisor would turn it into a huge gap.
    int gap = (right - left - sum) / ((int) widths.size() + 1);
    // In a room that is too narrow, columns keep 4 px between them and run past the right edge
    // rather than overlap.
    gap = std::max (gap, 4);
    std::vector<int> edges;
    int x = left + gap;
    for (int w : widths)
    {
        edges.push_back (x);
        x += gap + w;
    }
    return edges;
}

constexpr int bandLeft = 92; // right of the SOURCE column
} // namespace

std::vector<int> vesklfo::evenGroupX (int left, int right, std::initializer_list<int> widths)
{
    return spread (left, right, std::vector<int> (widths));
}

// An edge index is the position of its width in the list, so a column added, removed or resized
// must be changed both in the list and where its widgets are placed.
void vesklfo::placeMainBand (Module& m, const tarvol::SlotConfig& c, DrawerBand band, juce::Component& macrosPopOut)
{
    const int R = band.displayLeft;
    // One reading serves both the width list and the later tests, so the edge for CARRY is read
    // only when it was made.
    const bool carry = m.carryKnob.isVisible();
    switch (c.source.get())
    {
        case Source::lfo:
        {
            const auto x = spread (bandLeft, R, columns ({ 126, 130, 84 }, carry));
            twinColumn (m, x[0]);
            syncGroup (m, x[1]);
            comboColumn (m.shapeLabel, m.shapeCombo, x[2], 84);
            secondRow (m.retrigButton, x[2], 84);
            if (carry)
                knobColumn (m.carryLabel, m.carryKnob, x[3]);
            break;
        }
        case Source::env:
        {
            // CARRY keeps its column when hidden, so the stages never move.
            const auto x = spread (bandLeft, R, { 58, 58, 58, 58, 58, 58, 58 });
            knobColumn (m.depthLabel, m.depthKnob, x[0]);
            knobColumn (m.atkLabel, m.atkKnob, x[1]);
            knobColumn (m.holdLabel, m.holdKnob, x[2]);
            knobColumn (m.decLabel, m.decKnob, x[3]);
            knobColumn (m.susLabel, m.susKnob, x[4]);
            knobColumn (m.relLabel, m.relKnob, x[5]);
            knobColumn (m.carryLabel, m.carryKnob, x[6]);
            // MODE sits under the envelope graph.
            m.envModeLabel.setBounds (R + 40, 135, 84, 7);
            // The graph starts at R and is 164 px wide, so an offset of 40 centres this 84 px box
            // under it: 40 + 42 = 82.
            m.envModeCombo.setBounds (R + 40, 147, 84, 22);
            break;
        }
        case Source::context:
        {
            const auto x = spread (bandLeft, R, columns ({ 58, 110 }, carry));
            knobColumn (m.depthLabel, m.depthKnob, x[0]);
            comboColumn (m.valueLabel, m.contextCombo, x[1], 110);
            if (carry)
                knobColumn (m.carryLabel, m.carryKnob, x[2]);
            else
            {
                // The CC box gets its bounds even when the chosen context value keeps it hidden.
                m.ccLabel.setBounds (x[1], 56, 64, 7);
                m.ccSlider.setBounds (x[1], 68, 64, 22);
            }
            break;
        }
        case Source::step:
        {
            // No graph for a STEP slot: its columns run on to the meter.
            const auto x = spread (bandLeft, band.width - 16 - band.meterReserve,
                                   columns ({ 126, 130, 64, 88, 58, 64 }, carry));
            twinColumn (m, x[0]);
            syncGroup (m, x[1]);
            stepColumn (m.stepsLabel, m.stepsSlider, x[2]);
            m.stepEditButton.setBounds (x[2], 60, 64, 22);
            comboColumn (m.dirLabel, m.dirCombo, x[3], 88);
            m.randomTypeCombo.setBounds (x[3], 60, 88, 22);
            m.randomLockButton.setBounds (x[3], 86, 88, 22);
            knobColumn (m.glideLabel, m.glideKnob, x[4]);
            stepColumn (m.rotateLabel, m.rotateSlider, x[5]);
            if (carry)
                knobColumn (m.carryLabel, m.carryKnob, x[6]);
            // The knobs above end at 35 + 82 = 117, so the grid clears them. Its right end is
            // width - meterReserve - 16, the same limit the columns use.
            m.stepGrid.setBounds (8, 127, band.width - band.meterReserve - 24, 48);
            break;
        }
        case Source::macro:
        {
            const auto x = spread (bandLeft, R, { 58, 58 });
            knobColumn (m.depthLabel, m.depthKnob, x[0]);
            knobColumn (m.macroLabel, m.macroKnob, x[1]);
            // The button sits 2 px right of the 58 px MACRO knob.
            macrosPopOut.setBounds (x[1] + 60, 31, 20, 20);
            macrosPopOut.toFront (false);
            break;
        }
        case Source::follow:
        {
            const auto x = spread (bandLeft, R, { 58, 84, 84, 84, 84 });
            knobColumn (m.depthLabel, m.depthKnob, x[0]);
            comboColumn (m.detectLabel, m.detectCombo, x[1], 84);
            comboColumn (m.bandLabel, m.bandCombo, x[2], 84);
            comboColumn (m.tapLabel, m.tapCombo, x[3], 84);
            comboColumn (m.msLabel, m.msCombo, x[4], 84);
            // The times and levels run under the combos, starting just left of DETECT.
            const int left = x[1] - 3;
            // Spreading puts the first edge one gap right of `left`; the shift takes that gap back
            // from every edge. From 100 to 440 the gap is 50 / 6 = 8, so the first edge moves from
            // 108 to 100 and the spacing stays.
            auto p = spread (left, R, { 58, 58, 58, 58, 58 });
            const int shift = left - p[0];
            for (auto& edge : p)
                edge += shift;
            lowKnobColumn (m.followAtkLabel, m.followAtkKnob, p[0]);
            lowKnobColumn (m.followRelLabel, m.followRelKnob, p[1]);
            lowKnobColumn (m.followGainLabel, m.followGainKnob, p[2]);
            lowKnobColumn (m.followFreqLabel, m.followFreqKnob, p[3]);
            // The frequency knob and CARRY hold their columns even when hidden, so the other knobs
            // stay put when the band or tap changes.
            lowKnobColumn (m.carryLabel, m.carryKnob, p[4]);
            break;
        }
        case Source::pachinko:
        {
            knobColumn (m.depthLabel, m.depthKnob, 102);
            knobColumn (m.rateLabel, m.rateKnob, 170);
            // DEPTH and RATE stand at fixed places, and RATE ends at 170 + 58 = 228, where this
            // spread begins. The same edges serve the low knobs and the controls above them.
            const auto q = spread (228, R, columns ({ 58, 58, 58, 58, 58 }, carry));
            lowKnobColumn (m.pachLockLabel, m.pachLockKnob, q[0]);
            lowKnobColumn (m.scatterLabel, m.scatterKnob, q[1]);
            lowKnobColumn (m.tiltLabel, m.tiltKnob, q[2]);
            lowKnobColumn (m.gridLabel, m.gridKnob, q[3]);
            lowKnobColumn (m.glideLabel, m.glideKnob, q[4]);
            if (carry)
                lowKnobColumn (m.carryLabel, m.carryKnob, q[5]);
            // SYNC is 130 px wide and spans the first two knob columns, so it clears LENGTH when
            // the gap is at least 7: 58 + 58 + 14 = 130.
            syncGroup (m, q[0]);
            stepColumn (m.lengthLabel, m.lengthSlider, q[2]);
            comboColumn (m.voicingLabel, m.voicingCombo, q[3], 84);
            break;
        }
        case Source::mseg:
        {
            const auto x = spread (bandLeft, R, columns ({ 126, 130, 84, 84, 84 }, carry));
            twinColumn (m, x[0]);
            syncGroup (m, x[1]);
            comboColumn (m.envModeLabel, m.envModeCombo, x[2], 84);
            if (m.retrigButton.isVisible())
                secondRow (m.retrigButton, x[2], 84);
            comboColumn (m.triggerLabel, m.triggerCombo, x[3], 84);
            comboColumn (m.voicingLabel, m.voicingCombo, x[4], 84);
            secondRow (m.msegEditButton, x[4], 84);
            if (carry)
                knobColumn (m.carryLabel, m.carryKnob, x[5]);
            break;
        }
        case Source::play:
        {
            // Smoothing and CARRY share the last column. The drawer shows the first for a STEP
            // domain and the second for a NOTE domain, so they do not compete for it.
            const bool smooth = m.playSmoothKnob.isVisible();
            const auto x = spread (bandLeft, R, columns ({ 58, 84, 84 }, smooth || carry));
            knobColumn (m.depthLabel, m.depthKnob, x[0]);
            comboColumn (m.outputLabel, m.outputCombo, x[1], 84);
            comboColumn (m.voicingLabel, m.voicingCombo, x[2], 84);
            if (smooth)
                knobColumn (m.playSmoothLabel, m.playSmoothKnob, x[3]);
            else if (carry)
                knobColumn (m.carryLabel, m.carryKnob, x[3]);
            break;
        }
        case Source::xy: break; // played on the pad
    }
}

void vesklfo::placeSecondBand (Module& m, const tarvol::SlotConfig& c, int width)
{
    // A width of 900 gives 446: the left half is spread over 8 to 434 and the right over 458 to
    // 884, with 24 px between.
    const int half = (width - 8) / 2;
    const bool inputB = c.inputBType != 0;
    const int t1 = c.proc1, t2 = c.proc2;

    // Room for all three columns is reserved even with no input B, so its combo does not jump when
    // a type is picked.
    const auto f = evenGroupX (8, half - 12, { 84, 110, 84 });
    placeCaptioned (m.inputBLabel, m.inputBCombo, f[0], bandControlY, 84, 22);
    if (inputB)
    {
        // The slot list and the context list take turns in one place, chosen by the input's type.
        auto* source = c.inputBType == 1 ? &m.inputBSlotCombo : &m.inputBContextCombo;
        source->setBounds (f[1], bandControlY, 110, 22);
        placeCaptioned (m.funcLabel, m.funcCombo, f[2], bandControlY, 84, 22);
    }

    const auto g = evenGroupX (half + 12, width - 16, { 84, 84, 58, 58 });
    placeCaptioned (m.proc1Label, m.proc1Combo, g[0], bandControlY, 84, 22);
    // The second stage depends on the first: with proc1 at 0 neither its combo nor its amount is
    // placed, whatever proc2 holds.
    if (t1 != 0)
    {
        placeCaptioned (m.proc2Label, m.proc2Combo, g[1], bandControlY, 84, 22);
        placeKnob (m.proc1AmtLabel, m.proc1AmtKnob, g[2], bandCaptionY, bandKnobY);
        if (t2 != 0)
            placeKnob (m.proc2AmtLabel, m.proc2AmtKnob, g[3], bandCaptionY, bandKnobY);
    }

    // The drawer's layout uses the same condition to show these controls, so both tests must
    // change together.
    const bool condRow = inputB && c.func >= 1 && c.func <= 4;
    if (! condRow)
        return;
    const bool events = c.condOutMode == 1 || c.condOutMode == 2; // TRIGGER, TOGGLE
    if (events)
    {
        const auto e = evenGroupX (8, half - 12, { 84, 58, 58, 58, 58, 84 });
        placeCaptioned (m.outModeLabel, m.outModeCombo, e[0], condControlY, 84, 22);
        placeKnob (m.threshLabel, m.threshKnob, e[1], condCaptionY, condKnobY);
        placeKnob (m.widthLabel, m.widthKnob, e[2], condCaptionY, condKnobY);
        placeKnob (m.slewLabel, m.slewKnob, e[3], condCaptionY, condKnobY);
        placeKnob (m.probLabel, m.probKnob, e[4], condCaptionY, condKnobY);
        placeCaptioned (m.everyNLabel, m.everyNSlider, e[5], condControlY, 84, 22);
    }
    else
    {
        placeCaptioned (m.outModeLabel, m.outModeCombo, f[0], condControlY, 84, 22);
        // The knobs share what is left after the 84 px combo and a 10 px space. With half at 446,
        // f[0] is 45, the spread runs from 139 to 434, and the knobs land at 169, 257 and 345.
        const auto k = evenGroupX (f[0] + 94, half - 12, { 58, 58, 58 });
        placeKnob (m.threshLabel, m.threshKnob, k[0], condCaptionY, condKnobY);
        placeKnob (m.widthLabel, m.widthKnob, k[1], condCaptionY, condKnobY);
        placeKnob (m.slewLabel, m.slewKnob, k[2], condCaptionY, condKnobY);
    }
}

void vesklfo::applySkinClasses (Module& m)
{
    // The house look-and-feel draws each sized control from the sheet of its width class.
    const auto byWidth = [] (int w) {
        // The widest class is tested first and the first match wins: 110 gives "wide", 88 "dir",
        // 84 "modcombo", 64 "filtcombo", 40 "polarity" and 24 "square".
        if (w >= 105) return "wide";
        if (w >= 87) return "dir";
        if (w >= 75) return "modcombo";
        if (w >= 55) return "filtcombo";
        if (w >= 34) return "polarity";
        return "square";
    };
    for (auto* widget : widgetsOf (m))
    {
        const int w = widget->getWidth();
        // A widget that has no width yet is skipped and keeps the class it had, if any.
        if (w <= 0)
            continue;
        if (auto* slider = dynamic_cast<juce::Slider*> (widget))
        {
            // Rotary knobs get no class. An inc/dec box of 38 px, as in SYNC, becomes "square",
            // and one of 64 px "steps".
            if (slider->getSliderStyle() == juce::Slider::IncDecButtons)
                slider->getProperties().set ("winSkin", w < 60 ? "square" : "steps");
        }
        else if (dynamic_cast<juce::ComboBox*> (widget) != nullptr || dynamic_cast<juce::Button*> (widget) != nullptr)
            widget->getProperties().set ("winSkin", byWidth (w));
    }
}
