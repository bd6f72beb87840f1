#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

/** How the panel writes a sync multiplier and the division it gives. */
namespace vesksyncmult
{
/** "x1/8" .. "x8" for the exponents -3..3; "x1" for any other. */
inline juce::String label (int exponent)
{
    static const char* const names[] = { "x1/8", "x1/4", "x1/2", "x1", "x2", "x4", "x8" };
    return exponent >= -3 && exponent <= 3 ? names[exponent + 3] : "x1";
}

/** A division scaled by 2^exponent, in lowest terms; a part of 0 or less counts as 1, and an
    exponent outside -3..3 (labelled "x1") leaves the division as it is. */
inline juce::String scaledDivision (float numerator, float denominator, int exponent)
{
    if (exponent < -3 || exponent > 3)
        exponent = 0;
    auto num = std::max<std::int64_t> (1, (std::int64_t) std::lround (numerator));
    auto den = std::max<std::int64_t> (1, (std::int64_t) std::lround (denominator));
    if (exponent < 0)
        num <<= -exponent;
    else
        den <<= exponent;
    const auto g = std::gcd (num, den);
    return juce::String (num / g) + "/" + juce::String (den / g);
}

/** The live result of a synced effect's multiplier: the step its modulation asks for
    (x1 unmodulated), whether it still waits for its grid line, and the division it
    gives. False when nothing is modulated and x1 applies. */
inline bool effectColumns (int applied, int requested, bool modulated, float numerator, float denominator,
                           juce::String& multiplier, juce::String& division, bool& waiting)
{
    if (! modulated && applied == 0)
        return false;
    const int asked = modulated ? requested : 0;
    waiting = asked != applied;
    multiplier = label (asked);
    division = scaledDivision (numerator, denominator, asked);
    return true;
}

/** The hover note on a MOD slot's multiplier: the step in force (then " > " and the
    one asked for while they differ), the division as set and as it runs now.
    `requested` is 0 when the multiplier is not modulated; empty while both are x1. */
inline juce::String modNote (int applied, int requested, float numerator, float denominator)
{
    if (requested == 0 && applied == 0)
        return {};
    const auto multiplier = requested == applied ? label (applied) : label (applied) + " > " + label (requested);
    return " SYNC MULT NOW: " + multiplier + " (" + juce::String ((int) std::lround (numerator)) + "/"
           + juce::String ((int) std::lround (denominator)) + " -> " + scaledDivision (numerator, denominator, applied)
           + ").";
}
} // namespace vesksyncmult
