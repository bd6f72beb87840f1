/*
 * Draws random values for a row and edits the range they are drawn from. randomizeRow fills the
 * row's steps in the working copies, with one drawing rule for a full range and others for a
 * narrowed one, then pushes a single finished edit. showGenRange opens a popup whose bar reports
 * back to genRangeChanged, which stores the range in `pattern`. Bar units and stored units can
 * differ, so barSetupOf's scale is applied on the way out and undone on the way in.
 */
#include "ui/pattern/VeskPatternWindow.h"

#include "play/PlayingCopies.h"
#include "processor/PluginProcessor.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/pattern/GenRangePopup.h"
#include "ui/pattern/GenRanges.h"

#include <cmath>

// The generator actions of a row: DICE (random values shaped by the row's
// generator range) and the range popup of a GEN right-click.

namespace
{
// The order must match veskpat::laneSpecs, since the same number indexes both. Lanes are numbered
// one lower, because row 0 is the pattern.
enum Row
{
    patternRow = 0,
    velocityRow,
    gateRow,
    octaveRow,
    transposeRow,
    chanceRow,
    ratchetRow,
    tieRow,
    slideRow,
    accentRow,
    timbreARow,
    timbreBRow,
    harmonicRow
};

/** A draw from lo..m inclusive. */
int drawBetween (juce::Random& r, int lo, int m) { return lo + r.nextInt (m - lo + 1); }

/** OCTAVE, TRANSPOSE (and TIMBRE in percent): mostly the neutral 0 while 0 is
    allowed; `bound` is the full row's reach. */
int signedStep (juce::Random& r, bool full, int lo, int m, int bound)
{
    // With OCTAVE's bound of 3, nextInt (7) - 3 gives -3..3. That draw can hit 0 as well, so 0
    // comes up in about 66 % of steps, not 60 %.
    if (full)
        return r.nextFloat() < 0.6f ? 0 : r.nextInt (2 * bound + 1) - bound;
    if (lo <= 0 && 0 <= m)
        return r.nextFloat() < 0.6f ? 0 : drawBetween (r, lo, m);
    // A range without 0, such as 3..7, has no neutral value to favour, so the draw is even.
    return drawBetween (r, lo, m);
}

/** RATCHET and HARMONIC: their default value kept with `keep` % while the range allows it. */
int countStep (juce::Random& r, bool full, int lo, int m, int defaultValue, int keep, int fullSpread)
{
    // RATCHET keeps 1 in 80 % of draws and otherwise takes 1..3; HARMONIC keeps 0 in 70 % and
    // otherwise takes 1..6. A full range thus still leaves out the high values.
    if (full)
        return r.nextFloat() < (float) keep / 100.0f ? defaultValue : r.nextInt (fullSpread) + 1;
    if (lo <= defaultValue && defaultValue <= m)
        return r.nextInt (100) < keep ? defaultValue : drawBetween (r, lo, m);
    return drawBetween (r, lo, m);
}

float percentStep (juce::Random& r, bool full, int lo, int m)
{
    // A full range draws from 0.5 up to 1.5, not the whole 0 to 200 %. A narrowed one is in
    // percent: 80..120 gives 0.8 to 1.2.
    return full ? r.nextFloat() + 0.5f : (r.nextFloat() * (float) (m - lo) + (float) lo) / 100.0f;
}

float chanceStep (juce::Random& r, bool full, int lo, int m)
{
    if (full)
        return r.nextFloat() < 0.7f ? 1.0f : 0.5f;
    // While the range reaches 100, 70 % of steps are certain to play. Below that the draw is even:
    // 20..60 gives 0.2 to 0.6.
    if (m >= 100)
        return r.nextFloat() < 0.7f ? 1.0f : (r.nextFloat() * (float) (m - lo) + (float) lo) / 100.0f;
    return (r.nextFloat() * (float) (m - lo) + (float) lo) / 100.0f;
}

float timbreStep (juce::Random& r, bool full, int lo, int m)
{
    if (full)
        return r.nextFloat() < 0.6f ? 0.0f : 2.0f * r.nextFloat() - 1.0f;
    // Drawn in whole percent and then scaled, so 25 becomes 0.25. The bound of 0 is unused because
    // `full` is false.
    return (float) signedStep (r, false, lo, m, 0) / 100.0f;
}

/** How a row's range bar is set up. */
struct BarSetup
{
    int min, max, step, gap, divisor;
    bool numeric, bipolar;
    int labelEvery;
    const char* unit;
    int scale; // stored value x scale = bar value (OCTAVE is stored in octaves)
};

// Returns null for a row without a generator range. The empty entries stand for TIE, SLIDE and
// ACCENT and keep the table indexable by row.
const BarSetup* barSetupOf (int row)
{
    static const BarSetup setups[] = {
        { -24, 24, 1, 0, 1, false, false, 12, "", 1 },   { 0, 200, 5, 0, 1, true, false, 50, "%", 1 },
        { 0, 200, 5, 0, 1, true, false, 50, "%", 1 },    { -36, 36, 12, 12, 12, false, false, 12, "", 12 },
        { -24, 24, 1, 0, 1, false, false, 12, "", 1 },   { 0, 100, 5, 0, 1, true, false, 25, "%", 1 },
        { 1, 8, 1, 0, 1, true, false, 1, "", 1 },        {},
        {},                                              {},
        { -100, 100, 5, 0, 1, true, true, 50, "%", 1 },  { -100, 100, 5, 0, 1, true, true, 50, "%", 1 },
        { 0, 16, 1, 0, 1, true, false, 4, "", 1 },
    };
    return veskpat::genRangeOf (row) != nullptr ? &setups[row] : nullptr;
}
} // namespace

void VeskPatternWindow::randomizeRow (int row)
{
    const int length = rowLength (row);
    if (length < 1 || row < 0 || row >= veskpat::numRows)
        return;
    juce::Random r;
    r.setSeedRandomly();
    const auto* range = veskpat::genRangeOf (row);
    const bool full = range == nullptr || range->isFull (pattern);
    const int lo = range != nullptr ? pattern.*(range->lo) : 0;
    // Raised to at least `lo`, because drawBetween passes m - lo + 1 to nextInt, which needs a
    // positive argument.
    const int m = range != nullptr ? juce::jmax (pattern.*(range->hi), lo) : 0;
    const int n = juce::jmin (length, VeskPlay::maxSteps);

    if (row == patternRow)
    {
        const bool seq = params.mode == 1;
        for (int i = 0; i < n; ++i)
        {
            auto& step = pattern.steps[(size_t) i];
            step.rest = r.nextFloat() < 0.12f;
            // ARP steps are pool indices 0..7 and ignore the range. SEQ steps are semitone
            // offsets: -4..3 for a full range, otherwise within lo..m.
            step.index = ! seq ? r.nextInt (8) : full ? r.nextInt (8) - 4 : drawBetween (r, lo, m);
        }
    }
    else
    {
        // The lambda is compiled for every lane type, so each case must convert to T even though a
        // given lane runs just one of them.
        VeskPlay::withLane (
            [&] (auto& lane) {
                for (int i = 0; i < n; ++i)
                {
                    auto& v = lane.v[(size_t) i];
                    using T = std::decay_t<decltype (v)>;
                    switch (row)
                    {
                        case velocityRow:
                        case gateRow: v = (T) percentStep (r, full, lo, m); break;
                        case chanceRow: v = (T) chanceStep (r, full, lo, m); break;
                        case octaveRow: v = (T) signedStep (r, full, lo, m, veskpat::laneSpecs[(size_t) row].max); break;
                        case transposeRow: v = (T) signedStep (r, full, lo, m, veskpat::laneSpecs[(size_t) row].max); break;
                        case timbreARow:
                        case timbreBRow: v = (T) timbreStep (r, full, lo, m); break;
                        case ratchetRow: v = (T) countStep (r, full, lo, m, 1, 80, 3); break;
                        case harmonicRow: v = (T) countStep (r, full, lo, m, 0, 70, 6); break;
                        // The on/off rows, TIE, SLIDE and ACCENT, are on in a quarter of the
                        // steps.
                        default: v = (T) (r.nextFloat() < 0.25f); break;
                    }
                }
            },
            row - 1, lanes);
    }
    // Named before the push, so the undo step can carry the row's name.
    pendingUndoName = "Randomize " + juce::String (veskpat::laneSpecs[(size_t) row].name) + " lane";
    pushEdit (true);
    repaint();
}

void VeskPatternWindow::showGenRange (int row)
{
    const auto* setup = barSetupOf (row);
    if (processor == nullptr || setup == nullptr)
        return;
    auto* house = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel());
    const juce::String title = juce::String (veskpat::laneSpecs[(size_t) row].name) + " RANGE";

    std::unique_ptr<veskpat::GenRangePopup> popup;
    // In ARP mode the pattern draw ignores the range, so this popup is made without a bar.
    if (row == patternRow && params.mode != 1)
        popup = std::make_unique<veskpat::GenRangePopup> (title, house);
    else
    {
        const auto* range = veskpat::genRangeOf (row);
        // Stored values are scaled to bar units: an OCTAVE range of -1..2 appears as -12..24.
        popup = std::make_unique<veskpat::GenRangePopup> (title, house, setup->min, setup->max, setup->step,
                                                          pattern.*(range->lo) * setup->scale,
                                                          pattern.*(range->hi) * setup->scale, setup->gap,
                                                          setup->divisor);
        if (setup->numeric)
            popup->bar.setNumericDisplay (setup->labelEvery, setup->unit, setup->bipolar);
        // The popup runs by itself after launch and may outlive the window, so its callbacks check
        // this pointer first.
        juce::Component::SafePointer<VeskPatternWindow> self (this);
        popup->bar.onGestureStart = [self] {
            if (self != nullptr)
                self->pendingUndoName = "PLAY GEN range";
        };
        popup->bar.onRangeChange = [self, row] (int lo, int hi, bool final) {
            if (self != nullptr)
                self->genRangeChanged (row, lo, hi, final);
        };
    }
    // Taken before the move below empties `popup`; the object itself lives on in the call-out box.
    auto& chrome = popup->chrome;
    // Converted to window coordinates, as the window is the box's parent and the button sits in
    // laneLayer.
    const auto button = getLocalArea (&laneGenButtons[(size_t) row], laneGenButtons[(size_t) row].getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (popup), button, this);
    box.setLookAndFeel (&chrome);
    box.setArrowSize (0.0f);
}

void VeskPatternWindow::genRangeChanged (int row, int lo, int hi, bool final)
{
    const auto* range = veskpat::genRangeOf (row);
    const auto* setup = barSetupOf (row);
    if (range == nullptr || setup == nullptr)
        return;
    // Undoes the popup's scaling: 24 on the OCTAVE bar is stored as 2. The bar's step of 12 keeps
    // this integer division exact.
    pattern.*(range->lo) = lo / setup->scale;
    pattern.*(range->hi) = hi / setup->scale;
    // Runs once both ends are written, so the pair is normalized together.
    pattern.normalizeGenRanges();
    // The moves of a drag leave no step; its end makes the one step.
    pendingUndoName = final ? juce::String ("PLAY GEN range") : juce::String();
    pushEdit (final);
    refreshGenCaptions();
}
