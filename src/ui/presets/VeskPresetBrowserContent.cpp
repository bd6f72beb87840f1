#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "state/LockGroups.h"
#include "ui/common/EmbeddedIcons.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/PackCommands.h"
#include "ui/presets/RowSelection.h"

#include <cmath>

namespace
{
void styleStandard (juce::TextButton& b)
{
    b.setColour (juce::TextButton::buttonColourId, vkBgPanel);
    b.setColour (juce::TextButton::textColourOffId, vkDim);
}

void styleSoftToggle (juce::TextButton& b)
{
    styleStandard (b);
    b.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0x4C));
    b.setColour (juce::TextButton::textColourOnId, vkAcid);
}

void styleStrongToggle (juce::TextButton& b)
{
    styleStandard (b);
    b.setColour (juce::TextButton::buttonOnColourId, vkAcid.withAlpha ((juce::uint8) 0xD9));
    b.setColour (juce::TextButton::textColourOnId, juce::Colours::black);
}

constexpr int presetColumnFlags = juce::TableHeaderComponent::defaultFlags;
constexpr int hiddenFromMenuFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                                    | juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::sortable;
constexpr int fixedColumnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::draggable;
} // namespace

VeskPresetBrowserContent::VeskPresetBrowserContent()
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    buildHeader();
    buildLockRow();
    buildRailAndTables();
    startTimer (125);
    // The overlay's requests go on to the editor unchanged.
    mutateOverlay.onApplyVariation = [this] (const Variation& v) {
        if (onMutateApply)
            onMutateApply (v);
    };
    mutateOverlay.onAuditionVariation = [this] (const Variation& v) {
        if (onMutateAudition)
            onMutateAudition (v);
    };
    mutateOverlay.onStopAudition = [this] {
        if (onMutateAuditionStop)
            onMutateAuditionStop();
    };
    mutateOverlay.onKeepVariation = [this] (const Variation& v) {
        if (onMutateApplyAndSave)
            onMutateApplyAndSave (v);
    };
    addChildComponent (mutateOverlay);
    setBatchModeVisible (false);
}

VeskPresetBrowserContent::~VeskPresetBrowserContent() { setLookAndFeel (nullptr); }

void VeskPresetBrowserContent::buildHeader()
{
    titleLabel.setText ("PRESETS", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (16.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, vkText);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    searchBox.setEscapeAndReturnKeysConsumed (false);
    searchBox.setTextToShowWhenEmpty ("SEARCH", vkDim.withAlpha ((juce::uint8) 0x80));
    searchBox.setColour (juce::TextEditor::backgroundColourId, vkBgMid);
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF444444));
    searchBox.setColour (juce::TextEditor::textColourId, vkText);
    searchBox.setBorder (juce::BorderSize<int> (1, 1, 1, 29));
    searchBox.onTextChange = [this] {
        searchText = searchBox.getText();
        refilter();
    };
    searchBox.onArrowKey = [this] { visibleTable().grabKeyboardFocus(); };
    searchBox.onEscape = [this] { visibleTable().grabKeyboardFocus(); };
    searchBox.setTooltip ("Filter by name / author / tags / description.");
    addAndMakeVisible (searchBox);

    styleStandard (zoomOutButton);
    zoomOutButton.onClick = [this] {
        if (onZoomStep)
            onZoomStep (-1);
    };
    zoomOutButton.setTooltip ("Zoom out (Ctrl + scroll wheel also works).");
    addAndMakeVisible (zoomOutButton);
    styleStandard (zoomInButton);
    zoomInButton.onClick = [this] {
        if (onZoomStep)
            onZoomStep (1);
    };
    zoomInButton.setTooltip ("Zoom in (Ctrl + scroll wheel also works).");
    addAndMakeVisible (zoomInButton);

    zoomLabel.setJustificationType (juce::Justification::centred);
    zoomLabel.setColour (juce::Label::textColourId, vkDim);
    zoomLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (zoomLabel);
    setZoomReadout (1.0);

    countLabel.setJustificationType (juce::Justification::centredRight);
    countLabel.setColour (juce::Label::textColourId, vkDim);
    countLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (countLabel);

    styleStandard (closeButton);
    closeButton.onClick = [this] { closeClicked(); };
    closeButton.setTooltip ("Close the browser (Esc).");
    addAndMakeVisible (closeButton);

    addAndMakeVisible (presetsViewButton);
    addAndMakeVisible (sectionsViewButton);
    addAndMakeVisible (mapViewButton);
    styleViewButtons();
    presetsViewButton.onClick = [this] {
        switchView (presetsView);
        setShowMap (false);
    };
    presetsViewButton.setTooltip ("INSTRUMENT PRESETS.");
    sectionsViewButton.onClick = [this] { switchView (sectionsView); };
    sectionsViewButton.setTooltip ("SECTION PRESETS (ENGINES/ENVELOPES/EFFECTS/POST/MODULATION).");
    mapViewButton.onClick = [this] {
        switchView (presetsView);
        setShowMap (true);
    };
    mapViewButton.setTooltip ("2D TIMBRE MAP of the filtered presets (PCA over the fingerprint).");

    addChildComponent (mapView);
    mapView.onPresetClicked = [this] (const juce::File& file) { selectPresetFileRow (file); };
    mapView.onPresetDoubleClicked = [this] (const juce::File& file) {
        const int row = rowOfFile (library.entries, file.getFullPathName());
        if (row < 0)
            return;
        const auto chosen = library.entries[(size_t) row]; // the load may refilter
        if (onLoadEntry)
            onLoadEntry (chosen, false);
        setCurrentFile (chosen.file);
        selectPresetFileRow (chosen.file);
    };
    mapView.onFieldModeChanged = [this] (int mode) {
        if (processor != nullptr)
            processor->settings().setValue ("presetMapField", mode);
    };
    mapView.onAxisModeChanged = [this] (int mode) {
        if (processor != nullptr)
            processor->settings().setValue ("presetMapAxes", mode);
    };

    ratingDots.setTooltip ("Rate this preset (click the current rating again to clear it).");
    ratingDots.onRatingChanged = [this] (int r) { ratingChosen (r); };

    autoPreviewButton.setClickingTogglesState (true);
    styleSoftToggle (autoPreviewButton);
    autoPreviewButton.onClick = [this] {
        autoPreview = autoPreviewButton.getToggleState();
        if (processor != nullptr)
            processor->settings().setValue ("presetAutoPreview", autoPreview ? 1 : 0);
    };
    autoPreviewButton.setTooltip ("Selecting a row (click or Up/Down) loads it and plays its clip once.");
    addAndMakeVisible (autoPreviewButton);

    styleStandard (clearFiltersButton);
    clearFiltersButton.onClick = [this] {
        selectedFacets.clear();
        persistFacets();
        refilter();
    };
    clearFiltersButton.setTooltip ("Clear every active facet filter.");
    addAndMakeVisible (clearFiltersButton);

    styleStandard (installPackButton);
    installPackButton.onClick = [this] {
        VeskDialogs::ChooserRequest request;
        request.title = "Install Pack";
        request.patterns = "*.veskpack";
        const juce::Component::SafePointer<juce::Component> alive (this);
        VeskDialogs::launchFileChooser (request, [this, alive] (const juce::Array<juce::File>& chosen) {
            if (alive == nullptr || chosen.isEmpty() || chosen.getFirst().getFullPathName().isEmpty())
                return;
            installPackFile (chosen.getFirst());
        });
    };
    installPackButton.setTooltip ("Install a .veskpack file into the library (or drag one onto this window).");
    addAndMakeVisible (installPackButton);
}

void VeskPresetBrowserContent::buildLockRow()
{
    lockLabel.setText ("LOCK", juce::dontSendNotification);
    lockLabel.setFont (juce::Font (11.0f));
    lockLabel.setColour (juce::Label::textColourId, vkDim);
    lockLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (lockLabel);

    lockIcon = veskEmbeddedDrawable ("Lock_svg", { { juce::Colours::white, vkDim } });

    for (int group = 0; group < vesklocks::numGroups; ++group)
    {
        const juce::String name (vesklocks::groupShortName ((vesklocks::Group) group));
        auto* b = lockButtons.add (new juce::TextButton (name));
        b->setClickingTogglesState (true);
        styleStrongToggle (*b);
        b->setTooltip ("Keep the current " + name + " when loading presets.");
        b->onClick = [this, group] {
            lockMask ^= 1 << group;
            if (onLockMaskChanged)
                onLockMaskChanged (lockMask);
        };
        addAndMakeVisible (b);
    }

    styleStandard (initButton);
    initButton.onClick = [this] {
        if (onInit)
            onInit();
    };
    initButton.setTooltip ("Reset every UNLOCKED section to its default (same as the top-bar RESET).");
    addAndMakeVisible (initButton);
    styleStandard (revertButton);
    revertButton.setEnabled (false);
    revertButton.onClick = [this] {
        if (onRevert)
            onRevert();
    };
    revertButton.setTooltip ("Reload the current preset's saved file, discarding edits since it loaded.");
    addAndMakeVisible (revertButton);

    // A and B show which slot is live; the window lights them, a click only asks.
    styleStrongToggle (abButtonA);
    styleStrongToggle (abButtonB);
    addAndMakeVisible (abButtonA);
    addAndMakeVisible (abButtonB);
    abButtonA.setToggleState (true, juce::dontSendNotification);
    abButtonA.setTooltip ("A/B compare, slot A -- click to switch to it (captures the current state into B first).");
    abButtonB.setTooltip ("A/B compare, slot B -- click to switch to it (captures the current state into A first).");
    abButtonA.onClick = [this] {
        if (onAbSelect)
            onAbSelect (true);
    };
    abButtonB.onClick = [this] {
        if (onAbSelect)
            onAbSelect (false);
    };
    styleStandard (abCopyButton);
    abCopyButton.onClick = [this] {
        if (onAbCopy)
            onAbCopy();
    };
    abCopyButton.setTooltip ("Copy the current state into the OTHER A/B slot.");
    addAndMakeVisible (abCopyButton);
}

void VeskPresetBrowserContent::buildRailAndTables()
{
    addAndMakeVisible (facetViewport);
    facetViewport.setViewedComponent (&facetRail, false);
    facetViewport.setScrollBarsShown (true, false, false, false);
    facetRail.onHeaderMenu = [this] (const juce::String& group) { showFacetGroupMenu (group); };
    facetRail.headerTooltip = [] (const juce::String& group) -> juce::String {
        if (group != "GENRE" && group != "CHARACTER")
            return {};
        return "Right-click to add your own " + group
               + " values, bring back hidden ones, or reset the list. Right-click a row to hide, rename or remove it. "
                 "Italic rows are in your library but not in your list.";
    };

    for (auto* table : { &presetTable, &sectionTable })
    {
        table->setRowHeight (22);
        table->getViewport()->setSingleStepSizes (20, 22);
        table->setColour (juce::ListBox::backgroundColourId, vkBgMid);
        table->setColour (juce::ListBox::outlineColourId, juce::Colour (0xFF333333));
        table->setOutlineThickness (1);
        table->setHeaderHeight (20);
    }
    presetTable.setMultipleSelectionEnabled (true);
    sectionTable.setMultipleSelectionEnabled (false);
    addColumns();
    presetTable.getHeader().addListener (this);
    sectionTable.getHeader().addListener (this);
    addAndMakeVisible (presetTable);
    addAndMakeVisible (sectionTable);

    addAndMakeVisible (infoViewport);
    infoViewport.setViewedComponent (&infoContent, false);
    infoViewport.setScrollBarsShown (true, false);
    infoContent.addAndMakeVisible (infoText);
    infoContent.addChildComponent (sectionInfoText);
    addAndMakeVisible (actionRow);

    styleStandard (playButton);
    playButton.setTooltip ("Play this preset's audition clip (loads it first if needed).");
    playButton.onClick = [this] { playToggleClicked(); };
    actionRow.addAndMakeVisible (playButton);
    loopButton.setClickingTogglesState (true);
    styleSoftToggle (loopButton);
    loopButton.setTooltip ("Loop the PLAY button's audition (also applies to AUTO-PREVIEW and the top-bar arrows).");
    loopButton.onClick = [this] {
        if (processor != nullptr)
            processor->settings().setValue ("presetLoopPreview", loopButton.getToggleState() ? 1 : 0);
    };
    actionRow.addAndMakeVisible (loopButton);
    buildActionRows();
    updatePlayToggleVisuals();
}

void VeskPresetBrowserContent::buildActionRows()
{
    for (auto* b : { &loadButton, &editInfoButton, &deleteButton, &reanalyzeButton, &mutateButton, &prevButton, &nextButton,
                     &applyButton, &appendButton, &auditionButton, &saveSectionButton })
    {
        styleStandard (*b);
        actionRow.addChildComponent (b);
    }
    for (auto* b : batchButtons())
    {
        styleStandard (*b);
        actionRow.addChildComponent (b);
    }
    actionRow.addAndMakeVisible (favStar);
    actionRow.addAndMakeVisible (ratingDots);
    positionLabel.setJustificationType (juce::Justification::centred);
    positionLabel.setColour (juce::Label::textColourId, vkDim);
    positionLabel.setInterceptsMouseClicks (false, false);
    actionRow.addAndMakeVisible (positionLabel);
    for (auto* b : { &loadButton, &editInfoButton, &deleteButton, &mutateButton, &prevButton, &nextButton })
        b->setVisible (true);
    wireActionRowClicks();
    wireBatchButtons();
}

void VeskPresetBrowserContent::addColumns()
{
    auto& p = presetTable.getHeader();
    p.addColumn ({}, 1, 22, 20, 40, hiddenFromMenuFlags);
    p.addColumn ({}, 2, 40, 40, 40, fixedColumnFlags);
    p.addColumn ("NAME", 3, 190, 80, 600, hiddenFromMenuFlags);
    p.addColumn ("PACK", 4, 84, 50, 240, presetColumnFlags);
    p.addColumn ("TYPE", 5, 66, 50, 160, presetColumnFlags);
    p.addColumn ("AUTHOR", 6, 84, 50, 240, presetColumnFlags);
    p.addColumn ("MODIFIED", 7, 84, 60, 160, presetColumnFlags);
    p.addColumn ("RATING", 8, 64, 50, 110, presetColumnFlags);

    auto& s = sectionTable.getHeader();
    s.addColumn ({}, 1, 22, 20, 40, hiddenFromMenuFlags);
    s.addColumn ("FAM", 9, 46, 34, 80, hiddenFromMenuFlags);
    s.addColumn ("NAME", 3, 190, 80, 600, hiddenFromMenuFlags);
    s.addColumn ("AUTHOR", 6, 110, 50, 240, hiddenFromMenuFlags);
    s.addColumn ("MODIFIED", 7, 100, 60, 160, hiddenFromMenuFlags);
    s.addColumn ("RATING", 8, 74, 50, 110, hiddenFromMenuFlags);
}

void VeskPresetBrowserContent::stopAuditionsOfView()
{
    if (mutateOverlay.isVisible())
    {
        mutateOverlay.stopCellAudition();
        mutateOverlay.setVisible (false);
    }
    if (processor != nullptr)
        processor->stopAudition();
    if (view == sectionsView && sectionAuditionActive && onStopSectionAudition)
        onStopSectionAudition();
}

void VeskPresetBrowserContent::closeClicked()
{
    stopAuditionsOfView();
    if (onCloseRequested)
        onCloseRequested();
}

void VeskPresetBrowserContent::refilter()
{
    if (view == sectionsView)
        applyFiltersSection();
    else
        applyFiltersPreset();
}

void VeskPresetBrowserContent::setCurrentFile (const juce::File& file)
{
    // Variations of the patch that was loaded make no sense for another one.
    if (! sameFilePath (file, currentFile) && mutateOverlay.isVisible())
    {
        mutateOverlay.stopCellAudition();
        mutateOverlay.setVisible (false);
    }
    currentFile = file;
}

void VeskPresetBrowserContent::refreshLibrary()
{
    library = PresetLibraryScan::scan (presetsDir);
    suppressAutoPreview = true;
    refilter();
    suppressAutoPreview = false;
}

PackCommands& VeskPresetBrowserContent::packCommandsFor()
{
    if (packCommands == nullptr)
    {
        PackCommands::Host host;
        host.dialogParent = dialogParent();
        host.presetsRoot = [this] { return presetsDir; };
        host.libraryEntries = [this]() -> const std::vector<PresetEntry>& { return library.entries; };
        host.libraryPacks = [this]() -> const std::vector<PresetPackInfo>& { return library.packs; };
        host.defaultAuthor = [] { return juce::String(); };
        host.packDeleted = [this] (const juce::String&) { refreshLibrary(); };
        host.packInstalled = [this] (const juce::String&) { refreshLibrary(); };
        packCommands = std::make_unique<PackCommands> (std::move (host));
    }
    return *packCommands;
}

void VeskPresetBrowserContent::installPackFile (const juce::File& archive) { packCommandsFor().installPackFile (archive); }

VeskPresetTableCtrlBubble& VeskPresetBrowserContent::visibleTable()
{
    return view == sectionsView ? sectionTable : presetTable;
}

juce::Component* VeskPresetBrowserContent::dialogParent()
{
    if (dialogOwner != nullptr && dialogOwner->isShowing())
        return dialogOwner;
    return this;
}
