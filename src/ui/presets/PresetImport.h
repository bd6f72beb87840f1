#pragma once

#include "ui/presets/PresetLibraryScan.h"

/** Copies a preset file dropped from outside into the library (the
    "Imported" folder) and returns the entry to load. */
namespace VeskPresetImport
{
struct Result
{
    enum Status
    {
        notAPreset = 0,
        failed = 1,
        imported = 2,
        alreadyInLibrary = 3
    };

    Status status = failed;
    PresetEntry entry;
    juce::String message;
};

Result importPresetFile (const juce::File& presetsFolder, const juce::File& dropped);
} // namespace VeskPresetImport
