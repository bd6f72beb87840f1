#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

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

/** The source file a preset embeds: its bytes and its stored name (as written, not a safe file name). */
struct EmbeddedSource
{
    juce::MemoryBlock bytes;
    juce::String name;
};

/** The first "VeskSourceFile" element (any case) of a "VESK" preset file, when its "data" decodes from
    Base64 to at least one byte; nothing for a missing or refused file or an unusable element. */
std::optional<EmbeddedSource> readEmbeddedSource (const juce::File& presetFile);
} // namespace veskstate
