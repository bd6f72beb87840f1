/*
 * Keeps each facet's added and hidden values as two ";"-separated settings texts and combines them
 * with the built-in list. Reading, writing, listing and checking all pass through the same
 * clean-up, so a stray stored entry never reaches the shown list. A new value takes three steps:
 * validate it against the current prefs, apply the result to those prefs, then write them back.
 * Applying changes only the prefs in memory.
 */
#include "ui/presets/PresetFacets.h"

#include "processor/settings/GlobalUiSettings.h"
#include "state/PresetMeta.h"
#include "state/PresetVocabulary.h"

#include <algorithm>

namespace VeskPresetFacets
{
namespace
{
constexpr int maxNameLength = 24;

const char* customKey (Facet facet) { return facet == genre ? "presetGenresCustom" : "presetCharacterCustom"; }
const char* hiddenKey (Facet facet) { return facet == genre ? "presetGenresHidden" : "presetCharacterHidden"; }

void sortIgnoringCase (juce::StringArray& list)
{
    std::sort (list.begin(), list.end(), [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });
}

// Returns -1 when the value is missing, which the callers test with "< 0" or ">= 0".
int indexIgnoringCase (const juce::StringArray& list, const juce::String& value) { return list.indexOf (value, true); }
} // namespace

juce::String caption (Facet facet) { return facet == genre ? "GENRE" : "CHARACTER"; }

const juce::StringArray& builtIns (Facet facet) { return facet == genre ? kPresetGenres : kPresetCharacter; }

juce::StringArray parseList (const juce::String& text)
{
    return VeskPresetLib::dedupeCaseInsensitive (juce::StringArray::fromTokens (text, ";", ""));
}

// With built-ins "Techno" and "House", hidden "techno;TECHNO;foo" becomes "Techno", and custom
// "Zeta;house;acid" becomes "acid;Zeta".
Prefs sanitized (const juce::StringArray& builtInList, const Prefs& prefs)
{
    Prefs out;
    for (const auto& h : prefs.hidden)
        if (const int b = indexIgnoringCase (builtInList, h); b >= 0 && indexIgnoringCase (out.hidden, builtInList[b]) < 0)
            out.hidden.add (builtInList[b]);
    for (const auto& c : VeskPresetLib::dedupeCaseInsensitive (prefs.custom))
        if (indexIgnoringCase (builtInList, c) < 0)
            out.custom.add (c);
    sortIgnoringCase (out.custom);
    return out;
}

Prefs readStored (const GlobalUiSettings& settings, Facet facet)
{
    return { parseList (settings.getText (customKey (facet))), parseList (settings.getText (hiddenKey (facet))) };
}

Prefs readPrefs (const GlobalUiSettings& settings, Facet facet) { return sanitized (builtIns (facet), readStored (settings, facet)); }

void writePrefs (GlobalUiSettings& settings, Facet facet, const Prefs& prefs)
{
    // Cleaned before joining, so a custom value that repeats a built-in is not stored. Both keys
    // are written, even if only one list changed.
    const auto clean = sanitized (builtIns (facet), prefs);
    settings.setValue (customKey (facet), clean.custom.joinIntoString (";"));
    settings.setValue (hiddenKey (facet), clean.hidden.joinIntoString (";"));
}

juce::StringArray effectiveList (const juce::StringArray& builtInList, const Prefs& prefs)
{
    const auto clean = sanitized (builtInList, prefs);
    juce::StringArray shown;
    for (const auto& b : builtInList)
        if (indexIgnoringCase (clean.hidden, b) < 0)
            shown.add (b);
    shown.addArray (clean.custom);
    return shown;
}

Validation validateNew (const juce::String& name, const juce::StringArray& builtInList, const Prefs& prefs,
                        const juce::String& exclusion)
{
    Validation v;
    v.value = name.trim();
    // Tested after trimming, so a name of spaces alone counts as empty.
    if (v.value.isEmpty())
        return { 2, v.value, "Enter a name." };
    if (v.value.length() > maxNameLength)
        return { 3, v.value, "Names can be at most " + juce::String (maxNameLength) + " characters." };
    // The semicolon separates entries in the settings text: a stored "a;b" would come back as two
    // values.
    if (v.value.containsAnyOf (";,"))
        return { 4, v.value, "Names cannot contain a semicolon or a comma." };

    const auto clean = sanitized (builtInList, prefs);
    if (const int b = indexIgnoringCase (builtInList, v.value); b >= 0)
    {
        const auto builtIn = builtInList[b];
        const bool hidden = indexIgnoringCase (clean.hidden, builtIn) >= 0;
        // Adding a hidden built-in is accepted as bringing it back, in its own spelling. A rename
        // can't do that, so it falls through to the refusal, whose hint about hidden built-ins is
        // reached only while renaming.
        if (hidden && exclusion.isEmpty())
            return { 1, builtIn, {} };
        return { 5, v.value,
                 builtIn.quoted() + (hidden ? " is a hidden built-in. Use SHOW HIDDEN to bring it back." : " is already in the list.") };
    }
    // The value being renamed doesn't clash with itself, so a change of case such as "dub" to
    // "Dub" passes.
    for (const auto& c : clean.custom)
        if (c.equalsIgnoreCase (v.value) && (exclusion.isEmpty() || ! c.equalsIgnoreCase (exclusion)))
            return { 5, v.value, c.quoted() + " is already in the list." };
    v.status = 0;
    return v;
}

// Expects a check made against these same prefs: duplicates are not looked for again here. A
// refused check leaves the prefs untouched.
juce::String addValue (const juce::StringArray& builtInList, Prefs& prefs, const Validation& validation)
{
    if (validation.status > 1)
        return {};
    prefs = sanitized (builtInList, prefs);
    // Status 1 only unhides the built-in. If it is no longer hidden, the index is -1 and the
    // removal does nothing.
    if (validation.status == 1)
        prefs.hidden.remove (indexIgnoringCase (prefs.hidden, validation.value));
    else
    {
        prefs.custom.add (validation.value);
        sortIgnoringCase (prefs.custom);
    }
    return validation.value;
}
} // namespace VeskPresetFacets
