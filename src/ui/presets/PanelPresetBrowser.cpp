/*
 * Creates the preset browser the first time it is asked for and brings it up to date each time it
 * opens. State flows down by plain assignment: the lock mask, the A/B side, the presets folder and
 * the current file are written into the browser and its content. Requests come back through
 * callbacks, installed once, that forward to methods of the panel, so the patch work stays with
 * the panel and the processor.
 */
#include "ui/editor/VeskEditorContent.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PanelServiceCalls.h"
#include "ui/presets/VeskPresetBrowser.h"

// The panel's side of the preset browser: opening it over the editor, and
// the requests it passes back to the panel.

void VeskEditorContent::openPresetBrowser()
{
    // The browser is kept between openings, so wiring that never changes is done only here.
    // Whatever may have changed since the last opening is written below, outside this block.
    if (presetBrowser == nullptr)
    {
        presetBrowser = std::make_unique<VeskPresetBrowser>();
        presetBrowser->processor = &processor;
        presetBrowser->content.attach (&processor);
        installPresetBrowserCallbacks (*presetBrowser);
        // A JUCE component does not own its look and feel, so mainLookAndFeel must stay alive for
        // as long as the browser uses it.
        presetBrowser->setLookAndFeel (&mainLookAndFeel);
    }
    auto& browser = *presetBrowser;
    auto& content = browser.content;
    browser.setLockMask (processor.getPresetLockMask());
    // No notification is sent, because this only shows which side is active; a click sent from
    // here could switch slots.
    content.abButtonA.setToggleState (abSideIsA, juce::dontSendNotification);
    content.abButtonB.setToggleState (! abSideIsA, juce::dontSendNotification);
    armPresetPreview();

    // Null when the panel has no parent: the browser is then placed beside the panel itself, while
    // dialogOwner stays null.
    juce::Component* editorWindow = getParentComponent();
    content.presetsDir = presetsDir();
    content.currentFile = currentPresetFile;
    browser.showBeside (&processor, editorWindow != nullptr ? editorWindow : this);
    content.dialogOwner = editorWindow;

    syncSectionAuditionState();
}

// The lambdas capture this without a guard. That relies on the panel owning the browser through
// presetBrowser, so the callbacks must not be copied to anything that outlives the panel.
void VeskEditorContent::installPresetBrowserCallbacks (VeskPresetBrowser& b)
{
    using SectionEntry = vesksections::SectionPresetEntry;
    using Variation = std::map<juce::String, float>;
    b.onLoadEntry = [this] (const ::PresetEntry& e, bool browsing) { browseOrLoadEntry (e, browsing); };
    b.getLoadedMeta = [this] { return currentPresetMeta; };
    b.onEditInfo = [this] (const ::PresetEntry&) { savePreset (true); };
    b.onReanalyze = [this] (const ::PresetEntry& e) { reanalyzePresetEntry (e); };
    b.onDeleteEntry = [this] (const ::PresetEntry& e) { deletePresetEntry (e); };
    b.onFavoritesChanged = [this] { refreshPresetFavStar(); };
    b.onPresetFileMoved = [this] (const juce::File& from, const juce::File& to) { followMovedPresetFile (from, to); };
    b.onClosed = [this] { endUncommittedBrowse(); };
    b.onInit = [this] { resetToDefaults(); };
    b.onRevert = [this] { revertToSaved(); };
    b.onAbSelect = [this] (bool slotA) { switchAbSlot (slotA); };
    b.onAbCopy = [this] { copyStateToOtherAbSlot(); };
    b.onLockMaskChanged = [this] (int mask) { processor.setPresetLockMask (mask); };
    b.onApplySection = [this] (const SectionEntry& e) { applySectionPresetEntry (e); };
    b.onAppendModulation = [this] (const SectionEntry& e) { appendSectionPresetEntry (e); };
    b.onEditSectionInfo = [this] (const SectionEntry& e) { editSectionPresetInfo (e); };
    b.onDeleteSection = [this] (const SectionEntry& e) { deleteSectionPresetEntry (e); };
    b.onSaveSectionFromCurrent = [this] { saveSectionFromCurrent(); };
    b.onAuditionSection = [this] (const SectionEntry& e) { auditionSectionPresetEntry (e); };
    b.onStopSectionAudition = [this] { stopSectionAudition(); };
    // The info card is updated only while the sections view is showing, so a change of view has to
    // run the sync again.
    b.onViewChanged = [this] { syncSectionAuditionState(); };
    b.onMutateApply = [this] (const Variation& v) { applyMutation (v); };
    b.onMutateAudition = [this] (const Variation& v) { auditionMutation (v); };
    b.onMutateAuditionStop = [this] { stopMutationAudition(); };
    b.onMutateApplyAndSave = [this] (const Variation& v) { keepMutation (v); };
}
