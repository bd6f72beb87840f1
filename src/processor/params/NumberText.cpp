/*
 * Formats floats and reads numbers out of typed or stored text. The leading-number readers measure
 * a prefix with numberLength, cut it out and pass it to readDouble, while finiteNumber passes its
 * whole token. readDouble tries a quick path first and otherwise gives the framework's reader a
 * copy with shortened exponents. leadingInteger has its own saturating loop and takes neither a
 * plus sign nor leading blanks.
 */
#include "processor/params/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace veskparams
{
juce::String fixedText (float value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String generalText (float value)
{
    return juce::String (value);
}

int roundAway (float value) noexcept
{
    return (int) std::round (value);
}

int roundEven (float value) noexcept
{
    // nearbyint follows the current rounding mode, which by default sends halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (value);
}

namespace
{
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
} // namespace

int numberLength (const juce::String& s)
{
    const int n = s.length();
    int i = 0;

    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;

    bool anyDigit = false;
    while (i < n && isDigit (s[i])) { ++i; anyDigit = true; }

    if (i < n && s[i] == '.')
    {
        ++i;
        while (i < n && isDigit (s[i])) { ++i; anyDigit = true; }
    }

    if (! anyDigit)
        return 0;

    // The end stays before the "e" until a digit is found behind it, so "2em" measures 1 and
    // "2e-3" measures 4.
    int end = i;

    if (i < n && (s[i] == 'e' || s[i] == 'E'))
    {
        int j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < n && isDigit (s[j]))
        {
            while (j < n && isDigit (s[j]))
                ++j;
            end = j;
        }
    }
    return end;
}

namespace
{
/** Reads a plain decimal of at most 18 digits ("-12.5", ".25", "3.") whose
    value is not zero. The framework hands such text unchanged to the C
    library's correctly rounded reader, so from_chars, correctly rounded too,
    reads the same double at a fraction of the cost. Zeros are left to the
    framework: the sign it gives a zero depends on how the zero is spelt. */
bool readPlainDecimal (const char* begin, const char* end, double& value)
{
    int digits = 0;
    for (auto* c = begin != end && *begin == '-' ? begin + 1 : begin; c != end; ++c)
    {
        if (isDigit (*c))
            ++digits;
        else if (*c != '.')
            return false;
    }
    if (digits == 0 || digits > 18)
        return false;
    // The loop above lets several points through; from_chars stops at the second one, so "1.2.3"
    // fails the stop == end test and goes to the fallback.
    const auto [stop, error] = std::from_chars (begin, end, value);
    return error == std::errc() && stop == end && value != 0.0;
}
} // namespace

double readDouble (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    if (double plain; readPlainDecimal (raw, raw + text.getNumBytesAsUTF8(), plain))
        return plain;

    const auto in = text.toStdString();
    std::string out;
    out.reserve (in.size());
    for (size_t i = 0; i < in.size();)
    {
        const char c = in[i++];
        out += c;
        if (c != 'e' && c != 'E')
            continue;
        if (i < in.size() && (in[i] == '+' || in[i] == '-'))
            out += in[i++];
        while (i < in.size() && in[i] == '0')
            ++i;
        const size_t start = i;
        while (i < in.size() && in[i] >= '0' && in[i] <= '9')
            ++i;
        // Counted after the leading zeros are dropped, so "1e00005" becomes "1e5" while "1e123456"
        // becomes "1e9999".
        if (i - start > 4)
            out += "9999";
        else
            out.append (in, start, i - start);
    }
    return juce::String::fromUTF8 (out.data(), (int) out.size()).getDoubleValue();
}

float finiteNumber (const juce::String& token)
{
    const double v = readDouble (token);
    // The limit is applied in double, before the cast, because a value such as 1e300 does not fit
    // a float; it becomes 1e30.
    return std::isfinite (v) ? (float) juce::jlimit (-1.0e30, 1.0e30, v) : 0.0f;
}

float leadingNumber (const juce::String& text)
{
    const auto s = text.trimStart();
    const int end = numberLength (s);
    // The text is now a plain number, which the framework reads without locale.
    return end > 0 ? (float) readDouble (s.substring (0, end)) : 0.0f;
}

float leadingFrequency (const juce::String& text)
{
    const auto s = text.trimStart();
    const int end = numberLength (s);
    if (end == 0)
        return 0.0f;
    const float hz = (float) readDouble (s.substring (0, end));
    const auto unit = s.substring (end).trimStart();
    return unit.startsWithChar ('k') || unit.startsWithChar ('K') ? hz * 1000.0f : hz;
}

int leadingInteger (const juce::String& text)
{
    const int n = text.length();
    int i = 0;
    bool negative = false;

    if (i < n && text[i] == '-')
    {
        negative = true;
        ++i;
    }

    long long v = 0;
    while (i < n && isDigit (text[i]))
    {
        // Held at 2147483648, one above the int maximum: the next multiplication cannot overflow
        // 64 bits, and the negated value still reaches the int minimum exactly.
        v = std::min<long long> (v * 10 + (text[i] - '0'), (long long) std::numeric_limits<int>::max() + 1);
        ++i;
    }

    if (negative)
        v = -v;

    return (int) juce::jlimit<long long> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v);
}
} // namespace veskparams
