/*
 * Turns separator characters into percent codes and back, both ways through codeOf, so a text
 * reads back correctly only with the separators it was written with.
 */
#include "ui/presets/ListTextEscape.h"

namespace VeskListText
{
namespace
{
// Pads to two digits, so a tab gives "%09"; unescape compares three characters, so separators must
// lie below 0x100.
juce::String codeOf (juce::juce_wchar c) { return "%" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase(); }
} // namespace

juce::String escape (const juce::String& value, const juce::String& separators)
{
    if (! value.containsAnyOf ("%" + separators))
        return value;
    // "%" goes first, or the codes of the separators would be escaped again.
    auto out = value.replace ("%", codeOf ('%'));
    for (const auto c : separators)
        out = out.replace (juce::String::charToString (c), codeOf (c));
    return out;
}

juce::String unescape (const juce::String& stored, const juce::String& separators)
{
    if (! stored.containsChar ('%'))
        return stored;
    const auto escapable = "%" + separators;
    juce::String out;
    for (int i = 0; i < stored.length(); ++i)
    {
        bool decoded = false;
        if (stored[i] == '%')
            for (const auto c : escapable)
                if (stored.substring (i, i + 3).equalsIgnoreCase (codeOf (c)))
                {
                    out << juce::String::charToString (c);
                    // Together with the loop's own step this passes the whole code, so "%252C"
                    // gives "%2C" and not a comma.
                    i += 2;
                    decoded = true;
                    break;
                }
        if (! decoded)
            out << juce::String::charToString (stored[i]);
    }
    return out;
}
} // namespace VeskListText
