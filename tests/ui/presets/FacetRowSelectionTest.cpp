// Facet rows clicked in the open browser window: plain, Ctrl and Shift
// clicks change the selection, which filters the table, is stored per view
// and comes back when the browser opens again.
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PresetLibraryFixture.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
using names = juce::StringArray;

/** Six presets by six authors, one in a pack whose name holds a comma, and
    three section presets by three of the authors. */
struct RailRig : BrowserRig
{
    RailRig()
    {
        const auto root = VeskPaths::presetsDir();
        for (const char* author : { "Ann", "Bea", "Cid", "Dee", "Eve" })
            writeLibraryPreset (root, juce::String ("User/") + author + " Pad.xml", [author] (auto& m) { m.author = author; });
        writeLibraryPreset (root, "Core, Extra/Fay Pad.xml", [] (auto& m) { m.author = "Fay"; });
        for (const char* author : { "Dee", "Bea", "Cid" })
            writeLibraryPreset (root, juce::String ("Sections/Effects/") + author + " Room.xml", [author] (auto& m) { m.author = author; });
        open();
        browser->setBounds (100, 100, 1000, 700);
    }

    /** Clicks a row of the rail as it stands (the rail makes its buttons anew after each click). */
    void clickRow (const juce::String& key, const juce::String& value, juce::ModifierKeys mods = {})
    {
        for (const auto& g : content().facetGroups)
            if (g.key == key)
                for (const auto& r : g.rows)
                    if (r.value == value)
                    {
                        ASSERT_TRUE (r.toggle->isShowing()) << value;
                        PeerDriver (*browser).click (centreInWindow (*r.toggle), mods);
                        return;
                    }
        FAIL() << "no row " << key << " " << value;
    }

    juce::StringArray selected (const juce::String& key)
    {
        const auto it = content().selectedFacets.find (key);
        return it == content().selectedFacets.end() ? juce::StringArray() : it->second;
    }

    int shownRows() { return (int) content().filteredPresets.size(); }
};
} // namespace

TEST (FacetRowSelection, PlainCtrlAndShiftClicksChangeTheSelectionAndTheTable)
{
    RailRig rig;
    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;
    ASSERT_EQ (rig.shownRows(), 6);

    rig.clickRow ("AUTHOR", "Bea");
    EXPECT_EQ (rig.selected ("AUTHOR"), names ({ "Bea" }));
    EXPECT_EQ (rig.shownRows(), 1);
    EXPECT_EQ (rig.settings().getText ("presetBrowserFacets"), "AUTHOR=Bea");
    rig.clickRow ("AUTHOR", "Bea");
    EXPECT_TRUE (rig.content().selectedFacets.empty()) << "the sole selected row clicked again clears it";
    EXPECT_EQ (rig.shownRows(), 6);

    // A range from the anchor; a further Shift-click ranges from the same anchor.
    rig.clickRow ("AUTHOR", "Bea");
    rig.clickRow ("AUTHOR", "Eve", shift);
    EXPECT_EQ (rig.selected ("AUTHOR"), names ({ "Bea", "Cid", "Dee", "Eve" }));
    rig.clickRow ("AUTHOR", "Ann", shift);
    EXPECT_EQ (rig.selected ("AUTHOR"), names ({ "Ann", "Bea" }));

    // Ctrl toggles one row and keeps the rest; Ctrl+Shift is a Ctrl-click.
    rig.clickRow ("AUTHOR", "Dee", ctrl);
    EXPECT_EQ (rig.selected ("AUTHOR"), names ({ "Ann", "Bea", "Dee" }));
    rig.clickRow ("AUTHOR", "Bea", juce::ModifierKeys (ctrl | shift));
    EXPECT_EQ (rig.selected ("AUTHOR"), names ({ "Ann", "Dee" }));
    EXPECT_EQ (rig.shownRows(), 2);

    // A plain click elsewhere replaces the selection of every group.
    rig.clickRow ("QUICK", "UNTAGGED");
    EXPECT_EQ (rig.content().selectedFacets.size(), 1u);
    EXPECT_EQ (rig.shownRows(), 6);
    rig.clickRow ("PACK", "Core, Extra");
    EXPECT_EQ (rig.content().selectedFacets.size(), 1u);
    EXPECT_EQ (rig.selected ("PACK"), names ({ "Core, Extra" }));
    EXPECT_EQ (rig.shownRows(), 1);
    EXPECT_EQ (rig.settings().getText ("presetBrowserFacets"), "PACK=Core%2C Extra");

    // The anchor Bea of the preset rail's AUTHOR (its last Ctrl-click) serves the section rail's AUTHOR.
    PeerDriver (*rig.browser).click (rig.centreInWindow (rig.content().sectionsViewButton));
    PeerDriver (*rig.browser).click (rig.centreInWindow (rig.content().clearFiltersButton));
    ASSERT_TRUE (rig.content().selectedFacets.empty());
    rig.clickRow ("AUTHOR", "Dee", shift);
    EXPECT_EQ (rig.selected ("AUTHOR"), names ({ "Bea", "Cid", "Dee" }));
    EXPECT_EQ (rig.settings().getText ("sectionBrowserFacets"), "AUTHOR=Bea,Cid,Dee");
    EXPECT_EQ (rig.settings().getText ("presetBrowserFacets"), "PACK=Core%2C Extra");
}

TEST (FacetRowSelection, AStoredSelectionComesBackWithTheBrowser)
{
    RailRig rig;
    rig.clickRow ("PACK", "Core, Extra");
    rig.clickRow ("AUTHOR", "Fay", juce::ModifierKeys::ctrlModifier);
    rig.browser->close();

    VeskPresetBrowser reopened;
    reopened.showBeside (&rig.processor(), &rig.anchor);
    reopened.content.presetsDir = VeskPaths::presetsDir();
    reopened.content.refreshLibrary();
    EXPECT_EQ (reopened.content.selectedFacets,
               (std::map<juce::String, juce::StringArray> { { "AUTHOR", { "Fay" } }, { "PACK", { "Core, Extra" } } }));
    ASSERT_EQ (reopened.content.filteredPresets.size(), 1u);
    EXPECT_EQ (reopened.content.filteredPresets[0].meta.name, "Fay Pad");
}

TEST (FacetRowSelection, TheRailPaintsTitlesLitRowsAndCounts)
{
    RailRig rig;
    rig.clickRow ("AUTHOR", "Bea");
    auto& rail = rig.content().facetRail;
    // On the browser's background, as the rail shows it.
    juce::Image image (juce::Image::ARGB, rail.getWidth(), rail.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (vkBgMid);
        g.drawImageAt (renderComponent (rail), 0, 0);
    }
    writeSnapshot (image, "FacetRail", "rail");

    const auto rowOf = [&rig] (const juce::String& key, const juce::String& value) -> const VeskFacetToggle&
    {
        for (const auto& g : rig.content().facetGroups)
            if (g.key == key)
                for (const auto& r : g.rows)
                    if (r.value == value)
                        return *r.toggle;
        throw std::runtime_error ("no row");
    };
    const auto& lit = rowOf ("AUTHOR", "Bea");
    const auto& off = rowOf ("AUTHOR", "Cid");
    const auto litCorner = image.getPixelAt (lit.getX() + 1, lit.getY() + 1);
    const auto offCorner = image.getPixelAt (off.getX() + 1, off.getY() + 1);
    EXPECT_GT (litCorner.getGreen(), offCorner.getGreen() + 20) << "the selected row is lit in the accent";

    // The value on the left and the count on the right, both inside the row.
    const auto box = off.getBounds().withTrimmedLeft (7).withTrimmedRight (7);
    const auto ink = inkBounds (image, box, offCorner);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_LE (ink.getX(), box.getX() + 2);
    EXPECT_GE (ink.getRight(), box.getRight() - 2);

    // A title line carries ink; the gap between two groups does not.
    const auto& header = rail.headers[1];
    EXPECT_GT (countInk (image, { 4, header.y, 60, 15 }, image.getPixelAt (1, header.y)), 0) << header.title;
    const auto gapY = header.y - 6;
    EXPECT_EQ (countInk (image, { 0, gapY, rail.getWidth(), 4 }, image.getPixelAt (1, gapY)), 0);
}
