#pragma once

#include "processor/PluginProcessor.h"
#include "state/PresetMeta.h"
#include "support/TempHome.h"
#include "support/TestHost.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/VeskPresetBrowserContent.h"

#include <functional>

namespace vesktest::ui
{
/** Writes a preset at a path under the presets folder, named by its file;
    `edit` fills its metadata. */
inline juce::File writeLibraryPreset (const juce::File& root, const juce::String& relative,
                                      const std::function<void (VeskPresetMeta&)>& edit = {})
{
    VeskPresetMeta meta;
    meta.name = juce::File::createFileWithoutCheckingPath ("/" + relative).getFileNameWithoutExtension();
    if (edit)
        edit (meta);
    juce::XmlElement xml ("VESK");
    xml.addChildElement (meta.toXml().release());
    auto f = root.getChildFile (relative);
    f.getParentDirectory().createDirectory();
    xml.writeTo (f);
    return f;
}

/** A small preset library on disk under a fresh home, scanned into a
    browser content that has a processor (for the favourites, ratings and
    recent list). Presets are written with their metadata; the display name
    is the file name. */
struct PresetLibraryFixture
{
    PresetLibraryFixture()
    {
        host.prepare (48000.0, 256);
        content.processor = &host.vesk();
        content.presetsDir = home.folder().getChildFile ("Vesk/Presets");
    }

    GlobalUiSettings& settings() { return host.vesk().settings(); }

    juce::File preset (const juce::String& relative, const std::function<void (VeskPresetMeta&)>& edit = {})
    {
        return writeLibraryPreset (content.presetsDir, relative, edit);
    }

    void rescan() { content.refreshLibrary(); }

    /** Scans the section folders and filters them into the section rows. */
    void rescanSections()
    {
        content.refreshSectionLibrary();
        content.applyFiltersSection();
    }

    /** The shown rows' display names, in order. */
    juce::StringArray shown() const
    {
        juce::StringArray names;
        for (const auto& e : content.filteredPresets)
            names.add (e.meta.name);
        return names;
    }

    /** The shown section rows' display names, in order. */
    juce::StringArray shownSections() const
    {
        juce::StringArray names;
        for (const auto& e : content.filteredSections)
            names.add (e.meta.name);
        return names;
    }

    vesktest::ScopedTempHome home;
    vesktest::TestHost host;
    VeskPresetBrowserContent content;
};
} // namespace vesktest::ui
