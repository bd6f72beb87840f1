/*
 * Brings the browser's state back in a fixed order: selection, batch row and search are cleared
 * first, then the view is read from the settings, and sort and facets follow it. Preview and map
 * options come next, and only after them are the libraries refreshed and the info card of the
 * shown view updated. With no processor attached, the settings read here fall back to fixed
 * defaults.
 */
#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"

// What the browser brings back each time it opens.

void VeskPresetBrowserContent::attach (VeskAudioProcessor* p)
{
    processor = p;
    // The cache is made and started once; a later call replaces only the processor pointer.
    if (glyphCache != nullptr)
        return;
    glyphCache = std::make_unique<VeskPresetGlyphCache> (p);
    glyphCache->start();
    glyphCache->onGlyphsChanged = [this] { glyphsChanged(); };
}

void VeskPresetBrowserContent::glyphsChanged()
{
    presetTable.repaint();
    if (view == presetsView)
        updateInfoCardPreset();
}

void VeskPresetBrowserContent::restoreView()
{
    // SECTIONS gives the sections view, MAP the presets view with the map, and any other or
    // missing text the plain preset table, so showMap is never true with sectionsView.
    const auto stored = processor != nullptr ? processor->settings().getText ("presetBrowserView") : juce::String();
    view = stored == "SECTIONS" ? sectionsView : presetsView;
    showMap = stored == "MAP";
    showViewControls();
}

void VeskPresetBrowserContent::restoreOnOpen()
{
    presetTable.deselectAllRows();
    setBatchModeVisible (false);
    searchBox.setText ({}, juce::dontSendNotification);
    searchText.clear();
    restoreColumnLayouts();
    restoreView();
    restoreSort();
    restoreFacetsFromStored();

    const auto* settings = processor != nullptr ? &processor->settings() : nullptr;
    autoPreview = settings != nullptr && settings->getInt ("presetAutoPreview", 0) != 0;
    autoPreviewButton.setToggleState (autoPreview, juce::dontSendNotification);
    loopButton.setToggleState (settings != nullptr && settings->getInt ("presetLoopPreview", 0) != 0,
                               juce::dontSendNotification);
    // The stored number is clamped before the cast, so 7 becomes 3 and -2 becomes 0. Combo ids
    // start at 1, as JUCE keeps 0 for no selection, so mode 3 selects id 4.
    mapView.fieldMode = (VeskPresetMapView::FieldMode) juce::jlimit (
        0, 3, settings != nullptr ? settings->getInt ("presetMapField", 0) : 0);
    mapView.fieldCombo.setSelectedId (mapView.fieldMode + 1, juce::dontSendNotification);
    mapView.rebuildHeatField();
    mapView.repaint();
    mapView.axisMode = settings != nullptr && settings->getInt ("presetMapAxes", 0) > 0 ? VeskPresetMapView::semantic
                                                                                       : VeskPresetMapView::pca;
    mapView.axisCombo.setSelectedId (mapView.axisMode + 1, juce::dontSendNotification);
    mapView.rebuildScreenPositions();
    mapView.rebuildCaptions();
    mapView.rebuildHeatField();
    mapView.repaint();

    refreshLibrary();
    refreshSectionLibrary();
    if (view == sectionsView)
        reselectPresetFile (currentFile.getFullPathName());
    revertButton.setEnabled (currentFile.getFullPathName().isNotEmpty() && currentFile.existsAsFile());
    updatePlayToggleVisuals();
    if (view == sectionsView)
        updateInfoCardSection();
    else
        updateInfoCardPreset();
    if (showMap)
        requestMapPca();
}
