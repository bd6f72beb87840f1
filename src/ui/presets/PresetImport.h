#pragma once

#include "state/PresetVocabulary.h"
#include "ui/presets/PresetLibraryScan.h"

#include <functional>

/** A preset dropped from outside is copied into the library's "Imported"
    folder under a name that clashes with nothing, unless the library already
    holds it byte for byte; the caller then loads the entry returned. */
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

    Status status = notAPreset;
    PresetEntry entry;    ///< the new copy or the library's identical one; empty on failure
    juce::String message; ///< why it failed; empty otherwise
};

Result importPresetFile (const juce::File& presetsFolder, const juce::File& droppedFile);

/** The base when it is free, else the first free of base + " 2" .. base + " 99999",
    else base and the current time in milliseconds. */
juce::String pickUniqueName (const juce::String& base, const std::function<bool (const juce::String&)>& isTaken);
} // namespace VeskPresetImport
