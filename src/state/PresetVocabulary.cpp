/*
 * Defines the built-in word lists for describing presets and the fixed element, attribute and
 * folder names that go with preset files.
 */
#include "state/PresetVocabulary.h"

const juce::StringArray kPresetTypes { "Bass", "Lead", "Pad", "Keys", "Strings", "Percussive", "Sequence", "Texture", "SFX", "Template" };

const juce::StringArray kPresetGenres { "Ambient", "Bass Music", "Cinematic", "Drum & Bass", "Dubstep", "Electro",
                                        "Experimental", "Hip Hop", "House", "IDM", "Industrial", "Pop", "Rock",
                                        "Synthwave", "Techno", "Trance" };

const juce::StringArray kPresetCharacter { "Dark", "Bright", "Warm", "Cold", "Clean", "Dirty", "Harsh", "Soft",
                                           "Wide", "Mono", "Evolving", "Static", "Rhythmic", "Detuned", "Metallic", "Airy" };

namespace VeskPresetLib
{
// These names are part of the file format, so changing one hides the metadata of existing files.
// They are built during static initialisation, so static initialisers elsewhere must not depend on
// them.
const juce::Identifier veskMetaTag { "VeskMeta" };
const juce::Identifier veskTagsTag { "VeskTags" };
const juce::Identifier veskTagsAttr { "value" };
} // namespace VeskPresetLib

namespace VeskPresetImport
{
const juce::String kImportedFolder { "Imported" };
} // namespace VeskPresetImport
