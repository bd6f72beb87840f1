/*
 * Builds the table of JSON texts that a checked reader must refuse, each beside a fragment of the
 * message the refusal should carry. The faults range from nesting and number size to string
 * escapes and a text that stops halfway.
 */
#include "support/HostileJson.h"

namespace vesktest
{
std::vector<HostileJson> hostileJsonTexts()
{
    // Stops after the colon of "x", so an entry adds the value and, unless being cut off is its
    // point, the closing brace. The outer object counts as a level too: 65 repeats nest 66
    // objects.
    const juce::String named = "{\"name\":\"Hostile\",\"x\":";
    const auto repeat = [] (const char* s, int n) { return juce::String::repeatedString (s, n); };
    return {
        { "50,000 nested arrays", named + repeat ("[", 50000) + repeat ("]", 50000) + "}", "nesting" },
        { "65 nested objects", named + repeat ("{\"a\":", 65) + "1" + repeat ("}", 65) + "}", "nesting" },
        { "an exponent of ten digits", named + "[1e9999999999]}", "exponent" },
        { "an exponent of ten digits after zeros", named + "-2.5E+000012345678901}", "exponent" },
        { "a number no double holds", named + "1e400}", "too large" },
        { "a negative number no double holds", named + "-17.9e307}", "too large" },
        { "an integer of 19 digits", named + "1234567890123456789}", "18 integer digits" },
        { "an integer part of 19 digits before a fraction", named + "1234567890123456789.5}", "18 integer digits" },
        { "a minus before a letter and 18 digits", named + "-z123456789012345678}", "malformed number" },
        { "a minus and a blank before the digits", named + "- 5}", "malformed number" },
        { "a leading zero", named + "0123}", "malformed number" },
        { "a text of 2 MB", named + "\"" + repeat ("x", 2 << 20) + "\"}", "longer than" },
        { "a control character in a string", named + "\"a\tb\"}", "control character" },
        { "an escape JSON does not have", named + "\"\\a\"}", "unknown escape" },
        { "a \\u escape cut short", named + "\"\\u12\"}", "four hex digits" },
        { "a name without quotes", "{name:\"Hostile\"}", "name in quotes" },
        { "a trailing comma", named + "[1,]}", "starts no value" },
        { "cut off", named + "[1,2", "ends before" },
    };
}
} // namespace vesktest
