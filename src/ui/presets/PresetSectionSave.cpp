/*
 * Resolves the target file for a section preset, stamps its metadata, and writes it either at once
 * or after the user confirms replacing another file. Both routes end in commitSectionSave, which
 * does the write, refreshes the browser and closes the save dialog, so a failed or declined save
 * does not close that dialog.
 */
#include "ui/editor/VeskEditorContent.h"

#include "ui/common/VeskDialogs.h"
#include "ui/editor/ProgramVersion.h"
#include "ui/presets/PresetFileWriter.h"
#include "ui/presets/SectionFolders.h"
#include "ui/presets/VeskPresetBrowser.h"

// Saving one family of the patch as a section preset through the save dialog.

void VeskEditorContent::sectionSaveRequested (VeskPresetMeta meta)
{
    const auto family = sectionSaveFamily;
    const auto choice = vesksections::sectionPresetFile (family, meta.name);
    if (choice.error.isNotEmpty())
    {
        VeskDialogs::veskShowMessage (presetAlertOwner(), juce::MessageBoxIconType::WarningIcon, "SAVE FAILED", choice.error);
        return;
    }
    const auto target = choice.file;
    // With no sectionSaveFile set this is never a re-save, so any existing target asks before it
    // is replaced.
    const bool sameFile = sectionSaveFile != juce::File()
                          && target.getFullPathName().equalsIgnoreCase (sectionSaveFile.getFullPathName());

    meta.engine = veskProgramVersion;
    meta.modified = VeskPresetFile::timestamp (juce::Time::getCurrentTime());
    // Re-saving keeps the creation stamp, read before the file is overwritten; a new preset, or
    // one replacing a different file, takes the modified stamp as its creation stamp.
    meta.created = sameFile && target.existsAsFile() ? VeskPresetMeta::fastReadFromFile (target).created : juce::String();
    if (meta.created.isEmpty())
        meta.created = meta.modified;

    if (target.existsAsFile() && ! sameFile)
    {
        VeskDialogs::AlertRequest request;
        request.title = "OVERWRITE SECTION PRESET?";
        request.message = "Overwrite existing " + juce::String (vesksections::familyName (family)) + " section "
                          + meta.name.quoted() + "?";
        request.buttons = { "OVERWRITE", "CANCEL" };
        request.returnButton = 0;
        request.escapeButton = 1;
        request.owner = presetAlertOwner();
        juce::Component::SafePointer<VeskEditorContent> safe (this);
        // The answer may arrive after the editor is gone, hence the SafePointer; family, meta and
        // target are captured by value, so the locals may go out of scope.
        VeskDialogs::showAlert (request, [safe, family, meta, target] (int button) {
            if (safe != nullptr && button == 0)
                safe->commitSectionSave (family, meta, target);
        });
        return;
    }
    commitSectionSave (family, std::move (meta), target);
}

void VeskEditorContent::commitSectionSave (vesksections::Family family, VeskPresetMeta meta, const juce::File& file)
{
    if (! processor.saveSectionPreset (family, file, meta))
    {
        VeskDialogs::showWriteFailed (presetAlertOwner(), "SAVE FAILED", file, "write");
        return;
    }
    if (presetBrowser != nullptr)
        presetBrowser->content.refreshSectionLibrary();
    if (presetSaveDialog != nullptr)
        presetSaveDialog->close();
}
