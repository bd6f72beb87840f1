#pragma once

#include "ui/presets/PresetInfoData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The info card of the selected preset (or the summary of a selection of
    several), with its list of similar presets that a click shows and a
    double click loads. Laid out by `layout` after every refill; painting only
    reads what the layout placed. */
class InfoTextArea : public juce::Component
{
public:
    InfoTextArea();
    ~InfoTextArea() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Places every item for this width and takes the height they need. */
    void layout (int width);
    /** The card's lettering at a height. */
    juce::Font lettersFontOf (float height) const;

    VeskPresetInfoData info;
    std::function<void (int index)> onSimilarClick;
    std::function<void (int index)> onSimilarDoubleClick;

    int areaWidth = 0, areaHeight = 0;
    // a selection of several
    int titleY = 10, packsLabelY = 34, packsListY = 48, typesLabelY = 0, typesListY = 0, sizeY = 0;
    // one preset
    int cardY = 8, nameY = 172, subtitleY = 194, chipsY = 218;
    int genreLabelY = 0, characterLabelY = 0, tagsLabelY = 0, descLabelY = 0;
    int macrosY = 0, parentY = 0, datesY = 0, sourceY = 0, similarLabelY = 0;
    juce::Label sourceLabel;
    std::vector<juce::Rectangle<int>> similarRowRects;
    int hoverIndex = -1;

private:
    int similarIndexAt (juce::Point<float> position) const;
    void paintSelectionSummary (juce::Graphics& g, float ink) const;
    void paintPreset (juce::Graphics& g, float ink) const;
    void paintTypeChips (juce::Graphics& g, float ink) const;
    void paintSimilarRows (juce::Graphics& g, float ink) const;
};
