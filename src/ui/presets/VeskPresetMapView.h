#pragma once

#include "ui/common/VeskZoomAwareCombo.h"

#include <functional>

/** The MAP view of the browser: the filtered presets as dots over a tinted
    field. Its two pickers choose what tints the field and how the axes are
    laid out; the browser stores each choice. */
class VeskPresetMapView : public juce::Component
{
public:
    VeskPresetMapView();

    void resized() override;

    std::function<void (const juce::File&)> onPresetClicked;
    std::function<void (const juce::File&)> onPresetDoubleClicked;
    std::function<void (int mode)> onFieldModeChanged;
    std::function<void (int mode)> onAxisModeChanged;

    /** 0 BRIGHTNESS, 1 WEIGHT, 2 FX AMOUNT, 3 NONE. */
    /** Paths of the loaded and the selected preset, for the highlights. */
    juce::String currentFile, selectedFile;
    int fieldMode = 0;
    /** 0 PCA, 1 SEMANTIC. */
    int axisMode = 0;

    VeskZoomAwareCombo fieldCombo, axisCombo;

private:
    void fieldComboChanged();
    void axisComboChanged();
};
