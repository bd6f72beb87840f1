#pragma once

#include "ui/common/VeskZoomAwareCombo.h"

#include <functional>
#include <vector>

/** The MAP view of the browser: every preset of the filtered list as a dot
    coloured by its TYPE, placed on two timbre axes (PCA) or by brightness
    and weight (SEMANTIC), over a faint field tinted by one descriptor, with
    a grid, a cross at the mean, axis captions and a legend of types. A
    hovered dot names its preset; a click selects it, a double click loads
    it. The layout comes from the glyph worker; everything here is computed
    ahead of painting, on the message thread. */
class VeskPresetMapView : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum AxisMode : int
    {
        pca = 0,
        semantic = 1
    };

    enum FieldMode : int
    {
        brightness = 0,
        weight = 1,
        fxAmount = 2,
        none = 3
    };

    /** One preset on the map. */
    struct MapPoint
    {
        juce::File file;
        juce::Point<float> pca;
        float brightness = 0.5f;
        float weight = 0.5f;
        float fxAmount = 0.0f;
        juce::String type; ///< empty when the preset is not in the library
        juce::String name; ///< the hover tooltip; empty when not in the library
        juce::Point<float> screen;
    };

    VeskPresetMapView();
    ~VeskPresetMapView() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Dots at their plane positions, scaled to fill the plot; the centroid too. */
    void rebuildScreenPositions();
    /** The four axis-end captions of the axis mode. */
    void rebuildCaptions();
    /** The 24 × 16 background field of the field mode; none in mode NONE. */
    void rebuildHeatField();
    /** Marks the loaded and the selected preset, repainting on a change. */
    void setMarks (const juce::File& current, const juce::File& selected);
    /** A new layout: replaces every point and clears the hover. */
    void setPoints (std::vector<MapPoint> newPoints, std::vector<float> axisX, std::vector<float> axisY);
    /** The index of the dot under a point: the nearest closer than 8 pixels, the earlier on a tie; -1 for none. */
    int pickAt (juce::Point<float> at) const;
    /** The house lettering at a height. */
    juce::Font fontOf (float height) const;
    /** The dot and legend colour of a preset TYPE (grey for none or an unknown one). */
    static juce::Colour typeColour (const juce::String& type);
    /** The plot rectangle: 14 pixels in, above the 34-pixel legend band. */
    juce::Rectangle<int> plotBounds() const;

    std::function<void (const juce::File&)> onPresetClicked;
    std::function<void (const juce::File&)> onPresetDoubleClicked;
    std::function<void (FieldMode)> onFieldModeChanged;
    std::function<void (AxisMode)> onAxisModeChanged;

    std::vector<MapPoint> points;
    juce::File currentFile, selectedFile;
    int hoverIndex = -1;
    VeskZoomAwareCombo fieldCombo, axisCombo;
    AxisMode axisMode = pca;
    FieldMode fieldMode = brightness;
    std::vector<float> loadingsX, loadingsY;
    juce::String xLowCaption, xHighCaption, yLowCaption, yHighCaption;
    juce::Point<float> centroid;
    juce::Image heatImage;

private:
    void fieldComboChanged();
    void axisComboChanged();
    void paintCaptions (juce::Graphics& g, float ink) const;
    void paintDots (juce::Graphics& g) const;
    void paintLegend (juce::Graphics& g, float ink, int band) const;
};
