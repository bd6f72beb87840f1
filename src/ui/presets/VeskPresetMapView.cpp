#include "ui/presets/VeskPresetMapView.h"

VeskPresetMapView::VeskPresetMapView()
{
    fieldCombo.addItem ("BRIGHTNESS", 1);
    fieldCombo.addItem ("WEIGHT", 2);
    fieldCombo.addItem ("FX AMOUNT", 3);
    fieldCombo.addItem ("NONE", 4);
    fieldCombo.setSelectedId (1, juce::dontSendNotification);
    fieldCombo.setTooltip ("Background heat field: which descriptor tints the map's backdrop.");
    fieldCombo.onChange = [this] { fieldComboChanged(); };
    addAndMakeVisible (fieldCombo);

    axisCombo.addItem ("PCA", 1);
    axisCombo.addItem ("SEMANTIC", 2);
    axisCombo.setSelectedId (1, juce::dontSendNotification);
    axisCombo.setTooltip ("Axis layout. PCA: two automatic timbre axes, labeled with the traits that vary most along "
                          "each. SEMANTIC: left to right = darker to brighter (spectral center of the resting sound), "
                          "bottom to top = heavier to lighter (WEIGHT plus BODY), so dark, heavy sounds sit "
                          "bottom-left.");
    axisCombo.onChange = [this] { axisComboChanged(); };
    addAndMakeVisible (axisCombo);
}

void VeskPresetMapView::resized()
{
    auto row = getLocalBounds().reduced (6).withHeight (20).withY (6);
    axisCombo.setBounds (row.removeFromRight (92));
    row.removeFromRight (4);
    fieldCombo.setBounds (row.removeFromRight (92));
}

void VeskPresetMapView::fieldComboChanged()
{
    fieldMode = juce::jlimit (0, 3, fieldCombo.getSelectedId() - 1);
    repaint();
    if (onFieldModeChanged)
        onFieldModeChanged (fieldMode);
}

void VeskPresetMapView::axisComboChanged()
{
    axisMode = juce::jlimit (0, 1, axisCombo.getSelectedId() - 1);
    repaint();
    if (onAxisModeChanged)
        onAxisModeChanged (axisMode);
}
