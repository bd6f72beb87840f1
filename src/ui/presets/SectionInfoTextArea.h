#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The info card of the selected section preset: its family chip, name,
    author, tags, description and modification date. The browser writes the
    texts, `layout` places them, painting only reads. */
class SectionInfoTextArea : public juce::Component
{
public:
    ~SectionInfoTextArea() override;

    void paint (juce::Graphics& g) override;
    /** Places every item for this width and takes the height they need. */
    void layout (int width);
    juce::Font lettersFontOf (float height) const;

    bool hasPreset = false;
    juce::String name, familyName, author, description, modifiedLine;
    juce::StringArray tags;
    int areaWidth = 0, areaHeight = 0;
    int chipY = 8, nameY = 34, authorY = 58, tagsLabelY = 76, tagsChipsY = 89;
    int descLabelY = 76, descTextY = 89, modifiedY = 76;
};
