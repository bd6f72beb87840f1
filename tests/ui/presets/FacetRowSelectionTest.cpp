// Facet rows clicked in the open browser window: plain, Ctrl and Shift
// clicks change the selection, which filters the table, is stored per view
// and comes back when the browser opens again.
#include "support/ui/PeerDriver.h"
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
