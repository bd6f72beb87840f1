/*
 * Carries out the header's preset, sample and refine actions. Menus and alerts answer through
 * callbacks, which check that the panel still exists before they touch it. Deleting runs in
 * stages: deleteLoadedPreset hands the loaded file to confirmPresetDelete, which turns down
 * read-only packs and asks the user, and only a YES reaches trashPresetFile. currentPresetFile is
 * the shared key to it all: an empty file means that no preset is loaded, and the favorite,
 * update, delete and modified-dot paths each test for it.
 */
#include "ui/editor/VeskEditorContent.h"

#include "platform/SystemTrash.h"
#include "processor/PluginProcessor.h"
#include "ui/common/VeskDialogs.h"
#include "ui/editor/PanelServiceCalls.h"
#include "ui/presets/PresetLibraryLists.h"
#include "ui/presets/VeskPresetBrowser.h"
#include "ui/settings/FolderMemory.h"

// What the header's preset, wavetable and sample buttons do: their menus,
// alerts and choosers, and the calls into the preset and sample services.

namespace
{
/** A house menu at the mouse, aimed at `target`; the answer reaches `picked` while the panel lives. */
void showMenuFor (VeskEditorContent& panel, juce::Component& target, const juce::PopupMenu& menu,
                  std::function<void (int)> picked)
{
    // The callers' callbacks capture a bare `this`, so this pointer, which turns null when the
    // panel is destroyed, is what keeps a late answer from reaching a dead panel.
    juce::Component::SafePointer<VeskEditorContent> safe (&panel);
    VeskDialogs::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&target).withMousePosition(),
                           [safe, picked = std::move (picked)] (int id) {
                               if (safe != nullptr)
                                   picked (id);
                           });
}

/** Whether an engine's SHAPE selector holds DRAW. */
bool playsDrawnCycle (VeskAudioProcessor& processor)
{
    // Either engine is enough, and a parameter that isn't found is passed over. The stored value
    // is a float, so it is rounded before the comparison: 6.9999 counts as 7.
    for (const char* id : { "shape", "shape_b" })
        if (auto* value = processor.getParameterState().getRawParameterValue (id))
            if (juce::roundToInt (value->load()) == 7)
                return true;
    return false;
}
} // namespace

// Preset box and buttons ---------------------------------------------------------------

void VeskEditorContent::showPresetNameMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "SHOW IN FOLDER");
    // Greyed out without a loaded file, since there is nothing to update.
    menu.addItem (2, "UPDATE PRESET", currentPresetFile != juce::File());
    menu.addItem (3, "CANCEL");
    showMenuFor (*this, presetBox, menu, [this] (int id) { presetNameMenuPicked (id); });
}

// CANCEL and any other id match no branch, so they do nothing. The file is looked up when the
// answer arrives, not when the menu opens; without one, the presets folder is shown instead.
void VeskEditorContent::presetNameMenuPicked (int itemId)
{
    if (itemId == 1)
        VeskDialogs::revealToUser (currentPresetFile != juce::File() ? currentPresetFile : presetsDir());
    else if (itemId == 2)
        savePreset (true);
}

void VeskEditorContent::toggleFavoritePreset()
{
    if (currentPresetFile == juce::File())
        return;
    // The key is formed from the file and the presets folder. The toggle comes first so that the
    // star and the browser refresh afterwards with the new state.
    VeskPresetLib::toggleFavorite (processor.settings(), VeskPresetLib::presetKey (currentPresetFile, presetsDir()));
    refreshPresetFavStar();
    // An open browser follows at once: its star column, FAVORITES filter and sort.
    if (presetBrowser != nullptr)
        presetBrowser->content.refreshLibrary();
}

// Finds the file's library entry by full path, ignoring case, then the pack with that entry's
// label. A file or pack that isn't listed counts as not read-only.
bool VeskEditorContent::presetIsReadOnly (const juce::File& file) const
{
    for (const auto& entry : libraryEntries)
        if (entry.file.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
        {
            for (const auto& pack : libraryPacks)
                if (pack.name == entry.packLabel)
                    return pack.readOnly;
            return false;
        }
    return false;
}

void VeskEditorContent::deleteLoadedPreset()
{
    // No file means nothing to trash: leftover name and pack details are cleared and the box is
    // redrawn, without a question.
    if (currentPresetFile == juce::File())
    {
        currentPresetMeta = {};
        refreshPresetBox();
        showPresetCurrent();
        return;
    }
    refreshPresetBox();
    confirmPresetDelete (currentPresetFile, currentPresetMeta.pack, currentPresetMeta.name);
}

void VeskEditorContent::confirmPresetDelete (const juce::File& file, const juce::String& pack, const juce::String& name)
{
    auto* parent = getParentComponent();
    // The alert belongs to the parent while that is on screen, otherwise to the panel itself.
    auto* owner = parent != nullptr && parent->isShowing() ? parent : static_cast<juce::Component*> (this);
    // A read-only pack's presets stay as they shipped; the browser refuses its edits the same way.
    if (presetIsReadOnly (file))
    {
        VeskDialogs::veskShowMessage (owner, juce::MessageBoxIconType::InfoIcon, "DELETE PRESET",
                                      "Presets in a read-only pack can't be deleted.");
        return;
    }

    // Pack "Bass" and name "Growl" read 'Bass / Growl'. With an empty pack, or "Unsorted" in any
    // case, only 'Growl' is shown.
    const auto label = pack.isNotEmpty() && ! pack.equalsIgnoreCase ("Unsorted") ? "'" + pack + " / " + name + "'"
                                                                                  : "'" + name + "'";
    VeskDialogs::AlertRequest request;
    request.title = "DELETE PRESET";
    request.message = "Are you sure you want to delete " + label
                      + "?\n\nIt is moved to the system trash, not permanently deleted.";
    request.buttons = { "YES", "NO" };
    // Button indexes start at 0, so 1 is NO: both Return and Escape keep the file.
    request.returnButton = 1;
    request.escapeButton = 1;
    request.owner = owner;
    juce::Component::SafePointer<VeskEditorContent> safe (this);
    // The file is captured by value, so YES deletes the preset that was asked about even if
    // another has been loaded meanwhile.
    VeskDialogs::showAlert (request, [safe, file] (int button) {
        if (safe != nullptr && button == 0)
            safe->trashPresetFile (file);
    });
}

// Moves the file to the trash, then updates what the panel shows of it. The file need not be the
// loaded one.
void VeskEditorContent::trashPresetFile (const juce::File& file)
{
    // A file already gone counts as deleted: the records below still follow.
    if (file.existsAsFile() && ! veskplatform::trash::moveToTrash (file))
    {
        auto* parent = getParentComponent();
        VeskDialogs::veskShowMessage (parent != nullptr && parent->isShowing() ? parent : this,
                                      juce::MessageBoxIconType::WarningIcon, "DELETE FAILED",
                                      "Could not move the preset to the system trash.");
        // Leaves before any record changes, so after a failed move the preset is still the loaded
        // one.
        return;
    }
    // The patch stays loaded; only its preset identity goes.
    if (file.getFullPathName().equalsIgnoreCase (currentPresetFile.getFullPathName()))
    {
        // Only reached when the trashed file is the loaded one; deleting another preset leaves the
        // loaded identity alone.
        currentPresetFile = juce::File();
        currentPresetMeta = {};
        showPresetCurrent();
    }
    refreshPresetBox();
    if (presetBrowser != nullptr)
        presetBrowser->content.refreshLibrary();
    else
        veskservicecalls::report ("refreshLibrary");
}

// Called from followHeaderState. It acts only when the dot's state flips, so repeated calls cost
// no repaint.
void VeskEditorContent::followPresetModified()
{
    // A changed patch without a preset file shows no dot, as there is no saved preset it could
    // differ from.
    const bool dot = processor.isPresetModified() && currentPresetFile != juce::File();
    if (presetBox.showModifiedDot != dot)
    {
        presetBox.showModifiedDot = dot;
        presetBox.repaint();
        // The text is built from the unchanged base each time, so the added sentence never piles
        // up.
        storeHelp (presetBox, dot ? presetBoxHelpBase + " Modified since load." : presetBoxHelpBase);
    }
}

// Wavetable and sample buttons ------------------------------------------------------------

void VeskEditorContent::showSampleMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "FILE...");
    menu.addItem (2, "INPUT...");
    // Always listed, so the way to end listening is where the user last saw it;
    // it can be picked only while listening.
    menu.addItem (3, "STOP LISTENING", processor.listenSettings.on());
    menu.addSeparator();
    menu.addItem (4, "CANCEL");
    showMenuFor (*this, sampleButton, menu, [this] (int id) {
        if (id == 1)
            importSampleFile();
        else if (id == 2)
            openListenPanel();
        else if (id == 3)
        {
            // The flag is cleared before the refresh, so the listening controls are redrawn from
            // the new state.
            processor.listenSettings.listenOn.store (false, std::memory_order_relaxed);
            refreshListenUi();
        }
    });
}

// Two conditions are checked before any work, each with its own message. DRAW comes first, so such
// a patch gets that explanation even when an estimate is available.
void VeskEditorContent::refineImportedEstimate()
{
    if (playsDrawnCycle (processor))
    {
        VeskDialogs::veskShowMessage (this, juce::MessageBoxIconType::InfoIcon, "REFINE",
                                      "This patch plays the sample's exact harmonic levels through a DRAW cycle, so "
                                      "there are no descriptors to refine. Edit the cycle in the DRAW editor, or set "
                                      "SHAPE back to a generated shape and use the descriptor knobs.");
        return;
    }
    // followRefineAvailable hides the button while this is false; the test here answers a click
    // that comes before the button has caught up.
    if (! processor.refineSource.refineAvailable)
    {
        VeskDialogs::veskShowMessage (this, juce::MessageBoxIconType::InfoIcon, "REFINE",
                                      "Import a wavetable first - Refine improves the last imported file's estimate.");
        return;
    }
    // The wait cursor covers the whole call and is taken down once it returns.
    juce::MouseCursor::showWaitCursor();
    processor.refineEngines (false);
    juce::MouseCursor::hideWaitCursor();
}
