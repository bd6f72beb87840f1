/*
 * Each builder turns a route into a TargetGrid: a Lin describes which target values the cell's
 * travel covers, and the rows come from solveBands or, for semitones, from a loop over the whole
 * numbers in reach. The valueToLabel function set beside them captures the same Lin and flip and
 * runs them forwards, so a cell between two rows can be labelled too. Rows and labels agree only
 * while band edges and label thresholds are changed together.
 */
#include "engine/modulation/SeqGrids.h"

#include <algorithm>
#include <cmath>

// Grids of targets with only a few values: switches, menus and integer
// settings, semitones, the engine mode and the PLAY slot selector.

namespace veskseq
{
namespace
{
TargetGrid startGrid (const Route& route, GridKind kind)
{
    TargetGrid g;
    g.kind = kind;
    g.depth = route.depth;
    g.bipolar = route.bipolar;
    g.flip = route.flip;
    return g;
}

/** Span depth over 0..|depth|: a switch or selector moves up from its floor. */
Lin switchLin (double depth) noexcept { return { depth, depth < 0.0 ? -depth : 0.0 }; }

juce::String signedNumber (long n) { return n > 0 ? "+" + juce::String ((juce::int64) n) : juce::String ((juce::int64) n); }
} // namespace

TargetGrid onOffGrid (const Route& route, const juce::String& onLabel, const juce::String& offLabel)
{
    auto g = startGrid (route, OnOff);
    g.valueCount = 2;
    // The row limits stay about 0.02 clear of the label thresholds 0.45 and 0.55 below, so a
    // target value inside either band does not read HOLD.
    constexpr double offHi = (double) 0.43f, onLo = (double) 0.57f;
    std::vector<Band> bands (2);
    bands[0].hi = offHi;
    bands[0].label = offLabel;
    bands[0].id = 0;
    bands[1].lo = onLo;
    bands[1].label = onLabel;
    bands[1].id = 1;
    const auto lin = switchLin (route.depth);
    g.rows = solveBands (lin, route.flip, bands);
    // A switch row in the middle of its reachable part is exact all the same.
    for (auto& r : g.rows)
        r.approximate = false;
    // At depth 0.5 the target covers 0..0.5, which stops short of 0.57, so one row is left. Depth
    // 0 gets no note.
    if (g.rows.size() == 1 && std::abs (route.depth) > 1.0e-9)
        g.note = "ONLY " + g.rows[0].label + " IS REACHABLE AT THIS DEPTH (" + onLabel + " NEEDS A DEPTH ABOVE "
               + juce::String (juce::roundToInt (onLo * 100.0)) + "%)";
    const bool flip = route.flip;
    g.valueToLabel = [lin, flip, onLabel, offLabel] (float v) {
        const double t = lin.span * unitOf (v, flip) + lin.base;
        if (t > (double) 0.55f)
            return onLabel;
        if (t < (double) 0.45f)
            return offLabel;
        return juce::String ("HOLD");
    };
    return g;
}

TargetGrid choiceGrid (const Route& route, double current, int first, int count, const juce::StringArray& labels)
{
    auto g = startGrid (route, Choice);
    g.valueCount = count;
    const auto labelOf = [first, labels] (int i) { return i < labels.size() ? labels[i] : juce::String (first + i); };
    std::vector<Band> bands;
    for (int i = 0; i < count; ++i)
    {
        Band b;
        const int l = first + i;
        // The outermost bands are open because the label function clamps: values past either end
        // still read as the first or last choice.
        b.lo = i == 0 ? -1.0e30 : l - 0.5;
        b.hi = i == count - 1 ? 1.0e30 : l + 0.5;
        b.anchor = l;
        b.label = labelOf (i);
        b.id = l;
        bands.push_back (b);
    }
    // Bipolar centres the travel on the current value, otherwise it starts there. With five
    // choices from 0, current 2 and depth 0.5, bipolar gives base 1 and span 2, so values 1 to 3
    // are in reach.
    const Lin lin { (count - 1) * route.depth, current - (route.bipolar ? route.depth * (count - 1) * 0.5 : 0.0) };
    g.rows = solveBands (lin, route.flip, bands);
    if ((int) g.rows.size() < count)
        g.note = "ONLY " + juce::String ((int) g.rows.size()) + " OF " + juce::String (count) + " VALUES REACHABLE AT THIS DEPTH";
    const bool flip = route.flip;
    g.valueToLabel = [lin, flip, first, count, labelOf] (float v) {
        const auto k = (long) std::round (unitOf (v, flip) * lin.span + lin.base);
        const long d = std::min (std::max (0L, k - first), (long) count - 1);
        return labelOf ((int) std::max (0L, d));
    };
    return g;
}

TargetGrid semitoneGrid (const Route& route, double range)
{
    auto g = startGrid (route, Semitone);
    const Lin lin { 2.0 * range * route.depth, route.bipolar ? -range * route.depth : 0.0 };
    const bool flip = route.flip;
    g.valueToLabel = [lin, flip] (float v) { return signedNumber ((long) std::round (unitOf (v, flip) * lin.span + lin.base)); };
    // cellFor needs a span other than 0, so a route without depth returns with its label function
    // set but no rows.
    if (std::abs (lin.span) <= 1.0e-9)
        return g;

    // The 1.0e-9 slack keeps an end that rounding left just short of a whole semitone. Range 12 at
    // bipolar depth 0.5 runs from -6 to +6, which makes 13 rows.
    const auto hi = (long) std::floor (std::max (lin.base, lin.base + lin.span) + 1.0e-9);
    const auto lo = (long) std::ceil (std::min (lin.base, lin.base + lin.span) - 1.0e-9);
    g.valueCount = (int) (hi - lo + 1);
    const long step = hi - lo < 24 ? 1 : g.valueCount < 50 ? 2 : g.valueCount < 75 ? 3 : g.valueCount < 150 ? 6 : 12;
    for (long s = lo; s <= hi; ++s)
    {
        Row r;
        r.value = cellFor (lin, flip, (double) s);
        r.label = signedNumber (s);
        r.id = (int) s;
        // Multiples are counted from 0, not from the lowest row. From -12 to 12 there are 25
        // values, so the step is 2 and the even ones are major.
        r.major = s % step == 0;
        r.target = (double) s;
        g.rows.push_back (r);
    }
    // A negative span or a flip makes cell values fall as semitones rise, yet the rows must ascend
    // by value.
    std::sort (g.rows.begin(), g.rows.end(), [] (const Row& a, const Row& b) { return a.value < b.value; });
    return g;
}

TargetGrid engineModeGrid (const Route& route, int currentMode)
{
    auto g = startGrid (route, EngineMode);
    g.valueCount = 3;
    std::vector<Band> bands (3);
    // The label changes at 20/30 and 40/30 in mode units; the bands stop 0.1 short of both.
    bands[0] = { -1.0e30, 17.0 / 30.0, 1.0 / 3.0, "A", {}, 0 };
    bands[1] = { 23.0 / 30.0, 37.0 / 30.0, 1.0, "MIX", {}, 1 };
    bands[2] = { 43.0 / 30.0, 1.0e30, 5.0 / 3.0, "B", {}, 2 };
    const Lin lin { 2.0 * route.depth, currentMode - (route.bipolar ? route.depth : 0.0) };
    g.rows = solveBands (lin, route.flip, bands);
    if (g.rows.size() < 3)
        g.note = "ONLY " + juce::String ((int) g.rows.size()) + " OF 3 MODES REACHABLE AT THIS DEPTH";
    const bool flip = route.flip;
    g.valueToLabel = [lin, flip] (float v) {
        const double e = juce::jlimit (0.0, 1.0, (unitOf (v, flip) * lin.span + lin.base) * 0.5);
        return juce::String (e < 1.0 / 3.0 ? "A" : e < 2.0 / 3.0 ? "MIX" : "B");
    };
    return g;
}

TargetGrid playSlotGrid (const Route& route, const std::vector<SlotInfo>& slots)
{
    auto g = startGrid (route, PlaySlot);
    const int n = (int) slots.size();
    g.valueCount = n;
    std::vector<Band> bands;
    for (int i = 0; i < n; ++i)
        bands.push_back ({ (double) i / n, (double) (i + 1) / n, (i + 0.5) / n, slots[(size_t) i].label,
                           slots[(size_t) i].name, slots[(size_t) i].index });
    const auto lin = switchLin (route.depth);
    g.rows = solveBands (lin, route.flip, bands);
    for (auto& r : g.rows)
        if (r.detail.isNotEmpty())
            r.caption = r.label + " " + r.detail;
    if (n > 0 && (int) g.rows.size() < n)
        g.note = "ONLY " + juce::String ((int) g.rows.size()) + " OF " + juce::String (n) + " SLOTS REACHABLE AT THIS DEPTH";
    const bool flip = route.flip;
    g.valueToLabel = [lin, flip, slots] (float v) {
        const int count = (int) slots.size();
        if (count == 0)
            return juce::String ("-");
        const double t = juce::jlimit (0.0, 1.0, lin.span * unitOf (v, flip) + lin.base);
        // t = 1 would give count, one past the end, hence the limit. With four slots, t = 0.6
        // gives 2.4 and so the third slot.
        const int i = juce::jlimit (0, count - 1, (int) std::floor (count * t));
        return slots[(size_t) i].label;
    };
    return g;
}
} // namespace veskseq
