#include "ui/presets/SectionFolders.h"

#include "ui/common/VeskPaths.h"
#include "ui/presets/PresetNameRules.h"

namespace vesksections
{
juce::File sectionsRoot() { return VeskPaths::presetsDir().getChildFile ("Sections"); }

const char* familyFolderName (Family family)
{
    static constexpr const char* names[numFamilies] = { "Engines", "Envelopes", "Effects", "Post",
                                                        "Modulation", "Play", "Curves" };
    return names[juce::jlimit (0, numFamilies - 1, (int) family)];
}

juce::File familyFolder (Family family) { return sectionsRoot().getChildFile (familyFolderName (family)); }

juce::File legacyModulationFolder() { return VeskPaths::presetsDir().getChildFile ("Modulation"); }

std::vector<SectionFolder> sectionFoldersToRead()
{
    return { { familyFolder (engines), engines },       { familyFolder (envelopes), envelopes },
             { familyFolder (effects), effects },       { familyFolder (post), post },
             { familyFolder (modulation), modulation }, { legacyModulationFolder(), modulation },
             { familyFolder (play), play },             { familyFolder (curves), curves } };
}

SectionFileChoice sectionPresetFile (Family family, const juce::String& name)
{
    const auto checked = VeskPresetRename::validateName (name);
    if (! checked.ok)
        return { {}, checked.error };

    const auto folder = familyFolder (family);
    const auto file = folder.getChildFile (checked.name + ".xml");
    if (file.getParentDirectory() != folder) // the name rules already forbid this; never trust a path blindly
        return { {}, "The name can't be used as a file name." };
    if (! folder.createDirectory())
        return { {}, "The folder " + folder.getFullPathName().quoted() + " could not be created." };
    return { file, {} };
}
} // namespace vesksections
