/*
 * Turns a library file into the current patch, or refuses it and leaves the panel as it was.
 * loadPreset reads the document, derives its metadata, hands both to the processor in a
 * LoadRequest, and only after success updates the current file, the recent list and the display.
 * Undo scopes pair the full state with the load identity (file and metadata) from before a change.
 * Browse loads share one pending scope in browseBaseline, which the next full load takes over.
 */
#include "ui/editor/VeskEditorContent.h"

#include "state/PresetDocument.h"
#include "ui/common/VeskDialogs.h"
#include "ui/presets/PresetLibraryLists.h"

// A library preset becoming the whole patch: one undo step around the load,
// the preset's metadata read into the panel and the recent list kept.

namespace
{
constexpr int maxRecentPresets = 20;

/** The metadata a loaded preset shows: its "VeskMeta" (or the older
    "VeskTags"), its display name and a pack it always has. */
VeskPresetMeta metaOfDocument (const juce::XmlElement& document, const PresetEntry& entry)
{
    VeskPresetMeta meta;
    const juce::XmlElement* tags = nullptr;
    const juce::XmlElement* element = nullptr;
    // The first element of each kind wins and later duplicates are ignored. Choosing between the
    // two kinds waits until after the loop, so their order in the file does not matter.
    for (const auto* child : document.getChildIterator())
    {
        if (element == nullptr && child->getTagName().equalsIgnoreCase ("VeskMeta"))
            element = child;
        if (tags == nullptr && child->getTagName().equalsIgnoreCase ("VeskTags"))
            tags = child;
        if (child->getTagName().equalsIgnoreCase ("VeskSourceFile"))
            meta.hasEmbeddedSource = true;
    }
    if (element != nullptr)
        meta.readFromVeskMetaElement (*element);
    else if (tags != nullptr)
        meta.readFromVeskTagsElement (*tags);

    // Must come before the next line, which replaces name with the display form; storedName keeps
    // what the document held.
    meta.storedName = meta.name;
    meta.name = VeskPresetLib::presetDisplayName (meta.storedName, entry.file);
    // Fallbacks in order: the document's own pack, one derived from the file, then the label of
    // the library entry.
    if (meta.pack.isEmpty())
        meta.pack = VeskPresetLib::derivePackFallback (entry.file);
    if (meta.pack.isEmpty())
        meta.pack = entry.packLabel;
    return meta;
}

juce::String playOutputName (int output)
{
    // Indexed by a slot's PlayOutput value, so the order matters: 0 gives TIMBRE A and 4 gives
    // HARMONIC, while -1 or 5 falls back to PLAY.
    static const char* const names[] = { "TIMBRE A", "TIMBRE B", "VELOCITY", "ACCENT", "HARMONIC" };
    return output >= 0 && output < 5 ? names[output] : "PLAY";
}
} // namespace

VeskEditorContent::LoadUndoScope VeskEditorContent::beginLoadUndoScope()
{
    // Call this before the patch, currentPresetFile or currentPresetMeta changes, since all three
    // are captured as they stand now.
    LoadUndoScope scope;
    scope.beforeState = processor.captureFullState();
    scope.identity = processor.captureLoadIdentity (currentPresetFile, currentPresetMeta);
    scope.valid = true;
    return scope;
}

VeskEditorContent::LoadUndoScope VeskEditorContent::takeLoadUndoScope()
{
    // The flag is read before it is cleared, and it is cleared whichever scope is returned, so a
    // baseline is handed out once.
    const bool fromBaseline = browseBaselinePending && browseBaseline.valid && browseBaseline.beforeState.isValid();
    browseBaselinePending = false;
    return fromBaseline ? browseBaseline : beginLoadUndoScope();
}

void VeskEditorContent::commitLoadUndoScope (const LoadUndoScope& scope, const juce::String& name, int abSide)
{
    if (! scope.valid || ! scope.beforeState.isValid())
        return;
    // Captured now, so the caller must have finished its changes, including those to the current
    // file and metadata.
    const auto afterId = processor.captureLoadIdentity (currentPresetFile, currentPresetMeta, abSide);
    const auto afterState = processor.captureFullState();
    // Both must match for the step to be dropped. Loading an identical patch from another file can
    // still make a step, because the identity differs.
    if (scope.beforeState.isEquivalentTo (afterState) && scope.identity.sameAs (afterId))
        return;
    processor.commitLoadUndo (name, scope.beforeState, afterState, scope.identity, afterId);
}

void VeskEditorContent::reportDroppedPlayModSlots (const juce::ValueTree& snapshot, const juce::Array<int>& droppedSlots)
{
    if (droppedSlots.isEmpty())
        return;
    juce::StringArray items;
    for (const int slot : droppedSlots)
    {
        // Slots count from 0 but property names from 1: slot 0 reads lfo1Name and lfo1PlayOutput,
        // and shows as MOD 1 when it has no name.
        const auto prefix = "lfo" + juce::String (slot + 1);
        auto name = snapshot.getProperty (prefix + "Name").toString();
        if (name.isEmpty())
            name = "MOD " + juce::String (slot + 1);
        items.add (name + " (PLAY " + playOutputName ((int) snapshot.getProperty (prefix + "PlayOutput", 0)) + ")");
    }
    auto* parent = getParentComponent();
    VeskDialogs::veskShowMessage (parent != nullptr && parent->isShowing() ? parent : this,
                                  juce::MessageBoxIconType::WarningIcon, "PLAY MOD SLOTS",
                                  "PLAY is locked, but this preset uses all 12 MOD slots. Not kept: "
                                      + items.joinIntoString (", ") + ".");
}

void VeskEditorContent::loadPreset (const PresetEntry& entry, bool isRevert, bool browse)
{
    auto* parent = getParentComponent();
    auto* messageParent = parent != nullptr && parent->isShowing() ? parent : static_cast<juce::Component*> (this);
    const auto document = veskstate::readPresetDocument (entry.file, { processor.getParameterState().state.getType().toString() });

    // A file that is no preset of this instrument changes nothing: not the
    // patch, not the name shown, not the recent list, not the undo history.
    // Were its name taken, a later UPDATE PRESET would overwrite it with an
    // unrelated patch.
    const auto refuse = [&] (const juce::String& why) {
        // The full stop is added here, so error texts should arrive without one.
        VeskDialogs::veskShowMessage (messageParent, juce::MessageBoxIconType::WarningIcon, "LOAD FAILED",
                                      (why.isNotEmpty() ? why : juce::String ("That file is not a Vesk preset")) + ".");
    };
    if (document.root == nullptr)
    {
        refuse (document.error);
        return;
    }

    const auto meta = metaOfDocument (*document.root, entry);
    VeskAudioProcessor::LoadRequest request;
    // A borrowed pointer: document owns the XML and has to stay in scope until loadAsUndoStep
    // returns.
    request.document = document.root.get();
    request.lockMask = processor.getPresetLockMask();
    request.undoName = isRevert ? juce::String ("Revert to saved") : "Load Preset: " + entry.meta.name;
    request.presetFileAfter = entry.file;
    request.metaAfter = meta;
    request.recordUndo = ! browse;
    // A series of browse loads ends in one step from the state before the first.
    const bool baselineWasPending = browseBaselinePending;
    // Browsing A and then B captures a scope only before A. A full load of C then takes that
    // scope, so its undo step leads back to the patch from before A.
    if (browse && ! browseBaselinePending)
    {
        browseBaseline = beginLoadUndoScope();
        browseBaselinePending = true;
    }
    else if (! browse)
    {
        const auto scope = takeLoadUndoScope();
        request.beforeState = scope.beforeState;
        request.beforeIdentity = scope.identity;
    }

    const auto result = processor.loadAsUndoStep (request);
    if (! result.loaded)
    {
        // Undoes the change to the flag made above. A first browse that fails leaves no baseline
        // pending, while a full load that fails during a browse series gets its baseline back for
        // the next attempt.
        browseBaselinePending = baselineWasPending;
        refuse (result.error);
        return;
    }

    // Set only after success, and after the request was built, because the scopes above read the
    // old values as the identity before the load.
    currentPresetMeta = meta;
    currentPresetFile = entry.file;
    // Only the library's own presets have a key.
    if (! isRevert && entry.file.isAChildOf (presetsDir()))
    {
        if (const auto key = VeskPresetLib::presetKey (entry.file, presetsDir()); key.isNotEmpty())
        {
            auto recent = VeskPresetLib::readRecent (processor.settings());
            // Removing the key first, ignoring case, moves a repeated preset to the front instead
            // of listing it twice. With 20 other keys stored, the insert makes 21 and the loop
            // below drops the oldest.
            recent.removeString (key, true);
            recent.insert (0, key);
            while (recent.size() > maxRecentPresets)
                recent.remove (recent.size() - 1);
            VeskPresetLib::writeRecent (processor.settings(), recent);
        }
    }

    if (result.playSlots.isValid())
    {
        refreshModUiAfterLoad();
        reportDroppedPlayModSlots (result.playSlots, result.droppedPlaySlots);
    }
    refreshEditorAfterStateReload();
    showPresetCurrent();
    if (! browse)
        armPresetPreview();
    repaint();
}
