// The preset table in the open browser window: the cell texts, the rating
// dots, double click and Return loading, AUTO-PREVIEW and the header's sort
// and column layout kept across a reopen.
#include "support/ui/PeerDriver.h"
#include "ui/presets/BrowserRig.h"
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/RatingDots.h"
#include "ui/common/HouseColours.h"

#include <gtest/gtest.h>

using namespace vesktest::ui;

namespace
{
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

    juce::Point<int> cellInWindow (int columnId, int row)
    {
        auto& t = content().presetTable;
        return inWindow (t, t.getCellPosition (columnId, row, true).getCentre());
    }

    std::vector<std::pair<juce::String, bool>> loads;
    void recordLoads()
    {
        content().onLoadEntry = [this] (const PresetEntry& e, bool browsing) { loads.push_back ({ e.meta.name, browsing }); };
    }
};
} // namespace

TEST (PresetTable, CellTextsShowDateNameMarksAndTheCurrentModifiedPreset)
{
    TableRig rig;
    auto& c = rig.content();
    const auto& rows = c.filteredPresets;
    ASSERT_EQ (rows.size(), 3u);
    c.setCurrentFile (rows[0].file);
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
            p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.1f : 0.9f);
        }
        else
        {
            rig.processor().markPresetSaved();
        }
        EXPECT_EQ (c.presetCellText (rows[(size_t) k.row], k.column), juce::String (juce::CharPointer_UTF8 (k.text)))
            << "row " << k.row << " column " << k.column;
    }
}

TEST (PresetTable, RatingCellLightsTheFirstDotsAtTheirPlaces)
{
    juce::Image img (juce::Image::ARGB, 60, 22, true);
    {
        juce::Graphics g (img);
        veskPaintRatingCell (g, 3, 22, 1.0f);
    }
    const auto lit = vkAcid;
    for (int i = 0; i < 5; ++i)
    {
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
    rig.host.renderSeconds (0.25);
    ASSERT_EQ (rig.loads.size(), 1u);
    EXPECT_EQ (rig.loads[0], std::make_pair (juce::String ("Beta"), true));
    EXPECT_EQ (rig.content().currentFile, rig.content().filteredPresets[1].file);
    EXPECT_TRUE (rig.processor().isAuditionActive());

    rig.processor().stopAudition();
    rig.host.renderSeconds (0.1);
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
    drainMessages();
    EXPECT_EQ (rig.content().sortKey, 2);
    EXPECT_EQ (rig.settings().getText ("presetBrowserSort"), "TYPE");
    EXPECT_EQ (rig.settings().getInt ("presetBrowserSortFwd", -1), 1);
    header.setColumnWidth (3, 250);
    drainMessages();

    VeskPresetBrowser reopened;
    reopened.showBeside (&rig.processor(), &rig.anchor);
    EXPECT_EQ (reopened.content.sortKey, 2);
    EXPECT_TRUE (reopened.content.sortForwards);
    EXPECT_EQ (reopened.content.presetTable.getHeader().getColumnWidth (3), 250);
    EXPECT_EQ (reopened.content.presetTable.getHeader().getSortColumnId(), 5);
}
