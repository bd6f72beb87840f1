#pragma once

#include <juce_core/juce_core.h>

/** A popup-menu label in house casing: words in capitals, while units,
    numbers with units, multipliers and versions keep their customary form
    ("dB", "kHz", "100ms", "x2", "v1.2"). Tabs, line feeds, spaces and
    slashes are kept exactly where they were. Pure; any thread. */
juce::String veskHouseMenuCase (const juce::String& label);

namespace veskmenucase
{
/** One word (no delimiters) in house casing. */
juce::String fixWord (const juce::String& word);

/** The canonical spelling of a unit token, or null when it is not one.
    Loose matching (after a number) also accepts any case of "db" and "ms". */
const char* canonicalUnit (const juce::String& token, bool loose);
} // namespace veskmenucase
