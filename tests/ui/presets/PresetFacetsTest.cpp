// The GENRE and CHARACTER lists a user keeps: reading the stored texts,
// what the shown list holds, and the checks of a proposed new value.
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "state/PresetVocabulary.h"
#include "ui/presets/PresetFacets.h"

#include <gtest/gtest.h>

using namespace VeskPresetFacets;

TEST (PresetFacets, StoredListsReadCleanedAndTheShownListFollows)
{
    // Declared before the host, so the temporary home is in place when the host starts and
    // outlives it.
    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    auto& settings = host.vesk().settings();
    // Expected result: " Lofi " is trimmed, "lofi" dropped as a repeat in other case, the empty
    // item skipped and "Techno" dropped as a built-in. The rest is sorted, giving Grime and Lofi.
    settings.setValue ("presetGenresCustom", " Lofi ;lofi;;Techno;Grime");
    // Hidden names must be built-ins: "house" takes the built-in spelling, "HOUSE" repeats it and
    // "Nonsense" matches nothing.
    settings.setValue ("presetGenresHidden", "house;HOUSE;Nonsense");
    const auto prefs = readPrefs (settings, genre);
    EXPECT_EQ (prefs.custom, juce::StringArray ({ "Grime", "Lofi" }));
    EXPECT_EQ (prefs.hidden, juce::StringArray ({ "House" }));

    const auto shown = effectiveList (kPresetGenres, prefs);
    // Sixteen built-ins, less the hidden House, plus two custom names.
    EXPECT_EQ (shown.size(), 17);
    EXPECT_FALSE (shown.contains ("House"));
    // Custom names follow the built-ins; sorted in among them, Grime would stand much further
    // forward.
    EXPECT_EQ (shown[shown.size() - 2], "Grime");
    EXPECT_EQ (effectiveList (kPresetGenres, {}), kPresetGenres);
    EXPECT_EQ (readPrefs (settings, character).custom.size(), 0) << "each facet has its own keys";

    // Writing the cleaned lists back replaces the untidy texts in the settings.
    writePrefs (settings, genre, prefs);
    EXPECT_EQ (settings.getText ("presetGenresCustom"), "Grime;Lofi");
    EXPECT_EQ (settings.getText ("presetGenresHidden"), "House");
}

TEST (PresetFacets, ANewValueIsCheckedForLengthSeparatorsAndRepeats)
{
    Prefs prefs;
    prefs.custom = { "Lofi" };
    Prefs withTechnoHidden = prefs;
    withTechnoHidden.hidden = { "Techno" };
    juce::String accented;
    // Each of these letters takes two bytes in UTF-8, so 24 of them pass only if the limit counts
    // characters and not bytes.
    for (int i = 0; i < 24; ++i)
        accented += juce::String::charToString ((juce::juce_wchar) 0xE9);

    struct Case
    {
        juce::String name;
        const Prefs* prefs;
        // The name being replaced in a rename; it does not count as a repeat of itself. Empty when
        // a name is added.
        juce::String exclusion;
        // In these cases 0 accepts a new name and 1 brings back a hidden built-in; 2 is empty, 3
        // too long, 4 a separator and 5 a repeat.
        int status;
        // The value is the trimmed input even when refused, except for status 1, where it takes
        // the built-in's spelling.
        juce::String value, message;
    };
    const Case cases[] = {
        { "  Vaporwave ", &prefs, "", 0, "Vaporwave", "" },
        { "abcdefghijklmnopqrstuvwx", &prefs, "", 0, "abcdefghijklmnopqrstuvwx", "" },
        { "abcdefghijklmnopqrstuvwxy", &prefs, "", 3, "abcdefghijklmnopqrstuvwxy", "Names can be at most 24 characters." },
        { accented, &prefs, "", 0, accented, "" },
        { "Lo;fi", &prefs, "", 4, "Lo;fi", "Names cannot contain a semicolon or a comma." },
        { "Lo,fi", &prefs, "", 4, "Lo,fi", "Names cannot contain a semicolon or a comma." },
        { "   ", &prefs, "", 2, "", "Enter a name." },
        { " techno ", &prefs, "", 5, "techno", "\"Techno\" is already in the list." },
        { " techno ", &withTechnoHidden, "", 1, "Techno", "" },
        { "techno", &withTechnoHidden, "Lofi", 5, "techno", "\"Techno\" is a hidden built-in. Use SHOW HIDDEN to bring it back." },
        { "LOFI", &prefs, "", 5, "LOFI", "\"Lofi\" is already in the list." },
        { "LoFi", &prefs, "Lofi", 0, "LoFi", "" },
    };
    for (const auto& c : cases)
    {
        const auto v = validateNew (c.name, kPresetGenres, *c.prefs, c.exclusion);
        EXPECT_EQ (v.status, c.status) << c.name;
        EXPECT_EQ (v.value, c.value) << c.name;
        EXPECT_EQ (v.message, c.message) << c.name;
    }

    auto p = withTechnoHidden;
    // Bringing back a built-in only takes it off the hidden list; the custom list checked below
    // does not gain a Techno.
    EXPECT_EQ (addValue (kPresetGenres, p, validateNew ("techno", kPresetGenres, p, "")), "Techno");
    EXPECT_TRUE (p.hidden.isEmpty()) << "a hidden built-in comes back";
    EXPECT_EQ (addValue (kPresetGenres, p, validateNew ("Acid", kPresetGenres, p, "")), "Acid");
    EXPECT_EQ (p.custom, juce::StringArray ({ "Acid", "Lofi" }));
    // A refused result adds nothing and returns an empty name.
    EXPECT_EQ (addValue (kPresetGenres, p, validateNew ("", kPresetGenres, p, "")), "");
    EXPECT_EQ (p.custom.size(), 2);
}
