#include "ui/editor/VeskEditorContent.h"

#include "ui/common/SkinImages.h"
#include "ui/common/VeskPaths.h"

void VeskEditorContent::buildHeaderControls() {}
void VeskEditorContent::buildModSlotModules() {}
void VeskEditorContent::buildModSharedControls() {}

void VeskEditorContent::loadSkinImages()
{
    // Each new panel decodes the shared face images afresh; they stay while any panel lives.
    veskskin::fillSlots();
}

juce::File VeskEditorContent::presetsDir() const { return VeskPaths::productDir().getChildFile ("Presets"); }

juce::File VeskEditorContent::sectionsRootDir() const
{
    auto root = presetsDir().getChildFile ("Sections");
    root.createDirectory();
    return root;
}

void veskMoveLegacyModPresets (const juce::File& oldFolder, const juce::File& newFolder)
{
    if (! oldFolder.isDirectory())
        return;
    newFolder.createDirectory();
    for (const auto& file : oldFolder.findChildFiles (juce::File::findFiles, false, "*.xml"))
    {
        const auto target = newFolder.getChildFile (file.getFileName());
        if (! target.exists())
            file.moveFileTo (target);
    }
    if (oldFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == 0)
        oldFolder.deleteFile();
}

void VeskEditorContent::migrateLegacyModPresetsIfNeeded()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto oldFolder = presetsDir().getChildFile ("Modulation");
    if (oldFolder.isDirectory())
        veskMoveLegacyModPresets (oldFolder, sectionsRootDir().getChildFile ("Modulation"));
}
