/*
 * Turns the preset table's selection into the info card's text and the state of the action row
 * below it. updateInfoCardPreset takes one of two routes: two or more selected rows give a summary
 * with batch buttons, otherwise the card shows selectedPresetRow or stays empty. Both routes fill
 * a VeskPresetInfoData, hand it to infoText, and then let layoutInfoContent split the info column
 * between the scrolling text and the row. The layout reads batchMode and the visibility of some
 * buttons, so those have to be settled before it runs.
 */
#include "ui/presets/VeskPresetBrowserContent.h"

#include "platform/RegularFile.h"
#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetSources.h"
#include "ui/presets/SimilarPresets.h"

#include <map>

// The info card beside the preset table: what it shows of the selection, and
// where the card and its action row go in the info column.

namespace
{
/** A created or modified stamp up to its first "T" (the date alone). */
juce::String dateOnly (const juce::String& stamp)
{
    const int t = stamp.indexOfChar ('T');
    return t >= 0 ? stamp.substring (0, t) : stamp;
}

// Only the fields that are set become parts, so a missing one leaves no stray separator, and a
// preset with none of them gives an empty line.
juce::String datesLineOf (const VeskPresetMeta& meta)
{
    juce::StringArray parts;
    if (meta.created.isNotEmpty())
        parts.add ("CREATED " + dateOnly (meta.created));
    if (meta.modified.isNotEmpty())
        parts.add ("MODIFIED " + dateOnly (meta.modified));
    if (meta.engine.isNotEmpty())
        parts.add ("ENGINE " + meta.engine);
    return parts.joinIntoString ("   ");
}

/** The recorded source's state. Anything but a plain file counts as missing:
    a pipe or device named by a shared preset is never opened. */
void fillSourceStatus (VeskPresetInfoData& info, const VeskPresetMeta& meta)
{
    // sourceStatus stays empty when the file is present and either matches the recorded hash or
    // has no hash to compare with.
    const auto source = VeskPresetSources::storedSourceFile (meta.source);
    if (! veskplatform::isRegularFile (source))
    {
        info.sourceStatus = "source missing";
        // A missing file still counts as available when the preset embeds its source; the status
        // text reports the missing file all the same.
        info.sourceAvailable = meta.hasEmbeddedSource;
        return;
    }
    info.sourceAvailable = true;
    // The empty-hash test comes first, so a file with nothing to compare against is not hashed at
    // all. A changed source remains available.
    if (meta.sourceHash.isNotEmpty() && ! VeskPresetLib::cachedHashFile (source).equalsIgnoreCase (meta.sourceHash))
        info.sourceStatus = "source changed";
}

// Lines come out in the map's key order, not by count: {Bass: 2, Pad: 5} gives "Bass (2)", "Pad
// (5)".
juce::StringArray countLines (const std::map<juce::String, int>& counts)
{
    juce::StringArray lines;
    for (const auto& [label, count] : counts)
        lines.add (label + " (" + juce::String (count) + ")");
    return lines;
}

// Letter case is ignored on every platform, whereas juce::File's own comparison follows the
// platform's rule.
bool cardFileMatches (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName() == b.getFullPathName() || a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}
} // namespace

std::vector<PresetEntry> VeskPresetBrowserContent::selectedPresetEntries() const
{
    std::vector<PresetEntry> entries;
    const auto rows = presetTable.getSelectedRows();
    // Rows that no longer fit filteredPresets are dropped, so the result can be shorter than the
    // table's selection, or even empty while several rows are selected.
    for (int i = 0; i < rows.size(); ++i)
        if (const int row = rows[i]; row >= 0 && row < (int) filteredPresets.size())
            entries.push_back (filteredPresets[(size_t) row]);
    return entries;
}

void VeskPresetBrowserContent::setBatchModeVisible (bool batch)
{
    // layoutActionRowPreset chooses its arrangement from this flag, so call this method before
    // layoutInfoContent.
    batchMode = batch;
    const bool presets = view == presetsView;
    for (juce::Component* c : { (juce::Component*) &loadButton, (juce::Component*) &editInfoButton,
                                (juce::Component*) &deleteButton, (juce::Component*) &favStar, (juce::Component*) &ratingDots })
        c->setVisible (! batch);
    // LOOP belongs to both views' rows (PLAY's and AUDITION's).
    loopButton.setVisible (! batch);
    for (juce::Component* c : { (juce::Component*) &playButton, (juce::Component*) &prevButton,
                                (juce::Component*) &nextButton, (juce::Component*) &positionLabel, (juce::Component*) &mutateButton })
        c->setVisible (! batch && presets);
    // Batch mode only hides this button. Leaving batch mode does not bring it back, because
    // whether it shows depends on the preset's source, which updateInfoCardPreset decides.
    if (batch)
        reanalyzeButton.setVisible (false);
    for (auto* b : batchButtons())
        b->setVisible (batch);
}

// Keeps 10 pixels free beside the text and never returns less than 100: a viewport 300 wide gives
// 290, one not yet laid out (width 0) gives 100.
int VeskPresetBrowserContent::infoTextWidth() const { return juce::jmax (infoViewport.getWidth(), 110) - 10; }

void VeskPresetBrowserContent::updateInfoCardPreset()
{
    if (presetTable.getNumSelectedRows() >= 2)
    {
        const auto entries = selectedPresetEntries();
        VeskPresetInfoData info;
        info.valid = true;
        // Counts the entries actually found rather than the selected rows, so the total agrees
        // with the pack and type lines below it.
        info.batchCount = (int) entries.size();
        std::map<juce::String, int> packs, types;
        juce::int64 bytes = 0;
        for (const auto& entry : entries)
        {
            ++packs[entry.packLabel.isEmpty() ? juce::String ("Unsorted") : entry.packLabel];
            ++types[entry.meta.type.isEmpty() ? juce::String ("(untyped)") : entry.meta.type];
            // Anything that is not a plain file adds nothing, and a negative size is raised to 0
            // so that it cannot reduce the sum.
            bytes += veskplatform::isRegularFile (entry.file) ? juce::jmax ((juce::int64) 0, entry.file.getSize()) : 0;
        }
        info.batchPackLines = countLines (packs);
        info.batchTypeLines = countLines (types);
        info.batchSizeLine = juce::File::descriptionOfSizeInBytes (bytes) + " on disk";
        infoText.info = std::move (info);
        reanalyzeButton.setVisible (false);

        // The order matters: the text is laid out for this width, batch mode is switched on, and
        // only then does layoutInfoContent read the text's height and batchMode.
        const int w = infoTextWidth();
        infoText.layout (w);
        setBatchModeVisible (true);
        layoutInfoContent (w);

        ratingDots.rating = 0;
        ratingDots.interactive = false;
        ratingDots.repaint();
        favStar.setEnabled (false);
        // The star is touched only when it is lit, which saves a repaint, and without
        // notification, so that its listeners do not take the change for a click.
        if (favStar.getToggleState())
        {
            favStar.setToggleState (false, juce::dontSendNotification);
            favStar.repaint();
        }
        positionLabel.setText ({}, juce::dontSendNotification);
        // Several rows may be selected and yet yield no entries; the batch actions then have
        // nothing to work on.
        for (auto* b : batchButtons())
            b->setEnabled (! entries.empty());
        infoViewport.setViewPosition (0, 0);
        infoContent.repaint();
        updateMapHighlight ({});
        return;
    }

    // Has to precede the rest of this route: it clears batchMode for the layout and shows the
    // single-preset buttons again.
    setBatchModeVisible (false);
    const int rows = (int) filteredPresets.size();
    // selectedPresetRow may be -1 or lie past the end of the list, so every access to
    // filteredPresets below depends on this check.
    const bool hasRow = selectedPresetRow >= 0 && selectedPresetRow < rows;
    VeskPresetInfoData info;
    if (hasRow)
    {
        const auto& entry = filteredPresets[(size_t) selectedPresetRow];
        const auto& meta = entry.meta;
        info.valid = true;
        info.isCurrent = cardFileMatches (entry.file, currentFile);
        info.name = meta.name;
        // The processor's modified flag concerns the loaded preset, so the asterisk appears only
        // when that is the one shown.
        if (info.isCurrent && processor != nullptr && processor->isPresetModified())
            info.name << " *";
        info.pack = entry.packLabel;
        info.author = meta.author;
        info.type = meta.type;
        info.hasRecordedPhrase = meta.preview.isNotEmpty();
        info.genres = meta.genres;
        info.character = meta.character;
        info.tags = meta.tags;
        info.description = meta.description;
        info.macros = meta.macros.joinIntoString (", ");
        if (meta.parent.isNotEmpty())
            info.parentLine = "FROM: " + meta.parent;
        info.datesLine = datesLineOf (meta);
        if (meta.source.isNotEmpty())
        {
            // The stored path may come from another machine or system. This factory accepts any
            // text, while the juce::File constructor asserts on a path that is not absolute.
            info.sourceLine = "FROM " + juce::File::createFileWithoutCheckingPath (meta.source).getFileName();
            info.sourcePath = meta.source;
            fillSourceStatus (info, meta);
        }
        if (glyphCache != nullptr)
        {
            info.glyph = glyphCache->get (entry.file);
            // The lookup dereferences glyphCache, so it is built only inside the null check. The
            // rows copy file, name and pack label and keep no pointer to the entries found.
            const veskfp::GlyphLookup lookup = [this] (const juce::File& f) { return glyphCache->get (f); };
            for (const auto* near : veskfp::veskNearestPresets (entry.file, library.entries, lookup))
                info.similar.push_back ({ near->file, near->meta.name, near->packLabel });
        }
    }
    infoText.info = info;
    const bool canReanalyze = info.valid && info.sourceAvailable;
    // Visibility must be set before layoutInfoContent, because layoutActionRowPreset reserves
    // space for this button only when it is visible.
    reanalyzeButton.setVisible (canReanalyze);
    reanalyzeButton.setEnabled (canReanalyze);

    const int w = infoTextWidth();
    infoText.layout (w);
    layoutInfoContent (w);

    for (auto* b : { &loadButton, &editInfoButton, &deleteButton })
        b->setEnabled (info.valid);
    // Stepping needs a list but no selection, so these two depend on filteredPresets rather than
    // on info.valid.
    prevButton.setEnabled (! filteredPresets.empty());
    nextButton.setEnabled (! filteredPresets.empty());
    updatePlayToggleVisuals();

    const bool favourite = hasRow && isFavoriteEntry (filteredPresets[(size_t) selectedPresetRow]);
    favStar.setEnabled (hasRow);
    if (favStar.getToggleState() != favourite)
    {
        favStar.setToggleState (favourite, juce::dontSendNotification);
        favStar.repaint();
    }
    if (hasRow)
    {
        syncRatingDots();
        // Rows count from 0 and the label from 1: row 0 of 12 reads "1 / 12". Without a selected
        // row the label is "- / 12", and for an empty list "0 / 0".
        positionLabel.setText (juce::String (selectedPresetRow + 1) + " / " + juce::String (rows), juce::dontSendNotification);
    }
    else
    {
        ratingDots.rating = 0;
        ratingDots.interactive = false;
        ratingDots.repaint();
        positionLabel.setText (rows == 0 ? juce::String ("0 / 0") : "- / " + juce::String (rows), juce::dontSendNotification);
    }
    infoViewport.setViewPosition (0, 0);
    infoContent.repaint();
    updateMapHighlight (hasRow ? filteredPresets[(size_t) selectedPresetRow].file.getFullPathName() : juce::String());
}

void VeskPresetBrowserContent::updateMapHighlight (const juce::String& selectedPath)
{
    mapView.setMarks (currentFile, selectedPath.isEmpty() ? juce::File() : juce::File (selectedPath));
}

void VeskPresetBrowserContent::layoutInfoContent (int textWidth)
{
    // Both views share one column; only the text component and the action row's arrangement
    // differ. The text keeps the height it already has and gets the new width.
    juce::Component& text = view == sectionsView ? static_cast<juce::Component&> (sectionInfoText) : infoText;
    text.setBounds (0, 0, textWidth, text.getHeight());
    infoContent.setBounds (infoContent.getX(), infoContent.getY(), textWidth, text.getHeight());

    const auto area = infoColumnBounds;
    // The row is pinned to the bottom and the viewport gets what is left. In a column 600 high, a
    // row of 212 leaves 388; in one 200 high the row is cut to 200 and the viewport gets 0 instead
    // of a negative height.
    const int rowHeight = juce::jmin (area.getHeight(), view == sectionsView ? layoutActionRowSection (area.getWidth())
                                                                             : layoutActionRowPreset (area.getWidth()));
    actionRowBounds = { area.getX(), area.getBottom() - rowHeight, area.getWidth(), rowHeight };
    actionRow.setBounds (actionRowBounds);
    infoViewport.setBounds (area.getX(), area.getY(), area.getWidth(), area.getHeight() - rowHeight);
}

int VeskPresetBrowserContent::layoutActionRowPreset (int W)
{
    // Two halves with a gap of 8, where the right one takes the odd pixel: W = 201 gives 96 on the
    // left and 201 - 96 - 8 = 97 on the right.
    const int half = (W - 8) / 2;
    if (batchMode)
    {
        createPackButton.setBounds (0, 10, W, 26);
        moveToPackButton.setBounds (0, 44, half, 26);
        copyToPackButton.setBounds (half + 8, 44, W - half - 8, 26);
        addTagButton.setBounds (0, 78, W, 26);
        setTypeButton.setBounds (0, 112, W, 26);
        favoriteButton.setBounds (0, 146, half, 26);
        unfavoriteButton.setBounds (half + 8, 146, W - half - 8, 26);
        deleteSelectedButton.setBounds (0, 180, W, 26);
        return 210;
    }
    loadButton.setBounds (0, 10, W, 28);
    // Leaves 54 for LOOP and a gap of 8: W = 200 gives a width of 138. The jmax keeps the width
    // from going negative in a narrow column.
    playButton.setBounds (0, 46, juce::jmax (W, 62) - 62, 26);
    loopButton.setBounds (W - 54, 46, 54, 26);
    favStar.setBounds (0, 80, 30, 26);
    ratingDots.setBounds (38, 80, juce::jmax (W, 38) - 38, 26);
    prevButton.setBounds (0, 114, 30, 26);
    nextButton.setBounds (W - 30, 114, 30, 26);
    positionLabel.setBounds (30, 114, juce::jmax (W, 60) - 60, 26);
    editInfoButton.setBounds (0, 148, half, 26);
    deleteButton.setBounds (half + 8, 148, W - half - 8, 26);
    int y = 182;
    // The optional button moves MUTATE down from 182 to 216, so the returned height is 212 without
    // it and 246 with it.
    if (reanalyzeButton.isVisible())
    {
        reanalyzeButton.setBounds (0, y, W, 26);
        y = 216;
    }
    mutateButton.setBounds (0, y, W, 26);
    return y + 30;
}

int VeskPresetBrowserContent::layoutActionRowSection (int W)
{
    const int half = (W - 8) / 2;
    // The star, rating, LOOP, edit and delete controls are shared with the preset row at other
    // positions, so a change of view needs a new layout.
    favStar.setBounds (0, 10, 30, 26);
    ratingDots.setBounds (38, 10, juce::jmax (W, 38) - 38, 26);
    applyButton.setBounds (0, 44, W, 26);
    int a = 78;
    // A visible APPEND moves everything below it down by 34: the returned height is 176 without it
    // and 210 with it.
    if (appendButton.isVisible())
    {
        appendButton.setBounds (0, 78, W, 26);
        a = 112;
    }
    auditionButton.setBounds (0, a, juce::jmax (W, 62) - 62, 26);
    loopButton.setBounds (W - 54, a, 54, 26);
    saveSectionButton.setBounds (0, a + 34, W, 26);
    editInfoButton.setBounds (0, a + 68, half, 26);
    deleteButton.setBounds (half + 8, a + 68, W - half - 8, 26);
    return a + 98;
}

std::array<juce::TextButton*, 8> VeskPresetBrowserContent::batchButtons()
{
    // This list drives both showing and enabling. A new batch button belongs here, with the array
    // size raised, and needs its own place in layoutActionRowPreset.
    return { &createPackButton, &moveToPackButton, &copyToPackButton, &addTagButton,
             &setTypeButton,    &favoriteButton,   &unfavoriteButton, &deleteSelectedButton };
}
