// The browser's views as the tabs switch them, the zoom readout, and the
// search box's keys and clear cross driven through the window.
#include "support/ui/PeerDriver.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PresetLibraryFixture.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
// Three presets whose TYPE and name both differ, so a facet choice or a search word singles out a
// known subset: BASS and PAD leave two rows, "saw" leaves one.
struct ViewsRig : BrowserRig
{
    ViewsRig()
    {
        const auto root = VeskPaths::presetsDir();
        writeLibraryPreset (root, "User/Glass Keys.xml", [] (VeskPresetMeta& m) { m.type = "KEYS"; });
        writeLibraryPreset (root, "User/Low Saw.xml", [] (VeskPresetMeta& m) { m.type = "BASS"; });
        writeLibraryPreset (root, "User/Wide Pad.xml", [] (VeskPresetMeta& m) { m.type = "PAD"; });
        open();
        browser->setBounds (100, 100, 1100, 700);
    }

    void click (juce::Component& c) { peer.click (centreInWindow (c)); }

    // Built after the base class has made the browser, which the reference needs, and destroyed
    // before it.
    PeerDriver peer { *browser };
};
} // namespace

TEST (BrowserViews, TabsSwitchViewsAndEachViewKeepsItsOwnChoices)
{
    ViewsRig rig;
    auto& c = rig.content();
    auto& s = rig.settings();
    // The drain comes before the writes below, so that no pending sort report is handled after
    // them.
    drainMessages(); // the header's report of the opening sort is in
    s.setValue ("presetBrowserSort", "NAME");
    s.setValue ("presetBrowserSortFwd", 0);
    s.setValue ("presetBrowserFacets", "TYPE=BASS,PAD");
    s.setValue ("sectionBrowserSort", "AUTHOR");
    int sectionStops = 0;
    rig.browser->onStopSectionAudition = [&sectionStops] { ++sectionStops; };

    // All three names hold an "a", so the search is not empty yet still leaves the two rows that
    // batch mode needs.
    c.searchBox.setText ("a", juce::sendNotification);
    drainMessages();
    c.presetTable.selectRangeOfRows (0, 1);
    ASSERT_TRUE (c.batchMode);

    rig.click (c.sectionsViewButton);
    EXPECT_EQ (c.view, VeskPresetBrowserContent::sectionsView);
    EXPECT_EQ (s.getText ("presetBrowserView"), "SECTIONS");
    EXPECT_EQ (c.titleLabel.getText(), "SECTIONS");
    EXPECT_FALSE (c.batchMode) << "the batch row goes";
    EXPECT_EQ (c.searchBox.getText(), "");
    EXPECT_EQ (c.searchText, "");
    EXPECT_EQ (c.sortKey, 3) << "the sections' own AUTHOR sort";
    // The stored TYPE choice belongs to the presets, so it must not filter sections; it comes back
    // with the MAP view below.
    EXPECT_TRUE (c.selectedFacets.empty());
    // The casts give the list one element type, without which the differing member classes could
    // not share a loop.
    for (juce::Component* shown : { (juce::Component*) &c.sectionTable, (juce::Component*) &c.applyButton,
                                    (juce::Component*) &c.auditionButton, (juce::Component*) &c.loopButton })
        EXPECT_TRUE (shown->isVisible());
    for (juce::Component* hidden : { (juce::Component*) &c.presetTable, (juce::Component*) &c.lockLabel,
                                     (juce::Component*) &c.playButton, (juce::Component*) &c.mutateButton })
        EXPECT_FALSE (hidden->isVisible());
    EXPECT_EQ (c.sectionsViewButton.findColour (juce::TextButton::textColourOffId), vkAcid);
    EXPECT_EQ (c.presetsViewButton.findColour (juce::TextButton::buttonColourId), vkBgPanel);

    // The flag is raised by hand, so nothing has to play for the switch to see a running audition.
    c.sectionAuditionActive = true;
    rig.click (c.mapViewButton);
    EXPECT_EQ (sectionStops, 1) << "leaving SECTIONS stops its audition";
    // Lowered again because SECTIONS is left a second time below, and the count must stay at 1
    // there.
    c.sectionAuditionActive = false;
    EXPECT_EQ (s.getText ("presetBrowserView"), "MAP");
    EXPECT_TRUE (c.mapView.isVisible());
    EXPECT_EQ (c.sortKey, 0);
    EXPECT_FALSE (c.sortForwards) << "the presets' NAME sort, backwards";
    // KEYS is filtered out, leaving 2 of the 3 presets. The "a" typed earlier plays no part, as
    // the switch to SECTIONS emptied the search.
    EXPECT_EQ (c.filteredPresets.size(), 2u) << "the presets' facets: BASS and PAD";

    rig.click (c.sectionsViewButton);
    rig.click (c.presetsViewButton);
    EXPECT_EQ (s.getText ("presetBrowserView"), "PRESETS") << "PRESETS, not MAP, after a visit to SECTIONS";
    EXPECT_TRUE (c.presetTable.isVisible());
    EXPECT_FALSE (c.mapView.isVisible());
    EXPECT_TRUE (c.loopButton.isVisible());
    EXPECT_EQ (sectionStops, 1) << "leaving PRESETS never stops a section audition";

    // The tab of the view already shown changes nothing.
    c.searchBox.setText ("Saw", juce::sendNotification);
    drainMessages();
    rig.click (c.presetsViewButton);
    // A real switch would have emptied the search, as the first one did, so the surviving text
    // shows that the click was ignored.
    EXPECT_EQ (c.searchText, "Saw");
    c.setShowMap (false);
    c.switchView (VeskPresetBrowserContent::sectionsView);
    c.setShowMap (true);
    EXPECT_FALSE (c.showMap) << "no map over the SECTIONS view";
}

TEST (BrowserViews, ZoomReadoutShowsWholePercentsTiesToEven)
{
    VeskPresetBrowserContent c;
    const std::pair<double, const char*> cases[] = { { 0.7, "70%" }, { 1.25, "125%" }, { 0.6, "60%" },
                                                     { 2.0, "200%" }, { 0.125, "12%" }, { 0.135, "14%" } };
    // 0.125 is exactly 12.5 percent and goes to the even 12, where rounding halves up would give
    // 13. 0.135 is about 13.5 and goes to 14, so the two cases together also rule out plain
    // truncation.
    for (const auto& [zoom, text] : cases)
    {
        c.setZoomReadout (zoom);
        EXPECT_EQ (c.zoomLabel.getText(), text) << zoom;
    }
}

TEST (BrowserSearch, TypingFiltersEscapeGoesToTheTableAndTheCrossClears)
{
    ViewsRig rig;
    auto& c = rig.content();
    auto& box = c.searchBox;
    // A failed hit test lets the mouse through to what lies behind, so an empty field can be
    // clicked across its whole width.
    EXPECT_FALSE (box.clearButton.hitTest (5, 5)) << "no cross on an empty field";

    rig.peer.click (rig.centreInWindow (box));
    box.grabKeyboardFocus();
    rig.peer.type ("glass");
    drainMessages();
    EXPECT_EQ (c.filteredPresets.size(), 1u);
    EXPECT_TRUE (box.clearButton.hitTest (5, 5));

    rig.peer.click (rig.centreInWindow (box.clearButton));
    // The text is gone at once, while the filtered list is checked only after the messages have
    // run.
    EXPECT_EQ (box.getText(), "");
    drainMessages();
    EXPECT_EQ (c.filteredPresets.size(), 3u);
    EXPECT_TRUE (box.hasKeyboardFocus (true)) << "the field keeps the keys after the cross";

    // Typed without another click, so the letters arrive only if the cross left the focus in the
    // field.
    rig.peer.type ("saw");
    rig.peer.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (c.presetTable.hasKeyboardFocus (true)) << "Escape leaves the field for the table";
    EXPECT_EQ (box.getText(), "saw");
    EXPECT_TRUE (rig.browser->isShowing()) << "the first Escape does not close";

    // Escape moved the focus to the table, so the field has to take it back before Down can be
    // tried from there.
    box.grabKeyboardFocus();
    rig.peer.keyPress (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (c.presetTable.hasKeyboardFocus (true)) << "Down, with Shift too, goes to the table";
    // The same key as before, but now pressed with the focus in the table; the "saw" still in the
    // field does not hold the window open.
    rig.peer.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (rig.browser->isShowing()) << "Escape in the table closes the browser";
}
