#pragma once

#include <juce_core/juce_core.h>

/** Number forms shared by every value text of the instrument. All of them take
    single-precision values: the arithmetic before formatting is done in float so
    that a text is the same wherever it is drawn. */
namespace veskparams
{
/** Fixed notation with exactly `decimals` decimals, rounded to nearest. A
    negative value keeps its minus sign even when every digit printed is 0. */
juce::String fixedText (float value, int decimals);

/** General notation: at most six significant digits, trailing zeros and a
    trailing point dropped, exponent form for very large and very small values. */
juce::String generalText (float value);

/** Nearest integer, halves away from zero. */
int roundAway (float value) noexcept;

/** Nearest integer, halves to even. */
int roundEven (float value) noexcept;

/** Length of the number at the start of s (optional sign, digits, point,
    exponent), 0 when it has no digit. An "e" without digits after it is not
    part of the number. */
int numberLength (const juce::String& s);

/** The number at the start of a text: blanks skipped, optional sign, digits,
    point and exponent. Text without a number reads as 0; "inf" and "nan" are
    not numbers here, so no typed text can yield a non-finite value. */
float leadingNumber (const juce::String& text);

/** The framework's number reader made safe for any text: it keeps an
    exponent in an int and overflows on a long run of exponent digits, so
    exponents of more than four digits are read as 9999 (already infinity or
    zero in a double). */
double readDouble (const juce::String& text);

/** A number token of a stored text: anything that is not a finite number
    reads as 0, and magnitudes are held within 1e30. */
float finiteNumber (const juce::String& token);

/** A typed frequency in Hz: the leading number, times 1000 when the first
    character after it (blanks skipped) is "k" or "K", so "1k", "1.5 kHz"
    and "20K" read as kilohertz. */
float leadingFrequency (const juce::String& text);

/** The integer at the start of a text: an optional minus sign and the digits
    after it; no digits read as 0. Saturates at the int range. */
int leadingInteger (const juce::String& text);
} // namespace veskparams
