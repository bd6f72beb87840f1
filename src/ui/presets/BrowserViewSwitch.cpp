/*
 * Keeps view and showMap, the stored presetBrowserView text and the visible controls in step.
 * switchView moves between presets and sections and reloads sort and facets for the new view,
 * while setShowMap only swaps table and map inside the presets view. Both change the state first
 * and derive tabs, title and visibility from it afterwards; showMap is true only while the presets
 * view is shown.
 */
#include "ui/presets/VeskPresetBrowserContent.h"

#include "processor/PluginProcessor.h"
#include "ui/common/HouseColours.h"
#include "ui/common/VeskLookAndFeel.h"

#include <cmath>

// The browser's two views (PRESETS with or without the map, and SECTIONS),
// their tabs and the zoom readout of the top bar.

void VeskPresetBrowserContent::setZoomReadout (double zoom)
{
    if (auto* house = dynamic_cast<VeskLookAndFeel*> (&getLookAndFeel()))
    {
        const auto font = house->numbersFont (14.0f).withHeight (11.0f);
        // An equal font is not set again, which saves a repaint on repeated zoom updates; under
        // any other look and feel the label keeps its font.
        if (zoomLabel.getFont() != font)
        {
            zoomLabel.setFont (font);
            zoomLabel.repaint();
        }
    }
    // Ties go to the even percentage, as the zoom steps are tenths.
    const auto percent = (long long) std::nearbyint (zoom * 100.0);
    // With the default rounding mode 0.625 gives 62.5 and reads 62%, while 1.1 reads 110%.
    zoomLabel.setText (juce::String (percent) + "%", juce::dontSendNotification);
}

void VeskPresetBrowserContent::styleViewButtons()
{
    const bool sections = view == sectionsView;
    // Exactly one tab is lit in each state, and sections wins over showMap.
    const std::pair<juce::TextButton*, bool> tabs[] = { { &presetsViewButton, ! sections && ! showMap },
                                                        { &sectionsViewButton, sections },
                                                        { &mapViewButton, ! sections && showMap } };
    for (const auto& [button, shown] : tabs)
    {
        button->setColour (juce::TextButton::buttonColourId, shown ? vkAcid.withAlpha ((juce::uint8) 0x38) : vkBgPanel);
        button->setColour (juce::TextButton::textColourOffId, shown ? vkAcid : vkDim);
    }
}

// Sets title, tabs and visibility from view and showMap alone, so restoreView and switchView can
// call it whatever was showing before.
void VeskPresetBrowserContent::showViewControls()
{
    const bool presets = view == presetsView;
    titleLabel.setText (! presets ? "SECTIONS" : showMap ? "MAP" : "PRESETS", juce::dontSendNotification);
    styleViewButtons();
    lockLabel.setVisible (presets);
    for (auto* b : lockButtons)
        b->setVisible (presets);
    for (juce::Component* c : { (juce::Component*) &initButton, (juce::Component*) &revertButton, (juce::Component*) &abButtonA,
                                (juce::Component*) &abButtonB, (juce::Component*) &abCopyButton, (juce::Component*) &infoText,
                                (juce::Component*) &loadButton, (juce::Component*) &mutateButton,
                                (juce::Component*) &installPackButton, (juce::Component*) &playButton,
                                (juce::Component*) &prevButton, (juce::Component*) &nextButton, (juce::Component*) &positionLabel })
        c->setVisible (presets);
    presetTable.setVisible (presets && ! showMap);
    mapView.setVisible (presets && showMap);
    for (juce::Component* c : { (juce::Component*) &sectionTable, (juce::Component*) &sectionInfoText,
                                (juce::Component*) &applyButton, (juce::Component*) &auditionButton,
                                (juce::Component*) &saveSectionButton })
        c->setVisible (! presets);
    // The cards bring these back when they apply.
    reanalyzeButton.setVisible (false);
    appendButton.setVisible (false);
    repaint();
}

void VeskPresetBrowserContent::switchView (BrowserView newView)
{
    if (view == newView)
        return;
    // Runs while view still names the view being left.
    stopAuditionsOfView();

    view = newView;
    showMap = false;
    // The batch row is hidden once the view is set, so that LOOP and the rest
    // follow the view being shown rather than the one being left.
    setBatchModeVisible (false);
    // showMap was just cleared, so MAP is never stored here and a return to presets opens on the
    // table.
    if (processor != nullptr)
        processor->settings().setValue ("presetBrowserView", view == sectionsView ? "SECTIONS" : "PRESETS");
    showViewControls();

    // The box is cleared without a notification, so searchText has to be emptied by hand as well.
    searchBox.setText ({}, juce::dontSendNotification);
    searchText.clear();
    restoreSort();
    restoreFacetsFromStored();
    refilter();
    resized();
    if (onViewChanged)
        onViewChanged();
}

void VeskPresetBrowserContent::setShowMap (bool show)
{
    // In the sections view the request is dropped: want is false, showMap already is, and nothing
    // changes. Search, sort and facets stay as they are, since the map belongs to the presets
    // view.
    const bool want = show && view == presetsView;
    if (want == showMap)
        return;
    showMap = want;
    titleLabel.setText (showMap ? "MAP" : "PRESETS", juce::dontSendNotification);
    styleViewButtons();
    presetTable.setVisible (! showMap);
    mapView.setVisible (showMap);
    if (processor != nullptr)
        processor->settings().setValue ("presetBrowserView", showMap ? "MAP" : "PRESETS");
    if (showMap)
        requestMapPca();
    resized();
}
