#pragma once

#include <juce_core/juce_core.h>

/** The built-in choices of a preset's TYPE, GENRE and CHARACTER. */
extern const juce::StringArray kPresetTypes;
extern const juce::StringArray kPresetGenres;
extern const juce::StringArray kPresetCharacter;

namespace VeskPresetLib
{
extern const juce::Identifier veskMetaTag;  // "VeskMeta": the metadata element of a preset file
extern const juce::Identifier veskTagsTag;  // "VeskTags": the older tags element
extern const juce::Identifier veskTagsAttr; // "value": its attribute
} // namespace VeskPresetLib

namespace VeskPresetImport
{
/** The library folder that receives dropped presets. */
extern const juce::String kImportedFolder;
} // namespace VeskPresetImport
