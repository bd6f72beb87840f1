/*
 * Maps section families to folders, reads the presets in them into one sorted list, and works out
 * where a new one is saved. Reading starts from the presets folder the caller passes, while saving
 * uses the one VeskPaths gives. Modulation is read from two folders but saved only to the one
 * under "Sections".
 */
#include "ui/presets/SectionFolders.h"

#include "platform/ContainedPaths.h"
#include "ui/common/VeskPaths.h"
#include "ui/presets/PresetNameRules.h"

#include <algorithm>

namespace vesksections
{
juce::File sectionsRoot() { return VeskPaths::presetsDir().getChildFile ("Sections"); }

const char* familyFolderName (Family family)
{
    // The family's value is the index here, so the names must stay in the order of the enum. A
    // value out of range is clamped to the first or last name.
    static constexpr const char* names[numFamilies] = { "Engines", "Envelopes", "Effects", "Post",
                                                        "Modulation", "Play", "Curves" };
    return names[juce::jlimit (0, numFamilies - 1, (int) family)];
}

juce::File familyFolder (Family family) { return sectionsRoot().getChildFile (familyFolderName (family)); }

juce::File legacyModulationFolder() { return VeskPaths::presetsDir().getChildFile ("Modulation"); }

std::vector<SectionFolder> sectionFoldersToRead() { return sectionFoldersIn (VeskPaths::presetsDir()); }

// Gives eight folders for seven families, as modulation appears twice. Both folders carry the same
// family, so their presets end up in one group.
std::vector<SectionFolder> sectionFoldersIn (const juce::File& presetsFolder)
{
    const auto sections = presetsFolder.getChildFile ("Sections");
    auto in = [&sections] (Family f) { return SectionFolder { sections.getChildFile (familyFolderName (f)), f }; };
    return { in (engines), in (envelopes), in (effects), in (post), in (modulation),
             { presetsFolder.getChildFile ("Modulation"), modulation }, in (play), in (curves) };
}

void SectionLibraryScan::scanFolder (const juce::File& folder, Family family)
{
    // A family folder that doesn't exist yet simply adds no entries.
    if (! folder.isDirectory())
        return;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        entries.push_back ({ file, VeskPresetMeta::fastReadFromFile (file), family });
}

SectionLibraryScan SectionLibraryScan::scan (const juce::File& presetsFolder)
{
    SectionLibraryScan result;
    for (const auto& [folder, family] : sectionFoldersIn (presetsFolder))
        result.scanFolder (folder, family);
    // Sorting by family first merges the two modulation folders by name. Entries of one family
    // whose names differ at most in case have no fixed order among themselves.
    std::sort (result.entries.begin(), result.entries.end(), [] (const auto& a, const auto& b) {
        if (a.family != b.family)
            return a.family < b.family;
        return a.meta.name.compareIgnoreCase (b.meta.name) < 0;
    });
    return result;
}

// The checks run before anything is written, so a refused name leaves no new folder behind. The
// path is built from the checked name, not the raw argument, and this function doesn't test
// whether the file already exists.
SectionFileChoice sectionPresetFile (Family family, const juce::String& name)
{
    const auto checked = VeskPresetRename::validateName (name);
    if (! checked.ok)
        return { {}, checked.error };

    const auto folder = familyFolder (family);
    const auto file = veskplatform::paths::childOf (folder, checked.name + ".xml");
    if (file == juce::File()) // the name rules already forbid this; never trust a path blindly
        return { {}, "The name can't be used as a file name." };
    if (! folder.createDirectory())
        return { {}, "The folder " + folder.getFullPathName().quoted() + " could not be created." };
    return { file, {} };
}
} // namespace vesksections
