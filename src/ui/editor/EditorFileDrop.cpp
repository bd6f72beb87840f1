/*
 * Accepts samples and preset documents dragged onto the editor window and loads them. The drag
 * methods decide interest and keep the hover flag that is repainted on change. A drop picks one
 * file, a sample before a preset, and posts a message-thread job that goes through the panel.
 */
#include "ui/editor/PluginEditor.h"

#include "ui/common/VeskDialogs.h"
#include "ui/presets/PresetImport.h"

// Files dragged onto the window. A drop only posts its job; the job checks
// again when it runs, since the window may have closed or an editor window
// opened in between.

namespace
{
// Goes by the extension alone, ignoring case; whether the content is a preset is left to the
// import.
bool isPresetDocument (const juce::File& file) { return file.hasFileExtension ("xml"); }

/** The first droppable sample of the list; none when there is none. */
juce::File firstSample (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (juce::File file (path); VeskEditorContent::isDroppableSampleFile (file))
            return file;
    return {};
}

using SafeEditor = juce::Component::SafePointer<VeskAudioProcessorEditor>;

void runPresetJob (VeskAudioProcessorEditor& editor, const juce::File& file)
{
    auto& panel = editor.panel();
    const auto result = VeskPresetImport::importPresetFile (panel.presetsDir(), file);
    // A preset already in the library counts as success and loads the library's entry. The box is
    // refreshed before loading so that a new entry is already listed.
    if (result.status == VeskPresetImport::Result::imported || result.status == VeskPresetImport::Result::alreadyInLibrary)
    {
        panel.refreshPresetBox();
        panel.loadPreset ({ result.entry.file, result.entry.meta.name }, false, false);
        return;
    }
    VeskDialogs::veskShowMessage (editor.isShowing() ? static_cast<juce::Component*> (&editor) : &panel,
                                  juce::MessageBoxIconType::WarningIcon, "IMPORT FAILED", result.message);
}
} // namespace

bool VeskAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (content.anyDesktopEditorWindowOpen())
        return false;
    // One sample anywhere in the list is enough, while a preset must be dropped alone. Two presets
    // are refused, but a preset together with a sample is accepted for the sample.
    if (firstSample (files) != juce::File())
        return true;
    return files.size() == 1 && isPresetDocument (juce::File (files[0]));
}

void VeskAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag (files))
    {
        fileDragHover = true;
        repaint();
    }
}

void VeskAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    if (fileDragHover)
    {
        fileDragHover = false;
        repaint();
    }
}

void VeskAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // Cleared before the early return, so that a refused drop does not leave the highlight on.
    fileDragHover = false;
    repaint();
    if (content.anyDesktopEditorWindowOpen())
        return;

    // The jobs hold this pointer instead of the editor itself; it turns null if the editor is
    // deleted before they run.
    SafeEditor safe (this);
    if (const auto sample = firstSample (files); sample != juce::File())
    {
        juce::MessageManager::callAsync ([safe, sample] {
            if (safe != nullptr && ! safe->panel().anyDesktopEditorWindowOpen())
                safe->panel().loadSampleFile (sample);
        });
        // Returning here keeps a drop to one job, so a sample and a preset are never loaded from
        // the same drop.
        return;
    }
    if (files.size() == 1 && isPresetDocument (juce::File (files[0])))
    {
        const juce::File preset (files[0]);
        juce::MessageManager::callAsync ([safe, preset] {
            if (safe != nullptr && ! safe->panel().anyDesktopEditorWindowOpen())
                runPresetJob (*safe, preset);
        });
    }
}
