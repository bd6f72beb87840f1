#pragma once

#include <juce_core/juce_core.h>

/** The "%" escapes of values kept inside separated settings texts (preset
    keys in the favourites and ratings, facet values in the stored facet
    selection): a value may hold the texts' own separators. */
namespace VeskListText
{
/** "%" and each of the separator characters inside the value written as
    "%" and two upper-case hex digits; a value without any of them is
    returned as it is, so texts written before escaping read the same. */
juce::String escape (const juce::String& value, const juce::String& separators);

/** The reverse: "%" followed by the hex code of "%" or of a separator, in
    either letter case, becomes that character; every other "%" stays. */
juce::String unescape (const juce::String& stored, const juce::String& separators);
} // namespace VeskListText
