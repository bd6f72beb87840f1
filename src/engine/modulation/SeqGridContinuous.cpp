/*
 * Builds the rows of a continuous target by treating its display text as a curve from position to
 * number. probeCurve checks that the texts share one unit and run in one direction, chooseTicks
 * picks round numbers in the reachable range, and Curve::invert finds the position showing each.
 * continuousGrid joins these steps and leaves functions in the grid that label a cell value and
 * turn typed text back into one.
 */
#include "engine/modulation/SeqGrids.h"
#include "processor/params/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

// Grids of continuous targets: rows at tidy display values (200 Hz, -6 dB)
// found by reading the target's own display texts, plus the label and
// text-entry functions of the SEQUENCE window.

namespace veskseq
{
namespace
{
// Stands for a position whose text has no number in the curve's unit. Comparisons with it are
// false, so it has to be tested with isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// 36 halvings narrow the range 0..1 to about 1.5e-11.
constexpr int bisectSteps = 36;

/** Where the number of a display text lies and what surrounds it. */
struct NumberSpan
{
    bool ok = false;
    int start = 0, end = 0; // the number's characters [start, end)
    double value = 0.0;
    juce::String rawUnit;   // the rest without blanks, in capitals, before scaling
};

bool isBlank (juce::juce_wchar c) noexcept { return c == ' ' || c == '\t'; }
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

NumberSpan locateNumber (const juce::String& text)
{
    NumberSpan s;
    const int len = text.length();
    int i = 0;
    while (i < len && isBlank (text[i]))
        ++i;
    // A leading x, as in "x2", is skipped only when a number follows. It stays outside the span,
    // so rebuildLabel keeps it.
    if (len - i >= 2 && (text[i] == 'x' || text[i] == 'X'))
    {
        const auto c = text[i + 1];
        if (isDigit (c) || c == '+' || c == '-' || c == '.')
            ++i;
    }
    s.start = i;
    const int length = veskparams::numberLength (text.substring (i));
    if (length == 0)
        return s;
    const int j = i + length;
    s.end = j;
    s.value = veskparams::readDouble (text.substring (s.start, s.end));
    if (! std::isfinite (s.value))
        return s;
    // "1.5 k Hz" leaves "KHZ", so spacing and case make no difference when units are compared.
    for (int k = j; k < len; ++k)
        if (! isBlank (text[k]))
            s.rawUnit += juce::String::charToString (text[k]);
    s.rawUnit = s.rawUnit.toUpperCase();
    s.ok = true;
    return s;
}

/** The smallest step a display text can show (its last decimal, in the base unit). */
double resolutionOf (const juce::String& text)
{
    const auto n = locateNumber (text);
    const auto number = text.substring (n.start, n.end);
    const int point = number.indexOfChar ('.');
    int decimals = 0;
    if (point >= 0)
        while (point + 1 + decimals < number.length() && isDigit (number[point + 1 + decimals]))
            ++decimals;
    // "1.25 kHz" has two decimals, 0.01 kHz, so its step is 10 Hz. Steps are in the base unit, as
    // the values of parseDisplay are.
    double q = std::pow (10.0, -std::min (decimals, 9));
    if (n.rawUnit.startsWithChar ('K'))
        q *= 1000.0;
    else if (n.rawUnit == "MS")
        q *= 0.001;
    return q;
}

juce::String fixed (double v, int decimals)
{
    char buf[64];
    std::snprintf (buf, sizeof (buf), "%.*f", decimals, v);
    return buf;
}

/** The tick T written in the unit and layout of the display text D. */
juce::String rebuildLabel (const juce::String& d, double tick)
{
    // Expects a text that parses. "1.02 kHz" with the tick 1000 becomes "1 kHz": the tick is
    // scaled to the text's unit and everything around the number is kept.
    const auto n = locateNumber (d);
    double v = tick;
    if (n.rawUnit.startsWithChar ('K'))
        v = tick / 1000.0;
    else if (n.rawUnit == "MS")
        v = tick / 0.001;
    juce::String number = fixed (v, 6);
    // Takes the fewest decimals that still give the tick, so 0.5 reads "0.5" and not "0.500000".
    // Six decimals remain when none is close enough.
    for (int decimals = 0; decimals <= 6; ++decimals)
    {
        const auto candidate = fixed (v, decimals);
        if (std::abs (candidate.getDoubleValue() - v) <= std::max (std::abs (v), 1.0) * 1.0e-9)
        {
            number = candidate;
            break;
        }
    }
    // Rounding can leave "-0"; the sign is dropped.
    if (number.getDoubleValue() == 0.0)
        number = number.trimCharactersAtStart ("-");
    if (d.substring (n.start).startsWithChar ('+') && v > 0.0)
        number = "+" + number;
    return d.substring (0, n.start) + number + d.substring (n.end);
}

// The part of the target's 0..1 range that cells can reach. It stays 0..0 when the depth moves
// nothing.
struct Reach
{
    double lo = 0.0, hi = 0.0;
};
} // namespace

Display parseDisplay (const juce::String& text)
{
    Display out;
    // "1.2 kHz" becomes 1200 with unit "HZ", and "250 ms" becomes 0.25 with unit "S". A bare "2k"
    // becomes 2000 with no unit, which textToValue treats like a plain number.
    const auto n = locateNumber (text);
    if (! n.ok)
        return out;
    out.ok = true;
    out.value = n.value;
    out.unit = n.rawUnit;
    if (out.unit.startsWithChar ('K'))
    {
        out.unit = out.unit.substring (1);
        out.value *= 1000.0;
    }
    else if (out.unit == "MS")
    {
        out.unit = "S";
        out.value *= 0.001;
    }
    else if (out.unit == "SEC")
    {
        out.unit = "S";
    }
    return out;
}

double Curve::at (double x) const
{
    const auto d = parseDisplay (text (juce::jlimit (0.0, 1.0, x)));
    return d.ok && d.unit == unit ? d.value : nan;
}

double Curve::invert (double y) const
{
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < bisectSteps; ++i)
    {
        const double mid = (lo + hi) / 2.0;
        const double d = at (mid);
        const bool right = std::isnan (d) ? (dir > 0 ? mid < 0.5 : mid >= 0.5) : (dir > 0 ? d < y : d > y);
        (right ? lo : hi) = mid;
    }
    // The bisection ends on two neighbouring positions. The one whose value lies nearer to y is
    // used, and an unreadable one gives way to the other.
    const double dLo = at (lo), dHi = at (hi);
    double x = lo;
    if (std::isnan (dLo))
        x = std::isnan (dHi) ? lo : hi;
    else if (! std::isnan (dHi) && std::abs (dHi - y) < std::abs (dLo - y))
        x = hi;
    x = juce::jlimit (0.0, 1.0, x);

    // The centre of the run of positions that show the same text.
    const auto shown = text (x);
    // Bisects between a position that shows the text and one that doesn't, which relies on equal
    // texts forming one unbroken run. When the end of the range shows the same text, the run
    // reaches that far.
    const auto edge = [this, &shown] (double inside, double outside) {
        if (text (outside) == shown)
            return outside;
        for (int i = 0; i < bisectSteps; ++i)
        {
            const double mid = (inside + outside) / 2.0;
            (text (mid) == shown ? inside : outside) = mid;
        }
        return inside;
    };
    // A text shown from 0.40 to 0.44 gives 0.42. The centre is farthest from both edges, so a
    // small rounding of the cell value doesn't change the text.
    return (edge (x, 0.0) + edge (x, 1.0)) / 2.0;
}

std::vector<double> niceTicks (double lo, double hi, const std::vector<double>& mantissas)
{
    std::vector<double> ticks;
    // Powers of ten can't reach zero or below, so such a range has no ticks here.
    if (! (lo > 0.0) || ! std::isfinite (hi))
        return ticks;
    const int first = (int) std::floor (std::log10 (lo)) - 1;
    const int last = (int) std::ceil (std::log10 (hi));
    for (int i = first; i <= last; ++i)
        for (double m : mantissas)
        {
            const double v = m * std::pow (10.0, i);
            // The small margins keep a tick that lies on an end of the range despite rounding.
            // From 20 to 20000 the mantissas 1, 2 and 5 give ten ticks, 20, 50, 100 and so on.
            if (lo * 0.999999999 <= v && v <= hi * 1.000000001)
                ticks.push_back (v);
        }
    return ticks;
}

namespace
{
std::vector<double> chooseTicks (double dmin, double dmax, double qmax, int n)
{
    // A positive range spanning a factor of 8 or more gets ticks by decades, because even steps
    // would crowd its low end. Too many ticks fall back to powers of ten, and fewer than five try
    // a finer set if that fits.
    if (dmin > 0.0 && dmax / dmin >= 8.0)
    {
        auto ticks = niceTicks (dmin, dmax, { 1, 2, 5 });
        if ((int) ticks.size() > n)
            return niceTicks (dmin, dmax, { 1 });
        if (ticks.size() < 5)
            if (auto finer = niceTicks (dmin, dmax, { 1, 1.5, 2, 3, 4, 5, 6, 8 }); (int) finer.size() <= n)
                return finer;
        return ticks;
    }
    const double l = std::log10 (dmax - dmin);
    for (int e = (int) std::floor (l) - 3; e <= (int) std::ceil (l) + 1; ++e)
        for (double m : { 1.0, 2.0, 2.5, 5.0 })
        {
            const double s = m * std::pow (10.0, e);
            // A step finer than the display can show would give neighbouring rows the same text.
            if (s < qmax * 0.999999999)
                continue;
            const auto kLo = (long long) std::ceil (dmin / s - 1.0e-9);
            const auto kHi = (long long) std::floor (dmax / s + 1.0e-9);
            // Steps are tried from small to large, so the first that fits gives the most rows. For
            // -12..12 with n = 13, step 1 needs 25 ticks and step 2 needs 13, so 2 is taken.
            if (kLo <= kHi && kHi - kLo < n)
            {
                std::vector<double> ticks;
                for (auto k = kLo; k <= kHi; ++k)
                {
                    const double t = (double) k * s;
                    ticks.push_back (std::abs (t) < s * 1.0e-9 ? 0.0 : t);
                }
                return ticks;
            }
        }
    return {};
}

bool probeCurve (Curve& curve)
{
    std::vector<double> values;
    juce::String unit;
    for (int i = 0; i <= 32; ++i)
    {
        // Samples 33 positions. Unreadable ones are skipped, but a second unit rejects the curve,
        // since its numbers couldn't be compared.
        const auto d = parseDisplay (curve.text (i / 32.0));
        if (! d.ok)
            continue;
        if (values.empty())
            unit = d.unit;
        else if (d.unit != unit)
            return false;
        values.push_back (d.value);
    }
    if (values.size() < 3 || values.front() == values.back())
        return false;
    curve.dir = values.front() <= values.back() ? 1 : -1;
    // Equal neighbours are allowed, because rounded texts repeat, and so is a tiny step back. A
    // real reversal rejects the curve: the bisection in invert needs a single direction.
    const double tolerance = -(std::abs (values.front()) + std::abs (values.back())) * 1.0e-9;
    for (size_t k = 1; k < values.size(); ++k)
        if ((values[k] - values[k - 1]) * curve.dir < tolerance)
            return false;
    curve.valid = true;
    curve.unit = unit;
    return true;
}
} // namespace

TargetGrid continuousGrid (const Route& route, const ParamModel& model, int maxRows)
{
    TargetGrid g;
    g.kind = Continuous;
    g.depth = route.depth;
    g.bipolar = route.bipolar;
    g.flip = route.flip;
    // With norm 0.5 and depth 0.4, a bipolar route covers 0.3..0.7 and a unipolar one 0.5..0.9. A
    // negative depth makes the span negative, so the reach below is sorted with min and max.
    const Lin lin { route.depth, model.norm - (route.bipolar ? route.depth / 2.0 : 0.0) };
    const bool flip = route.flip;
    const auto toText = model.toText;
    const auto normalOf = [lin, flip] (float v) { return juce::jlimit (0.0, 1.0, lin.base + lin.span * unitOf (v, flip)); };

    Curve curve;
    curve.text = toText;
    if (! probeCurve (curve))
    {
        // Of the two text functions only valueToLabel is set on this path, so a label still
        // appears but textToValue is not filled in.
        g.note = "THIS TARGET HAS NO READABLE UNITS, SO NO VALUE ROWS";
        g.valueToLabel = [toText, normalOf] (float v) { return toText (normalOf (v)); };
        return g;
    }

    Reach reach;
    const bool moves = std::abs (lin.span) >= 1.0e-9;
    if (moves)
    {
        reach.lo = juce::jlimit (0.0, 1.0, std::min (lin.base, lin.base + lin.span));
        reach.hi = juce::jlimit (0.0, 1.0, std::max (lin.base, lin.base + lin.span));
    }
    std::vector<double> rowPositions;
    if (moves && reach.hi - reach.lo >= 1.0e-9)
    {
        double dmin = std::numeric_limits<double>::infinity(), dmax = -dmin, qmax = 0.0;
        for (int i = 0; i <= 128; ++i)
        {
            const double x = reach.lo + i * (reach.hi - reach.lo) / 128.0;
            const double d = curve.at (x);
            if (std::isnan (d))
                continue;
            dmin = std::min (dmin, d);
            dmax = std::max (dmax, d);
            // The coarsest display step within the reach decides, as a text may show fewer
            // decimals in one part than in another.
            qmax = std::max (qmax, resolutionOf (toText (x)));
        }
        if (dmin < dmax && std::isfinite (dmin) && std::isfinite (dmax))
        {
            const int n = juce::jlimit (3, 13, maxRows);
            for (double tick : chooseTicks (dmin, dmax, qmax, n))
            {
                double x = curve.invert (tick);
                // A tick at the very end of the reach may invert to a position just outside it. A
                // small overshoot is kept and clamped; more means no cell value gets there.
                if (x < reach.lo - 0.0001 || x > reach.hi + 0.0001)
                    continue;
                x = juce::jlimit (reach.lo, reach.hi, x);

                Row row;
                row.value = cellFor (lin, flip, x);
                const auto shown = toText (x);
                const auto d = parseDisplay (shown);
                bool exact = false;
                // When the display can't show the tick exactly, say 199 Hz for a tick of 200, the
                // row is labelled with the tick in the display's own layout.
                if (! d.ok || std::abs (d.value - tick) <= std::max (std::abs (tick), 1.0) * 1.0e-9)
                {
                    row.label = shown;
                    exact = d.ok;
                }
                else
                {
                    row.label = rebuildLabel (shown, tick);
                }
                row.id = (int) g.rows.size();
                row.target = tick;

                bool placed = false;
                // Two ticks can end on one position or one label, and only one row may stay. A row
                // whose own text shows the tick replaces a row with a different label.
                // rowPositions must follow each change, as it runs parallel to the rows until they
                // are sorted.
                for (size_t k = 0; k < g.rows.size(); ++k)
                    if (std::abs (rowPositions[k] - x) <= 1.0e-9 || g.rows[k].label == row.label)
                    {
                        if (exact && g.rows[k].label != row.label)
                        {
                            g.rows[k] = row;
                            rowPositions[k] = x;
                        }
                        placed = true;
                        break;
                    }
                if (! placed)
                {
                    g.rows.push_back (row);
                    rowPositions.push_back (x);
                }
            }
        }
    }
    // Flip or a negative depth turns the order round, so rows are sorted by cell value and not by
    // tick.
    std::sort (g.rows.begin(), g.rows.end(), [] (const Row& a, const Row& b) { return a.value < b.value; });
    g.valueCount = (int) g.rows.size();

    // The function keeps its own copy of the rows and so doesn't depend on this local grid.
    auto rows = g.rows;
    g.valueToLabel = [rows, toText, normalOf] (float v) {
        // A cell on a row shows that row's label, so a rebuilt "200 Hz" doesn't turn back into the
        // raw "199 Hz". Other cells show the target's text.
        for (const auto& r : rows)
            if (std::abs (r.value - v) <= 1.0e-5f)
                return r.label;
        return toText (normalOf (v));
    };
    const auto fromText = model.fromText;
    g.textToValue = [curve, fromText, lin, flip, reach, toText] (const juce::String& typed, float& cell, juce::String* warning) {
        // At depth 0 no cell value reaches anything: mapping back would divide by zero.
        if (std::abs (lin.span) < 1.0e-9)
            return false;
        const auto d = parseDisplay (typed);
        if (! d.ok)
            return false;
        double e = 0.0;
        // On a target without percent units a percentage is a position in the whole range: "50%"
        // means 0.5, whatever the depth.
        if (d.unit == "%" && curve.unit != "%")
            e = d.value / 100.0;
        else if (d.unit.isEmpty() && fromText)
        {
            // The target's own parser gets the number after scaling, so "2k" arrives as "2000".
            // Without such a parser, a plain number is looked up on the curve below.
            char buf[64];
            std::snprintf (buf, sizeof (buf), "%.9g", d.value);
            if (! fromText (buf, e))
                return false;
        }
        else if (d.unit.isEmpty() || d.unit == curve.unit)
            e = curve.invert (d.value);
        else
            return false;
        if (! std::isfinite (e))
            return false;
        e = juce::jlimit (0.0, 1.0, e);
        // A value beyond the reach is still accepted: the cell gets the nearest reachable
        // position, and the caller is told if it passed a warning string.
        const double reached = juce::jlimit (reach.lo, reach.hi, e);
        if (warning != nullptr && std::abs (reached - e) > 1.0e-6)
            *warning = "OUT OF REACH AT THIS DEPTH: " + toText (e) + " CLAMPED TO " + toText (reached);
        cell = cellFor (lin, flip, reached);
        return true;
    };
    return g;
}
} // namespace veskseq
