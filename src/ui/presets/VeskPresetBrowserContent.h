#pragma once

#include "state/PresetMeta.h"
#include "ui/presets/InfoTextArea.h"
#include "ui/presets/PresetFacets.h"
#include "ui/presets/PresetLibraryScan.h"
#include "ui/presets/RatingDots.h"
#include "ui/presets/SectionInfoTextArea.h"
#include "ui/presets/SectionFolders.h"
#include "ui/presets/VeskFacetToggle.h"
#include "ui/presets/VeskPresetFacetRailHeader.h"
#include "ui/presets/VeskPresetGlyphCache.h"
#include "ui/presets/VeskPresetMapView.h"
#include "ui/presets/VeskPresetMutateOverlay.h"
#include "ui/presets/VeskPresetSearchBox.h"
#include "ui/presets/VeskPresetTableCtrlBubble.h"
#include "ui/editor/PanelWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class VeskAudioProcessor;
class PackCommands;

/** Everything inside the preset browser window: the header (title, search,
    zoom, close, view tabs), the lock row and A/B controls, the facet rail,
    the preset and section tables, the MAP view, the info column with its
    action row and the MUTATE overlay. Built once per editor with no
    arguments; the opener attaches the processor and folders and the window
    fills the callbacks. A callback that is not set makes its action do
    nothing. Message thread only. */
// The drop target base is public: the framework finds drop targets by a
// cast from the component under the pointer, which a private base defeats.
class VeskPresetBrowserContent : public juce::Component,
                                 private juce::TableListBoxModel,
                                 private juce::TableHeaderComponent::Listener,
                                 private juce::Timer,
                                 public juce::FileDragAndDropTarget
{
public:
    enum BrowserView : int
    {
        presetsView = 0,
        sectionsView = 1
    };

    /** One row of a facet group: a value, how many rows it would show, and its button. */
    struct FacetRow
    {
        enum Kind : int
        {
            BUILTIN = 0,     ///< a built-in value; every row of the groups that have no user list
            CUSTOM = 1,      ///< a GENRE or CHARACTER value the user added
            LIBRARY_ONLY = 2 ///< a GENRE or CHARACTER value presets carry that is neither listed nor hidden
        };

        juce::String value; ///< as stored, letter case included
        int count = 0;
        std::unique_ptr<VeskFacetToggle> toggle; ///< a child of the rail
        Kind kind = BUILTIN;
    };

    /** One facet group of the rail. */
    struct FacetGroupUi
    {
        juce::String key;
        juce::String title;
        std::vector<FacetRow> rows;
        int headerY = 0; ///< the caption's top inside the rail
    };

    using Variation = std::map<juce::String, float>;

    VeskPresetBrowserContent();
    ~VeskPresetBrowserContent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // The requests the window forwards to the editor, or handles itself.
    std::function<void (const PresetEntry&, bool browsing)> onLoadEntry;
    std::function<void (const PresetEntry&)> onEditInfo;
    std::function<void (const PresetEntry&)> onDeleteEntry;
    std::function<void (const PresetEntry&)> onReanalyze;
    std::function<void()> onFavoritesChanged;
    /** The new file is empty when the old one went to the trash. */
    std::function<void (const juce::File& oldFile, const juce::File& newFile)> onPresetFileMoved;
    std::function<void (const Variation&)> onMutateApply;
    std::function<void (const Variation&)> onMutateAudition;
    std::function<void()> onMutateAuditionStop;
    std::function<void (const Variation&)> onMutateApplyAndSave;
    std::function<VeskPresetMeta()> getLoadedMeta;
    std::function<void (const vesksections::SectionPresetEntry&)> onApplySection;
    std::function<void (const vesksections::SectionPresetEntry&)> onAppendModulation;
    std::function<void (const vesksections::SectionPresetEntry&)> onEditSectionInfo;
    std::function<void (const vesksections::SectionPresetEntry&)> onDeleteSection;
    std::function<void()> onSaveSectionFromCurrent;
    std::function<void (const vesksections::SectionPresetEntry&)> onAuditionSection;
    std::function<void()> onStopSectionAudition;
    std::function<void()> onViewChanged;
    std::function<void()> onInit;
    std::function<void()> onRevert;
    std::function<void()> onAbCopy;
    std::function<void (bool slotA)> onAbSelect;
    std::function<void (int mask)> onLockMaskChanged;
    std::function<void()> onCloseRequested;
    std::function<void (int direction)> onZoomStep;
    std::function<void (const juce::MouseEvent&)> onBackgroundMouseDown;
    std::function<void (const juce::MouseEvent&)> onBackgroundMouseDrag;
    std::function<void (const juce::MouseEvent&)> onBackgroundMouseUp;
    std::function<juce::MouseCursor (juce::Point<int>)> getBackgroundCursor;

    // The library state, set by the opener and the library operations.
    VeskAudioProcessor* processor = nullptr;
    juce::Component* dialogOwner = nullptr;
    juce::File presetsDir;
    juce::File currentFile;
    PresetLibraryScan library;
    std::unique_ptr<VeskPresetGlyphCache> glyphCache;
    std::vector<PresetEntry> filteredPresets;
    int selectedPresetRow = -1;
    BrowserView view = presetsView;
    bool showMap = false;
    vesksections::SectionLibraryScan sectionLibrary;
    std::vector<vesksections::SectionPresetEntry> filteredSections;
    int selectedSectionRow = -1;
    bool sectionAuditionActive = false;
    juce::File sectionAuditionFile;
    int sortKey = 1; // PACK
    bool sortForwards = true;
    std::vector<FacetGroupUi> facetGroups;
    std::map<juce::String, juce::StringArray> selectedFacets;
    std::map<juce::String, juce::String> facetAnchors;
    juce::String searchText;
    /** A timbre map layout is due since the stamp (veskclock milliseconds);
        the timer sends one request per burst of refilters. */
    bool mapPcaPending = false;
    double mapPcaStampMs = 0.0;
    /** The number of the newest map layout request; older results are dropped. */
    int64_t mapRequestCounter = 0;
    /** The newest map layout the glyph worker returned, the points the map view is to show. */
    veskfp::VeskPcaResult mapLayout;

    // The children and what serves them.
    juce::Label titleLabel;
    VeskPresetSearchBox searchBox;
    juce::TextButton zoomOutButton { "-" };
    juce::TextButton zoomInButton { "+" };
    juce::Label zoomLabel;
    juce::Label countLabel;
    juce::TextButton closeButton { "CLOSE" };
    juce::TextButton presetsViewButton { "PRESETS" };
    juce::TextButton sectionsViewButton { "SECTIONS" };
    juce::TextButton mapViewButton { "MAP" };
    VeskPresetMapView mapView;
    juce::TextButton autoPreviewButton { "AUTO-PREVIEW" };
    bool autoPreview = false;
    juce::Label lockLabel;
    juce::OwnedArray<juce::TextButton> lockButtons;
    int lockMask = 0;
    juce::TextButton initButton { "INIT" };
    juce::TextButton revertButton { "REVERT" };
    juce::TextButton abButtonA { "A" };
    juce::TextButton abButtonB { "B" };
    juce::TextButton abCopyButton { "COPY" };
    std::unique_ptr<juce::Drawable> lockIcon;
    juce::Rectangle<int> lockIconBounds;
    juce::TextButton clearFiltersButton { "CLEAR FILTERS" };
    juce::TextButton installPackButton { "INSTALL PACK..." };
    /** Installs dropped or chosen archives and reports on them; made on first use. */
    std::unique_ptr<PackCommands> packCommands;
    bool fileDragOver = false;
    juce::Viewport facetViewport;
    VeskPresetFacetRailHeader facetRail;
    VeskPresetTableCtrlBubble presetTable { "presets", this };
    VeskPresetTableCtrlBubble sectionTable { "sections", this };
    juce::Viewport infoViewport;
    juce::Component infoContent;
    juce::Component actionRow;
    /** PLAY/STOP of the selected preset's clip; caption and colour follow the audition. */
    juce::TextButton playButton { "PLAY" };
    /** Loops the clip that PLAY and AUTO-PREVIEW start. */
    juce::TextButton loopButton { "LOOP" };
    juce::TextButton loadButton { "LOAD" };
    juce::TextButton editInfoButton { "EDIT INFO" };
    juce::TextButton deleteButton { "DELETE" };
    juce::TextButton reanalyzeButton { "RE-ANALYZE" };
    juce::TextButton mutateButton { "MUTATE" };
    juce::TextButton prevButton { "<" };
    juce::TextButton nextButton { ">" };
    /** The selected row's favourite flag. */
    VeskStarButton favStar;
    /** "row / rows" of the selected preset. */
    juce::Label positionLabel;
    // The batch row, shown instead while several presets are selected.
    juce::TextButton createPackButton { "CREATE VESKPACK FROM SELECTED..." };
    juce::TextButton moveToPackButton { "MOVE TO PACK..." };
    juce::TextButton copyToPackButton { "COPY TO PACK..." };
    juce::TextButton addTagButton { "ADD TAG..." };
    juce::TextButton setTypeButton { "SET TYPE..." };
    juce::TextButton favoriteButton { "FAVORITE" };
    juce::TextButton unfavoriteButton { "UNFAVORITE" };
    juce::TextButton deleteSelectedButton { "DELETE SELECTED..." };
    // The SECTIONS view's row.
    juce::TextButton applyButton { "APPLY" };
    juce::TextButton appendButton { "APPEND" };
    juce::TextButton auditionButton { "AUDITION" };
    juce::TextButton saveSectionButton { "SAVE SECTION FROM CURRENT" };
    juce::Rectangle<int> actionRowBounds;
    /** The info column: the card's viewport over the action row. */
    juce::Rectangle<int> infoColumnBounds;
    InfoTextArea infoText;
    /** The info card's rating of the selected row. */
    VeskRatingDots ratingDots;
    SectionInfoTextArea sectionInfoText;
    VeskPresetMutateOverlay mutateOverlay;
    bool batchMode = false;
    bool suppressSelectionChange = false;
    bool suppressAutoPreview = false;
    juce::TooltipWindow tooltips { this, 500 };

    /** Writes the zoom as a whole percentage into the readout (ties to even). */
    void setZoomReadout (double zoom);
    /** Shows one of the two views (the MAP view is the preset view with the map
        shown): stops auditions, hides the batch row, clears the search and
        brings back the view's own sort and facets. */
    void switchView (BrowserView newView);
    /** Shows the map in place of the preset table (PRESETS view only). */
    void setShowMap (bool show);
    /** Shows the controls of the view and the map state without touching the settings. */
    void showViewControls();
    /** Takes the processor and starts the glyph worker for it (once). */
    void attach (VeskAudioProcessor* p);
    /** Brings the content back to what the user last chose, on a rescanned
        library: selection, search and batch row cleared, column layouts,
        view, sort, facets, preview toggles and map modes from the settings. */
    void restoreOnOpen();
    /** The view the settings name: "SECTIONS", "MAP", anything else PRESETS. */
    void restoreView();
    /** The glyph worker's results arrived: the table's thumbnails and the card. */
    void glyphsChanged();
    /** Colours the three view tabs after the shown view. */
    void styleViewButtons();
    /** Rebuilds the shown rows of each table. */
    void applyFiltersPreset();
    /** Whether the search text occurs in the name, stored name, author,
        description or one tag (any case, the query used whole). */
    bool entryMatchesSearchSection (const VeskPresetMeta& meta) const;
    /** Whether the preset carries that value of that facet group. */
    bool entryHasFacetValue (const PresetEntry& entry, const juce::String& group, const juce::String& value) const;
    /** The preset's place in the recent list, 0 = newest, -1 when absent. */
    int recentRank (const PresetEntry& entry) const;
    bool isFavoriteEntry (const PresetEntry& entry) const;
    /** The preset key of a row: its path under the presets folder with "/". */
    juce::String relPath (const PresetEntry& entry) const;
    /** "shown / total" of the shown view. */
    void updateHeaderCount();
    /** Orders the shown preset rows by the sort key and direction. */
    void sortFilteredSorted();
    /** Orders the shown section rows by the sort key and direction. */
    void sortFilteredSortedSections();
    /** Whether the section preset carries that value of that facet group (FAMILY, AUTHOR, TAGS, QUICK). */
    bool entryHasFacetValueSection (const vesksections::SectionPresetEntry& entry, const juce::String& group,
                                    const juce::String& value) const;
    bool isFavoriteEntrySection (const vesksections::SectionPresetEntry& entry) const;
    /** The section preset's place in the recent list, 0 = newest, -1 when absent. */
    int recentRankSection (const vesksections::SectionPresetEntry& entry) const;
    /** Selects the first shown section row of that file (any case) alone, or none for an empty file or no match. */
    void selectRowForFileSection (const juce::File& file);
    void toggleFavoriteForSection (const vesksections::SectionPresetEntry& entry);
    /** The text a section row shows in a text column. */
    juce::String sectionCellText (const vesksections::SectionPresetEntry& entry, int columnId) const;
    /** Selects the first shown row of that file (any case) alone, or none. */
    void reselectPresetFile (const juce::String& fullPath);
    /** Loads the selected preset row (double click, Return). */
    void loadSelected();
    void toggleFavoriteFor (const PresetEntry& entry);
    /** The text a preset row shows in a text column. */
    juce::String presetCellText (const PresetEntry& entry, int columnId) const;
    /** "♪ " when it has a clip, the name, " *" when it is the current preset, modified. */
    juce::String presetNameCellText (const PresetEntry& entry) const;
    /** Stores a header's column layout in the settings. */
    void persistColumnLayoutFor (juce::TableHeaderComponent* header);
    /** Restores both tables' column layouts from the settings. */
    void restoreColumnLayouts();
    /** Stores a rating (0 clears it) for the selected row of the shown view. */
    void ratingChosen (int rating);
    /** Shows the selected row's rating on the dots, inert while none is selected. */
    void syncRatingDots();
    void applyFiltersSection();
    /** Re-filters the table of the shown view. */
    void refilter();
    /** Stores the facet selection in the settings. */
    void persistFacets();
    /** Refills the info card from the selection: one preset, none, or the summary of several. */
    void updateInfoCardPreset();
    void updateInfoCardSection();
    /** Shows the batch row (several presets selected) or the single preset's row. */
    void setBatchModeVisible (bool batch);
    /** Copies of the selected rows' entries, in row order. */
    std::vector<PresetEntry> selectedPresetEntries() const;
    /** Sizes the card of the shown view and splits the info column between its viewport and the action row. */
    void layoutInfoContent (int textWidth);
    /** The card's text width: the viewport's width (at least 110) less 10. */
    int infoTextWidth() const;
    /** The eight buttons of the batch row. */
    std::array<juce::TextButton*, 8> batchButtons();
    /** Tells the map which presets are loaded and selected, repainting it on a change. */
    void updateMapHighlight (const juce::String& selectedPath);
    /** Reads the shown view's sort key and direction back and shows them in its table's header. */
    void restoreSort();
    void setCurrentFile (const juce::File& file);
    // Batch actions on the selected presets. Presets of read-only packs are
    // skipped by every action that would change them; a run that skipped or
    // failed on a file ends with one summary message.
    /** CREATE VESKPACK: asks for the pack's name and author, then where to write the archive. */
    void batchCreatePackFromSelected();
    /** ADD TAG: asks for comma-separated tags and adds them to each preset (repeats in any case dropped). */
    void batchAddTag();
    /** FAVORITE and UNFAVORITE of every selected preset (read-only packs included). */
    void batchSetFavorite (bool favorite);
    /** DELETE SELECTED: confirms, then moves the presets to the system trash. */
    void batchDeleteSelected();
    /** SET TYPE: the type as stored ("Bass"), empty to clear it. */
    void batchSetType (const juce::String& type);
    /** Moves or copies the selected presets into a pack folder of the presets
        folder (empty: the loose files, the pack Unsorted), making the folder
        when needed; the moved or copied files end up selected. */
    void batchMoveOrCopyToPack (const juce::String& packFolder, bool move);
    /** NEW PACK: asks for a folder name, then moves or copies into it. */
    void promptNewPackThenMoveOrCopy (bool move);
    /** Selects the shown rows of these files without a browse load or an audition. */
    void selectRowsForFiles (const juce::Array<juce::File>& files);
    /** Reports a run that skipped or failed on something; a clean run shows nothing. */
    void showBatchSummary (const juce::String& verb, int done, int skippedReadOnly, int skippedExists, int failed);
    /** Whether the entry's pack is marked read-only (an unknown pack is writable). */
    bool isReadOnlyEntry (const PresetEntry& entry) const;
    /** The folder names of the packs presets may be moved or copied into, in the library's order. */
    juce::StringArray writablePackFolders() const;

    // The menus of the PRESETS list and of the batch row.
    /** The list's context menu (a pop-up click on a row or below them), PRESETS view only. */
    void showListContextMenu();
    /** SET TYPE... of the batch row. */
    void showSetTypeMenu();
    /** MOVE TO PACK... and COPY TO PACK... of the batch row. */
    void showMoveOrCopyMenu (bool move);
    /** RENAME... of the list menu for the one selected preset. */
    void renameSelectedPreset();
    /** Asks for a preset's new name; a refused name asks again with the typed text. */
    void promptPresetRename (const PresetEntry& entry, const juce::String& initialText);

    /** Scans the presets folder again and re-filters. */
    void refreshLibrary();
    /** Scans the section folders again; re-filters while the SECTIONS view shows. */
    void refreshSectionLibrary();
    /** Installs a pack archive into the presets folder, asking and reporting by itself. */
    void installPackFile (const juce::File& archive);
    void showFacetGroupMenu (const juce::String& group);
    /** The rail of the PRESETS view: QUICK, PACK, AUTHOR, TYPE, GENRE, CHARACTER and TAGS with their counts. */
    void rebuildPresetFacetGroups();
    /** The rail of the SECTIONS view: FAMILY, AUTHOR, TAGS and QUICK with their counts. */
    void rebuildSectionFacetGroups();
    /** A click on a facet row: plain selects it alone (or clears it when it
        was the sole selection), command toggles it, Shift selects the range
        from the group's anchor; then stores the selection and refilters. */
    void facetRowClicked (const juce::String& group, const juce::String& value, const juce::ModifierKeys& mods);
    /** Makes a row's button: caption, count, state from the selection, click and tooltip. */
    void addFacetRowToggle (const FacetGroupUi& group, FacetRow& row, bool dimZero);
    /** The menu of a GENRE or CHARACTER row: HIDE a built-in, REMOVE FROM LIST a
        value of the user's, ADD TO MY ... a value only presets carry. */
    void showFacetRowMenu (const juce::String& group, const juce::String& value, FacetRow::Kind kind);
    /** Asks for a facet value's name; an accepted name (checked against the
        facet's lists, asked again after INVALID NAME) reaches the callback. */
    void promptFacetName (VeskPresetFacets::Facet facet, const juce::String& title, const juce::String& message,
                          const juce::String& initialName, const juce::String& replacing,
                          std::function<void (const juce::String&)> accepted);
    /** Asks for a new name of a value the user added; the accepted name may
        also be written into the user's own presets that carry the old one. */
    void renameFacetValue (VeskPresetFacets::Facet facet, const juce::String& value);
    /** Rebuilds the rail of the shown view. */
    void rebuildFacetRail();
    /** Reads the shown view's stored facet selection back into selectedFacets. */
    void restoreFacetsFromStored();
    /** The pack commands (export, delete, install) with their dialogs; made on first use. */
    PackCommands& packCommandsFor();
    /** Places the rail's captions and rows for a rail of this width and sizes the rail to them. */
    void layoutFacetContent (int width);
    /** The height the action row of each view needs at the column's width. */
    int layoutActionRowPreset (int width);
    int layoutActionRowSection (int width);
    /** PLAY of the action row: plays or stops the selected preset's clip. */
    void playToggleClicked();
    /** Selects the first shown preset row of that file alone (or none) and refreshes the card in the PRESETS view. */
    void selectPresetFileRow (const juce::File& file);
    /** < and >: the selection moves by the step, wrapping; with none selected both go to the first row. */
    void stepSelection (int step);
    /** A similar preset of the card: a click selects it (clearing filters that hide it), a double click loads it. */
    void similarRowClicked (int index);
    void similarRowDoubleClicked (int index);
    /** EDIT INFO and RE-ANALYZE: the selected preset is loaded first unless it is the current one. */
    void loadThenAct (const std::function<void (const PresetEntry&)>& action);
    /** PLAY reads STOP in the accent while an audition sounds; it is enabled then or with a selected row. */
    void updatePlayToggleVisuals();
    /** MUTATE: eight variations of the patch as it is now, in the overlay. */
    void openMutateOverlay();
    /** Asks the glyph worker for a new map layout of the shown presets (nothing without a worker). */
    void requestMapPca();
    /** Every 125 ms: the PLAY toggle, and a map layout once refilters have rested 200 ms. */
    void timerCallback() override;
    /** The table of the shown view. */
    VeskPresetTableCtrlBubble& visibleTable();
    /** Where messages open: the editor that opened the browser while it shows, else the content. */
    juce::Component* dialogParent();
    /** The browser's lettering font at a height. */
    juce::Font lettersFontOf (float height) const;
    /** The width of a tab or toggle caption in the lettering at height 10. */
    float captionWidth (const juce::String& caption) const;

private:
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void backgroundClicked (const juce::MouseEvent&) override;

    void tableColumnsChanged (juce::TableHeaderComponent* h) override { persistColumnLayoutFor (h); }
    void tableColumnsResized (juce::TableHeaderComponent* h) override { persistColumnLayoutFor (h); }
    void tableSortOrderChanged (juce::TableHeaderComponent* h) override { persistColumnLayoutFor (h); }
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int) override {}

    void paintSectionCell (juce::Graphics&, const vesksections::SectionPresetEntry& entry, int columnId, int width,
                           int height, float inkAlpha);
    void facetRowMenuChosen (VeskPresetFacets::Facet facet, const juce::String& group, const juce::String& value, int id);
    void facetGroupMenuChosen (VeskPresetFacets::Facet facet, const juce::String& group, const juce::StringArray& hidden, int id);
    void facetRenameAccepted (VeskPresetFacets::Facet facet, const juce::String& oldValue, const juce::String& newValue);
    void applyFacetRename (VeskPresetFacets::Facet facet, const juce::String& oldValue, const juce::String& newValue,
                           const std::vector<juce::File>& files);
    /** Takes a finished map layout unless a newer request is out. */
    void mapLayoutArrived (veskfp::VeskPcaResult result);

    void buildHeader();
    void buildLockRow();
    void buildRailAndTables();
    void buildActionRows();
    void wireActionRowClicks();
    void wireBatchButtons();
    void listContextMenuChosen (int id, const juce::StringArray& packFolders);
    void presetRenameConfirmed (const PresetEntry& entry, const juce::String& typed);
    void closeClicked();
    /** Ends the variation audition, the phrase audition and, in the SECTIONS view, the section audition. */
    void stopAuditionsOfView();
    /** The view tables' columns. */
    void addColumns();
};
