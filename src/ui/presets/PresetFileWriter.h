#pragma once

#include "state/PresetMeta.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The instrument preset file: the patch's state tree as "VESK", then its
    metadata, its tags and, when asked for, a copy of the sound's source file. */
namespace VeskPresetFile
{
/** Largest source file copied into a preset (32 MB); one byte more is refused. */
inline constexpr juce::int64 maxEmbeddedSourceBytes = (juce::int64) 32 * 1024 * 1024;

/** A time as the metadata stores it: UTC, "2026-03-04T18:05:09Z". */
juce::String timestamp (juce::Time time);

/** A source file to carry inside the preset: its bytes and its file name. */
struct EmbeddedSource
{
    juce::MemoryBlock bytes;
    juce::String name;
    juce::String kind; ///< "sample" or "wavetable"
};

/** The document of a state: every root property except the interface-only
    ones, the state's children, then "VeskMeta", "VeskTags" (only with tags)
    and "VeskSourceFile" (only with a source). */
std::unique_ptr<juce::XmlElement> makeDocument (const juce::ValueTree& state, const VeskPresetMeta& meta,
                                                const EmbeddedSource* source);

/** Writes the document with the framework's default text format (UTF-8
    declaration, "\r\n" line ends) through a temporary beside the target, so a
    failed write leaves the old file as it was. */
bool write (const juce::XmlElement& document, const juce::File& target);
} // namespace VeskPresetFile
