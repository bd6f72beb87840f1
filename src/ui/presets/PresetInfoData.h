#pragma once

#include "ui/presets/GlyphData.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** What the info card shows: one preset (or none), or the summary of a
    selection of several. Copied whole into the card; copies share the glyph. */
struct VeskPresetInfoData
{
    /** One preset that sounds like the shown one. */
    struct SimilarRow
    {
        juce::File file;
        juce::String name;
        juce::String packLabel;
    };

    bool valid = false;
    bool isCurrent = false;
    juce::String name;
    juce::String pack;
    juce::String author;
    juce::String type;
    juce::String description;
    juce::String macros;
    juce::String parentLine;
    juce::String datesLine;
    juce::String sourceLine;
    juce::String sourcePath;
    juce::String sourceStatus;
    bool sourceAvailable = false;
    juce::StringArray genres, character, tags;
    bool hasRecordedPhrase = false;
    std::shared_ptr<const VeskGlyphData> glyph;
    std::vector<SimilarRow> similar;
    int batchCount = 0;
    juce::StringArray batchPackLines;
    juce::StringArray batchTypeLines;
    juce::String batchSizeLine;
};
