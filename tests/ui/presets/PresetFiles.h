#pragma once

#include "state/PresetMeta.h"
#include "ui/common/VeskPaths.h"
#include "ui/presets/PresetLibraryScan.h"

#include <functional>

namespace vesktest::ui
{
/** Writes a state as a preset file named by its "VeskMeta" name (when given);
    `extra` may add elements before it is written. */
inline juce::File writePresetFile (const juce::File& file, const juce::ValueTree& state, const juce::String& metaName,
                                   const std::function<void (juce::XmlElement&)>& extra = {})
{
    auto xml = state.createXml();
    if (metaName.isNotEmpty())
    {
        VeskPresetMeta meta;
        meta.name = metaName;
        xml->addChildElement (meta.toXml().release());
    }
    if (extra)
        extra (*xml);
    file.getParentDirectory().createDirectory();
    xml->writeTo (file);
    return file;
}

/** A file in the user's own presets folder. */
inline juce::File userPreset (const juce::String& fileName)
{
    return VeskPaths::presetsDir().getChildFile ("User").getChildFile (fileName);
}

/** The library's entry of a file, as a scan of the presets folder finds it. */
inline PresetEntry libraryEntry (const juce::File& file)
{
    for (const auto& entry : PresetLibraryScan::scan (VeskPaths::presetsDir()).entries)
        if (entry.file == file)
            return entry;
    return {};
}
} // namespace vesktest::ui
