#include "ui/editor/VeskEditorContent.h"

#include "platform/ContainedPaths.h"
#include "ui/common/VeskDialogs.h"
#include "ui/common/VeskPaths.h"
#include "ui/editor/ProgramVersion.h"
#include "ui/presets/PresetFileWriter.h"
#include "ui/presets/PresetNameRules.h"
#include "ui/presets/PresetSources.h"
#include "ui/presets/VeskPackFile.h"
#include "ui/presets/VeskPresetBrowser.h"

#include <algorithm>

// Saving the patch as an instrument preset: the target folder and file, the
// metadata stamps, the overwrite question and the file writer.

namespace
{
bool isUnsorted (const juce::String& pack) { return pack.equalsIgnoreCase ("Unsorted"); }

bool samePath (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

/** The source file for embedding, from disk or else from the copy the loaded
    preset carried: its size, and its bytes when within the limit. -1 when
    there is neither. */
juce::int64 readSourceForEmbed (const VeskAudioProcessor& processor, const juce::String& path,
                                VeskPresetFile::EmbeddedSource& out)
{
    const auto file = VeskPresetSources::storedSourceFile (path);
    if (file.existsAsFile())
    {
        out.name = file.getFileName();
        const auto size = file.getSize();
        if (size > VeskPresetFile::maxEmbeddedSourceBytes)
            return size; // refused anyway: not read
        juce::FileInputStream in (file);
        if (in.openedOk() && (juce::int64) in.readIntoMemoryBlock (out.bytes) == size)
            return size;
        out.bytes.reset();
    }
    if (processor.sourceData != nullptr && processor.sourceData->getSize() > 0)
    {
        out.name = processor.sourceName;
        out.bytes = *processor.sourceData;
        return (juce::int64) out.bytes.getSize();
    }
    return -1;
}
} // namespace

void VeskEditorContent::ensurePresetSaveDialogBuilt()
{
    if (presetSaveDialog != nullptr)
        return;
    presetSaveDialog = std::make_unique<VeskPresetSaveDialog> (&processor);
    presetSaveDialog->setLookAndFeel (&mainLookAndFeel);
    presetSaveDialog->onSave = [this] (VeskPresetMeta meta, juce::String pack, bool embedSource) {
        const auto& form = presetSaveDialog->content;
        presetSaveRequested (std::move (meta), pack, embedSource, form.isUpdate, form.targetFile);
    };
    presetSaveDialog->onClosed = [this] { resized(); };
}

void VeskEditorContent::savePreset (bool update)
{
    const bool isUpdate = update && currentPresetFile != juce::File();
    openWholePatchSaveForm (isUpdate ? savedCopyMeta() : VeskPresetMeta(), isUpdate);
}

VeskPresetMeta VeskEditorContent::savedCopyMeta() const
{
    auto meta = currentPresetMeta;
    // A preset of Factory, of an installed pack or of Imported is saved into User, as a new file there.
    if (! isUnsorted (meta.pack) && ! VeskPaths::isUnderUserPresets (currentPresetFile, presetsDir()))
        meta.pack = "User";
    return meta;
}

void VeskEditorContent::openWholePatchSaveForm (const VeskPresetMeta& meta, bool isUpdate)
{
    ensurePresetSaveDialogBuilt();
    sectionSaveMode = false; // always a whole-patch save
    refreshPresetBox();

    juce::StringArray packs;
    for (const auto& pack : libraryPacks)
        if (pack.name.isNotEmpty())
            packs.add (pack.name);
    if (! packs.contains ("User"))
        packs.add ("User");
    if (isUpdate && isUnsorted (meta.pack) && ! packs.contains ("Unsorted", true))
        packs.insert (0, "Unsorted");

    auto* parent = getParentComponent();
    const auto area = parent != nullptr ? parent->getScreenBounds() : getScreenBounds();
    presetSaveDialog->open (isUpdate, meta, isUpdate ? currentPresetFile : juce::File(), packs,
                            scanPresetTags (libraryEntries).tags, area, parent);
}

VeskEditorContent::TagScan VeskEditorContent::scanPresetTags (const std::vector<::PresetEntry>& entries)
{
    TagScan scan;
    for (const auto& entry : entries)
        for (const auto& tag : entry.meta.tags)
            if (! scan.tags.contains (tag, true))
                scan.tags.add (tag);
    std::sort (scan.tags.begin(), scan.tags.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });
    return scan;
}

juce::Component* VeskEditorContent::presetAlertOwner()
{
    return getParentComponent() != nullptr && isShowing() ? getParentComponent() : this;
}

juce::File VeskEditorContent::presetSaveFolder (const juce::String& pack) const
{
    if (isUnsorted (pack))
        return presetsDir();
    // A pack's display name comes from its pack.json and may differ from its
    // folder (or name no safe folder at all): its presets go where it lives.
    for (const auto& info : libraryPacks)
        if (info.name.equalsIgnoreCase (pack) && info.folderName.isNotEmpty())
            return veskplatform::paths::childOf (presetsDir(), info.folderName);
    return veskplatform::paths::childOf (presetsDir(), VeskPackFile::sanitizePackFolderName (pack));
}

void VeskEditorContent::presetSaveRequested (VeskPresetMeta meta, const juce::String& pack, bool embedSource,
                                             bool isUpdate, const juce::File& openedFor)
{
    if (sectionSaveMode)
    {
        sectionSaveRequested (std::move (meta));
        return;
    }
    // The name and the pack come from the form, which may hold a preset's
    // stored name unchanged: neither may lead out of the presets folder.
    const auto folder = presetSaveFolder (pack);
    const auto nameProblem = VeskPresetRename::fileNameProblem (meta.name);
    const auto target = nameProblem.isEmpty() ? veskplatform::paths::childOf (folder, meta.name + ".xml") : juce::File();
    if (target == juce::File())
    {
        VeskDialogs::veskShowMessage (presetAlertOwner(), juce::MessageBoxIconType::WarningIcon, "SAVE FAILED",
                                      nameProblem.isNotEmpty() ? nameProblem : "The pack " + pack.quoted() + " has no folder in the presets folder.");
        return;
    }
    if (! isUnsorted (pack))
        (void) folder.createDirectory(); // a failure is reported by the writer

    meta.pack = pack;
    meta.engine = veskProgramVersion;
    meta.modified = VeskPresetFile::timestamp (juce::Time::getCurrentTime());

    if (isUpdate && samePath (target, openedFor))
    {
        meta.created = currentPresetMeta.created.isNotEmpty() ? currentPresetMeta.created : meta.modified;
        meta.parent = currentPresetMeta.parent;
        meta.macros = currentPresetMeta.macros;
    }
    else
    {
        meta.created = meta.modified;
        // A copy saved under another name or pack records where it came from.
        meta.parent = isUpdate ? currentPresetMeta.pack + " / " + currentPresetMeta.name : juce::String();
    }

    if (processor.sourceKind.isNotEmpty())
    {
        meta.source = processor.sourcePath;
        meta.sourceHash = processor.sourceHash;
        meta.sourceKind = processor.sourceKind;
    }
    else
    {
        meta.source = meta.sourceHash = meta.sourceKind = {};
    }

    if (target.existsAsFile() && ! samePath (target, openedFor))
    {
        VeskDialogs::AlertRequest request;
        request.title = "OVERWRITE PRESET?";
        request.message = "Overwrite existing preset " + meta.name.quoted() + "?";
        request.buttons = { "OVERWRITE", "CANCEL" };
        request.returnButton = 0;
        request.escapeButton = 1;
        request.owner = presetAlertOwner();
        juce::Component::SafePointer<VeskEditorContent> safe (this);
        VeskDialogs::showAlert (request, [safe, meta, target, embedSource] (int button) {
            if (safe != nullptr && button == 0)
                safe->commitPresetSave (meta, target, embedSource);
        });
        return;
    }
    commitPresetSave (std::move (meta), target, embedSource);
}

void VeskEditorContent::commitPresetSave (VeskPresetMeta meta, const juce::File& target, bool embedSource)
{
    auto* owner = presetAlertOwner();
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory() && ! folder.isDirectory())
    {
        VeskDialogs::showWriteFailed (owner, "SAVE FAILED", target, "write");
        return;
    }

    // The child trees are written into the copy under the loading flag, so
    // taking the state never marks the preset modified.
    const auto state = processor.captureFullState();

    VeskPresetFile::EmbeddedSource source;
    bool embed = false;
    if (embedSource && meta.source.isNotEmpty())
    {
        const juce::String title ("EMBED SOURCE FILE");
        const auto size = readSourceForEmbed (processor, meta.source, source);
        if (size < 0)
            VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::WarningIcon, title,
                                          "The source file could not be found or read -- saved without an embedded copy.");
        else if (size > VeskPresetFile::maxEmbeddedSourceBytes)
            VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::WarningIcon, title,
                                          source.name.quoted()
                                              + " is over the 32 MB embed limit -- saved without an embedded copy.");
        else
            embed = true;
        source.kind = meta.sourceKind;
    }

    const auto document = VeskPresetFile::makeDocument (state, meta, embed ? &source : nullptr);
    if (document == nullptr || ! VeskPresetFile::write (*document, target))
    {
        VeskDialogs::showWriteFailed (owner, "SAVE FAILED", target, "write");
        return;
    }

    refreshPresetBox();
    currentPresetFile = target;
    currentPresetMeta = meta;
    for (const auto& entry : libraryEntries)
        if (samePath (entry.file, target))
        {
            currentPresetMeta = entry.meta; // what the library reads back from disk
            break;
        }
    showPresetCurrent();
    processor.markPresetSaved();
    if (presetSaveDialog != nullptr)
        presetSaveDialog->close();
    // The browser's list and info card read the file as it is now on disk.
    if (presetBrowser != nullptr)
        presetBrowser->content.refreshLibrary();
}
