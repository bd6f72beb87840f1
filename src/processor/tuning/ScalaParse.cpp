/*
 * Turns the text of a scale file or a keyboard map into a Scale or a Keymap, stopping at the first
 * problem with a false result and a sentence for the user. Both parsers split the text into lines,
 * skip comments and pass the first token of a line to strict number readers. parseScl walks the
 * lines with a cursor, since the description line must be kept apart from the numbers, while
 * parseKbm flattens the lines into a token list where position gives the meaning. Numbers are
 * gathered in locals and moved to the caller last, so a failed parse leaves no pitches or mapping
 * behind.
 */
#include "processor/tuning/ScalaParse.h"

#include <cmath>

namespace vesktuning
{
namespace
{
bool isAsciiDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// The mark counts only in the first column; with a space before it the line is read as content.
bool isComment (const juce::String& line) { return line.startsWithChar ('!'); }

juce::String quoted (const juce::String& s) { return "\"" + s + "\""; }

bool allDigits (const juce::String& s, int minLen, int maxLen)
{
    const int n = s.length();
    if (n < minLen || n > maxLen)
        return false;
    for (auto c : s)
        if (! isAsciiDigit (c))
            return false;
    return true;
}

/** Reads one integer header value of a keyboard map, range 0..limit. */
bool readHeaderValue (const juce::String& token, const juce::String& name, int limit, int& out, juce::String& error)
{
    int v = 0;
    if (! detail::parseInt (token, v))
    {
        error = "Unreadable " + name + ": " + quoted (token) + ".";
        return false;
    }
    // Negative numbers do parse, so "-1" is reported here as out of range and not as unreadable.
    if (v < 0 || v > limit)
    {
        error = name + " must be " + juce::String (0) + " to " + juce::String (limit) + " (found " + juce::String (v) + ").";
        return false;
    }
    out = v;
    return true;
}

/** A pitch token in cents; false with the user's message when unreadable. */
bool readPitch (const juce::String& token, double& cents, juce::String& error)
{
    // The dot alone decides the kind: "701.955" is cents, "3/2" is a ratio and a bare "2" is the
    // ratio 2/1.
    if (token.containsChar ('.'))
    {
        if (! detail::isDecimal (token))
        {
            error = "Unreadable pitch value " + quoted (token) + ".";
            return false;
        }
        cents = token.getDoubleValue();
        // isDecimal sets no length limit, so a very long run of digits can still overflow to
        // infinity.
        if (! std::isfinite (cents))
        {
            error = "Pitch value out of range: " + quoted (token) + ".";
            return false;
        }
        return true;
    }

    const int slash = token.indexOfChar ('/');
    const auto num = slash < 0 ? token : token.substring (0, slash);
    const auto den = slash < 0 ? juce::String ("1") : token.substring (slash + 1);
    // A second slash stays in the denominator and fails here, as does a sign on either part.
    if (! allDigits (num, 1, 18) || ! allDigits (den, 1, 18))
    {
        error = "Unreadable pitch value " + quoted (token) + ".";
        return false;
    }
    const double n = num.getDoubleValue();
    const double d = den.getDoubleValue();
    // Caught before the division and the logarithm, which would give an infinity or a NaN.
    if (n == 0.0 || d == 0.0)
    {
        error = "Ratio must be positive: " + quoted (token) + ".";
        return false;
    }
    // 3/2 gives about 701.955 and 2/1 gives 1200. A ratio below one gives negative cents, which
    // parseScl refuses only for the last pitch.
    cents = 1200.0 * std::log2 (n / d);
    return true;
}
} // namespace

namespace detail
{
// Strips at most one sign, so "+-5" fails the digit check. The output is written only on success.
bool parseInt (const juce::String& token, int& out)
{
    auto digits = token;
    bool negative = false;
    if (digits.startsWithChar ('+') || digits.startsWithChar ('-'))
    {
        negative = digits.startsWithChar ('-');
        digits = digits.substring (1);
    }
    // Nine digits reach 999999999 at most, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (! allDigits (digits, 1, 9))
        return false;
    int v = 0;
    for (auto c : digits)
        v = v * 10 + (int) (c - '0');
    out = negative ? -v : v;
    return true;
}

// Accepts "440", "-3.5", ".5" and "5."; refuses ".", a lone sign and "1e3", because the walk must
// finish exactly at the end of the token.
bool isDecimal (const juce::String& token)
{
    int i = 0;
    const int n = token.length();
    if (n > 0 && (token[0] == '+' || token[0] == '-'))
        ++i;
    int digitCount = 0;
    while (i < n && isAsciiDigit (token[i]))
        ++i, ++digitCount;
    if (i < n && token[i] == '.')
    {
        ++i;
        while (i < n && isAsciiDigit (token[i]))
            ++i, ++digitCount;
    }
    return i == n && digitCount > 0;
}

juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    // CR LF is folded first; replacing lone CRs first would turn each pair into two breaks.
    auto normalised = text.replace ("\r\n", "\n").replace ("\r", "\n");
    lines.addTokens (normalised, "\n", {});
    // A final line break ends the last line; it does not start an empty one.
    if (normalised.endsWithChar ('\n') && lines.size() > 0 && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);
    return lines;
}

// "  3/2 fifth" gives "3/2", so words after a value are ignored. A blank line gives an empty
// string, which parseKbm uses to drop it.
juce::String tokenOf (const juce::String& line)
{
    const auto t = line.trim();
    for (int i = 0; i < t.length(); ++i)
        if (juce::CharacterFunctions::isWhitespace (t[i]))
            return t.substring (0, i);
    return t;
}
} // namespace detail

// After a failure the pitches are empty but the description may already be set, so use the scale
// only when this returns true.
bool parseScl (const juce::String& text, Scale& scale, juce::String& error)
{
    scale.description.clear();
    scale.pitches.clear();

    const auto lines = detail::splitLines (text);
    int i = 0;
    while (i < lines.size() && isComment (lines[i]))
        ++i;
    if (i >= lines.size())
    {
        error = "The file is empty.";
        return false;
    }
    scale.description = lines[i].trim();
    ++i;

    // Moves the shared cursor and may leave it past the last line, so test i before reading a
    // line.
    auto skipToContent = [&] {
        while (i < lines.size() && (isComment (lines[i]) || lines[i].trim().isEmpty()))
            ++i;
    };

    skipToContent();
    if (i >= lines.size())
    {
        error = "Missing the note count.";
        return false;
    }
    const auto countLine = lines[i].trim();
    ++i;
    int count = 0;
    if (! detail::parseInt (detail::tokenOf (countLine), count) || count < 0)
    {
        error = "Unreadable note count: " + quoted (countLine) + ".";
        return false;
    }
    if (count == 0)
    {
        error = "The scale has no notes (count is 0).";
        return false;
    }
    // Tested before the reserve below, so a huge count cannot ask for a huge allocation.
    if (count > maxScaleNotes)
    {
        error = "The scale has " + juce::String (count) + " notes; the maximum is " + juce::String (maxScaleNotes) + ".";
        return false;
    }

    std::vector<double> pitches;
    pitches.reserve ((size_t) count);
    // Skipping runs before the first test and after each increment, so the body sees only content
    // lines.
    for (skipToContent(); i < lines.size(); ++i, skipToContent())
    {
        if ((int) pitches.size() == count)
        {
            error = "The file has more pitch lines than its note count (" + juce::String (count) + ").";
            return false;
        }
        double cents = 0.0;
        if (! readPitch (detail::tokenOf (lines[i]), cents, error))
            return false;
        pitches.push_back (cents);
    }

    if ((int) pitches.size() < count)
    {
        error = "The note count says " + juce::String (count) + " but the file has " + juce::String ((int) pitches.size())
              + " pitch line(s).";
        return false;
    }
    // Whole periods are stacked by adding this value; at 0 every repetition would sound the same
    // pitches. Earlier pitches may be negative or out of order. The count is at least 1 here, so
    // back() is valid.
    if (! (pitches.back() > 0.0))
    {
        error = "The last pitch (the period) must be above 1/1.";
        return false;
    }
    scale.pitches = std::move (pitches);
    return true;
}

bool parseKbm (const juce::String& text, Keymap& keymap, juce::String& error)
{
    // A failed parse leaves the defaults in place, not the values read so far.
    keymap = Keymap {};

    juce::StringArray tokens;
    for (auto& line : detail::splitLines (text))
        if (! isComment (line))
            if (auto t = detail::tokenOf (line); t.isNotEmpty())
                tokens.add (t);

    if (tokens.size() < 7)
    {
        error = "The keyboard map needs 7 header values; found " + juce::String (tokens.size()) + ".";
        return false;
    }

    Keymap work;
    // The chain stops at the first bad value, so the error names the earliest one in file order.
    if (! readHeaderValue (tokens[0], "map size", 128, work.mapSize, error)
        || ! readHeaderValue (tokens[1], "first note", 127, work.firstNote, error)
        || ! readHeaderValue (tokens[2], "last note", 127, work.lastNote, error)
        || ! readHeaderValue (tokens[3], "middle note", 127, work.middleNote, error)
        || ! readHeaderValue (tokens[4], "reference note", 127, work.referenceNote, error))
        return false;
    if (work.firstNote > work.lastNote)
    {
        error = "The first note is above the last note.";
        return false;
    }

    if (! detail::isDecimal (tokens[5]))
    {
        error = "Unreadable reference frequency: " + quoted (tokens[5]) + ".";
        return false;
    }
    const double ref = tokens[5].getDoubleValue();
    if (! (ref > 0.0) || ! std::isfinite (ref) || ref < 1.0 || ref > 20000.0)
    {
        error = "The reference frequency must be between 1 and 20000 Hz.";
        return false;
    }
    work.referenceFreq = ref;

    if (! readHeaderValue (tokens[6], "octave degree", maxScaleNotes, work.octaveDegree, error))
        return false;

    // Entries must match the map size exactly, so degreeOf can index the mapping without a bounds
    // check. A map size of 0 allows no entries.
    const int entries = tokens.size() - 7;
    if (entries < work.mapSize)
    {
        error = "The map size says " + juce::String (work.mapSize) + " but the file has only " + juce::String (entries)
              + " mapping entries.";
        return false;
    }
    if (entries > work.mapSize)
    {
        error = "The file has more mapping entries than its map size (" + juce::String (work.mapSize) + ").";
        return false;
    }

    for (int k = 7; k < tokens.size(); ++k)
    {
        const auto& t = tokens[k];
        if (t.equalsIgnoreCase ("x"))
        {
            work.mapping.push_back (-1);
            continue;
        }
        int degree = 0;
        // A degree may exceed the scale's own size, which is unknown here; degreeCents wraps it
        // into a higher period.
        if (! detail::parseInt (t, degree) || degree < 0 || degree > maxScaleNotes)
        {
            error = "Unreadable mapping entry " + quoted (t) + ".";
            return false;
        }
        work.mapping.push_back (degree);
    }

    keymap = std::move (work);
    return true;
}
} // namespace vesktuning
