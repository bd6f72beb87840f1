// The preset and section tables in the open browser window: the cell texts,
// the rating dots, double click and Return loading, AUTO-PREVIEW, the
// header's sort and column layout kept across a reopen, the PLAY toggle and
// the map layout request on the browser's timer.
#include "support/ui/ManualClock.h"
#include "support/ui/PeerDriver.h"
#include "support/ui/Snapshot.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/RatingDots.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
// Three presets are written before open(), so the window finds them when it reads the library.
// Tests then act on it with real mouse events at window coordinates, and the fixed bounds give
// every cell they aim at a visible place. Rows 0, 1 and 2 are Alpha, Beta and Gamma until a test
// changes the sort.
struct TableRig : BrowserRig
{
    TableRig()
    {
        const auto root = VeskPaths::presetsDir();
        writeLibraryPreset (root, "User/Alpha.xml", [] (auto& m) { m.modified = "2025-03-01T10:00:00Z"; m.preview = "C4 E4 G4"; });
        writeLibraryPreset (root, "User/Beta.xml", [] (auto& m) { m.modified = "2024-12-31"; });
        writeLibraryPreset (root, "User/Gamma.xml");
        open();
        browser->setBounds (100, 100, 1000, 700);
        content().sortKey = 0; // NAME: Alpha, Beta, Gamma
        content().applyFiltersPreset();
    }

    // Passing true asks for the cell relative to the table itself, with scrolling taken into
    // account; inWindow then turns that into the window coordinates the peer driver clicks at.
    juce::Point<int> cellInWindow (int columnId, int row)
    {
        auto& t = content().presetTable;
        return inWindow (t, t.getCellPosition (columnId, row, true).getCentre());
    }

    // The loaded preset's name with the browsing flag: true when AUTO-PREVIEW loaded it, false for
    // a double click or Return.
    std::vector<std::pair<juce::String, bool>> loads;
    // Replaces the content's load handler with one that only notes the call. The handler captures
    // this rig, so it must not be called after the rig is gone.
    void recordLoads()
    {
        content().onLoadEntry = [this] (const PresetEntry& e, bool browsing) { loads.push_back ({ e.meta.name, browsing }); };
    }
};

/** Four section presets of four families, opened in the SECTIONS view. */
struct SectionRig : BrowserRig
{
    // The four names sort differently by family and by name. By family the order is Saw Stack, Big
    // Room, Arp Up, Soft Knee, while by name Arp Up leads, so a test can tell which sort is in
    // force.
    SectionRig()
    {
        const auto root = VeskPaths::presetsDir();
        writeLibraryPreset (root, "Sections/Engines/Saw Stack.xml", [] (auto& m) { m.author = "Owl"; m.modified = "2025-03-01T10:00:00Z"; });
        writeLibraryPreset (root, "Sections/Effects/Big Room.xml", [] (auto& m) { m.modified = "2024-06-01"; });
        writeLibraryPreset (root, "Sections/Play/Arp Up.xml");
        writeLibraryPreset (root, "Sections/Curves/Soft Knee.xml");
        open();
        browser->setBounds (100, 100, 1000, 700);
    }

    juce::Point<int> cellInWindow (int columnId, int row)
    {
        auto& t = content().sectionTable;
        return inWindow (t, t.getCellPosition (columnId, row, true).getCentre());
    }

    // A column id is not a position. The id is first turned into an index among the visible
    // columns, which getColumnPosition expects, so the click still lands right if columns are
    // hidden or moved.
    juce::Point<int> headerInWindow (int columnId)
    {
        auto& h = content().sectionTable.getHeader();
        return inWindow (h, h.getColumnPosition (h.getIndexOfColumnId (columnId, true)).getCentre());
    }

    // Reads the filtered rows behind the table and not what is painted.
    juce::StringArray shown()
    {
        juce::StringArray names;
        for (const auto& e : content().filteredSections)
            names.add (e.meta.name);
        return names;
    }
};

/** Two presets with short clips of their own (three quarter notes long with
    the tail), for the audition to end by itself; the editor's stand-in
    reports the last loaded preset's metadata as the window asks. */
struct ClipRig : BrowserRig
{
    ClipRig()
    {
        const auto root = VeskPaths::presetsDir();
        writeLibraryPreset (root, "User/Blip.xml", [] (auto& m) { m.preview = "60:0:240:100"; });
        writeLibraryPreset (root, "User/Chirp.xml", [] (auto& m) { m.preview = "67:0:240:100"; });
        open();
        browser->setBounds (100, 100, 1000, 700);
        // Nothing is really loaded into the processor's state: the handler keeps the metadata, and
        // getLoadedMeta hands it back when the window asks.
        browser->onLoadEntry = [this] (const PresetEntry& e, bool) { loaded = e.meta; };
        browser->getLoadedMeta = [this] { return loaded; };
    }

    VeskPresetMeta loaded;

    juce::Point<int> rowInWindow (int row)
    {
        auto& t = content().presetTable;
        return inWindow (t, t.getCellPosition (3, row, true).getCentre());
    }
};
} // namespace

TEST (PresetTable, CellTextsShowDateNameMarksAndTheCurrentModifiedPreset)
{
    TableRig rig;
    auto& c = rig.content();
    const auto& rows = c.filteredPresets;
    // The cases index the rows directly, so a wrong count has to end the test here.
    ASSERT_EQ (rows.size(), 3u);
    c.setCurrentFile (rows[0].file);
    // Clears the modified state, so that the first cases see the current preset without its
    // asterisk.
    rig.processor().markPresetSaved();

    struct Case
    {
        int row, column;
        bool modified;
        const char* text;
    };
    const Case cases[] = {
        { 0, 7, false, "2025-03-01" },
        { 1, 7, false, "2024-12-31" }, // no "T": shown whole
        { 2, 7, false, "" },
        { 0, 3, false, "\xe2\x99\xaa Alpha" },
        { 0, 3, true, "\xe2\x99\xaa Alpha *" },
        { 1, 3, true, "Beta" }, // not the current preset
        { 0, 4, false, "User" },
    };
    for (const auto& k : cases)
    {
        if (k.modified)
        {
            auto* p = rig.processor().getParameters()[0];
            // Jumps to the far side of the middle, so the value changes whatever it was: 0.7
            // becomes 0.1 and 0.2 becomes 0.9. Setting one fixed value could coincide with the
            // present one and leave the preset unmodified.
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.1f : 0.9f);
        }
        else
        {
            // Undoes the change of an earlier case, which keeps each case independent of its place
            // in the table.
            rig.processor().markPresetSaved();
        }
        // The expected text goes through a UTF-8 pointer because the note sign is not ASCII, which
        // the plain char constructor of juce::String expects.
        EXPECT_EQ (c.presetCellText (rows[(size_t) k.row], k.column), juce::String (juce::CharPointer_UTF8 (k.text)))
            << "row " << k.row << " column " << k.column;
    }
}

TEST (PresetTable, RatingCellLightsTheFirstDotsAtTheirPlaces)
{
    juce::Image img (juce::Image::ARGB, 60, 22, true);
    {
        // The block ends the Graphics before any pixel is read, so drawing it may still hold has
        // reached the image.
        juce::Graphics g (img);
        veskPaintRatingCell (g, 3, 22, 1.0f);
    }
    const auto lit = vkAcid;
    for (int i = 0; i < 5; ++i)
    {
        // Dots start at x = 4 and repeat every 9 pixels. Sampling 3 pixels in gives the centres 7,
        // 16, 25, 34 and 43 at y = 11, and the gaps are sampled 4 pixels further right, from 11 to
        // 47.
        const auto px = img.getPixelAt (4 + i * 9 + 3, 22 / 2 - 3 + 3);
        if (i < 3)
            EXPECT_NEAR (px.getRed(), lit.getRed(), 8) << "dot " << i + 1 << " lit";
        else
            EXPECT_LT (px.getAlpha(), 0x60) << "dot " << i + 1 << " dim";
        EXPECT_GT (px.getAlpha(), 0) << "dot " << i + 1 << " painted";
        EXPECT_EQ (img.getPixelAt (4 + i * 9 + 7, 11).getAlpha(), 0) << "gap after dot " << i + 1;
    }
    EXPECT_EQ (img.getPixelAt (2, 11).getAlpha(), 0);
}

TEST (PresetTable, DoubleClickAndReturnLoadTheRowWithoutBrowsing)
{
    TableRig rig;
    rig.recordLoads();
    PeerDriver peer (*rig.browser);
    peer.doubleClick (rig.cellInWindow (3, 1));
    ASSERT_EQ (rig.loads.size(), 1u);
    EXPECT_EQ (rig.loads[0], std::make_pair (juce::String ("Beta"), false));
    EXPECT_EQ (rig.content().currentFile, rig.content().filteredPresets[1].file);

    // AUTO-PREVIEW is off, so selecting the row loads nothing by itself, and the count rises from
    // 1 to 2 through the Return key alone.
    rig.content().presetTable.selectRow (2);
    rig.content().presetTable.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (rig.loads.size(), 2u);
    EXPECT_EQ (rig.loads[1], std::make_pair (juce::String ("Gamma"), false));
    EXPECT_EQ (rig.content().currentFile, rig.content().filteredPresets[2].file);
}

TEST (PresetTable, AutoPreviewBrowsesAndAuditionsOneSelectedRow)
{
    TableRig rig;
    rig.recordLoads();
    PeerDriver peer (*rig.browser);

    peer.click (rig.cellInWindow (3, 0));
    EXPECT_TRUE (rig.loads.empty()) << "AUTO-PREVIEW is off";
    EXPECT_EQ (rig.content().selectedPresetRow, 0);

    peer.click (rig.centreInWindow (rig.content().autoPreviewButton));
    ASSERT_TRUE (rig.content().autoPreview);
    peer.click (rig.cellInWindow (3, 1));
    // The audition starts on the audio side, so some audio has to be rendered before the processor
    // can report it as active.
    rig.host.renderSeconds (0.25);
    ASSERT_EQ (rig.loads.size(), 1u);
    EXPECT_EQ (rig.loads[0], std::make_pair (juce::String ("Beta"), true));
    EXPECT_EQ (rig.content().currentFile, rig.content().filteredPresets[1].file);
    EXPECT_TRUE (rig.processor().isAuditionActive());

    // The running audition is stopped and rendered out first; otherwise the last check could see
    // Beta's audition and not a new one.
    rig.processor().stopAudition();
    rig.host.renderSeconds (0.1);
    // Shift extends the selection from row 1 to row 2, which leaves two rows selected.
    peer.click (rig.cellInWindow (3, 2), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (rig.content().presetTable.getNumSelectedRows(), 2);
    EXPECT_EQ (rig.loads.size(), 1u) << "two selected rows preview nothing";
    EXPECT_FALSE (rig.processor().isAuditionActive());
}

TEST (PresetTable, HeaderSortAndColumnLayoutSurviveAReopen)
{
    TableRig rig;
    PeerDriver peer (*rig.browser);
    auto& header = rig.content().presetTable.getHeader();
    const auto typeColumn = rig.inWindow (header, header.getColumnPosition (header.getIndexOfColumnId (5, true)).getCentre());
    peer.click (typeColumn);
    // The header reports a sort or a width change asynchronously, so the settings are written only
    // once the messages have run.
    drainMessages();
    // Column ids and sort keys are numbered separately: the TYPE column has id 5 and its key is 2.
    EXPECT_EQ (rig.content().sortKey, 2);
    EXPECT_EQ (rig.settings().getText ("presetBrowserSort"), "TYPE");
    // The default of -1 keeps a setting that was never written from passing as a stored direction.
    EXPECT_EQ (rig.settings().getInt ("presetBrowserSortFwd", -1), 1);
    header.setColumnWidth (3, 250);
    drainMessages();

    // A second window on the same processor shares nothing with the first except what was stored,
    // so the sort and width found in it were read back from the settings.
    VeskPresetBrowser reopened;
    reopened.showBeside (&rig.processor(), &rig.anchor);
    EXPECT_EQ (reopened.content.sortKey, 2);
    EXPECT_TRUE (reopened.content.sortForwards);
    EXPECT_EQ (reopened.content.presetTable.getHeader().getColumnWidth (3), 250);
    EXPECT_EQ (reopened.content.presetTable.getHeader().getSortColumnId(), 5);
}

TEST (PresetTable, SectionsViewShowsFamiliesSortsByHeaderAppliesAndStars)
{
    SectionRig rig;
    auto& c = rig.content();
    PeerDriver peer (*rig.browser);
    juce::StringArray applied;
    // The handler only collects names, so applying a section leaves the processor's state alone.
    c.onApplySection = [&applied] (const vesksections::SectionPresetEntry& e) { applied.add (e.meta.name); };

    peer.click (rig.centreInWindow (c.sectionsViewButton));
    ASSERT_TRUE (c.sectionTable.isShowing());
    EXPECT_EQ (rig.shown(), juce::StringArray ({ "Saw Stack", "Big Room", "Arp Up", "Soft Knee" })) << "by family";
    EXPECT_EQ (c.countLabel.getText(), "4 / 4");

    struct Cell
    {
        int row, column;
        const char* text;
    };
    const Cell cells[] = {
        { 0, 9, "ENG" }, { 1, 9, "FX" }, { 2, 9, "" }, { 3, 9, "CRV" },
        { 0, 3, "Saw Stack" }, { 0, 6, "Owl" }, { 0, 7, "2025-03-01" }, { 1, 7, "2024-06-01" }, { 2, 7, "" },
    };
    for (const auto& k : cells)
        EXPECT_EQ (c.sectionCellText (c.filteredSections[(size_t) k.row], k.column), k.text)
            << "row " << k.row << " column " << k.column;

    // A header sort keeps the selected file selected, and is stored for this view.
    peer.click (rig.cellInWindow (3, 0));
    ASSERT_EQ (c.selectedSectionRow, 0);
    peer.click (rig.headerInWindow (3));
    drainMessages();
    EXPECT_EQ (rig.shown(), juce::StringArray ({ "Arp Up", "Big Room", "Saw Stack", "Soft Knee" }));
    // Selection follows the file and not the row number: Saw Stack moves from row 0 to row 2, and
    // to row 1 once the second header click reverses the list.
    EXPECT_EQ (c.selectedSectionRow, 2);
    EXPECT_EQ (c.sectionTable.getSelectedRow(), 2);
    EXPECT_EQ (rig.settings().getText ("sectionBrowserSort"), "NAME");
    EXPECT_EQ (rig.settings().getText ("presetBrowserSort"), "") << "the preset sort is left alone";
    peer.click (rig.headerInWindow (3));
    drainMessages();
    EXPECT_EQ (rig.shown(), juce::StringArray ({ "Soft Knee", "Saw Stack", "Big Room", "Arp Up" }));
    EXPECT_EQ (c.selectedSectionRow, 1);
    EXPECT_EQ (rig.settings().getInt ("sectionBrowserSortFwd", -1), 0);

    // After the reversed sort the top row is Soft Knee, for the double click as well as for the
    // star click that follows.
    peer.doubleClick (rig.cellInWindow (3, 0));
    EXPECT_EQ (applied, juce::StringArray ({ "Soft Knee" }));

    // The star column toggles the favourite under the section's key.
    peer.click (rig.cellInWindow (1, 0));
    EXPECT_EQ (VeskPresetLib::readFavorites (rig.settings()), juce::StringArray ({ "Sections/Curves/Soft Knee.xml" }));
    // The first click stars Arp Up and the second takes the star away again, so the count returns
    // to the one favourite.
    peer.click (rig.cellInWindow (1, 3));
    peer.click (rig.cellInWindow (1, 3));
    EXPECT_EQ (VeskPresetLib::readFavorites (rig.settings()).size(), 1);

    // Reopened, the view's own sort comes back.
    c.restoreSort();
    EXPECT_EQ (c.sortKey, 0);
    EXPECT_FALSE (c.sortForwards);

    peer.click (rig.headerInWindow (9));
    drainMessages();
    EXPECT_EQ (rig.shown(), juce::StringArray ({ "Saw Stack", "Big Room", "Arp Up", "Soft Knee" })) << "FAM sorts by family";
    EXPECT_EQ (rig.settings().getText ("sectionBrowserSort"), "FAMILY");

    // Only the table is rendered, so cell rectangles relative to the table are also pixel
    // positions in the image.
    const auto image = renderComponent (c.sectionTable);
    writeSnapshot (image, "PresetTable", "sections");
    const auto cellRect = [&c] (int column, int row) { return c.sectionTable.getCellPosition (column, row, true); };
    // The background is sampled just inside the corner of the cell under test, so a row with a
    // colour of its own is compared with itself.
    const auto background = [&image] (juce::Rectangle<int> r) { return image.getPixelAt (r.getX() + 1, r.getY() + 1); };
    const auto famCrv = cellRect (9, 3);
    const auto ink = inkBounds (image, famCrv.reduced (1), background (famCrv));
    ASSERT_FALSE (ink.isEmpty()) << "CRV is drawn";
    EXPECT_NEAR (ink.getCentreX(), famCrv.getCentreX(), 2) << "family names are centred";
    const auto famPlay = cellRect (9, 2);
    EXPECT_EQ (countInk (image, famPlay.reduced (1), background (famPlay)), 0) << "PLAY has no short name";
    // Soft Knee is back in row 3 under the family sort, and its star cell has moved there with it.
    const auto star = cellRect (1, 3).getCentre();
    EXPECT_TRUE (coloursNear (image.getPixelAt (star.x, star.y), vkAcid, 40)) << "the favourite's star is lit";
}

TEST (PresetTable, PlayToggleFollowsTheAuditionOnTheTimer)
{
    ClipRig rig;
    auto& c = rig.content();
    PeerDriver peer (*rig.browser);
    // The toggle is brought up to date by the timer, so the helper calls the timer itself instead
    // of waiting for it. The accent colour goes with STOP alone: an enabled PLAY is as dim as a
    // disabled one.
    const auto expectToggle = [&c] (const char* caption, bool enabled, const char* when)
    {
        c.timerCallback();
        EXPECT_EQ (c.playButton.getButtonText(), caption) << when;
        EXPECT_EQ (c.playButton.isEnabled(), enabled) << when;
        const auto colour = c.playButton.findColour (juce::TextButton::textColourOffId);
        EXPECT_EQ (colour, juce::String (caption) == "STOP" ? vkAcid : vkDim) << when;
    };
    expectToggle ("PLAY", false, "nothing selected, nothing playing");

    peer.click (rig.centreInWindow (c.autoPreviewButton));
    peer.click (rig.rowInWindow (0));
    EXPECT_EQ (c.playButton.getButtonText(), "PLAY") << "until the audio thread takes the clip";
    rig.host.renderSeconds (0.05);
    expectToggle ("STOP", true, "the clip sounds");
    // Long enough for the short clip to run out, which turns the toggle back without any click.
    rig.host.renderSeconds (1.5);
    expectToggle ("PLAY", true, "the clip ended by itself; a row is selected");

    c.loopButton.triggerClick();
    // triggerClick only posts the click, so the loop state has not changed until the messages are
    // drained.
    drainMessages();
    ASSERT_TRUE (c.loopButton.getToggleState());
    EXPECT_EQ (rig.settings().getInt ("presetLoopPreview", -1), 1);
    peer.click (rig.rowInWindow (1));
    // The same stretch of rendering let the first clip end; still showing STOP after it means that
    // the second one was started over.
    rig.host.renderSeconds (1.5);
    expectToggle ("STOP", true, "a looped clip goes on");

    rig.processor().stopAudition();
    rig.host.renderSeconds (0.05);
    auto& t = c.presetTable;
    // The two rows fill only the top of the table, so a point 20 pixels above its lower edge hits
    // the empty area.
    peer.click (rig.inWindow (t, { 200, t.getHeight() - 20 }));
    ASSERT_EQ (c.selectedPresetRow, -1) << "a click below the rows deselects";
    expectToggle ("PLAY", false, "stopped, nothing selected");
}

TEST (PresetTable, MapLayoutIsAskedWhenTheMapOpensAndOnceAfterRefiltersRest)
{
    // Declared before the rig, the clock is already in control when the window is built, and it
    // outlives the window.
    ManualClock clock;
    TableRig rig;
    auto& c = rig.content();
    // The worker is not started, so its queue shows what was asked.
    c.glyphCache = std::make_unique<VeskPresetGlyphCache> (&rig.processor());
    // The queue can hold other jobs as well, so only the layout requests are picked out.
    const auto layouts = [&c]
    {
        juce::StringArray asked;
        for (const auto& job : c.glyphCache->describeQueue())
            if (job.startsWith ("layout "))
                asked.add (job);
        return asked;
    };
    PeerDriver peer (*rig.browser);
    // A button without an area would let the clicks below miss it, and the checks that expect no
    // new request would then pass for nothing.
    ASSERT_FALSE (c.clearFiltersButton.getBounds().isEmpty());

    peer.click (rig.centreInWindow (c.clearFiltersButton));
    clock.advance (500);
    c.timerCallback();
    EXPECT_TRUE (layouts().isEmpty()) << "no map shown, no layout";

    peer.click (rig.centreInWindow (c.mapViewButton));
    EXPECT_EQ (layouts(), juce::StringArray ({ "layout 1" })) << "the map asks as it appears";

    // The wait restarts with each refilter. Refilters at 0 and 100 ms are checked at 250 ms, which
    // is 150 after the last, and nothing is asked although the first is 250 ms old. At 300 ms the
    // last one has rested for 200, and the request goes out.
    peer.click (rig.centreInWindow (c.clearFiltersButton));
    clock.advance (100);
    peer.click (rig.centreInWindow (c.clearFiltersButton));
    clock.advance (150);
    c.timerCallback();
    EXPECT_EQ (layouts(), juce::StringArray ({ "layout 1" })) << "150 ms after the last refilter";
    clock.advance (50);
    c.timerCallback();
    // The number in the text rises with the new request while the list still holds one entry, so
    // the stale layout was dropped from the queue and not left to run first.
    EXPECT_EQ (layouts(), juce::StringArray ({ "layout 2" })) << "one request for the burst, replacing the waiting one";
    // A long further wait without a refilter must not ask again; a pending mark that was never
    // cleared would show up here as a higher number.
    clock.advance (500);
    c.timerCallback();
    EXPECT_EQ (layouts(), juce::StringArray ({ "layout 2" })) << "asked once";
}
