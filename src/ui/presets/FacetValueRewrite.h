#pragma once

#include <juce_core/juce_core.h>

/** The in-place rewrite of one facet list of a preset file's metadata: only
    the characters of that one attribute value of the "VeskMeta" tag change,
    every other byte of the file (line ends, other attributes, the order of
    everything) stays. The file is replaced through a temporary. */
namespace VeskPresetFacets
{
/** In the attribute (e.g. "genres") of the file's first "<VeskMeta " tag,
    every ";"-separated value equal to oldValue ignoring case becomes
    newValue; the values are then trimmed, repeats ignoring case dropped and
    joined with "; ". False, leaving the file as it was, when it cannot be
    read or written, has no such tag or attribute, holds no oldValue, or
    would not change. */
bool rewriteFacetValueInFile (const juce::File& file, const juce::String& attribute, const juce::String& oldValue,
                              const juce::String& newValue);
} // namespace VeskPresetFacets
