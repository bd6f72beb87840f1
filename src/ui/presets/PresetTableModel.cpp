// The preset table as the content's table model: the row and cell painting,
// clicks, double clicks and Return, the selection with AUTO-PREVIEW, and the
// header's sort and column layout kept in the settings.

#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "processor/audition/AuditionPhrases.h"
#include "ui/common/CarapaceSkin.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskClicks.h"
#include "ui/presets/GlyphDrawing.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/PresetSortKeys.h"
#include "ui/presets/PresetStar.h"
#include "ui/presets/RatingDots.h"
#include "ui/presets/RowSelection.h"

namespace
{
/** The date part of a stored time stamp ("2025-03-01T10:00:00Z" → "2025-03-01"); other texts whole. */
juce::String modifiedDate (const juce::String& modified)
{
    const auto t = modified.indexOfChar ('T');
    return t < 0 ? modified : modified.substring (0, t);
}

// The numbers are the header's column ids, the same ones the cell painting and cellClicked use.
// Column 2, and 0 for no sort column, keep the current key, so RECENT or SIMILAR survives a report
// without a column.
int sortKeyOfColumn (int columnId, int current)
{
    switch (columnId)
    {
        case 1: return VeskPresetSort::byFavorite;
        case 3: return VeskPresetSort::byName;
        case 4: return VeskPresetSort::byPack;
        case 5: return VeskPresetSort::byType;
        case 6: return VeskPresetSort::byAuthor;
        case 7: return VeskPresetSort::byModified;
        case 8: return VeskPresetSort::byRating;
        case 9: return VeskPresetSort::byFamily;
        default: return current;
    }
}

/** The header column that shows a sort key; 0 (none) for RECENT and SIMILAR. */
int columnOfSortKey (int key)
{
    // Indexed by VeskPresetSort::Key and the inverse of sortKeyOfColumn: FAVORITE is key 7, which
    // gives column 1, and column 1 gives FAVORITE back. A change to the enum or the column ids has
    // to reach both.
    static constexpr int columns[] = { 3, 4, 5, 6, 7, 8, 0, 1, 9, 0 };
    return juce::isPositiveAndBelow (key, 10) ? columns[key] : 0;
}

/** The FAM column's short name of a family; PLAY has none. */
const char* familyShortName (int family)
{
    static const char* const names[] = { "ENG", "ENV", "FX", "PST", "MOD", "", "CRV" };
    // Clamped, so a family number outside the table shows its nearest end: -1 reads "ENG" and 9
    // reads "CRV".
    return names[juce::jlimit (0, 6, family)];
}

/** A colour with its alpha scaled by the skin's ink alpha, rounded and capped. */
juce::Colour inked (juce::Colour c, float inkAlpha)
{
    // The cap matters because the result becomes a uint8: an alpha of 200 at ink 1.5 makes 300,
    // which would wrap to 44.
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * inkAlpha)));
}
} // namespace

juce::String VeskPresetBrowserContent::presetNameCellText (const PresetEntry& entry) const
{
    auto text = entry.meta.preview.isNotEmpty() ? juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaa ")) : juce::String();
    text << entry.meta.name;
    // The asterisk needs both a modified preset and a row whose file is currentFile; other rows
    // stay unmarked.
    if (processor != nullptr && processor->isPresetModified() && entry.file == currentFile)
        text << " *";
    return text;
}

// Columns drawn as pictures, and any id not listed, give an empty text; paintCell handles 1, 2 and
// 8 before it asks here.
juce::String VeskPresetBrowserContent::presetCellText (const PresetEntry& entry, int columnId) const
{
    switch (columnId)
    {
        case 3: return presetNameCellText (entry);
        case 4: return entry.packLabel;
        case 5: return entry.meta.type;
        case 6: return entry.meta.author;
        case 7: return modifiedDate (entry.meta.modified);
        default: return {};
    }
}

juce::String VeskPresetBrowserContent::sectionCellText (const vesksections::SectionPresetEntry& entry, int columnId) const
{
    switch (columnId)
    {
        case 3: return entry.meta.name;
        case 6: return entry.meta.author;
        case 7: return modifiedDate (entry.meta.modified);
        case 9: return familyShortName (entry.family);
        default: return {};
    }
}

// One model serves both tables, so the count follows the shown view and not the table that asks.
// Row numbers in the painting and click methods are read the same way, which is why they check the
// bounds of that view's list before indexing.
int VeskPresetBrowserContent::getNumRows()
{
    return view == sectionsView ? (int) filteredSections.size() : (int) filteredPresets.size();
}

void VeskPresetBrowserContent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    // No skin host means an ink alpha of 1.0, which leaves colours unchanged. An active skin swaps
    // the base for a transparent one, so that what lies behind the table shows through.
    const auto* skin = veskcarapace::nearestSkinHost (presetTable);
    const bool skinned = skin != nullptr && skin->carapaceActive();
    const float inkAlpha = skin != nullptr ? skin->carapaceInkAlpha() : 1.0f;
    const auto ink = [inkAlpha] (juce::Colour c) { return inked (c, inkAlpha); };
    const auto base = skinned ? juce::Colours::transparentBlack : vkBgMid;

    // A table may ask for the background below its last row; this return also protects the
    // filteredPresets index further down.
    if (row < 0 || row >= getNumRows())
    {
        if (! skinned)
            g.fillAll (vkBgMid);
        return;
    }

    // The highlights exclude one another, strongest first: selected, then loaded, then the stripe
    // on odd rows. The loaded tint is left out of the sections view, where the row number does not
    // index filteredPresets.
    auto colour = base;
    if (selected)
        colour = vkAcid.withAlpha ((juce::uint8) 0x33);
    else if (view != sectionsView && filteredPresets[(size_t) row].file.getFullPathName().equalsIgnoreCase (currentFile.getFullPathName()))
        colour = vkAcid.withAlpha ((juce::uint8) 0x1A);
    else if (row % 2 == 1)
        colour = juce::Colours::white.withAlpha ((juce::uint8) 0x05);

    g.setColour (ink (colour));
    g.fillRect (0, 0, width, height);
    g.setColour (ink (juce::Colours::black.withAlpha ((juce::uint8) 0x40)));
    g.fillRect (0, height - 1, width, 1);
}

void VeskPresetBrowserContent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    const auto* skin = veskcarapace::nearestSkinHost (presetTable);
    const float inkAlpha = skin != nullptr ? skin->carapaceInkAlpha() : 1.0f;
    const auto ink = [inkAlpha] (juce::Colour c) { return inked (c, inkAlpha); };

    // The section list is settled first, because the same row number would pick an unrelated entry
    // out of filteredPresets.
    if (view == sectionsView)
    {
        if (juce::isPositiveAndBelow (row, (int) filteredSections.size()))
            paintSectionCell (g, filteredSections[(size_t) row], columnId, width, height, inkAlpha);
        return;
    }
    if (row < 0 || row >= (int) filteredPresets.size())
        return;
    const auto& entry = filteredPresets[(size_t) row];

    switch (columnId)
    {
        case 1:
            veskDrawStar (g, juce::Rectangle<int> (4, 3, width - 8, height - 6).toFloat(),
                          ink (isFavoriteEntry (entry) ? vkAcid : vkDim.withAlpha ((juce::uint8) 0x73)));
            return;
        case 2:
        {
            // The local keeps hold of the glyph while it is painted; without a cache a null
            // pointer goes to the painter.
            const auto glyph = glyphCache != nullptr ? glyphCache->get (entry.file) : nullptr;
            veskPaintGlyphThumb (g, juce::Rectangle<int> (3, 3, width - 6, height - 6).toFloat(), glyph.get());
            return;
        }
        case 8:
        {
            // Read from the settings at each paint, so a repaint is enough to show a changed
            // rating.
            const int rating = processor != nullptr ? VeskPresetLib::ListsSnapshot::read (&processor->settings()).rating (relPath (entry)) : 0;
            veskPaintRatingCell (g, rating, height, inkAlpha);
            return;
        }
        default: break;
    }

    const bool current = columnId == 3 && entry.file == currentFile;
    g.setColour (ink (columnId == 3 ? (current ? vkAcid : vkText) : vkDim));
    g.setFont (lettersFontOf (10.0f));
    // Four pixels stay free on each side; a column narrower than 8 gets a text width of 0 and not
    // a negative one.
    g.drawFittedText (presetCellText (entry, columnId), 4, 0, juce::jmax (0, width - 8), height,
                      juce::Justification::centredLeft, 1);
}

void VeskPresetBrowserContent::paintSectionCell (juce::Graphics& g, const vesksections::SectionPresetEntry& entry,
                                                 int columnId, int width, int height, float inkAlpha)
{
    switch (columnId)
    {
        case 1:
            veskDrawStar (g, juce::Rectangle<int> (4, 3, width - 8, height - 6).toFloat(),
                          inked (isFavoriteEntrySection (entry) ? vkAcid : vkDim.withAlpha ((juce::uint8) 0x73), inkAlpha));
            return;
        case 8:
        {
            // Sections are keyed by presetKey from presetsDir, as in toggleFavoriteForSection;
            // both must build the key alike for rating and favorite to belong to the same entry.
            const int rating = processor != nullptr ? VeskPresetLib::ListsSnapshot::read (&processor->settings()).rating (
                                                          VeskPresetLib::presetKey (entry.file, presetsDir))
                                                    : 0;
            veskPaintRatingCell (g, rating, height, inkAlpha);
            return;
        }
        case 9:
            g.setColour (inked (vkAcid.withAlpha (0.7f), inkAlpha));
            g.setFont (lettersFontOf (9.0f));
            g.drawText (sectionCellText (entry, columnId), 0, 0, width, height, juce::Justification::centred, true);
            return;
        case 3:
        case 6:
        case 7:
            g.setColour (inked (columnId == 3 ? vkText : vkDim, inkAlpha));
            g.setFont (lettersFontOf (10.0f));
            g.drawFittedText (sectionCellText (entry, columnId), 4, 0, juce::jmax (0, width - 8), height,
                              juce::Justification::centredLeft, 1);
            return;
        default: return;
    }
}

void VeskPresetBrowserContent::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    if (view == sectionsView)
    {
        if (juce::isPositiveAndBelow (row, (int) filteredSections.size()))
        {
            selectedSectionRow = row;
            if (columnId == 1)
                toggleFavoriteForSection (filteredSections[(size_t) row]);
        }
        updateInfoCardSection();
        return;
    }
    if (! juce::isPositiveAndBelow (row, (int) filteredPresets.size()))
        return;
    selectedPresetRow = row;
    // A popup click on the star opens the menu without toggling the favorite; the row is stored
    // and the card updated before the menu appears.
    const bool popup = veskclick::isPopupClick (e);
    if (columnId == 1 && ! popup)
        toggleFavoriteFor (filteredPresets[(size_t) row]);
    updateInfoCardPreset();
    if (popup)
        showListContextMenu();
}

void VeskPresetBrowserContent::cellDoubleClicked (int row, int, const juce::MouseEvent&) { returnKeyPressed (row); }

void VeskPresetBrowserContent::returnKeyPressed (int row)
{
    if (view == sectionsView)
    {
        if (! juce::isPositiveAndBelow (row, (int) filteredSections.size()))
            return;
        selectedSectionRow = row;
        if (onApplySection)
            onApplySection (filteredSections[(size_t) row]);
        return;
    }
    // The row is stored unchecked, since loadSelected rejects one outside the list.
    selectedPresetRow = row;
    loadSelected();
}

void VeskPresetBrowserContent::loadSelected()
{
    if (! juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size()))
        return;
    // A copy, because the callback may rebuild filteredPresets, and a reference into it would then
    // dangle when setCurrentFile reads the file.
    const auto entry = filteredPresets[(size_t) selectedPresetRow];
    // False marks an explicit load; selectedRowsChanged passes true for its preview.
    if (onLoadEntry)
        onLoadEntry (entry, false);
    setCurrentFile (entry.file);
}

void VeskPresetBrowserContent::backgroundClicked (const juce::MouseEvent& e)
{
    if (veskclick::isPopupClick (e))
    {
        if (view == presetsView)
            showListContextMenu();
        return;
    }
    // Deselecting calls selectedRowsChanged only if something was selected, so the stored row and
    // the card are reset here as well.
    visibleTable().deselectAllRows();
    if (view == sectionsView)
    {
        selectedSectionRow = -1;
        updateInfoCardSection();
    }
    else
    {
        selectedPresetRow = -1;
        updateInfoCardPreset();
    }
}

void VeskPresetBrowserContent::selectedRowsChanged (int lastRow)
{
    // reselectPresetFile hands this flag to selectOnlyRow, so a row reselected after a sort can be
    // told from one the user picked, which may start a preview.
    if (suppressSelectionChange)
        return;
    if (view == sectionsView)
    {
        selectedSectionRow = lastRow;
        updateInfoCardSection();
        return;
    }
    selectedPresetRow = lastRow;
    updateInfoCardPreset();
    updatePlayToggleVisuals();

    // The card and toggle above follow the selection regardless, but sound starts only for a
    // single valid row in a visible browser; a deselect, with lastRow at -1, stops at the last
    // test.
    if (! autoPreview || suppressAutoPreview || ! isShowing() || processor == nullptr
        || presetTable.getNumSelectedRows() > 1 || ! juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size()))
        return;
    const auto entry = filteredPresets[(size_t) selectedPresetRow];
    if (onLoadEntry)
        onLoadEntry (entry, true);
    setCurrentFile (entry.file);
    // Asked after the load, so that the phrase can suit what was loaded; the row's own metadata
    // stands in when there is no callback.
    const auto meta = getLoadedMeta ? getLoadedMeta() : entry.meta;
    auto phrase = veskAuditionPhraseForMeta (meta);
    phrase.loop = loopButton.getToggleState() ? 1 : 0;
    processor->startAudition (std::move (phrase));
    // Repeated because the first call came before the audition started.
    updatePlayToggleVisuals();
}

void VeskPresetBrowserContent::sortOrderChanged (int columnId, bool forwards)
{
    // Both tables report here, later than their header changed: a report from
    // the hidden view's header is not about the shown rows.
    if (columnId != visibleTable().getHeader().getSortColumnId())
        return;
    sortKey = sortKeyOfColumn (columnId, sortKey);
    // Without a sort column (RECENT, SIMILAR) the header knows no direction.
    sortForwards = columnId == 0 || forwards;
    const bool sections = view == sectionsView;
    // Only a sort by column is written to the settings, so RECENT and SIMILAR are not stored here
    // and the last column sort remains.
    if (processor != nullptr && columnId != 0)
    {
        processor->settings().setValue (sections ? "sectionBrowserSort" : "presetBrowserSort", VeskPresetSort::keyName (sortKey));
        processor->settings().setValue (sections ? "sectionBrowserSortFwd" : "presetBrowserSortFwd", forwards ? 1 : 0);
    }
    if (sections)
    {
        // The file is remembered and not the row number, because the sort may move it, say from
        // row 5 to row 0.
        const auto remembered = juce::isPositiveAndBelow (selectedSectionRow, (int) filteredSections.size())
                                    ? filteredSections[(size_t) selectedSectionRow].file
                                    : juce::File();
        sortFilteredSortedSections();
        sectionTable.updateContent();
        selectRowForFileSection (remembered);
        return;
    }

    // With no row selected the loaded file is reselected instead; the section branch falls back to
    // an empty File.
    const auto remembered = juce::isPositiveAndBelow (selectedPresetRow, (int) filteredPresets.size())
                                ? filteredPresets[(size_t) selectedPresetRow].file.getFullPathName()
                                : currentFile.getFullPathName();
    sortFilteredSorted();
    presetTable.updateContent();
    reselectPresetFile (remembered);
    updateInfoCardPreset();
}

void VeskPresetBrowserContent::reselectPresetFile (const juce::String& fullPath)
{
    selectedPresetRow = rowOfFile (filteredPresets, fullPath);
    selectOnlyRow (presetTable, selectedPresetRow, suppressSelectionChange);
}

void VeskPresetBrowserContent::toggleFavoriteFor (const PresetEntry& entry)
{
    if (processor == nullptr)
        return;
    // The stored flag flips first, so that the facet groups, star and card are refreshed after it;
    // the callback comes last.
    VeskPresetLib::toggleFavorite (processor->settings(), relPath (entry));
    if (view == sectionsView)
        rebuildSectionFacetGroups();
    else
        rebuildPresetFacetGroups();
    presetTable.repaint();
    updateInfoCardPreset();
    if (onFavoritesChanged)
        onFavoritesChanged();
}

void VeskPresetBrowserContent::toggleFavoriteForSection (const vesksections::SectionPresetEntry& entry)
{
    if (processor == nullptr)
        return;
    VeskPresetLib::toggleFavorite (processor->settings(), VeskPresetLib::presetKey (entry.file, presetsDir));
    // The facet groups and the card are refreshed for the shown view, which need not be the
    // section list.
    if (view == sectionsView)
        rebuildSectionFacetGroups();
    else
        rebuildPresetFacetGroups();
    sectionTable.repaint();
    if (view == sectionsView)
        updateInfoCardSection();
    else
        updateInfoCardPreset();
    if (onFavoritesChanged)
        onFavoritesChanged();
}

void VeskPresetBrowserContent::persistColumnLayoutFor (juce::TableHeaderComponent* header)
{
    if (processor == nullptr || header == nullptr)
        return;
    const bool sections = header == &sectionTable.getHeader();
    processor->settings().setValue (sections ? "sectionBrowserColumns" : "presetBrowserColumns", header->toString());
}

void VeskPresetBrowserContent::restoreColumnLayouts()
{
    if (processor == nullptr)
        return;
    const auto& s = processor->settings();
    // Empty text means no layout was saved, and the table keeps the columns it has. A header's
    // string also carries its sort column, so of this method and restoreSort the later call
    // decides which column shows the sort.
    if (const auto layout = s.getText ("presetBrowserColumns"); layout.isNotEmpty())
        presetTable.getHeader().restoreFromString (layout);
    if (const auto layout = s.getText ("sectionBrowserColumns"); layout.isNotEmpty())
        sectionTable.getHeader().restoreFromString (layout);
}

// Restores key and direction for the shown view but sorts no rows itself: a change of the header's
// sort column is what brings a later sortOrderChanged, which does.
void VeskPresetBrowserContent::restoreSort()
{
    const bool sections = view == sectionsView;
    sortKey = sections ? VeskPresetSort::byFamily : VeskPresetSort::byPack;
    sortForwards = true;
    if (processor != nullptr)
    {
        const auto& s = processor->settings();
        // An empty or unknown name gives -1 and leaves the default, FAMILY for sections or PACK
        // for presets.
        if (const auto stored = VeskPresetSort::keyFromName (s.getText (sections ? "sectionBrowserSort" : "presetBrowserSort")); stored >= 0)
            sortKey = stored;
        // A missing direction counts as 1, forward.
        sortForwards = s.getInt (sections ? "sectionBrowserSortFwd" : "presetBrowserSortFwd", 1) != 0;
    }
    // RECENT and SIMILAR have no column; the header then shows no sort at all.
    const int column = columnOfSortKey (sortKey);
    (sections ? sectionTable : presetTable).getHeader().setSortColumnId (column, column != 0 ? sortForwards : true);
}
