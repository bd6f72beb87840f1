// The preset browser's content as it is built: every control with its
// caption, tooltip and state, the tables' columns, the lock row, CLOSE and
// the header's own actions, clicked through the browser window's peer.
#include "processor/audition/AuditionPhrases.h"
#include "support/ui/PeerDriver.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PackArchives.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

// The content is built bare, with no window, processor or settings behind it, so these checks see
// what its constructor alone leaves behind. A default that the browser applies only on opening
// does not show up here.
TEST (BrowserContent, EveryHeaderControlHasItsCaptionTooltipAndStartingState)
{
    VeskPresetBrowserContent c;
    struct Row
    {
        juce::TextButton* button;
        const char* caption;
        const char* tooltip;
        bool enabled, lit;
    };
    // `lit` is the toggle state. Two rows differ from the rest: REVERT starts disabled because no
    // saved file has been loaded yet, and A starts lit because it is the live compare slot.
    const Row rows[] = {
        { &c.zoomOutButton, "-", "Zoom out (Ctrl + scroll wheel also works).", true, false },
        { &c.zoomInButton, "+", "Zoom in (Ctrl + scroll wheel also works).", true, false },
        { &c.closeButton, "CLOSE", "Close the browser (Esc).", true, false },
        { &c.presetsViewButton, "PRESETS", "INSTRUMENT PRESETS.", true, false },
        { &c.sectionsViewButton, "SECTIONS", "SECTION PRESETS (ENGINES/ENVELOPES/EFFECTS/POST/MODULATION).", true, false },
        { &c.mapViewButton, "MAP", "2D TIMBRE MAP of the filtered presets (PCA over the fingerprint).", true, false },
        { &c.autoPreviewButton, "AUTO-PREVIEW", "Selecting a row (click or Up/Down) loads it and plays its clip once.", true, false },
        { &c.clearFiltersButton, "CLEAR FILTERS", "Clear every active facet filter.", true, false },
        { &c.installPackButton, "INSTALL PACK...", "Install a .veskpack file into the library (or drag one onto this window).", true, false },
        { &c.initButton, "INIT", "Reset every UNLOCKED section to its default (same as the top-bar RESET).", true, false },
        { &c.revertButton, "REVERT", "Reload the current preset's saved file, discarding edits since it loaded.", false, false },
        { &c.abButtonA, "A", "A/B compare, slot A -- click to switch to it (captures the current state into B first).", true, true },
        { &c.abButtonB, "B", "A/B compare, slot B -- click to switch to it (captures the current state into A first).", true, false },
        { &c.abCopyButton, "COPY", "Copy the current state into the OTHER A/B slot.", true, false },
    };
    for (const auto& r : rows)
    {
        // One set of expectations serves fourteen buttons, so the trace puts the caption into a
        // failure message that would otherwise give only the shared line.
        SCOPED_TRACE (r.caption);
        EXPECT_EQ (r.button->getButtonText(), r.caption);
        EXPECT_EQ (r.button->getTooltip(), r.tooltip);
        EXPECT_EQ (r.button->isEnabled(), r.enabled);
        EXPECT_EQ (r.button->getToggleState(), r.lit);
        // `isVisible` reads the component's own flag, not whether it is on screen, so it can be
        // true although this content is never put on a desktop.
        EXPECT_TRUE (r.button->isVisible());
        EXPECT_EQ (r.button->getParentComponent(), &c);
    }

    EXPECT_EQ (c.titleLabel.getText(), "PRESETS");
    EXPECT_EQ (c.lockLabel.getText(), "LOCK");
    EXPECT_EQ (c.zoomLabel.getText(), "100%");
    EXPECT_EQ (c.searchBox.getTextToShowWhenEmpty(), "SEARCH");
    EXPECT_EQ (c.searchBox.getTooltip(), "Filter by name / author / tags / description.");
    EXPECT_EQ (c.searchBox.clearButton.getTooltip(), "Clear the search.");
    EXPECT_TRUE (c.searchBox.isVisible());
    for (juce::Label* label : { &c.titleLabel, &c.zoomLabel, &c.countLabel, &c.lockLabel })
    {
        // Both flags start as true so that the check fails unless the label really reports false
        // for each. A label that took clicks would keep them from the content underneath it.
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << label->getText();
    }
    EXPECT_NE (c.lockIcon, nullptr);

    // The view and the hidden children a first open starts from.
    EXPECT_EQ (c.view, VeskPresetBrowserContent::presetsView);
    EXPECT_FALSE (c.showMap);
    EXPECT_EQ (c.sortKey, 1);
    EXPECT_TRUE (c.sortForwards);
    // -1 stands for no selection in both tables; 0 would already be the first row.
    EXPECT_EQ (c.selectedPresetRow, -1);
    EXPECT_EQ (c.selectedSectionRow, -1);
    EXPECT_FALSE (c.mapView.isVisible());
    EXPECT_FALSE (c.sectionInfoText.isVisible());
    EXPECT_TRUE (c.infoText.isVisible());
    EXPECT_FALSE (c.mutateOverlay.isVisible());
    EXPECT_EQ (c.glyphCache, nullptr);
    EXPECT_EQ (c.presetTable.getName(), "presets");
    EXPECT_EQ (c.sectionTable.getName(), "sections");
    EXPECT_EQ (c.presetTable.getRowHeight(), 22);
    EXPECT_EQ (c.presetTable.getHeader().getHeight(), 20);
    // Each viewport scrolls an inner component. The info text has to be a child of `infoContent`,
    // not of the viewport, or it would stay put while the column scrolls.
    EXPECT_EQ (c.facetViewport.getViewedComponent(), &c.facetRail);
    EXPECT_EQ (c.infoViewport.getViewedComponent(), &c.infoContent);
    EXPECT_EQ (c.infoText.getParentComponent(), &c.infoContent);

    // The styles a user sees: soft toggles light in acid, strong ones fill.
    EXPECT_EQ (c.autoPreviewButton.findColour (juce::TextButton::textColourOnId), vkAcid);
    // The cast picks the 8-bit overload of `withAlpha`; a plain int would be ambiguous between
    // that and the float one. 0xD9 is 217 of 255, about 85 % opaque.
    EXPECT_EQ (c.abButtonA.findColour (juce::TextButton::buttonOnColourId), vkAcid.withAlpha ((juce::uint8) 0xD9));
    EXPECT_EQ (c.lockButtons[0]->findColour (juce::TextButton::textColourOnId), juce::Colours::black);
    EXPECT_EQ (c.closeButton.findColour (juce::TextButton::textColourOffId), vkDim);
}

TEST (BrowserContent, TablesHaveTheirColumnsWidthLimitsAndMenuEntries)
{
    VeskPresetBrowserContent c;
    // One expected column: its id, starting width, limits, and whether the header's own menu
    // offers it for showing and hiding.
    struct Column
    {
        juce::TableHeaderComponent* header;
        int id;
        const char* caption;
        int width, minimum, maximum;
        bool inMenu;
    };
    auto* p = &c.presetTable.getHeader();
    auto* s = &c.sectionTable.getHeader();
    // The order counts here: the eight preset columns come first, then the six section columns,
    // each group from left to right. The loop derives a column's position from its place in this
    // array. Ids are shared between the tables, so 3 is NAME in both, while FAM has its own id, 9.
    const Column columns[] = {
        { p, 1, "", 22, 20, 40, false },        { p, 2, "", 40, 40, 40, false },
        { p, 3, "NAME", 190, 80, 600, false },  { p, 4, "PACK", 84, 50, 240, true },
        { p, 5, "TYPE", 66, 50, 160, true },    { p, 6, "AUTHOR", 84, 50, 240, true },
        { p, 7, "MODIFIED", 84, 60, 160, true }, { p, 8, "RATING", 64, 50, 110, true },
        { s, 1, "", 22, 20, 40, false },        { s, 9, "FAM", 46, 34, 80, false },
        { s, 3, "NAME", 190, 80, 600, false },  { s, 6, "AUTHOR", 110, 50, 240, false },
        { s, 7, "MODIFIED", 100, 60, 160, false }, { s, 8, "RATING", 74, 50, 110, false },
    };
    // Passing false counts hidden columns too, so the total does not depend on which ones are
    // showing.
    EXPECT_EQ (p->getNumColumns (false), 8);
    EXPECT_EQ (s->getNumColumns (false), 6);
    juce::PopupMenu presetMenu, sectionMenu;
    // The header fills a menu just as it does for a right click. Columns that may not be hidden
    // are left out of it, which is what `inMenu` checks.
    p->addMenuItems (presetMenu, 0);
    s->addMenuItems (sectionMenu, 0);
    const auto menuHas = [] (const juce::PopupMenu& menu, int id) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == id)
                return true;
        return false;
    };
    for (size_t i = 0; i < std::size (columns); ++i)
    {
        const auto& col = columns[i];
        SCOPED_TRACE (juce::String (col.header == p ? "presets " : "sections ") + juce::String (col.id));
        // Preset rows use `i` as it is and section rows drop the eight before them. FAM is at i =
        // 9, so its index is 9 - 8 = 1, the second section column. A column added to the preset
        // group has to change this 8 as well.
        const int index = (int) (col.header == p ? i : i - 8);
        EXPECT_EQ (col.header->getColumnIdOfIndex (index, false), col.id);
        EXPECT_EQ (col.header->getColumnName (col.id), col.caption);
        // The starting width must be read before the two calls below overwrite it.
        EXPECT_EQ (col.header->getColumnWidth (col.id), col.width);
        // The header clamps a width to the column's limits. 5 lies under every minimum and 5000
        // over every maximum, so the results are the limits themselves: NAME goes to 80, then to
        // 600. Column 2 has equal limits and stays at 40.
        col.header->setColumnWidth (col.id, 5);
        EXPECT_EQ (col.header->getColumnWidth (col.id), col.minimum);
        col.header->setColumnWidth (col.id, 5000);
        EXPECT_EQ (col.header->getColumnWidth (col.id), col.maximum);
        EXPECT_EQ (menuHas (col.header == p ? presetMenu : sectionMenu, col.id), col.inMenu);
    }
}

TEST (BrowserContent, LockTogglesFlipTheirOwnBitAndReportTheMask)
{
    BrowserRig rig;
    rig.open();
    auto& c = rig.content();
    std::vector<int> reported;
    rig.browser->onLockMaskChanged = [&] (int mask) { reported.push_back (mask); };

    // The order of the names is the order of the bits: the button at index i owns bit 1 << i, so
    // FILTER at index 2 is worth 4. Reordering the buttons would change what an existing mask
    // means.
    const char* names[] = { "ENGINES", "CONTROLS", "FILTER", "AMP", "MOD", "FX",
                            "POST", "MASTER", "PLAY", "FM", "TUNING", "CURVES" };
    // An assertion rather than an expectation, since the loop below indexes all twelve buttons.
    ASSERT_EQ (c.lockButtons.size(), 12);
    PeerDriver peer (*rig.browser);
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (names[i]);
        auto& b = *c.lockButtons[i];
        EXPECT_EQ (b.getButtonText(), names[i]);
        EXPECT_EQ (b.getTooltip(), juce::String ("Keep the current ") + names[i] + " when loading presets.");
        // Every button is clicked on and then off again, so the mask is back at 0 before the next
        // one. That is why the whole mask, and not just one bit of it, can be compared with 1 <<
        // i.
        peer.click (rig.centreInWindow (b));
        EXPECT_EQ (c.lockMask, 1 << i);
        EXPECT_TRUE (b.getToggleState());
        peer.click (rig.centreInWindow (b));
        EXPECT_EQ (c.lockMask, 0);
        EXPECT_FALSE (b.getToggleState());
    }
    // Twelve buttons with two clicks each make 24 reports. Button i reports at 2i and 2i + 1, so
    // entries 4 and 5 are FILTER going on (4) and off (0).
    ASSERT_EQ (reported.size(), 24u);
    EXPECT_EQ (reported[4], 1 << 2);
    EXPECT_EQ (reported[5], 0);

    // The window shows a mask it is given without reporting it back.
    rig.browser->setLockMask (5 | (1 << 20));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (c.lockButtons[i]->getToggleState(), i == 0 || i == 2) << i;
    EXPECT_EQ (c.lockMask, 5 | (1 << 20));
    EXPECT_EQ (reported.size(), 24u);
    // CONTROLS adds bit 1, so 5 becomes 7 and bit 20 is still set. A click has to flip its bit in
    // the stored mask; a mask rebuilt from the twelve toggles would lose bit 20.
    peer.click (rig.centreInWindow (*c.lockButtons[1]));
    EXPECT_EQ (reported.back(), 7 | (1 << 20));
}

TEST (BrowserContent, HeaderButtonsReachTheirCallbacksThroughTheWindow)
{
    BrowserRig rig;
    rig.open();
    auto& c = rig.content();
    // All callbacks write to one log, so a comparison with the full list also catches an extra
    // call or a wrong order.
    juce::StringArray calls;
    rig.browser->onInit = [&] { calls.add ("init"); };
    rig.browser->onRevert = [&] { calls.add ("revert"); };
    rig.browser->onAbCopy = [&] { calls.add ("copy"); };
    rig.browser->onAbSelect = [&] (bool a) { calls.add (a ? "A" : "B"); };
    rig.browser->onViewChanged = [&] { calls.add ("view"); };

    PeerDriver peer (*rig.browser);
    const struct
    {
        juce::Component* target;
        const char* call;
    } clicks[] = { { &c.initButton, "init" }, { &c.abButtonA, "A" }, { &c.abButtonB, "B" }, { &c.abCopyButton, "copy" } };
    for (const auto& k : clicks)
    {
        // Emptying the log before each click makes the comparison mean exactly one callback, and
        // the right one.
        calls.clear();
        peer.click (rig.centreInWindow (*k.target));
        EXPECT_EQ (calls, juce::StringArray (k.call)) << k.call;
    }
    // A and B only ask; the editor lights the live slot.
    EXPECT_TRUE (c.abButtonA.getToggleState());
    EXPECT_FALSE (c.abButtonB.getToggleState());
    calls.clear();
    peer.click (rig.centreInWindow (c.revertButton));
    EXPECT_TRUE (calls.isEmpty()); // disabled until a browse load

    // From here the log collects view changes. SECTIONS adds the first; MAP, clicked from the
    // section view, goes back to the preset view and adds the second.
    peer.click (rig.centreInWindow (c.sectionsViewButton));
    EXPECT_EQ (c.view, VeskPresetBrowserContent::sectionsView);
    EXPECT_EQ (c.titleLabel.getText(), "SECTIONS");
    EXPECT_TRUE (c.sectionTable.isVisible());
    EXPECT_FALSE (c.presetTable.isVisible());
    peer.click (rig.centreInWindow (c.mapViewButton));
    EXPECT_EQ (c.view, VeskPresetBrowserContent::presetsView);
    // The map is a mode of the preset view and not a third view: it takes the place of the preset
    // table while `view` stays `presetsView`.
    EXPECT_TRUE (c.showMap && c.mapView.isVisible());
    EXPECT_FALSE (c.presetTable.isVisible());
    peer.click (rig.centreInWindow (c.presetsViewButton));
    EXPECT_FALSE (c.showMap || c.mapView.isVisible());
    EXPECT_TRUE (c.presetTable.isVisible());
    // MAP to PRESETS only hides the map: the view itself stays.
    EXPECT_EQ (calls, juce::StringArray ({ "view", "view" }));

    peer.click (rig.centreInWindow (c.autoPreviewButton));
    EXPECT_TRUE (c.autoPreview);
    // The fallback of -1 tells a setting that was not written from a stored 0, so the second click
    // has to write its off state too.
    EXPECT_EQ (rig.settings().getInt ("presetAutoPreview", -1), 1);
    peer.click (rig.centreInWindow (c.autoPreviewButton));
    EXPECT_EQ (rig.settings().getInt ("presetAutoPreview", -1), 0);

    peer.click (rig.centreInWindow (c.zoomInButton));
    // One click is a step of 0.1, and the label shows the factor as a percentage. The comparison
    // allows for the rounding left by adding and subtracting 0.1.
    EXPECT_DOUBLE_EQ (rig.browser->zoom, 1.1);
    EXPECT_EQ (c.zoomLabel.getText(), "110%");
    peer.click (rig.centreInWindow (c.zoomOutButton));
    EXPECT_DOUBLE_EQ (rig.browser->zoom, 1.0);
}

TEST (BrowserContent, CloseStopsTheVariationThenTheSectionAuditionThenCloses)
{
    BrowserRig rig;
    rig.open();
    auto& c = rig.content();
    juce::StringArray calls;
    rig.browser->onMutateAuditionStop = [&] { calls.add ("variation"); };
    rig.browser->onStopSectionAudition = [&] { calls.add ("section"); };
    rig.browser->onClosed = [&] { calls.add ("closed"); };

    c.switchView (VeskPresetBrowserContent::sectionsView);
    // The audition states are set by hand, so CLOSE finds both a section and a variation to stop
    // without any sound being started.
    c.sectionAuditionActive = true;
    c.mutateOverlay.setVisible (true);
    // Cell 3 stands for a variation being played; closing has to put it back to -1, which means
    // none.
    c.mutateOverlay.auditionCell = 3;
    c.closeButton.triggerClick(); // the overlay covers the window: CLOSE is reached by its shortcut's path
    // `triggerClick` only posts a message, so nothing has been called until the queue is drained.
    ASSERT_TRUE (drainMessages());
    EXPECT_EQ (calls, juce::StringArray ({ "variation", "section", "closed" }));
    EXPECT_EQ (c.mutateOverlay.auditionCell, -1);
    EXPECT_FALSE (c.mutateOverlay.isVisible());
    EXPECT_FALSE (rig.browser->isOnDesktop());

    // In the preset view a running section audition is left to the editor.
    calls.clear();
    // The view was left at SECTIONS, so the stored one is changed before the window opens again.
    // `c` still refers to the same content, since closing took the window off the desktop without
    // destroying it.
    rig.settings().setValue ("presetBrowserView", "PRESETS");
    rig.open();
    c.sectionAuditionActive = true;
    // A new driver is made here because leaving the desktop destroyed the window's earlier peer.
    PeerDriver (*rig.browser).click (rig.centreInWindow (c.closeButton));
    EXPECT_EQ (calls, juce::StringArray ("closed"));
}

TEST (BrowserContent, FacetTitleTooltipsNameTheGroupsThatHaveMenus)
{
    VeskPresetBrowserContent c;
    // Calling an empty function object would throw, so the test stops here if the content has not
    // set one.
    ASSERT_TRUE (c.facetRail.headerTooltip);
    for (const char* group : { "GENRE", "CHARACTER" })
        EXPECT_EQ (c.facetRail.headerTooltip (group),
                   juce::String ("Right-click to add your own ") + group
                       + " values, bring back hidden ones, or reset the list. Right-click a row to hide, rename or "
                         "remove it. Italic rows are in your library but not in your list.");
    // PACK and TYPE have no value menu and get no tooltip. The lower-case name shows that the
    // group is matched by exact case.
    for (const char* group : { "PACK", "TYPE", "genre", "" })
        EXPECT_EQ (c.facetRail.headerTooltip (group), "") << group;
}

TEST (BrowserContent, InstallPackAsksForOneArchiveAndInstallsIt)
{
    BrowserRig rig;
    rig.open();
    auto& c = rig.content();
    PeerDriver peer (*rig.browser);

    // The first round cancels the chooser, which must end quietly with no alert; the second picks
    // a real archive.
    peer.click (rig.centreInWindow (c.installPackButton));
    ASSERT_TRUE (rig.script.chooserOpen());
    EXPECT_EQ (rig.script.choosers.back().title, "Install Pack");
    EXPECT_EQ (rig.script.choosers.back().patterns, "*.veskpack");
    EXPECT_EQ (rig.script.choosers.back().initial, juce::File());
    ASSERT_TRUE (rig.script.cancelChooser());
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (rig.script.alerts.empty());

    // The pack's folder takes its name from the archive file and the entry's path is kept below
    // it, so `Keys.veskpack` with `Presets/organ.xml` ends up as `Keys/Presets/organ.xml`.
    const auto archive = writeArchive (rig.home.folder().getChildFile ("Keys.veskpack"),
                                       { { "Presets/organ.xml", "<VESK><VeskMeta name=\"organ\"/></VESK>" } });
    peer.click (rig.centreInWindow (c.installPackButton));
    ASSERT_TRUE (rig.script.chooseFile (archive));
    // The result is handled through the message queue, so the files and the alert are looked at
    // only after it has run dry.
    ASSERT_TRUE (drainMessages());
    EXPECT_TRUE (c.presetsDir.getChildFile ("Keys/Presets/organ.xml").existsAsFile());
    ASSERT_FALSE (rig.script.alerts.empty());
    EXPECT_EQ (rig.script.alerts.back().title, "PACK INSTALLED");
    // The library was scanned again: the new preset is a row.
    EXPECT_TRUE (std::any_of (c.filteredPresets.begin(), c.filteredPresets.end(),
                              [] (const PresetEntry& e) { return e.file.getFileName() == "organ.xml"; }));
}

TEST (BrowserContent, CloseEndsAPlayingPhraseAudition)
{
    BrowserRig rig;
    rig.open();
    auto& vesk = rig.processor();
    vesk.startAudition (VeskAudition::veskAuditionPhraseForType ("Lead"));
    rig.host.renderSeconds (0.25);
    // Without this check the test would also pass if the phrase had not started at all.
    ASSERT_TRUE (vesk.isAuditionActive());
    PeerDriver (*rig.browser).click (rig.centreInWindow (rig.content().closeButton));
    // More audio is rendered before the state is read, which gives the processor blocks in which
    // to carry out the stop.
    rig.host.renderSeconds (0.1);
    EXPECT_FALSE (vesk.isAuditionActive());
}
