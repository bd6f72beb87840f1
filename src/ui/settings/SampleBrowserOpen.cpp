/*
 * Runs one pop-out browser window for two jobs, picking a sample and picking a wavetable, and
 * writes the current table out as a WAV. The window gets the handlers both jobs share once; each
 * opener then puts in its own preview, load and parser handlers before showing it, so the last
 * opener decides what a pick does. A wavetable pick ends in importWavetableFile, which reports a
 * failed read. The export copies its samples first and writes them later, from the file chooser's
 * callback.
 */
#include "ui/editor/VeskEditorContent.h"

#include "engine/wavetable/WavImport.h"
#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/PanelPopouts.h"
#include "ui/settings/FolderMemory.h"
#include "ui/settings/WavetableExport.h"

// The sample and wavetable browser and its two openers, and
// the wavetable export.

namespace
{
/** Messages go over the window while it shows, else over the panel. */
juce::Component* messageParent (VeskEditorContent& panel)
{
    auto* window = panel.getParentComponent();
    return window != nullptr && window->isShowing() ? window : &panel;
}
} // namespace

void VeskEditorContent::ensureSampleBrowser()
{
    // A second call leaves the window and its shared handlers as they are.
    if (popouts.sampleBrowser != nullptr)
        return;
    auto& window = VeskPanelPopouts::ensure (popouts.sampleBrowser, "sampleBrowser");
    window.setLookAndFeel (&mainLookAndFeel);
    auto& b = window.content;
    window.onActiveChange = [&b] (bool on) { b.setSkinActive (on); };

    auto& p = processor;
    b.onPlay = [&p] { p.playPreview(); };
    b.onStop = [&p] { p.stopPreview(); };
    b.isPlaying = [&p] { return p.isPreviewPlaying(); };
    b.getAutoPreview = [&p] { return p.settings().getInt ("autoPreview", 0) != 0; };
    b.setAutoPreview = [&p] (bool on) { p.settings().setValue ("autoPreview", on ? 1 : 0); };
    b.getFullTable = [&p] { return p.settings().getInt ("wtFullTable", 1) != 0; };
    b.setFullTable = [&p] (bool full) { p.settings().setValue ("wtFullTable", full ? 1 : 0); };
    // Without the stop, a preview could go on sounding after its window has closed.
    window.onClosed = [this] {
        processor.stopPreview();
        followEditorWindowOpen();
    };
}

void VeskEditorContent::openSampleBrowser (int mode, const juce::String& folderKey)
{
    // The pointer is used untested, so ensureSampleBrowser must have run before.
    auto& window = *popouts.sampleBrowser;
    openPopout (window);
    window.content.open (VeskFolderMemory::lastBrowseDir (folderKey), (VeskSampleBrowser::Mode) mode);
    followEditorWindowOpen();
}

void VeskEditorContent::importSampleFile()
{
    ensureSampleBrowser();
    auto& b = popouts.sampleBrowser->content;
    b.onPreviewFile = [this] (const juce::File& f) { processor.loadPreviewFile (f); };
    b.onLoadFile = [this] (const juce::File& f) { loadSampleFile (f); };
    // Clears the parser that importWavetable may have left in the same window.
    b.frameParser = nullptr;
    openSampleBrowser (VeskSampleBrowser::sampleMode, "sampleDir");
}

void VeskEditorContent::importWavetable()
{
    ensureSampleBrowser();
    auto& b = popouts.sampleBrowser->content;
    b.frameParser = [] (const juce::File& f, std::vector<std::vector<float>>& frames) {
        return VeskWavImport::parseFrames (f, frames);
    };
    b.onPreviewFile = [this] (const juce::File& f) {
        VeskWavImport::Frames frames;
        VeskWavImport::parseFrames (f, frames);
        processor.loadPreviewFrames (std::move (frames));
    };
    b.onLoadFile = [this] (const juce::File& f) { importWavetableFile (f); };
    openSampleBrowser (VeskSampleBrowser::wavetableMode, "importDir");
}

void VeskEditorContent::importWavetableFile (const juce::File& file)
{
    VeskFolderMemory::rememberBrowseDir ("importDir", file);
    // The fallback of 1 matches getFullTable above, so an unset preference shows and imports the
    // same way.
    const bool full = processor.settings().getInt ("wtFullTable", 1) != 0;
    bool ok = false;
    if (full)
        ok = processor.importWavetableLiteral (file);
    else
    {
        // Starts a named undo step of its own, so the import does not merge with the edit before
        // it.
        processor.getUndoManager().beginNewTransaction ("Import Wavetable: " + file.getFileNameWithoutExtension());
        ok = processor.importWavetable (file);
    }
    if (ok)
        followRefineAvailable();
    else
        VeskDialogs::veskShowMessage (messageParent (*this), juce::MessageBoxIconType::WarningIcon, "IMPORT FAILED",
                                      "Could not read that file as a wavetable WAV.");
    resized();
}

void VeskEditorContent::exportWavetable()
{
    auto& generator = processor.getTableGenerator();
    // Acquire order lets this thread see what a releasing writer stored before it published the
    // pointer.
    const auto* set = generator.publishedSet.load (std::memory_order_acquire);
    if (set == nullptr || set->tables.empty())
        return;
    // Taken now: the file holds the table of the click, whatever plays meanwhile.
    auto samples = std::make_shared<const std::vector<float>> (
        veskExportFrames (*set, generator.publishedDisplay.load (std::memory_order_acquire)));

    // A preset name may hold characters no file name can ("A/B Bass").
    const auto& name = currentPresetMeta.name;
    // That example becomes "AB Bass", and the file offered is "AB Bass.wav".
    const auto stem = name.isEmpty() ? juce::String ("Vesk") : juce::File::createLegalFileName (name);

    VeskDialogs::ChooserRequest request;
    request.title = "Export Wavetable (WAV)";
    request.initial = VeskFolderMemory::lastBrowseDir ("exportDir").getChildFile (stem + ".wav");
    request.patterns = "*.wav";
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    // The choice may arrive after the panel is gone, hence the safe pointer; the shared samples
    // stay alive with the callback.
    VeskDialogs::launchFileChooser (request, [safe, samples] (const juce::Array<juce::File>& chosen) {
        if (safe == nullptr || chosen.isEmpty() || chosen.getFirst() == juce::File())
            return;
        auto file = chosen.getFirst();
        // "bass" and "bass.aif" both become "bass.wav"; "BASS.WAV" stays, as the test ignores
        // case.
        if (! file.hasFileExtension ("wav"))
            file = file.withFileExtension ("wav");
        VeskFolderMemory::rememberBrowseDir ("exportDir", file);
        const auto bytes = veskWavetableWavBytes (*samples);
        // JUCE writes to a temporary file and then swaps it in, so a failed write leaves an
        // existing file as it was.
        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
            VeskDialogs::showWriteFailed (messageParent (*safe), "EXPORT FAILED", file, "write");
    });
}
