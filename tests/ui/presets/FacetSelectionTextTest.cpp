// The stored facet selection: its text form, and values holding the text's
// own separators (from preset files) coming back as the same values.
#include "ui/presets/FacetSelection.h"

#include <gtest/gtest.h>

using Selection = std::map<juce::String, juce::StringArray>;

TEST (FacetSelectionText, WritesKeyOrderedGroupsAndReadsThemBack)
{
    // Each text is checked in both directions. The expected result of reading has its own field
    // because a group without values is not written and so does not come back.
    struct Case
    {
        const char* what;
        Selection selection;
        const char* text;
        Selection readBack;
    };
    // Inside a value "," becomes %2C, ";" %3B and "=" %3D, while blanks stay. The percent sign has
    // to be escaped too: otherwise a value that really contains "%2C" would come back with a
    // comma.
    const Case cases[] = {
        { "groups in key order, empty ones left out",
          { { "QUICK", { "FAVORITES" } }, { "GENRE", { "House", "Techno" } }, { "TAGS", {} }, { "AUTHOR", { "Night Owl" } } },
          "AUTHOR=Night Owl;GENRE=House,Techno;QUICK=FAVORITES",
          { { "QUICK", { "FAVORITES" } }, { "GENRE", { "House", "Techno" } }, { "AUTHOR", { "Night Owl" } } } },
        { "nothing selected", {}, "", {} },
        { "separators inside a value",
          { { "PACK", { "Core, Extra" } }, { "TAGS", { "a;b", "k=v", "50%" } } },
          "PACK=Core%2C Extra;TAGS=a%3Bb,k%3Dv,50%25",
          { { "PACK", { "Core, Extra" } }, { "TAGS", { "a;b", "k=v", "50%" } } } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (VeskPresetFacets::selectionText (c.selection), c.text) << c.what;
        EXPECT_EQ (VeskPresetFacets::parseSelection (c.text), c.readBack) << c.what;
    }
}

TEST (FacetSelectionText, ReadsTextsWrittenWithoutEscapesAsBefore)
{
    struct Case
    {
        const char* text;
        Selection expected;
    };
    // A percent sign without two hex digits after it stands for itself, as in "100%" and "%zz".
    // Splitting comes before decoding: "%zz,%2c" is cut at its plain comma, and the comma decoded
    // from %2c stays a value.
    const Case cases[] = {
        { "AUTHOR=Ann,Bob", { { "AUTHOR", { "Ann", "Bob" } } } },
        { "=x;GENRE;TAGS= , ;TYPE=Pad", { { "TYPE", { "Pad" } } } }, // no key, no "=", only blanks
        { "TYPE=Pad=Lead", { { "TYPE", { "Pad=Lead" } } } },         // split after the first "=" only
        { "AUTHOR=100%;TAGS=%zz,%2c", { { "AUTHOR", { "100%" } }, { "TAGS", { "%zz", "," } } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VeskPresetFacets::parseSelection (c.text), c.expected) << c.text;
}
