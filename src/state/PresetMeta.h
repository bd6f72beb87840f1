#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The descriptive metadata of a preset or section preset file, kept in one
    self-closing "VeskMeta" element beside the patch. */
struct VeskPresetMeta
{
    juce::String name; ///< display name once read; the name to store when writing
    juce::String author;
    juce::String pack;
    juce::String type;
    juce::String description;
    juce::String created;
    juce::String modified;
    juce::String engine;
    juce::String parent;
    juce::String source;
    juce::String sourceHash;
    juce::String preview;
    juce::String sourceKind;
    juce::String storedName; ///< the "name" attribute exactly as found; never written
    bool hasEmbeddedSource = false; ///< the file holds a "VeskSourceFile" element; never written
    juce::StringArray genres;
    juce::StringArray character;
    juce::StringArray tags;
    juce::StringArray macros;

    /** A new self-closing "VeskMeta" element holding every non-empty field. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Replaces every field the element covers; absent attributes read as empty. */
    void readFromVeskMetaElement (const juce::XmlElement& element);

    /** Replaces the tags from an older "VeskTags" element; nothing else changes. */
    void readFromVeskTagsElement (const juce::XmlElement& element);

    /** The metadata of a file, found by a text search so the patch (and any
        embedded source file) is never parsed. Never fails: whatever cannot be
        read is empty, and the name and pack fall back to the file's own. */
    static VeskPresetMeta fastReadFromFile (const juce::File& file);
};

namespace VeskPresetLib
{
/** Finds the first self-closing element "<tagName ..../>" (or "<tagName/>")
    in text, exact case; false when there is none. */
bool extractSelfClosingElement (const juce::String& text, const juce::String& tagName, juce::String& elementText);

/** The name shown for a preset: the stored name while the file still carries
    it (in its legal file-name form), else the file's stem. */
juce::String presetDisplayName (const juce::String& storedName, const juce::File& file);

/** Whether a file stem still names a preset of that name. */
bool fileStemMatchesName (const juce::String& stem, const juce::String& name);

/** The pack of a file whose metadata names none: its folder, the pack folder
    above a "Presets" folder, or "Unsorted" at the top of the presets folder. */
juce::String derivePackFallback (const juce::File& file);

/** Trimmed, empty entries dropped, later duplicates (ignoring case) dropped. */
juce::StringArray dedupeCaseInsensitive (const juce::StringArray& list);
} // namespace VeskPresetLib
