#pragma once

#include <juce_core/juce_core.h>

class GlobalUiSettings;

/** The GENRE and CHARACTER values a user is offered: the built-in lists, less
    the built-ins the user hid, plus the values the user added, kept in the
    per-user settings so every window and instance offers the same. Message
    thread; nothing is cached. */
namespace VeskPresetFacets
{
enum Facet
{
    genre = 0,
    character = 1
};

/** A facet's user settings: the added values, then the hidden built-ins. */
struct Prefs
{
    juce::StringArray custom;
    juce::StringArray hidden;
};

/** The check of a proposed new value: 0 new, 1 a hidden built-in coming back, 2 and above refused. */
struct Validation
{
    int status = 2;
    juce::String value;   ///< the trimmed name; for status 1 the built-in as written
    juce::String message; ///< why it is refused
};

/** "GENRE" or "CHARACTER". */
juce::String caption (Facet facet);
/** kPresetGenres or kPresetCharacter. */
const juce::StringArray& builtIns (Facet facet);

/** A settings text split at ";", trimmed, empties and later repeats (ignoring case) dropped. */
juce::StringArray parseList (const juce::String& text);
/** Hidden limited to built-ins in their own spelling; custom deduplicated, without built-ins, sorted. */
Prefs sanitized (const juce::StringArray& builtIns, const Prefs& prefs);
/** The facet's two stored lists as written (split, trimmed, repeats dropped), not yet sanitized. */
Prefs readStored (const GlobalUiSettings& settings, Facet facet);
Prefs readPrefs (const GlobalUiSettings& settings, Facet facet);
void writePrefs (GlobalUiSettings& settings, Facet facet, const Prefs& prefs);
/** The values shown: the built-ins not hidden, in their order, then the user's values. */
juce::StringArray effectiveList (const juce::StringArray& builtIns, const Prefs& prefs);
/** Checks a proposed value; `exclusion` is the value being renamed (empty when adding). */
Validation validateNew (const juce::String& name, const juce::StringArray& builtIns, const Prefs& prefs,
                        const juce::String& exclusion);
/** Applies an accepted check to the prefs; returns the value applied, empty for a refused one. */
juce::String addValue (const juce::StringArray& builtIns, Prefs& prefs, const Validation& validation);
} // namespace VeskPresetFacets
