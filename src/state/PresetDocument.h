#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Preset-like documents read from files: outside input, checked before the
    framework's parser sees it. */
namespace veskstate
{
/** Largest preset file read at all (an embedded source file included); checked before reading. */
inline constexpr juce::int64 maxPresetFileBytes = (juce::int64) 256 * 1024 * 1024;

struct PresetDocument
{
    std::unique_ptr<juce::XmlElement> root; ///< null when refused
    juce::String error;                     ///< why it was refused (empty when accepted)
};

/** Reads a preset-like document from a file: size cap first (before reading), then the text must
    parse, nesting at most maxStateNesting (the check readStateBlock makes), and the document element's
    tag must equal one of acceptedRoots ignoring case. Anything else gives a null root and a message. */
PresetDocument readPresetDocument (const juce::File& file, const juce::StringArray& acceptedRoots);

/** The same checks (minus the file size) on text already in memory. */
PresetDocument parsePresetDocument (const juce::String& text, const juce::StringArray& acceptedRoots);
} // namespace veskstate
