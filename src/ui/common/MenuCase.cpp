/*
 * Puts menu text in capitals while units, multipliers and version numbers keep their usual case.
 * The label is cut at separators, and each word is matched against the special forms in turn
 * before it falls back to capitals.
 */
#include "ui/common/MenuCase.h"

namespace veskmenucase
{
namespace
{
bool isDecimal (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

bool allDigitsOrPoints (const juce::String& s)
{
    // An empty string passes, so callers check the length themselves.
    for (auto p = s.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isDecimal (*p) && *p != '.')
            return false;
    return true;
}
} // namespace

const char* canonicalUnit (const juce::String& token, bool loose)
{
    // Exact spellings are tried first and are case-sensitive. The loose forms of dB and ms are
    // accepted only behind a number: "12DB" becomes "12dB", while "db" alone ends as "DB".
    for (auto* exact : { "dB", "Hz", "kHz", "ms", "s", "st", "ct" })
        if (token == exact)
            return exact;
    if (token.equalsIgnoreCase ("hz"))
        return "Hz";
    if (token.equalsIgnoreCase ("khz"))
        return "kHz";
    if (loose && token.equalsIgnoreCase ("db"))
        return "dB";
    if (loose && token.equalsIgnoreCase ("ms"))
        return "ms";
    return nullptr;
}

juce::String fixWord (const juce::String& word)
{
    const int length = word.length();
    // Finds the outermost letters or digits so that punctuation around them survives: "(10hz)"
    // splits into "(", "10hz" and ")" and comes back as "(10Hz)".
    int first = -1, last = -1;
    for (int i = 0; i < length; ++i)
    {
        if (juce::CharacterFunctions::isLetterOrDigit (word[i]))
        {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Covers the empty word between two adjacent separators and words of pure punctuation.
    if (first < 0)
        return word;

    const auto prefix = word.substring (0, first);
    const auto core = word.substring (first, last + 1);
    const auto suffix = word.substring (last + 1);
    const auto rest = core.substring (1);

    if (isDecimal (core[0]))
    {
        // Splits the leading number from what follows: "4.5KHZ" gives "4.5" and "KHZ", hence
        // "4.5kHz", and "2X" gives "2x". An unknown tail, as in "3rd", falls through to the
        // capitals below.
        int run = 0;
        while (run < core.length() && (isDecimal (core[run]) || core[run] == '.'))
            ++run;
        if (run < core.length())
        {
            const auto number = core.substring (0, run);
            const auto unit = core.substring (run);
            if (auto* form = canonicalUnit (unit, true))
                return prefix + number + form + suffix;
            if (unit == "x" || unit == "X")
                return prefix + number + "x" + suffix;
        }
    }
    else if ((core[0] == 'x' || core[0] == 'X') && core.length() >= 2 && allDigitsOrPoints (rest))
    {
        // "X2" becomes "x2", but "XY" is no multiplier and stays in capitals.
        return prefix + "x" + rest + suffix;
    }
    else if ((core[0] == 'v' || core[0] == 'V') && core.length() >= 2 && isDecimal (core[1]) && allDigitsOrPoints (rest))
    {
        // The character after the v must be a digit: "V1.2" becomes "v1.2", while "v.2" ends as
        // "V.2".
        return prefix + "v" + rest + suffix;
    }

    if (auto* form = canonicalUnit (core, false))
        return prefix + form + suffix;
    for (auto* kept : { "MS", "DB", "ST", "CT", "S" })
        if (core == kept)
            return word;
    return word.toUpperCase();
}
} // namespace veskmenucase

juce::String veskHouseMenuCase (const juce::String& label)
{
    juce::String result, word;
    for (auto p = label.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '\t' || c == '\n' || c == ' ' || c == '/')
        {
            // The separator is copied unchanged, so tabs and repeated spaces survive: "Low/High
            // 12db" becomes "LOW/HIGH 12dB".
            result << veskmenucase::fixWord (word) << juce::String::charToString (c);
            word.clear();
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }
    // The last word has no separator after it and is still waiting here.
    return result + veskmenucase::fixWord (word);
}
