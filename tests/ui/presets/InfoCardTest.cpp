// The info card beside the preset table: what it shows of one preset, of
// none and of a selection of several, where its parts and the action row go,
// and what it paints there.
#include "support/ui/MouseEvents.h"
#include "support/ui/Snapshot.h"
#include "support/ui/UiFixture.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/InfoTextArea.h"
#include "ui/presets/PresetLibraryFixture.h"
#include "ui/presets/SectionInfoTextArea.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vesktest::ui;

namespace
{
/** Makes one row the table's only selection, as a click on it does. */
void selectOnly (VeskPresetBrowserContent& c, int row) { c.presetTable.selectRow (row); }

// The names come back in table order, so the index found is also the row number. A name that isn't
// shown gives -1, which is no row, so check for it where the name might be filtered out.
int rowNamed (const PresetLibraryFixture& lib, const juce::String& name) { return lib.shown().indexOf (name); }

/** Marks the patch edited, as a turned knob does. */
void editPatch (VeskAudioProcessor& p)
{
    // The setter takes a value from 0 to 1, so -20 has to go through the parameter's own range
    // first.
    auto* gain = p.getParameterState().getParameter ("gain");
    gain->setValueNotifyingHost (gain->convertTo0to1 (-20.0f));
    // Checked here so that an edit which leaves the patch unmodified fails at this point, not
    // later as a missing " *" after a name.
    EXPECT_TRUE (p.isPresetModified());
}
} // namespace

TEST (InfoCard, OnePresetShowsItsDatesSourceMarkAndPosition)
{
    PresetLibraryFixture lib;
    lib.content.setSize (1100, 700);
    const auto source = lib.home.folder().getChildFile ("Source.wav");
    source.replaceWithText ("RIFF sample bytes");
    // The file must hold its text before it is hashed: this hash is what lets Same Source count as
    // unchanged further down.
    const auto hash = VeskPresetLib::cachedHashFile (source);
    const auto current = lib.preset ("User/Current.xml", [] (VeskPresetMeta& m) {
        m.created = "2025-03-04T10:00:00Z";
        m.modified = "2025-05-06T09:00:00Z";
        m.engine = "0.1.0";
    });
    lib.preset ("User/Whole Date.xml", [] (VeskPresetMeta& m) { m.created = "2025-03-04"; });
    lib.preset ("User/Engine Only.xml", [] (VeskPresetMeta& m) { m.engine = "0.2.0"; });
    // No file exists at this path, so the recorded hash has nothing to be compared with and the
    // status is "source missing".
    lib.preset ("User/Gone Source.xml", [] (VeskPresetMeta& m) {
        m.source = "/nowhere/left.wav";
        m.sourceHash = "abc";
    });
    // The file exists but doesn't hash to "0000", so the status is "source changed". RE-ANALYZE is
    // still offered, because it needs a source to read, not a matching one.
    lib.preset ("User/Changed Source.xml", [&] (VeskPresetMeta& m) {
        m.source = source.getFullPathName();
        m.sourceHash = "0000";
    });
    // The right hash in capitals still has to match; a comparison that minds letter case would
    // report this preset as changed.
    lib.preset ("User/Same Source.xml", [&] (VeskPresetMeta& m) {
        m.source = source.getFullPathName();
        m.sourceHash = hash.toUpperCase();
    });
    // Two conditions together put the " *" after a name: the preset's file is currentFile, and the
    // processor's patch is modified. The edit marks the patch and not a preset, so the other five
    // rows check that the mark doesn't spread to them.
    lib.content.currentFile = current;
    editPatch (lib.host.vesk());
    lib.rescan();
    auto& c = lib.content;

    // A time stamp is cut to its day, so "2025-03-04T10:00:00Z" reads 2025-03-04, and a plain day
    // passes unchanged. An empty field drops out with its heading and its gap: Engine Only reads
    // "ENGINE 0.2.0" with nothing in front.
    const struct
    {
        const char* row;
        const char* name;
        const char* dates;
        const char* status;
        bool reanalyze;
    } cases[] = {
        { "Current", "Current *", "CREATED 2025-03-04   MODIFIED 2025-05-06   ENGINE 0.1.0", "", false },
        { "Whole Date", "Whole Date", "CREATED 2025-03-04", "", false },
        { "Engine Only", "Engine Only", "ENGINE 0.2.0", "", false },
        { "Gone Source", "Gone Source", "", "source missing", false },
        { "Changed Source", "Changed Source", "", "source changed", true },
        { "Same Source", "Same Source", "", "", true },
    };
    for (const auto& k : cases)
    {
        const int row = rowNamed (lib, k.row);
        // Ends the test on -1, since the checks below would otherwise describe whatever the card
        // showed before.
        ASSERT_GE (row, 0) << k.row;
        selectOnly (c, row);
        // A reference into the live card, read straight after the selection. The card therefore
        // has to be filled by the time selectRow returns, with no message loop run in between.
        const auto& info = c.infoText.info;
        EXPECT_TRUE (info.valid) << k.row;
        EXPECT_EQ (info.name, k.name) << "the mark is only on the current, edited preset";
        EXPECT_EQ (info.datesLine, k.dates) << k.row;
        EXPECT_EQ (info.sourceStatus, k.status) << k.row;
        EXPECT_EQ (c.reanalyzeButton.isVisible(), k.reanalyze) << k.row;
        // Rows count from 0 and the label from 1, so row 0 of the six presets reads "1 / 6".
        EXPECT_EQ (c.positionLabel.getText(), juce::String (row + 1) + " / 6") << k.row;
        EXPECT_TRUE (c.loadButton.isEnabled());
    }
    selectOnly (c, rowNamed (lib, "Changed Source"));
    // The label has room for the file name alone, and the tooltip carries the full path and the
    // status in words. The escaped bytes are not ASCII, which is why they go through
    // CharPointer_UTF8 and not the plain char pointer constructor.
    EXPECT_EQ (c.infoText.sourceLabel.getText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x9a\xa0 FROM Source.wav")));
    EXPECT_EQ (c.infoText.sourceLabel.getTooltip(), source.getFullPathName() + "  (source changed)");

    // With nothing selected the total stays and the position turns into a dash. The controls that
    // act on one preset must go inert too, as they would have no preset to act on.
    c.presetTable.deselectAllRows();
    EXPECT_FALSE (c.infoText.info.valid);
    EXPECT_EQ (c.positionLabel.getText(), "- / 6");
    EXPECT_FALSE (c.loadButton.isEnabled());
    EXPECT_FALSE (c.favStar.isEnabled());
    EXPECT_FALSE (c.ratingDots.interactive);

    c.searchBox.setText ("no preset is called this", juce::sendNotification);
    // The search takes effect through queued messages, so the label is read after they have run.
    // An empty table reads "0 / 0", unlike "- / 6" for a filled one without a selection.
    drainMessages();
    EXPECT_EQ (c.positionLabel.getText(), "0 / 0");
    EXPECT_FALSE (c.prevButton.isEnabled());
}

TEST (InfoCard, ASourceThatIsAPipeSelectsWithoutBlocking)
{
    PresetLibraryFixture lib;
    lib.content.setSize (1100, 700);
    const auto pipe = lib.home.folder().getChildFile ("source.fifo");
    // An assertion, because a failed mkfifo would leave no file at all, and the "source missing"
    // below would then pass without a pipe ever being met.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // The recorded hash gives the card a reason to read the source. Opening a pipe that has no
    // writer blocks, so the kind of file has to be checked before its content is hashed.
    lib.preset ("User/Piped.xml", [&] (VeskPresetMeta& m) {
        m.source = pipe.getFullPathName();
        m.sourceHash = "abc";
    });
    lib.rescan();
    selectOnly (lib.content, 0); // a read of the pipe would never return
    // The path does exist, but something that isn't a regular file counts as no source, so the
    // status is the same as for a deleted one.
    EXPECT_EQ (lib.content.infoText.info.sourceStatus, "source missing");
    EXPECT_FALSE (lib.content.reanalyzeButton.isVisible()) << "nothing embedded to fall back on";
}

TEST (InfoCard, SeveralSelectedShowTheSummaryAndTheBatchRow)
{
    PresetLibraryFixture lib;
    lib.content.setSize (1100, 700);
    // Two presets lie in a pack folder and one lies loose at the root with no type. That gives a
    // named and a fallback group in both lists: "Unsorted" for the pack and "(untyped)" for the
    // type.
    lib.preset ("Core/Presets/Bass One.xml", [] (VeskPresetMeta& m) { m.type = "BASS"; });
    lib.preset ("Core/Presets/Bass Two.xml", [] (VeskPresetMeta& m) { m.type = "BASS"; });
    lib.preset ("Loose.xml");
    lib.rescan();
    auto& c = lib.content;
    // Both ends are included, so 0 to 2 selects three rows.
    c.presetTable.selectRangeOfRows (0, 2);

    const auto& info = c.infoText.info;
    EXPECT_EQ (info.batchCount, 3);
    EXPECT_EQ (info.batchPackLines, juce::StringArray ({ "Core (2)", "Unsorted (1)" }));
    // The groups don't run from largest to smallest: "(untyped)" with one preset stands ahead of
    // "BASS" with two.
    EXPECT_EQ (info.batchTypeLines, juce::StringArray ({ "(untyped) (1)", "BASS (2)" }));
    // The number depends on the bytes the fixture wrote, so only the ending is fixed here.
    EXPECT_TRUE (info.batchSizeLine.endsWith (" on disk")) << info.batchSizeLine;
    EXPECT_TRUE (c.batchMode);
    for (auto* b : c.batchButtons())
        EXPECT_TRUE (b->isVisible() && b->isEnabled()) << b->getButtonText();
    // The casts give the braced list one element type; the buttons and the star are different
    // classes, and the loop couldn't deduce a common one.
    for (juce::Component* single : { (juce::Component*) &c.loadButton, (juce::Component*) &c.playButton,
                                     (juce::Component*) &c.favStar, (juce::Component*) &c.mutateButton })
        EXPECT_FALSE (single->isVisible());
    // The row is laid out again when the mode changes: 210 for the batch buttons here, and 212
    // once a single preset is back below.
    EXPECT_EQ (c.actionRow.getHeight(), 210);
    EXPECT_EQ (c.positionLabel.getText(), "");

    // Selecting one row drops the other two by default, so the selection shrinks from three to one
    // and the card has to leave batch mode without an empty selection in between.
    c.presetTable.selectRow (1);
    EXPECT_FALSE (c.batchMode) << "one row again: the single card";
    EXPECT_TRUE (c.loadButton.isVisible());
    EXPECT_EQ (c.actionRow.getHeight(), 212);
}

TEST (InfoCard, LayoutPlacesEachPartByItsContent)
{
    // Builds a new area for each call, so no content carries over from one check to the next. The
    // content is filled in before layout runs, because layout derives the positions from it.
    const auto laidOut = [] (const std::function<void (VeskPresetInfoData&)>& fill, int width = 290) {
        auto area = std::make_unique<InfoTextArea>();
        area->info.valid = true;
        fill (area->info);
        area->layout (width);
        return area;
    };
    const auto plain = laidOut ([] (auto& i) { i.genres = { "HOUSE" }; });
    // 218 is where the first section starts when no chip row stands above it. A type or a recorded
    // phrase adds that row, and the sections start 32 lower, at 250.
    EXPECT_EQ (plain->genreLabelY, 218) << "no TYPE or clip chip";
    EXPECT_EQ (laidOut ([] (auto& i) { i.type = "PAD"; })->genreLabelY, 250);
    EXPECT_EQ (laidOut ([] (auto& i) { i.hasRecordedPhrase = true; })->genreLabelY, 250);
    // A section with one row of chips is 37 high: 13 for its heading and 24 for the row. The next
    // section follows after a gap of 8.
    EXPECT_EQ (plain->characterLabelY, 218 + 37 + 8);

    const auto longTag = laidOut ([] (auto& i) { i.tags = { juce::String::repeatedString ("x", 40) }; }, 200);
    // Two rows make the section 13 + 2 * 24 = 61 high. The chip wraps before it is placed, so the
    // first row stays empty even though nothing else is on it.
    EXPECT_EQ (longTag->descLabelY - longTag->tagsLabelY, 61 + 8) << "a chip wider than the card starts a second row";

    const auto similar = laidOut ([] (auto& i) { i.similar.push_back ({ {}, "Near", "Core" }); });
    // With no genres, character, tags or description, those sections take no room and the similar
    // list moves up to 218. Its row starts 15 below the heading, at 233, is 15 high, and leaves 10
    // under it: 233 + 15 + 10 = 258.
    EXPECT_EQ (similar->similarLabelY, 218);
    ASSERT_EQ (similar->similarRowRects.size(), 1u);
    EXPECT_EQ (similar->similarRowRects[0], juce::Rectangle<int> (0, 233, 290, 15));
    EXPECT_EQ (similar->getHeight(), 258);

    // A batchCount switches layout to the summary, whose positions follow the number of lines. The
    // type list starts 14 below its heading, at 84, and its three lines push the size line to 134.
    const auto batch = laidOut ([] (auto& i) {
        i.batchCount = 4;
        i.batchPackLines = { "Core (4)" };
        i.batchTypeLines = { "BASS (1)", "LEAD (2)", "PAD (1)" };
    });
    EXPECT_EQ (batch->typesLabelY, 70);
    EXPECT_EQ (batch->typesListY, 84);
    EXPECT_EQ (batch->sizeY, 134);
    EXPECT_EQ (batch->getHeight(), 160);
}

TEST (InfoCard, ActionRowsTakeTheirHeightsAndPlaces)
{
    VeskPresetBrowserContent c;
    // Sets the mode first, because the heights below depend on which buttons are visible.
    c.setBatchModeVisible (false);
    EXPECT_EQ (c.layoutActionRowPreset (300), 212);
    // The dots run from 38 to the right edge, 38 + 262 = 300. Paired buttons share the width less
    // a gap of 8: (300 - 8) / 2 = 146, so the right one starts at 154.
    EXPECT_EQ (c.ratingDots.getBounds(), juce::Rectangle<int> (38, 80, 262, 26));
    EXPECT_EQ (c.deleteButton.getBounds(), juce::Rectangle<int> (154, 148, 146, 26));
    c.reanalyzeButton.setVisible (true);
    // A visible RE-ANALYZE makes the row 34 higher, 212 + 34 = 246. Layout reads the button's
    // visibility, so set that before asking for the height.
    EXPECT_EQ (c.layoutActionRowPreset (300), 246);
    EXPECT_EQ (c.mutateButton.getY(), 216);
    c.setBatchModeVisible (true);
    EXPECT_FALSE (c.reanalyzeButton.isVisible()) << "the batch row hides RE-ANALYZE";
    EXPECT_EQ (c.layoutActionRowPreset (300), 210);
    EXPECT_EQ (c.unfavoriteButton.getBounds(), juce::Rectangle<int> (154, 146, 146, 26));
    EXPECT_EQ (c.layoutActionRowSection (300), 176);
    c.setBatchModeVisible (false);
    // Leaving batch mode doesn't bring RE-ANALYZE back, hence 212 and not 246. At a width of 40
    // there is less room than the row's fixed parts need, so widths stop at 0 while the height
    // stays as it was.
    EXPECT_EQ (c.layoutActionRowPreset (40), 212);
    EXPECT_EQ (c.playButton.getWidth(), 0) << "never a negative width";
}

TEST (InfoCard, PaintsThePresetTheFailedGlyphAndTheSummary)
{
    const auto background = vkBgPanel;
    // Draws an area without a window. The image takes the area's size, so layout must have run
    // before this. The background is filled in first because ink is counted as pixels that differ
    // from that colour.
    const auto render = [&] (InfoTextArea& area) {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (background);
        area.paintEntireComponent (g, false);
        return image;
    };

    InfoTextArea single;
    single.info.valid = true;
    single.info.name = "Glass Keys";
    single.info.pack = "Core";
    single.info.author = "Someone";
    single.info.type = "KEYS";
    single.info.genres = { "AMBIENT" };
    single.info.description = "Bright bell tones.";
    // One full sine cycle over 256 samples: index 64 gives 1 and index 192 gives -1, so the glyph
    // has a shape to draw. The same cycle then fills the remaining waves.
    auto glyph = std::make_shared<VeskGlyphData>();
    for (int i = 0; i < 256; ++i)
        glyph->mainWave[(size_t) i] = std::sin (juce::MathConstants<float>::twoPi * (float) i / 256.0f);
    glyph->waves.fill (glyph->mainWave);
    single.info.glyph = glyph;
    single.layout (290);
    const auto image = render (single);
    writeSnapshot (image, "InfoCard", "single");
    // The ink counts are lower limits, not exact numbers, so small differences in how text is
    // drawn don't fail the test.
    EXPECT_GT (countInk (image, { 0, single.nameY, 290, 22 }, background), 40) << "the name";
    // The TYPE chip: 54 wide, centred, filled with the accent at alpha 46.
    const auto chipFill = image.getPixelAt ((290 - 54) / 2 + 2, single.chipsY + 2);
    // The sample lies 2 pixels inside the chip's corner, at x = 118 + 2 = 120, clear of the text
    // in the middle. The expected colour is the accent mixed over the panel, since the fill is
    // translucent.
    EXPECT_TRUE (coloursNear (chipFill, background.overlaidWith (vkAcid.withAlpha ((juce::uint8) 46)), 4));
    EXPECT_GT (countInk (image, { 0, single.genreLabelY + 13, 290, 20 }, background), 20) << "the GENRE chip";
    EXPECT_GT (countInk (image, { 0, single.descLabelY + 13, 290, 20 }, background), 20) << "the description";
    // The card is 140 wide and centred: 75 + 140 + 75 = 290.
    EXPECT_GT (countInk (image, { 75, single.cardY, 140, 100 }, background), 200) << "the glyph card";

    auto failedGlyph = std::make_shared<VeskGlyphData>();
    failedGlyph->failed = true;
    // Swaps the glyph alone and keeps the earlier layout, so the two snapshots differ in the card
    // and not in where things stand.
    single.info.glyph = failedGlyph;
    writeSnapshot (render (single), "InfoCard", "failedGlyph");

    // The type lines are left empty on purpose: the list then has to show "--" in its place, which
    // the check at typesListY looks for.
    InfoTextArea summary;
    summary.info.valid = true;
    summary.info.batchCount = 3;
    summary.info.batchPackLines = { "Core (3)" };
    summary.info.batchSizeLine = "12 KB on disk";
    summary.layout (290);
    const auto summaryImage = render (summary);
    writeSnapshot (summaryImage, "InfoCard", "batch");
    EXPECT_GT (countInk (summaryImage, { 0, summary.titleY, 290, 22 }, background), 40) << "3 PRESETS SELECTED";
    EXPECT_GT (countInk (summaryImage, { 8, summary.typesListY, 30, 14 }, background), 0) << "-- for no types";
    EXPECT_GT (countInk (summaryImage, { 0, summary.sizeY, 290, 16 }, background), 20);
}

TEST (InfoCard, SimilarRowsHighlightAndReportClicks)
{
    InfoTextArea area;
    area.info.valid = true;
    // The files stay empty because the area reports row indices and leaves finding the preset to
    // its owner.
    area.info.similar = { { {}, "Near", "Core" }, { {}, "Nearer", "" } };
    area.layout (290);
    std::vector<int> clicks, doubles;
    area.onSimilarClick = [&clicks] (int i) { clicks.push_back (i); };
    area.onSimilarDoubleClick = [&doubles] (int i) { doubles.push_back (i); };
    // The row rectangles come from layout, so this works only after it has run.
    const auto row = [&area] (int i) { return area.similarRowRects[(size_t) i].getCentre().toFloat(); };
    const auto event = [&area] (juce::Point<float> p) { return mouseAt (area, p); };
    area.mouseMove (event (row (1)));
    EXPECT_EQ (area.hoverIndex, 1);
    area.mouseDown (event (row (0)));
    // This point lies far above the first row, so no click is reported and clicks keeps its single
    // entry.
    area.mouseDown (event ({ 5.0f, 5.0f }));
    area.mouseDoubleClick (event (row (1)));
    // The braces make a vector with the one element 0; parentheses would make an empty one.
    EXPECT_EQ (clicks, std::vector<int> { 0 });
    EXPECT_EQ (doubles, std::vector<int> { 1 });
    area.mouseExit (event ({ -1.0f, -1.0f }));
    EXPECT_EQ (area.hoverIndex, -1);
}

TEST (InfoCard, SectionCardPlacesTagsDescriptionAndDateAndPaintsThem)
{
    SectionInfoTextArea area;
    area.hasPreset = true;
    area.familyName = "ENVELOPES";
    area.name = "Soft Knee";
    area.author = "Someone";
    area.tags = { "SOFT" };
    area.description = "Slow attack, long release.";
    area.modifiedLine = "modified 2025-03-04";
    area.layout (290);
    // 76 is where the description starts without tags. Tags add a fixed 21 and then 24 for each
    // row of chips, so one row gives 121.
    EXPECT_EQ (area.descLabelY, 76 + 21 + 24) << "one row of tags moves the description down";
    EXPECT_EQ (area.modifiedY, area.descLabelY + 87);
    EXPECT_EQ (area.getHeight(), area.modifiedY + 6 + 16);

    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        // The context ends with this block, so drawing is finished before the pixels are read.
        juce::Graphics g (image);
        g.fillAll (vkBgPanel);
        area.paintEntireComponent (g, false);
    }
    writeSnapshot (image, "InfoCard", "section");
    // The chip's width follows its text: 9 letters of "ENVELOPES" at 8 each and 24 around them
    // make 96. Its left edge is then (290 - 96) / 2 = 97 and the sample is taken at 99.
    const int chipWidth = 8 * 9 + 24;
    const auto chipFill = image.getPixelAt ((290 - chipWidth) / 2 + 2, area.chipY + 2);
    EXPECT_TRUE (coloursNear (chipFill, vkBgPanel.overlaidWith (vkAcid.withAlpha ((juce::uint8) 46)), 4));
    EXPECT_GT (countInk (image, { 0, area.nameY, 290, 20 }, vkBgPanel), 40) << "the name";
    EXPECT_GT (countInk (image, { 0, area.modifiedY, 290, 16 }, vkBgPanel), 10) << "the date";

    area.tags.clear();
    area.description.clear();
    area.modifiedLine.clear();
    area.layout (290);
    // Cleared fields give their room back when the same area is laid out again: 76 + 6 = 82.
    EXPECT_EQ (area.getHeight(), 82) << "no tags, description or date";
}

TEST (InfoCard, SimilarRowClickShowsThePresetAndDoubleClickLoadsIt)
{
    PresetLibraryFixture lib;
    auto& c = lib.content;
    lib.preset ("User/Glass.xml", [] (VeskPresetMeta& m) { m.type = "Keys"; });
    const auto hidden = lib.preset ("User/Warm Pad.xml", [] (VeskPresetMeta& m) { m.type = "Pad"; });
    const auto listed = lib.preset ("User/Bell.xml", [] (VeskPresetMeta& m) { m.type = "Keys"; });
    lib.rescan();
    std::vector<std::pair<juce::String, bool>> loads;
    // Replaces the load with a recorder, so whatever else changes after a double click is the
    // browser's own doing.
    c.onLoadEntry = [&loads] (const PresetEntry& e, bool browsing) { loads.push_back ({ e.meta.name, browsing }); };

    // Fills the similar list by hand, so the test doesn't depend on how likeness is judged. Layout
    // has to follow, because the clicks are aimed at the rectangles it makes. It is called again
    // before later clicks, as a new selection refills the card.
    const auto similarTo = [&c] (const std::vector<juce::File>& files) {
        c.infoText.info.valid = true;
        c.infoText.info.similar.clear();
        for (const auto& f : files)
            c.infoText.info.similar.push_back ({ f, f.getFileNameWithoutExtension(), "User" });
        c.infoText.layout (290);
    };
    const auto row = [&c] (int i) { return mouseAt (c.infoText, c.infoText.similarRowRects[(size_t) i].getCentre().toFloat()); };

    // A listed preset: selected, the filters stay.
    c.selectedFacets = { { "TYPE", { "Keys" } } };
    c.searchBox.setText ("l", juce::sendNotification);
    ASSERT_TRUE (drainMessages());
    ASSERT_EQ (lib.shown().joinIntoString ("|"), "Bell|Glass");
    similarTo ({ listed, hidden });
    c.infoText.mouseDown (row (0));
    EXPECT_EQ (c.selectedPresetRow, rowNamed (lib, "Bell"));
    EXPECT_EQ (c.searchText, "l") << "a listed preset keeps the filters";

    // A hidden one: facets and search go, then it is selected; nothing loads.
    similarTo ({ listed, hidden });
    c.infoText.mouseDown (row (1));
    EXPECT_TRUE (c.selectedFacets.empty());
    EXPECT_EQ (c.searchBox.getText(), "");
    // No messages are run after the click, so the search text has to be cleared at once and not by
    // way of the box's own notification.
    EXPECT_EQ (c.searchText, "");
    EXPECT_EQ (c.selectedPresetRow, rowNamed (lib, "Warm Pad"));
    EXPECT_TRUE (loads.empty()) << "a click only shows it";

    // A double click loads it as a committed load; one gone from the library does nothing.
    similarTo ({ hidden, juce::File ("/gone/Old.xml") });
    c.infoText.mouseDoubleClick (row (0));
    c.infoText.mouseDoubleClick (row (1));
    ASSERT_EQ (loads.size(), 1u);
    // The false says that this is not a browsing load.
    EXPECT_EQ (loads[0], (std::pair<juce::String, bool> { "Warm Pad", false }));
    // The recorder doesn't touch currentFile, so the browser sets it itself on a double click.
    EXPECT_EQ (c.currentFile, hidden);
}

TEST (InfoCard, SectionCardGeometryFollowsItsContent)
{
    struct Case
    {
        const char* what;
        int width;
        juce::StringArray tags;
        const char *description, *modified;
        int descLabelY, descTextY, modifiedY, height;
    };
    // In the first case the description text starts 13 below its heading, the date 87 below it,
    // and the card ends 22 under the date's top: 121, 134, 208, 230. Without a description the
    // date position falls back to the heading's own, 76, and without a date 6 closes the card.
    const Case cases[] = {
        { "one chip row, a description and a date", 300, { "a", "bb" }, "Wide.", "modified 2025-03-04", 121, 134, 208, 230 },
        { "nothing but the name", 300, {}, "", "", 76, 89, 76, 82 },
        // a chip wider than the card wraps before it is placed: two rows
        { "one long tag", 250, { juce::String::repeatedString ("t", 40) }, "", "", 76 + 69, 89 + 69, 76 + 69, 76 + 69 + 6 },
    };
    for (const auto& k : cases)
    {
        SectionInfoTextArea area;
        area.hasPreset = true;
        area.tags = k.tags;
        area.description = k.description;
        area.modifiedLine = k.modified;
        area.layout (k.width);
        EXPECT_EQ (area.descLabelY, k.descLabelY) << k.what;
        EXPECT_EQ (area.descTextY, k.descTextY) << k.what;
        EXPECT_EQ (area.modifiedY, k.modifiedY) << k.what;
        EXPECT_EQ (area.getHeight(), k.height) << k.what;
        // The width stays as given even when a chip is wider than the card.
        EXPECT_EQ (area.getWidth(), k.width) << k.what;
    }
}

TEST (InfoCard, SectionCardFollowsTheSelectedSectionPresetAndItsAudition)
{
    PresetLibraryFixture lib;
    lib.preset ("Sections/Engines/Saw.xml", [] (auto& m) {
        m.modified = "2025-03-04T10:20:30Z";
        m.author = "Owl";
        m.tags = { "a", "bb" };
    });
    const auto lfo = lib.preset ("Sections/Modulation/Lfo.xml");
    auto& c = lib.content;
    c.setBounds (0, 0, 1000, 700);
    // The sections view is opened before the scan, so the rescan fills the table that the card
    // follows.
    c.switchView (VeskPresetBrowserContent::sectionsView);
    lib.rescanSections();
    // The order goes by family before name: Saw in Engines stands ahead of Lfo in Modulation.
    ASSERT_EQ (lib.shownSections(), juce::StringArray ({ "Saw", "Lfo" }));
    auto& card = c.sectionInfoText;

    // Shared by the state before any selection and the one after deselecting, which have to look
    // alike, even while an audition runs.
    const auto expectNothingSelected = [&] (const char* when) {
        EXPECT_FALSE (card.hasPreset) << when;
        for (auto* b : { &c.applyButton, &c.editInfoButton, &c.deleteButton, &c.appendButton })
            EXPECT_FALSE (b->isEnabled()) << when << " " << b->getButtonText();
        EXPECT_FALSE (c.appendButton.isVisible()) << when;
        EXPECT_FALSE (c.favStar.isEnabled()) << when;
        EXPECT_FALSE (c.ratingDots.interactive) << when;
        EXPECT_EQ (c.auditionButton.getButtonText(), "AUDITION") << when;
        EXPECT_EQ (c.auditionButton.findColour (juce::TextButton::textColourOffId), vkDim) << when;
    };
    expectNothingSelected ("before a selection");

    // The family is the folder's name in capitals. Lfo has no modified date, so its line is empty,
    // and APPEND is offered for the modulation preset but not for the engine.
    const struct
    {
        int row;
        const char *family, *modified;
        bool append;
    } rows[] = { { 0, "ENGINES", "modified 2025-03-04", false }, { 1, "MODULATION", "", true } };
    for (const auto& k : rows)
    {
        c.sectionTable.selectRow (k.row);
        EXPECT_TRUE (card.hasPreset);
        EXPECT_EQ (card.familyName, k.family);
        EXPECT_EQ (card.modifiedLine, k.modified);
        EXPECT_EQ (c.appendButton.isVisible(), k.append) << k.family;
        EXPECT_EQ (c.appendButton.isEnabled(), k.append) << k.family;
        EXPECT_TRUE (c.applyButton.isEnabled() && c.editInfoButton.isEnabled() && c.deleteButton.isEnabled());
        EXPECT_TRUE (c.ratingDots.interactive);
    }
    EXPECT_EQ (card.getWidth(), c.infoViewport.getWidth() - 10);

    // The editor reports a running audition of Lfo (its path in other letters still names it).
    c.sectionAuditionActive = true;
    c.sectionAuditionFile = juce::File (lfo.getFullPathName().toUpperCase());
    // The two fields are plain values, so the card learns of them only through this call.
    c.updateInfoCardSection();
    EXPECT_EQ (c.auditionButton.getButtonText(), "STOP");
    EXPECT_EQ (c.auditionButton.findColour (juce::TextButton::textColourOffId), vkAcid);
    // The audition is still marked as running; STOP belongs to the preset being heard, so showing
    // Saw brings AUDITION back.
    c.sectionTable.selectRow (0);
    EXPECT_EQ (c.auditionButton.getButtonText(), "AUDITION") << "another preset is shown";
    EXPECT_EQ (c.auditionButton.findColour (juce::TextButton::textColourOffId), vkDim);
    c.sectionTable.deselectAllRows();
    expectNothingSelected ("while an audition runs");
    // Deselecting clears hasPreset and leaves the texts, so code that reads them has to check
    // hasPreset first.
    EXPECT_EQ (card.name, "Saw") << "the texts stay, undrawn";
}
