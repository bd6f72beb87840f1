/*
 * Imports a preset's source again into the current patch and renews the source details kept for
 * saving. The stored file is preferred; failing that, the embedded bytes are written to a
 * temporary file, so both cases go through the same import calls. From then on a non-empty
 * temporary means the embedded copy is in use, which decides whether the bytes are kept in the
 * processor and whether a file must be deleted at the end.
 */
#include "ui/editor/VeskEditorContent.h"

#include "engine/wavetable/SourceFileHash.h"
#include "processor/PluginProcessor.h"
#include "state/PresetDocument.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/PresetSources.h"
#include "ui/presets/VeskPresetBrowser.h"

// RE-ANALYZE: the sample or wavetable a preset was made from is imported
// again, from its file or, when that is gone, from the copy the preset embeds.

namespace
{
juce::String reanalyzeTempExtension (const juce::String& storedName)
{
    // The name comes from the preset file: only letters and digits of its
    // extension reach the path, so no stored name can lead out of the folder.
    const auto extension = juce::File::createFileWithoutCheckingPath ("/" + storedName.replaceCharacter ('\\', '/'))
                               .getFileExtension()
                               .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // For example, "kits\Pad.w-v" becomes "/kits/Pad.w-v" and yields ".wv"; a name without an
    // extension yields ".tmp".
    return extension.isEmpty() ? juce::String (".tmp") : "." + extension;
}
} // namespace

void VeskEditorContent::reanalyzePresetEntry (const ::PresetEntry& entry)
{
    const auto& meta = entry.meta;
    if (meta.source.isEmpty())
        return;
    // Both flags are false, so this asks for a full load with its own undo step, ahead of the
    // transaction opened below for the import.
    if (! entry.file.getFullPathName().equalsIgnoreCase (currentPresetFile.getFullPathName()))
        loadPreset (entry, false, false);

    auto* parent = getParentComponent();
    auto* owner = parent != nullptr && parent->isShowing() ? parent : static_cast<juce::Component*> (this);
    auto analysed = VeskPresetSources::storedSourceFile (meta.source);
    std::optional<veskstate::EmbeddedSource> embedded;
    juce::File temporary;
    if (! analysed.existsAsFile())
    {
        embedded = veskstate::readEmbeddedSource (entry.file);
        if (embedded.has_value())
        {
            temporary = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("VeskReanalyze", reanalyzeTempExtension (embedded->name), false);
            // When the write fails, temporary is emptied again, so the later tests do not take it
            // for a copy in use.
            if (temporary.replaceWithData (embedded->bytes.getData(), embedded->bytes.getSize()))
                analysed = temporary;
            else
                temporary = juce::File();
        }
    }
    if (! analysed.existsAsFile())
    {
        VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::WarningIcon, "RE-ANALYZE FAILED",
                                      "\"" + meta.source + "\" is missing and no embedded copy was found in this preset.");
        return;
    }

    auto& undo = processor.getUndoManager();
    // Opened before the import, so that undoable actions performed through this manager are
    // grouped under this name.
    undo.beginNewTransaction ("Re-analyze " + analysed.getFileNameWithoutExtension());
    const bool asSample = meta.sourceKind.equalsIgnoreCase ("sample");
    VeskAudioProcessor::SampleImportOutcome outcome;
    bool imported = false;
    // Any kind other than "sample" is imported as a wavetable, and literalWavetable picks which of
    // the two ways.
    if (asSample)
        imported = processor.importSample (analysed, false, &undo, &outcome);
    else if (processor.literalWavetable.load())
        imported = processor.importWavetableLiteral (analysed);
    else
        imported = processor.importWavetable (analysed);

    if (! imported)
    {
        VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::WarningIcon, "RE-ANALYZE FAILED",
                                      "Could not read \"" + analysed.getFileName() + "\".");
    }
    else
    {
        // Has to run before the temporary file is deleted at the end, since analysed may be that
        // file.
        const auto hash = veskHashFileContents (analysed);
        // The path stored in the preset is kept, not that of analysed, which may be a temporary
        // file about to be deleted.
        processor.sourcePath = meta.source;
        processor.sourceHash = hash;
        processor.sourceKind = meta.sourceKind;
        // Cleared first so that bytes and name from an earlier source cannot stay behind when this
        // one came from its own file.
        processor.sourceData.reset();
        processor.sourceName.clear();
        if (temporary != juce::File())
        {
            // A later save embeds the source again.
            processor.sourceData = std::make_shared<const juce::MemoryBlock> (embedded->bytes);
            processor.sourceName = embedded->name;
        }
        if (entry.file.getFullPathName().equalsIgnoreCase (currentPresetFile.getFullPathName()))
            currentPresetMeta.sourceHash = hash;
        followRefineAvailable();
        resized();
        // Neither entry nor meta is read after this refresh. Keep it so, as they are references
        // and the refresh may replace the list they came from.
        if (presetBrowser != nullptr)
            presetBrowser->content.refreshLibrary();
        if (asSample && outcome.message.isNotEmpty())
            VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::InfoIcon, "RE-ANALYZE", outcome.message);
    }
    // Reached whether the import succeeded or failed, so the early returns above are the only
    // paths that skip it.
    if (temporary != juce::File())
        temporary.deleteFile();
}
