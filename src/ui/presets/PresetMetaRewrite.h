#pragma once

#include "state/PresetMeta.h"

#include <functional>

namespace VeskPresetLib
{
/** Writes a preset document the way preset files are written (XML
    declaration, UTF-8, "\r\n" line ends) through a temporary file beside the
    target that then replaces it; on failure the target is left untouched. */
bool writePresetDocument (const juce::XmlElement& root, const juce::File& file);

/** Changes the metadata of an existing preset file in place, leaving the
    patch alone: the "VeskMeta" and "VeskTags" elements (found in any letter
    case) are read, edited and written again as the root's last children.
    False, with the file untouched, when it cannot be parsed or written. */
bool rewriteMetaOnDisk (const juce::File& file, const std::function<void (VeskPresetMeta&)>& edit);
} // namespace VeskPresetLib
