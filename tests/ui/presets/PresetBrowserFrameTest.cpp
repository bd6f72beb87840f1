// The browser content as a component: where `resized` puts every region,
// the keys it handles, the small widgets' own input and the preset and pack
// files dropped on the window.
#include "support/ui/MouseEvents.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/common/HouseFonts.h"
#include "ui/common/VeskLookAndFeel.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PackArchives.h"
#include "ui/presets/PresetFiles.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
// The cast drops the fraction, as the lock row's layout does, while the view buttons round theirs:
// a caption 47.6 pixels wide counts as 47 here and as 48 there. Mixing the two would put a test
// off by one pixel.
int lettersWidth (const VeskPresetBrowserContent& c, const juce::String& caption)
{
    return (int) veskTextWidth (c.lettersFontOf (10.0f), caption);
}

/** A minimal preset file outside the library. */
juce::File loosePreset (const juce::File& folder, const juce::String& name)
{
    // An existing file of that name is overwritten. The name also goes into the XML as it is, so
    // it must not hold characters such as & or a quote.
    const auto f = folder.getChildFile (name + ".xml");
    f.replaceWithText ("<VESK><PARAM id=\"volume\" value=\"0.5\"/><VeskMeta name=\"" + name + "\"/></VESK>");
    return f;
}
} // namespace

// Two sizes are used so that a position that ought to follow an edge cannot pass as a constant.
// Left-hand controls have fixed x values; right-hand ones are given as a distance from W.
TEST (BrowserFrame, RegionsFollowTheWindowSize)
{
    VeskPresetBrowserContent c;
    for (const auto size : { juce::Point<int> (1000, 700), juce::Point<int> (1500, 900) })
    {
        const int W = size.x, H = size.y;
        SCOPED_TRACE (W);
        // A changed size runs `resized` before `setSize` returns, so the bounds can be read at
        // once without a window or a message loop.
        c.setSize (W, H);
        EXPECT_EQ (c.titleLabel.getBounds(), juce::Rectangle<int> (12, 8, 90, 28));
        // At W = 1000 CLOSE spans 924 to 988, leaving the same 12-pixel margin as the title on the
        // left. The count label ends at 916, 8 pixels before it.
        EXPECT_EQ (c.closeButton.getBounds(), juce::Rectangle<int> (W - 76, 8, 64, 28));
        EXPECT_EQ (c.countLabel.getBounds(), juce::Rectangle<int> (W - 160, 8, 76, 28));
        EXPECT_EQ (c.zoomInButton.getBounds(), juce::Rectangle<int> (W - 188, 8, 20, 28));
        EXPECT_EQ (c.zoomLabel.getBounds(), juce::Rectangle<int> (W - 230, 8, 40, 28));
        EXPECT_EQ (c.zoomOutButton.getBounds(), juce::Rectangle<int> (W - 252, 8, 20, 28));
        EXPECT_EQ (c.autoPreviewButton.getBounds(), juce::Rectangle<int> (W - 370, 8, 110, 28));
        // The view buttons are as wide as their captions plus 20 and touch one another. The first
        // starts at 102, the title's right edge (12 + 90).
        const int presetsW = (int) std::lround (veskTextWidth (c.lettersFontOf (10.0f), "PRESETS")) + 20;
        EXPECT_EQ (c.presetsViewButton.getBounds(), juce::Rectangle<int> (102, 8, presetsW, 28));
        EXPECT_EQ (c.sectionsViewButton.getX(), 102 + presetsW);
        // The search box takes what is left between MAP and the auto-preview toggle, with 8 pixels
        // free on both sides. At W = 1000 it ends at 622 and the toggle starts at 630.
        EXPECT_EQ (c.searchBox.getRight(), W - 378);
        EXPECT_EQ (c.searchBox.getX(), c.mapViewButton.getRight() + 8);

        // Toolbar row under the 44-pixel top bar.
        EXPECT_EQ (c.lockIconBounds, juce::Rectangle<int> (12, 51, 12, 12));
        EXPECT_EQ (c.lockLabel.getBounds(), juce::Rectangle<int> (27, 46, 32, 22));
        EXPECT_EQ (c.lockButtons[0]->getBounds(), juce::Rectangle<int> (63, 46, lettersWidth (c, "ENGINES") + 16, 22));
        EXPECT_EQ (c.abCopyButton.getBounds(), juce::Rectangle<int> (W - 58, 46, 46, 22));
        EXPECT_EQ (c.abButtonB.getBounds(), juce::Rectangle<int> (W - 86, 46, 24, 22));
        EXPECT_EQ (c.abButtonA.getBounds(), juce::Rectangle<int> (W - 112, 46, 24, 22));

        // Body: the rail, the shared table area and the 300-pixel info column.
        const int bodyTop = 44 + 26 + 4, bodyH = H - bodyTop - 8;
        EXPECT_EQ (c.clearFiltersButton.getBounds().getPosition(), juce::Point<int> (10, bodyTop));
        EXPECT_EQ (c.clearFiltersButton.getHeight(), 24);
        EXPECT_EQ (c.installPackButton.getBounds().getPosition(), juce::Point<int> (10, bodyTop + 28));
        EXPECT_EQ (c.installPackButton.getHeight(), 22);
        // CLEAR FILTERS fills 74 to 98 and INSTALL PACK 102 to 124, so the rail starts at 128,
        // which is `bodyTop` + 54. Its height loses the same 54, so it ends level with the table.
        EXPECT_EQ (c.facetViewport.getBounds(), juce::Rectangle<int> (8, bodyTop + 54, 196, bodyH - 54));
        // At W = 1000 the table runs from 214 to 682, 10 pixels clear of the rail, which ends at
        // 204, and of the info column, which starts at 692.
        const juce::Rectangle<int> table (214, bodyTop, W - 318 - 214, bodyH);
        // Both tables and the map get the same bounds, so switching views only has to change what
        // is visible and needs no new layout.
        EXPECT_EQ (c.presetTable.getBounds(), table);
        EXPECT_EQ (c.sectionTable.getBounds(), table);
        EXPECT_EQ (c.mapView.getBounds(), table);
        EXPECT_EQ (c.infoColumnBounds, juce::Rectangle<int> (W - 308, bodyTop, 300, bodyH));
        // The row's own height is left open: it is enough that the viewport and the row together
        // fill the column and that the row sits at its bottom.
        EXPECT_EQ (c.infoViewport.getBounds().getUnion (c.actionRow.getBounds()), c.infoColumnBounds);
        EXPECT_EQ (c.actionRow.getBottom(), c.infoColumnBounds.getBottom());
        EXPECT_EQ (c.mutateOverlay.getBounds(), c.getLocalBounds());
    }
}

TEST (BrowserFrame, LockGapsSpreadInWideWindowsAndTheToggleGivesWayToTheSearch)
{
    VeskPresetBrowserContent c;
    // The first number is the gap between neighbouring toggles, the second the gap between the
    // last toggle and INIT.
    const auto gaps = [&c] {
        return std::pair<int, int> (c.lockButtons[1]->getX() - c.lockButtons[0]->getRight(),
                                    c.initButton.getX() - c.lockButtons[11]->getRight());
    };
    // 2400 pixels leave room to spare, so the gaps reach their upper limits; at 810 they are down
    // to their lower ones.
    c.setSize (2400, 700);
    EXPECT_EQ (gaps(), std::make_pair (6, 24));
    c.setSize (810, 506);
    EXPECT_EQ (gaps(), std::make_pair (2, 8));

    // Where the search would be under 90 pixels wide the toggle shrinks toward 60.
    c.setSize (900, 600);
    const int wide = c.searchBox.getWidth();
    ASSERT_GT (wide, 89);
    // Say the search is 150 wide at 900: the window becomes 810 and the search would be left with
    // 60. It needs 30 more to reach 90, which the toggle gives up by going from 110 to 80. Working
    // from the measured width keeps the test independent of the font.
    const int narrowW = 900 - (wide - 60); // leaves the search 60 before the toggle gives way
    c.setSize (narrowW, 600);
    EXPECT_EQ (c.autoPreviewButton.getWidth(), 80);
    // The right edge stays at W - 260, where the full-width toggle also ends, so it gives up room
    // on its left, next to the search.
    EXPECT_EQ (c.autoPreviewButton.getRight(), narrowW - 260);
    EXPECT_EQ (c.searchBox.getRight(), c.autoPreviewButton.getX() - 8);
    EXPECT_EQ (c.searchBox.getWidth(), 90);
    // Another 200 pixels less is more than the toggle can make up for, so it stops at its lower
    // limit of 60.
    c.setSize (narrowW - 200, 600);
    EXPECT_EQ (c.autoPreviewButton.getWidth(), 60);
}

TEST (BrowserWidgets, ClearButtonShowsAndTakesClicksOnlyWithText)
{
    VeskPresetSearchBox box;
    box.setBounds (0, 0, 200, 22);
    box.setVisible (true);
    auto& clear = box.clearButton;
    // The button is 14 pixels square, 6 from the right edge (200 - 14 - 6 = 180) and centred in
    // height ((22 - 14) / 2 = 4).
    EXPECT_EQ (clear.getBounds(), juce::Rectangle<int> (180, 4, 14, 14));
    EXPECT_EQ (clear.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The button is painted alone on a transparent image, so every pixel that is not transparent
    // is its own ink and the field behind it cannot count.
    const auto ink = [&clear] {
        juce::Image image (juce::Image::ARGB, 14, 14, true);
        juce::Graphics g (image);
        clear.paintEntireComponent (g, true);
        return countInk (image, image.getBounds(), juce::Colours::transparentBlack);
    };
    EXPECT_FALSE (clear.hitTest (7, 7));
    // (187, 11) is the middle of the button in the box's coordinates, 180 + 7 and 4 + 7. A failed
    // hit test lets the click through to the text field.
    EXPECT_NE (box.getComponentAt (187, 11), &clear); // an empty field takes the click itself
    EXPECT_EQ (ink(), 0);

    int changes = 0;
    box.onTextChange = [&] { ++changes; };
    // The text is set without a notification, so `changes` stays at 0 and the count below belongs
    // to the clear button. It also shows that the button looks at the text itself and does not
    // wait for a change message.
    box.setText ("pad", juce::dontSendNotification);
    EXPECT_TRUE (clear.hitTest (7, 7));
    EXPECT_EQ (box.getComponentAt (187, 11), &clear);
    EXPECT_GT (ink(), 10);

    // None of the next three releases may clear the text: a right click, a left click with Ctrl
    // held, and one let go at x = 30, outside the 14-pixel button.
    clear.mouseUp (rightPressAt (clear, { 7, 7 }));
    clear.mouseUp (mouseAt (clear, { 7, 7 }, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier));
    clear.mouseUp (mouseAt (clear, { 30, 7 })); // released outside
    EXPECT_EQ (box.getText(), "pad");
    clear.mouseUp (mouseAt (clear, { 7, 7 }));
    EXPECT_EQ (box.getText(), "");
    // The text is gone at once, but the editor reports the change through a message, so the count
    // is read after draining.
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (changes, 1); // the browser re-filters
}

TEST (BrowserWidgets, MapPickersHandTheirModesOnAndTheBrowserStoresThem)
{
    BrowserRig rig;
    rig.open();
    auto& map = rig.content().mapView;
    int field = -1, axes = -1;
    // The browser's own handlers are kept and called from the test's wrappers. Replacing them
    // outright would show the mode being passed on but stop it from being stored.
    const auto storeField = map.onFieldModeChanged;
    const auto storeAxes = map.onAxisModeChanged;
    map.onFieldModeChanged = [&] (VeskPresetMapView::FieldMode m) { field = m; storeField (m); };
    map.onAxisModeChanged = [&] (VeskPresetMapView::AxisMode m) { axes = m; storeAxes (m); };
    EXPECT_EQ (map.fieldCombo.getTooltip(), "Background heat field: which descriptor tints the map's backdrop.");
    EXPECT_TRUE (map.axisCombo.getTooltip().startsWith ("Axis layout. PCA: two automatic timbre axes"));

    // A combo box keeps id 0 for no selection, so item ids start at 1 and the mode is the id less
    // one: NONE has id 4 and mode 3.
    const struct
    {
        juce::ComboBox* combo;
        int id;
        const char* text;
        int* seen;
        const char* key;
        int mode;
    } picks[] = { { &map.fieldCombo, 4, "NONE", &field, "presetMapField", 3 },
                  { &map.fieldCombo, 2, "WEIGHT", &field, "presetMapField", 1 },
                  { &map.axisCombo, 2, "SEMANTIC", &axes, "presetMapAxes", 1 },
                  { &map.axisCombo, 1, "PCA", &axes, "presetMapAxes", 0 } };
    for (const auto& p : picks)
    {
        SCOPED_TRACE (p.text);
        EXPECT_EQ (p.combo->getItemText (p.combo->indexOfItemId (p.id)), p.text);
        // The synchronous notification runs the handlers before the call returns, so mode and
        // setting can be read straight away.
        p.combo->setSelectedId (p.id, juce::sendNotificationSync);
        EXPECT_EQ (*p.seen, p.mode);
        EXPECT_EQ (rig.settings().getInt (p.key, -1), p.mode);
    }
    // What remains is the last pick for each combo, WEIGHT (1) and PCA (0).
    EXPECT_EQ (map.fieldMode, 1);
    EXPECT_EQ (map.axisMode, 0);
}

TEST (BrowserWidgets, ZoomWheelOverATableZoomsTheWindowAndLeavesTheListWhereItWas)
{
    BrowserRig rig;
    // The files have to be there before the window opens, since that is when the library is read.
    // Eighty rows of 22 pixels make 1760, more than the table can show, so there is something to
    // scroll.
    for (int i = 0; i < 80; ++i)
        writePresetFile (userPreset ("p" + juce::String (i) + ".xml"), juce::ValueTree ("VESK"), "p" + juce::String (i));
    rig.open();
    // Starting at 1.5 leaves room for two downward steps, one for Ctrl and one for Alt: 1.5, 1.4,
    // 1.3.
    rig.browser->setZoom (1.5);
    for (auto* table : { &rig.content().presetTable, &rig.content().sectionTable })
    {
        SCOPED_TRACE (table->getName());
        rig.content().switchView (table == &rig.content().presetTable ? VeskPresetBrowserContent::presetsView
                                                                       : VeskPresetBrowserContent::sectionsView);
        rig.content().filteredSections.resize (80); // the section library is filled elsewhere
        // The entries were added behind the table's back; it asks for its row count again only
        // when told to.
        table->updateContent();
        ASSERT_EQ (table->getNumRows(), 80);
        // Downward steps: a table that scrolled on them would move.
        for (const auto mods : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        {
            const double before = rig.browser->zoom;
            table->mouseWheelMove (mouseAt (*table, { 100, 200 }, mods), wheelStep (-0.5f));
            ASSERT_TRUE (drainMessages());
            EXPECT_DOUBLE_EQ (rig.browser->zoom, before - 0.1);
            EXPECT_EQ (table->getViewport()->getViewPositionY(), 0);
        }
        // The same wheel step without a modifier does scroll, which proves that the zero offsets
        // above came from the modifier and not from a table that could not move. The zoom stays at
        // 1.3.
        table->mouseWheelMove (mouseAt (*table, { 100, 200 }), wheelStep (-0.5f));
        ASSERT_TRUE (drainMessages());
        EXPECT_GT (table->getViewport()->getViewPositionY(), 0);
        EXPECT_DOUBLE_EQ (rig.browser->zoom, 1.3);
        // The zoom is put back so that the second table starts from the same value.
        rig.browser->setZoom (1.5);
    }
}

TEST (BrowserDrops, OnePresetIsImportedAndLoadedOnePackInstalledAndAnythingElseRefused)
{
    BrowserRig rig;
    rig.open();
    auto& c = rig.content();
    // The flag tells a load made while browsing rows from one the user asked for directly.
    std::vector<std::pair<juce::File, bool>> loads;
    rig.browser->onLoadEntry = [&] (const PresetEntry& e, bool browsing) { loads.emplace_back (e.file, browsing); };
    PeerDriver peer (*rig.browser);
    const auto at = rig.centreInWindow (c.presetTable);
    const auto outside = rig.home.folder().getChildFile ("Downloads");
    outside.createDirectory();
    const auto preset = loosePreset (outside, "Glass Bell");
    const auto other = loosePreset (outside, "Other");
    const auto text = outside.getChildFile ("notes.txt");
    text.replaceWithText ("x");

    const struct
    {
        juce::StringArray files;
        // `wanted` is whether the window should accept the drag. The last file is not created, and
        // its extension is in capitals: while files are only held over the window, the name
        // decides, whatever its case.
        bool wanted;
    } offers[] = { { { preset.getFullPathName() }, true },
                   { { preset.getFullPathName(), other.getFullPathName() }, false },
                   { { text.getFullPathName() }, false },
                   { { outside.getChildFile ("PACK.VESKPACK").getFullPathName() }, true } };
    for (const auto& o : offers)
    {
        SCOPED_TRACE (o.files.joinIntoString (","));
        EXPECT_EQ (peer.dragFilesOver (o.files, at), o.wanted);
        EXPECT_EQ (c.fileDragOver, o.wanted);
        // Without the exit the highlight from one offer would still be there when the next is
        // checked.
        rig.browser->getPeer()->handleDragExit ({ o.files, {}, at }); // the pointer leaves the window
        EXPECT_FALSE (c.fileDragOver);
    }
    EXPECT_TRUE (loads.empty());
    EXPECT_TRUE (rig.script.alerts.empty());

    // The overlay a user sees while the file is held over the window.
    EXPECT_TRUE (peer.dragFilesOver ({ preset.getFullPathName() }, at));
    EXPECT_TRUE (c.fileDragOver);
    const auto image = renderComponent (c);
    writeSnapshot (image, "BrowserDrops", "dragOver");
    const auto font = c.lettersFontOf (16.0f).boldened();
    const int textW = (int) veskTextWidth (font, "DROP TO INSTALL PACK");
    // The area is 4 pixels larger than the text each way, so its top-left pixel is free of letters
    // and can serve as the background colour. The 3 pixels of tolerance below take up the soft
    // edges of the glyphs.
    const auto textArea = c.getLocalBounds().withSizeKeepingCentre (textW + 4, (int) font.getHeight() + 4);
    const auto inked = inkBounds (image, textArea, image.getPixelAt (textArea.getX(), textArea.getY()));
    EXPECT_NEAR (inked.getWidth(), textW, 3);

    peer.dropFiles ({ preset.getFullPathName() }, at);
    ASSERT_TRUE (drainMessages());
    EXPECT_FALSE (c.fileDragOver);
    ASSERT_EQ (loads.size(), 1u);
    // The dropped file is copied into the library and the copy is what gets loaded, so the preset
    // goes on working when the original is moved or deleted.
    EXPECT_EQ (loads[0].first.getParentDirectory().getFileName(), "Imported");
    // A dropped preset counts as a direct load, not as browsing.
    EXPECT_FALSE (loads[0].second);
    EXPECT_TRUE (std::any_of (c.filteredPresets.begin(), c.filteredPresets.end(),
                              [&] (const PresetEntry& e) { return e.file == loads[0].first; }));

    // The same preset again is the library's own: loaded, no copy, no message.
    peer.dropFiles ({ preset.getFullPathName() }, at);
    ASSERT_TRUE (drainMessages());
    ASSERT_EQ (loads.size(), 2u);
    EXPECT_EQ (loads[1].first, loads[0].first);
    EXPECT_TRUE (rig.script.alerts.empty());

    // The extension is right, so the file gets past the check made during the drag and fails only
    // when it is read. The user has to be told, and nothing may be loaded.
    const auto broken = outside.getChildFile ("broken.xml");
    broken.replaceWithText ("not a preset");
    peer.dropFiles ({ broken.getFullPathName() }, at);
    ASSERT_TRUE (drainMessages());
    // The size is asserted first because the next lines index the alert.
    ASSERT_EQ (rig.script.alerts.size(), 1u);
    EXPECT_EQ (rig.script.alerts[0].title, "IMPORT FAILED");
    EXPECT_FALSE (rig.script.alerts[0].message.isEmpty());
    EXPECT_EQ (loads.size(), 2u);
    rig.script.dismissAlert();

    const auto archive = writeArchive (outside.getChildFile ("Strings.veskpack"),
                                       { { "Presets/cello.xml", "<VESK><VeskMeta name=\"cello\"/></VESK>" } });
    peer.dropFiles ({ archive.getFullPathName() }, at);
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (c.presetsDir.getChildFile ("Strings/Presets/cello.xml").existsAsFile());
    // Installing a pack adds its presets to the library but loads none of them, so the count is
    // still 2.
    EXPECT_EQ (loads.size(), 2u);
}

TEST (BrowserKeys, EscapeClosesTypingSearchesAndSpaceAuditionsTheSection)
{
    BrowserRig rig;
    rig.open();
    auto& c = rig.content();
    int closed = 0;
    std::vector<juce::File> auditioned;
    rig.browser->onClosed = [&] { ++closed; };
    rig.browser->onAuditionSection = [&] (const vesksections::SectionPresetEntry& e) { auditioned.push_back (e.file); };
    PeerDriver peer (*rig.browser);

    // A letter typed over the table starts the search; the next one is the search box's own.
    c.presetTable.grabKeyboardFocus();
    // The first letter has to do two things: move the focus to the search box and appear in it. If
    // it were lost on the way, the text below would be "a" and not "wa".
    peer.keyPress (juce::KeyPress ('w', {}, 'w'));
    EXPECT_TRUE (c.searchBox.hasKeyboardFocus (false));
    peer.keyPress (juce::KeyPress ('a', {}, 'a'));
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (c.searchBox.getText(), "wa");
    EXPECT_EQ (c.searchText, "wa");

    // Up and Escape in the search box hand the keyboard to the table, and are used up there.
    peer.keyPress (juce::KeyPress (juce::KeyPress::upKey));
    // Passing true also accepts focus on a child of the table.
    EXPECT_TRUE (c.presetTable.hasKeyboardFocus (true));
    c.searchBox.grabKeyboardFocus();
    peer.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (c.presetTable.hasKeyboardFocus (true));
    // Escape works in two stages: in the search box it only leaves the box, and a later one closes
    // the window.
    EXPECT_EQ (closed, 0);

    // Escape with Shift held is not the close key, even though the table has the focus now.
    peer.keyPress (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (closed, 0);
    ASSERT_TRUE (rig.browser->isOnDesktop());

    c.switchView (VeskPresetBrowserContent::sectionsView);
    // The files need not exist, since the key handler only passes the selected entry to the
    // callback.
    c.filteredSections = { { juce::File ("/tmp/a.xml"), {}, vesksections::engines },
                           { juce::File ("/tmp/b.xml"), {}, vesksections::envelopes } };
    c.selectedSectionRow = 1;
    // The focus goes to the content itself, so that neither the search box nor a table takes the
    // space first.
    c.grabKeyboardFocus();
    peer.keyPress (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '));
    ASSERT_EQ (auditioned.size(), 1u);
    EXPECT_EQ (auditioned[0], juce::File ("/tmp/b.xml"));
    // The list can shrink while a row number is kept, so the handler must check the number against
    // the list: 5 is beyond its two entries.
    c.selectedSectionRow = 5; // out of range: nothing
    peer.keyPress (juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ (auditioned.size(), 1u);

    peer.keyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (rig.browser->isOnDesktop());
}

TEST (BrowserFrame, HeaderAndLockRowKeepEveryControlWholeFromTheMinimumSizeUp)
{
    // The look and feel is declared before the content so that it outlives it, and is taken off
    // again at the end, because a component must not be left pointing to one that is gone.
    VeskLookAndFeel lnf;
    VeskPresetBrowserContent c;
    c.setLookAndFeel (&lnf);
    // Seventeen controls are listed and the twelve lock toggles follow, so in a failure message an
    // index of 17 or more is lock toggle index - 17.
    std::vector<juce::Component*> row { &c.titleLabel, &c.presetsViewButton, &c.sectionsViewButton, &c.mapViewButton,
                                        &c.searchBox, &c.autoPreviewButton, &c.zoomOutButton, &c.zoomLabel,
                                        &c.zoomInButton, &c.countLabel, &c.closeButton, &c.lockLabel,
                                        &c.initButton, &c.revertButton, &c.abButtonA, &c.abButtonB, &c.abCopyButton };
    for (auto* b : c.lockButtons)
        row.push_back (b);
    for (const auto size : { juce::Point<int> (810, 506), juce::Point<int> (900, 700), juce::Point<int> (1400, 800) })
    {
        SCOPED_TRACE (size.x);
        c.setSize (size.x, size.y);
        for (size_t i = 0; i < row.size(); ++i)
        {
            // An empty rectangle intersects nothing, so a control squeezed to zero width would
            // pass the overlap check below; this line catches it.
            EXPECT_GT (row[i]->getWidth(), 0) << row[i]->getName();
            EXPECT_TRUE (c.getLocalBounds().contains (row[i]->getBounds()));
            // Starting at i + 1 visits each pair once and keeps a control from being compared with
            // itself.
            for (size_t j = i + 1; j < row.size(); ++j)
                EXPECT_FALSE (row[i]->getBounds().intersects (row[j]->getBounds())) << i << " " << j;
        }
        // The compare and REVERT buttons keep their full width at each size; the lock toggles are
        // the ones that give way.
        EXPECT_EQ (c.abButtonA.getWidth(), 24);
        EXPECT_EQ (c.revertButton.getWidth(), 54);
        EXPECT_FALSE (c.lockIconBounds.intersects (c.lockLabel.getBounds()));
        // A squeezed toggle keeps at least 70 % of its caption's room: the text squeezes no further.
        for (auto* b : c.lockButtons)
            EXPECT_GE (b->getWidth(), 0.7 * (veskTextWidth (c.lettersFontOf (10.0f), b->getButtonText()) + 16))
                << b->getButtonText();
    }
    c.setLookAndFeel (nullptr);
}

TEST (BrowserFrame, TheLockIconShowsBesideLockInThePresetViewOnly)
{
    VeskPresetBrowserContent c;
    c.setSize (1000, 700);
    // The rectangle is copied before the view changes, so both pictures are checked at the same
    // place.
    const auto area = c.lockIconBounds;
    // The background is read 4 pixels left of the icon in the picture being checked, so each view
    // is compared with its own colour.
    const auto background = [&] (const juce::Image& image) { return image.getPixelAt (area.getX() - 4, area.getCentreY()); };
    const auto presets = renderComponent (c);
    EXPECT_GT (countInk (presets, area, background (presets)), 10);
    c.switchView (VeskPresetBrowserContent::sectionsView);
    const auto sections = renderComponent (c);
    // The section view must leave the place quite empty, hence exactly 0; the preset view only
    // needs enough ink to show that something was drawn.
    EXPECT_EQ (countInk (sections, area, background (sections)), 0);
}
