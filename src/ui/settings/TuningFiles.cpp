/*
 * Moves tuning files into the patch as text under three properties of the state tree: the scale,
 * the keyboard map and a display name. A chosen file is checked together with the other half
 * already stored, and the tree is touched only when both fit. The load, clear and reset actions
 * each form one undo step, closed by an empty transaction so that the next edit starts its own.
 * The name belongs to the scale when there is one, and to the keyboard map otherwise.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "processor/tuning/ScalaParse.h"
#include "processor/tuning/TuningTable.h"
#include "ui/common/VeskDialogs.h"
#include "ui/settings/FolderMemory.h"

// Loading a scale or keyboard-map file into the patch, the TUNING rows'
// clear and reset actions, and the one-line text of the tuning in force.
// The state tree keeps each file's whole text; the processor rebuilds its
// note table from it, so a file is parsed here only to refuse a bad one.

namespace
{
/** Larger files are refused before they are read. */
constexpr juce::int64 maxTuningFileBytes = 1048576;

/** Checks a chosen file's text against the tuning it would join; empty when it is good. */
juce::String tuningFileError (bool keyboardMap, const juce::String& text, const juce::ValueTree& root)
{
    juce::String error;
    // Built to see whether scale and map work together, then thrown away.
    vesktuning::Table built;
    if (keyboardMap)
    {
        vesktuning::Keymap keymap;
        if (! vesktuning::parseKbm (text, keymap, error))
            return error;
        // A map is tried against the stored scale text, which is an empty string when no scale is
        // loaded.
        if (! vesktuning::buildFromText (root.getProperty ("tuningScl").toString(), text, built, error))
            return error;
    }
    else
    {
        vesktuning::Scale scale;
        if (! vesktuning::parseScl (text, scale, error))
            return error;
        if (! vesktuning::buildFromText (text, root.getProperty ("tuningKbm").toString(), built, error))
            return error;
    }
    return {};
}
} // namespace

void VeskEditorContent::loadTuningFile (bool keyboardMap)
{
    VeskDialogs::ChooserRequest request;
    request.title = keyboardMap ? "Load Keyboard Map (.kbm)" : "Load Scala Tuning (.scl)";
    request.patterns = keyboardMap ? "*.kbm" : "*.scl";
    request.initial = lastBrowseDir ("tuningDir");
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    VeskDialogs::launchFileChooser (request, [safe, keyboardMap] (const juce::Array<juce::File>& chosen) {
        if (safe != nullptr && ! chosen.isEmpty() && chosen.getFirst() != juce::File())
            safe->tuningFileChosen (keyboardMap, chosen.getFirst());
    });
}

void VeskEditorContent::tuningFileChosen (bool keyboardMap, const juce::File& file)
{
    // Even a refused file moves the remembered folder: the user was looking there.
    VeskFolderMemory::rememberBrowseDir ("tuningDir", file);

    // A ValueTree is a handle to shared data, so setting properties here changes the processor's
    // own state.
    auto root = processor.getParameterState().state;
    juce::String error;
    juce::String text;
    if (file.existsAsFile() && file.getSize() > maxTuningFileBytes)
        error = "The file is larger than 1 MB.";
    else
    {
        // A file that cannot be read arrives as empty text and is left to the parser to judge.
        text = file.loadFileAsString();
        error = tuningFileError (keyboardMap, text, root);
    }

    if (error.isEmpty())
    {
        auto* undo = &processor.getUndoManager();
        // Text and name join one step, so a single undo takes back both.
        undo->beginNewTransaction ("Load tuning");
        root.setProperty (keyboardMap ? "tuningKbm" : "tuningScl", text, undo);
        const auto stem = file.getFileNameWithoutExtension();
        if (keyboardMap)
        {
            // With a scale loaded the name stays the scale's; a map names the tuning when it
            // stands alone.
            if (! processor.tuningHasScl())
                root.setProperty ("tuningName", stem.isNotEmpty() ? stem : juce::String ("KEYBOARD MAP"), undo);
        }
        else
        {
            vesktuning::Scale scale;
            juce::String unused;
            // Parsed again just for the description. The same text passed tuningFileError above,
            // so the error is not looked at.
            vesktuning::parseScl (text, scale, unused);
            // The file name comes first: "just.scl" gives "just". The description is the fallback,
            // then a fixed word.
            const auto name = stem.isNotEmpty() ? stem
                              : scale.description.trim().isNotEmpty() ? scale.description.trim()
                                                                      : juce::String ("SCALA");
            root.setProperty ("tuningName", name, undo);
        }
        undo->beginNewTransaction();
    }
    else
    {
        VeskDialogs::AlertRequest request;
        request.title = keyboardMap ? "KEYBOARD MAP" : "SCALA TUNING";
        request.message = file.getFileName() + " could not be loaded.\n" + error + "\nThe current tuning is unchanged.";
        request.buttons = { "OK" };
        request.returnButton = 0;
        request.escapeButton = 0;
        request.owner = getParentComponent() != nullptr && isShowing() ? getParentComponent() : this;
        VeskDialogs::showAlert (request);
    }
    repaint();
}

juce::String VeskEditorContent::tuningStateText() const
{
    // An active MTS-ESP wins over the patch's own tuning, even when a scale is loaded.
    if (processor.isMtsActiveForUi())
    {
        const auto name = processor.mtsScaleName();
        return name.isNotEmpty() ? "MTS-ESP: " + name : juce::String ("MTS-ESP");
    }
    if (processor.isTuningStandard())
        return "STANDARD (12-TET)";

    auto text = processor.tuningName().toUpperCase();
    const bool scl = processor.tuningHasScl(), kbm = processor.tuningHasKbm();
    if (text.isEmpty())
        text = scl ? "SCALA" : "KEYBOARD MAP";
    // A scale named "just" with a map reads "JUST + KBM"; a map alone gets no suffix.
    if (scl && kbm)
        text << " + KBM";
    return text;
}

void VeskEditorContent::clearKeyboardMap()
{
    if (! processor.tuningHasKbm())
        return;
    auto root = processor.getParameterState().state;
    auto* undo = &processor.getUndoManager();
    undo->beginNewTransaction ("Reset tuning");
    root.removeProperty ("tuningKbm", undo);
    // Without a scale the name described the map, so it goes too.
    if (! processor.tuningHasScl())
        root.removeProperty ("tuningName", undo);
    undo->beginNewTransaction();
}

void VeskEditorContent::resetTuning()
{
    // Returns before a transaction is opened when there is nothing to remove.
    if (! processor.tuningHasScl() && ! processor.tuningHasKbm() && processor.tuningName().isEmpty())
        return;
    auto root = processor.getParameterState().state;
    auto* undo = &processor.getUndoManager();
    undo->beginNewTransaction ("Reset tuning");
    for (const char* key : { "tuningScl", "tuningKbm", "tuningName" })
        root.removeProperty (key, undo);
    undo->beginNewTransaction();
}

void VeskEditorContent::toggleIgnoreMts()
{
    // The null undo manager keeps this switch out of the undo history.
    processor.getParameterState().state.setProperty ("tuningIgnoreMts", ! processor.ignoresMts(), nullptr);
}
