/*
 * Pins the ARGB values of the shared colour globals, checks which of them the contrast switch
 * rewrites, and checks when a look-and-feel takes up a changed accent. The live colours and the
 * contrast flag are process-wide, so the tests that switch contrast on first create a ContrastOff
 * guard. The last test compares the preset facet lists and metadata names with literal strings, so
 * renaming or reordering an entry fails here.
 */
#include "state/PresetVocabulary.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Puts the normal colours back when the test's scope ends, also on an early return. Otherwise a
// later test in the same process, such as the one for the load values, would see contrast colours.
struct ContrastOff
{
    ~ContrastOff() { veskSetContrastColours (false); }
};
} // namespace

TEST (HouseColours, ValuesAtProgramLoad)
{
    // The reference makes the loop read the global itself, not a copy.
    struct Case { const juce::Colour& colour; juce::uint32 argb; };
    const Case cases[] = {
        { vkTextBase, 0xFFF7F7F7 }, { vkDimBase, 0xFFB4B4B4 }, { vkAcidBase, 0xFFB4FF61 }, { vkVioletBase, 0xFFCF70FF },
        { vkText, 0xFFF7F7F7 },     { vkDim, 0xFFB4B4B4 },     { vkAcid, 0xFFB4FF61 },     { vkViolet, 0xFFCF70FF },
        { vkBypassRed, 0xFFB0282C }, { vkBgDark, 0xFF080808 }, { vkBgMid, 0xFF141414 },   { vkBgPanel, 0xFF1E1E1E },
        { kFxAccent[0], 0xFFB4FF61 }, { kFxAccent[1], 0xFFFF6A6A }, { kFxAccent[2], 0xFFCF70FF },
        { kFxAccent[3], 0xFF17D3FF }, { kFxAccent[4], 0xFFFFB145 }, { kFxAccent[5], 0xFF88FFB7 },
        { kFxAccent[6], 0xFFBA438D },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << std::hex << c.argb;
    EXPECT_FLOAT_EQ (vkAlertScale(), 1.0f);
    EXPECT_FALSE (vkHighContrastOn);
}

TEST (HouseColours, HighContrastRewritesLiveColoursOnly)
{
    ContrastOff restore;
    veskSetContrastColours (true);
    EXPECT_TRUE (vkHighContrastOn);
    EXPECT_EQ (vkText, juce::Colours::white);
    EXPECT_EQ (vkDim.getARGB(), 0xFFF6F6F6u);
    // The boosted accents are not pinned to exact values; they only have to differ from their base
    // and look brighter.
    EXPECT_NE (vkAcid, vkAcidBase);
    EXPECT_NE (vkViolet, vkVioletBase);
    EXPECT_GT (vkAcid.getPerceivedBrightness(), vkAcidBase.getPerceivedBrightness());
    EXPECT_GT (vkViolet.getPerceivedBrightness(), vkVioletBase.getPerceivedBrightness());
    // the FX accents are copies taken at load
    EXPECT_EQ (kFxAccent[0].getARGB(), 0xFFB4FF61u);
    EXPECT_EQ (kFxAccent[2].getARGB(), 0xFFCF70FFu);

    veskSetContrastColours (false);
    EXPECT_FALSE (vkHighContrastOn);
    EXPECT_EQ (vkText, vkTextBase);
    EXPECT_EQ (vkDim, vkDimBase);
    EXPECT_EQ (vkAcid, vkAcidBase);
    EXPECT_EQ (vkViolet, vkVioletBase);
}

TEST (HouseColours, PaletteFollowsAccentOnlyWhenApplied)
{
    ContrastOff restore;
    VeskLookAndFeel lnf;
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), vkAcid);
    // The alpha 0x8C is 140 of 255, about 55 %, over the violet accent.
    EXPECT_EQ (lnf.findColour (juce::TooltipWindow::outlineColourId).getARGB(), 0x8CCF70FFu);
    // The alpha 0x33 is 51 of 255, so 20 % of the acid accent.
    EXPECT_EQ (lnf.findColour (juce::TextEditor::highlightColourId).getARGB(), 0x33B4FF61u);
    EXPECT_EQ (lnf.findColour (juce::Label::textColourId), vkDim);

    lnf.violetAccent = true;
    // The palette keeps the colours of its last application, so setting the flag changes nothing
    // until applyPaletteColours runs.
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), vkAcid);
    lnf.applyPaletteColours();
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId), vkViolet);
    // The tooltip outline is violet under either accent.
    EXPECT_EQ (lnf.findColour (juce::TooltipWindow::outlineColourId).getARGB(), 0x8CCF70FFu);

    veskSetContrastColours (true);
    lnf.applyPaletteColours();
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::textColourId), juce::Colours::white);
}

TEST (HouseColours, FacetListsVerbatim)
{
    EXPECT_EQ (kPresetTypes.joinIntoString ("|"), "Bass|Lead|Pad|Keys|Strings|Percussive|Sequence|Texture|SFX|Template");
    EXPECT_EQ (kPresetGenres.joinIntoString ("|"),
               "Ambient|Bass Music|Cinematic|Drum & Bass|Dubstep|Electro|Experimental|Hip Hop|House|IDM|Industrial|"
               "Pop|Rock|Synthwave|Techno|Trance");
    EXPECT_EQ (kPresetCharacter.joinIntoString ("|"),
               "Dark|Bright|Warm|Cold|Clean|Dirty|Harsh|Soft|Wide|Mono|Evolving|Static|Rhythmic|Detuned|Metallic|Airy");
    EXPECT_EQ (VeskPresetLib::veskMetaTag.toString(), "VeskMeta");
    EXPECT_EQ (VeskPresetLib::veskTagsTag.toString(), "VeskTags");
    EXPECT_EQ (VeskPresetLib::veskTagsAttr.toString(), "value");
    EXPECT_EQ (VeskPresetImport::kImportedFolder, "Imported");
}
