/*
 * Reads the presets folder into a list of packs and a list of preset entries, both sorted by name
 * for display. The scan takes the User folder first, then loose files, then each remaining folder
 * as a pack, and Builder collects the results. The order matters because the first pack to claim a
 * name keeps it. presetBoxItems then derives combo box items from such an entry list.
 */
#include "ui/presets/PresetLibraryScan.h"
#include "state/CheckedJson.h"

#include <algorithm>

namespace
{
/** Folders of the presets folder that hold no pack. */
bool isReservedFolder (const juce::String& name)
{
    // User is listed here because scan handles it separately; the other names and dot folders are
    // skipped altogether.
    for (auto* reserved : { "User", "Modulation", "Sections", "EQ", "MSEG" })
        if (name.equalsIgnoreCase (reserved))
            return true;
    return name.startsWithChar ('.');
}

juce::String jsonText (const juce::var& json, const char* key)
{
    const auto& value = json[key];
    // An undefined var would otherwise turn into the text "undefined". Other values are converted,
    // so a numeric version is accepted too.
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}

std::vector<juce::File> xmlFilesIn (const juce::File& folder)
{
    // Looks at this folder only, not below it. The order found does not matter, since scan sorts
    // at the end.
    auto found = folder.findChildFiles (juce::File::findFiles, false, "*.xml");
    return { found.begin(), found.end() };
}

struct Builder
{
    PresetLibraryScan result;

    void addPack (const juce::String& name, const juce::String& folderName, const juce::var& json)
    {
        // A later folder with the same name, in any letter case, adds no second pack, but its
        // presets are still added under its label.
        for (const auto& p : result.packs)
            if (p.name.equalsIgnoreCase (name))
                return;
        result.packs.push_back (PresetPackInfo::fromJson (name, folderName, json));
    }

    void addFile (const juce::File& file, const juce::String& label)
    {
        PresetEntry entry { file, VeskPresetMeta::fastReadFromFile (file), label };
        // Fills in only a missing pack name, so meta.pack may differ from packLabel, which always
        // follows the folder scanned.
        if (entry.meta.pack.isEmpty())
            entry.meta.pack = label;
        result.entries.push_back (std::move (entry));
    }

    void addFolder (const juce::File& folder, const juce::String& label)
    {
        for (const auto& f : xmlFilesIn (folder))
            addFile (f, label);
    }
};
} // namespace

PresetPackInfo PresetPackInfo::fromJson (const juce::String& name, const juce::String& folderName, const juce::var& json)
{
    PresetPackInfo info;
    info.name = name;
    info.folderName = folderName;
    // Without a readable pack.json the pack still exists, with just its name and folder and the
    // defaults elsewhere.
    if (json.isObject())
    {
        info.author = jsonText (json, "author");
        info.blurb = jsonText (json, "blurb");
        info.artwork = jsonText (json, "artwork");
        info.url = jsonText (json, "url");
        info.version = jsonText (json, "version");
        info.readOnly = static_cast<bool> (json["readOnly"]);
    }
    return info;
}

juce::var PresetLibraryScan::readPackJson (const juce::File& packFolder)
{
    return veskstate::readCheckedJsonFile (packFolder.getChildFile ("pack.json"));
}

PresetLibraryScan PresetLibraryScan::scan (const juce::File& presetsFolder)
{
    Builder b;
    const auto userFolder = presetsFolder.getChildFile ("User");
    if (! userFolder.isDirectory())
        (void) userFolder.createDirectory();

    b.addPack ("User", "User", {});
    b.addFolder (userFolder, "User");

    const auto loose = xmlFilesIn (presetsFolder);
    if (! loose.empty())
    {
        // Listed only when loose files exist, and with an empty folder name, because no folder
        // stands behind it.
        b.addPack ("Unsorted", {}, {});
        for (const auto& f : loose)
            b.addFile (f, "Unsorted");
    }

    for (const auto& folder : presetsFolder.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        const auto folderName = folder.getFileName();
        if (isReservedFolder (folderName))
            continue;
        const auto json = readPackJson (folder);
        // The folder name serves as the label unless pack.json supplies a name that is not empty.
        auto label = folderName;
        if (json.isObject())
            if (const auto named = jsonText (json, "name"); named.isNotEmpty())
                label = named;
        b.addPack (label, folderName, json);
        b.addFolder (folder, label);
        // Presets may lie beside pack.json or in this one subfolder; both share the pack's label.
        if (const auto presets = folder.getChildFile ("Presets"); presets.isDirectory())
            b.addFolder (presets, label);
    }

    auto& r = b.result;
    std::stable_sort (r.packs.begin(), r.packs.end(),
                      [] (const auto& x, const auto& y) { return x.name.compareIgnoreCase (y.name) < 0; });
    std::stable_sort (r.entries.begin(), r.entries.end(), [] (const auto& x, const auto& y)
    {
        // Pack label decides first and preset name second. The stable sort leaves entries equal in
        // both in the order they were found.
        if (const int c = x.packLabel.compareIgnoreCase (y.packLabel); c != 0)
            return c < 0;
        return x.meta.name.compareIgnoreCase (y.meta.name) < 0;
    });
    // A member of a local object is not moved out automatically, so without std::move both lists
    // would be copied.
    return std::move (b.result);
}

std::vector<PresetBoxItem> presetBoxItems (const std::vector<PresetEntry>& entries)
{
    std::vector<PresetBoxItem> items;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].meta.name.isNotEmpty())
            items.push_back ({ (int) i + 1, entries[i].meta.name });
    return items;
}
