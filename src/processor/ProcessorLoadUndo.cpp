/*
 * Loads a preset or the factory state as one undoable step and restores either side of that step
 * later. loadPresetFile reads the document, then loadAsUndoStep captures the state before, changes
 * it behind the load gate, captures it after and hands both to commitLoadUndo, which packs them.
 * Undo and redo come back through applyLoadSnapshot, which unpacks a snapshot and lets
 * restoreFullState write it into the live tree. A LoadIdentity travels with each snapshot and
 * holds the preset file, the dirty mark and the source details of that side.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ExactPosition.h"
#include "processor/RootPropertyOrder.h"
#include "processor/StaticTables.h"
#include "processor/StructureLoaders.h"
#include "state/ChildTreeSync.h"
#include "state/LockGroups.h"
#include "state/ParamSync.h"
#include "state/PresetDocument.h"
#include "state/SnapshotUndoAction.h"
#include "state/TreeValues.h"

#include <cmath>
#include <map>

// The load gate, load undo steps and the whole load sequence the editor runs.

namespace
{
const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

bool sameFile (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

/** Where a child missing from the live tree goes: after the live node of the
    nearest earlier sibling it has in the snapshot, else where the live
    child trees begin. */
int insertionIndex (const juce::ValueTree& live, const juce::ValueTree& snapshot, int snapshotIndex)
{
    // With A, B and C in the snapshot and only A and C live, B looks back to A and goes directly
    // after it, at A's live index plus 1.
    for (int i = snapshotIndex; --i >= 0;)
        if (const auto sibling = snapshot.getChild (i); ! sibling.hasType (paramType))
            if (const auto node = live.getChildWithName (sibling.getType()); node.isValid())
                return live.indexOf (node) + 1;
    for (int i = 0; i < live.getNumChildren(); ++i)
        if (! live.getChild (i).hasType (paramType))
            return i;
    return -1;
}
} // namespace

bool VeskAudioProcessor::LoadIdentity::sameAs (const LoadIdentity& other) const
{
    // Of the metadata only the name counts, so a difference in another meta field does not by
    // itself make two identities differ.
    return sameFile (presetFile, other.presetFile) && meta.name == other.meta.name && dirty == other.dirty
           && sourcePath.equalsIgnoreCase (other.sourcePath) && sourceHash == other.sourceHash
           && sourceKind == other.sourceKind && abSide == other.abSide && sourceData == other.sourceData
           && sourceName == other.sourceName;
}

//==============================================================================
void VeskAudioProcessor::beginLoadGate()
{
    veskblock::raiseLoadGate (loadFade, loadGateClock);
}

void VeskAudioProcessor::releaseLoadGate()
{
    // The request count is read at this moment, so a load has to make its table request before the
    // release for the count to include it.
    veskblock::releaseLoadGate (loadFade, tableGenerator.requestCounter.load());
}

//==============================================================================
VeskAudioProcessor::LoadIdentity VeskAudioProcessor::captureLoadIdentity (const juce::File& presetFile,
                                                                           const VeskPresetMeta& meta, int abSide) const
{
    LoadIdentity id;
    id.presetFile = presetFile;
    id.meta = meta;
    // The dirty mark and source are read from the processor as it stands, so the moment of the
    // call matters: before the load for the old side, after presetModified is cleared for the new
    // one.
    id.dirty = isPresetModified();
    id.sourcePath = sourcePath;
    id.sourceHash = sourceHash;
    id.sourceKind = sourceKind;
    id.abSide = abSide;
    id.sourceData = sourceData;
    id.sourceName = sourceName;
    return id;
}

void VeskAudioProcessor::commitLoadUndo (const juce::String& name, const juce::ValueTree& before,
                                         const juce::ValueTree& after, const LoadIdentity& beforeId,
                                         const LoadIdentity& afterId)
{
    auto beforeP = vesksnap::pack (before);
    const auto afterP = vesksnap::pack (after);
    // Consecutive loads share the blob of the state between them.
    if (lastAfterSnapshot != nullptr && vesksnap::sameBytes (*lastAfterSnapshot, *beforeP))
        beforeP = lastAfterSnapshot;
    // Kept for the next load: after A to B, loading C finds its before state equal to the B held
    // here and reuses that pointer, provided nothing was edited in between.
    lastAfterSnapshot = afterP;

    // The size reported to the undo manager is both blobs plus 2049, so 3000 and 4000 bytes give
    // 9049. It is summed in 64 bits and limited to 2000000000 so that it fits the cast to int
    // below.
    const auto units = juce::jlimit<juce::int64> (1, 2000000000,
                                                  (juce::int64) beforeP->bytes.getSize() + (juce::int64) afterP->bytes.getSize() + 2049);
    undoManager.beginNewTransaction (name);
    undoManager.perform (new vesksnap::SnapshotUndoAction ([this, afterP, afterId] { applyLoadSnapshot (afterP, afterId); },
                                                           [this, beforeP, beforeId] { applyLoadSnapshot (beforeP, beforeId); },
                                                           (int) units));
    // What follows the load is a step of its own.
    undoManager.beginNewTransaction();
}

void VeskAudioProcessor::applyLoadSnapshot (const vesksnap::PackedPtr& snapshot, const LoadIdentity& identity)
{
    if (snapshot == nullptr)
        return;
    const auto tree = vesksnap::unpack (*snapshot);
    if (! tree.isValid())
        return;

    // Both exits above come before the gate, so a missing or unreadable snapshot changes nothing.
    // From here the table request has to stay between the restore and the release.
    beginLoadGate();
    // The earlier value is put back afterwards, so running inside another load does not end that
    // load's flag early.
    const bool wasLoading = loadingState.exchange (true);
    restoreFullState (tree);
    loadingState = wasLoading;
    loadCounter.fetch_add (1);
    tableGenerator.request (true);
    releaseLoadGate();

    presetModified = identity.dirty;
    const bool hasSource = identity.sourceKind.isNotEmpty();
    sourcePath = hasSource ? identity.sourcePath : juce::String();
    sourceHash = hasSource ? identity.sourceHash : juce::String();
    sourceKind = hasSource ? identity.sourceKind : juce::String();
    // Each side of the step keeps its own embedded source file.
    sourceData = identity.sourceData;
    sourceName = identity.sourceName;
    pendingLoadIdentity = identity;
}

void VeskAudioProcessor::restoreFullState (const juce::ValueTree& snapshot)
{
    auto& live = parameterState.state;

    // Parameters through their "PARAM" nodes; the parameter state passes each
    // changed value on to its parameter. Non-finite values read as absent.
    const auto values = vesksnap::paramValuesOf (snapshot);
    for (auto child : live)
    {
        if (! child.hasType (paramType))
            continue;
        const auto id = child[idKey].toString();
        auto* param = parameterState.getParameter (id);
        // A parameter missing from the snapshot falls back to its default, and a node with neither
        // a saved value nor a matching parameter becomes 0.
        double value = 0.0;
        if (const auto found = values.find (id); found != values.end())
            value = found->second;
        else if (param != nullptr)
            value = (double) param->convertFrom0to1 (param->getDefaultValue());
        // The parameter first, at the position that holds the value exactly,
        // and the node with the value as the parameter holds it: through the
        // parameter state's own inverse the value could land a unit or so in
        // the last place away, and the restored state would not be the saved one.
        if (param != nullptr)
            value = (double) veskparams::setExactly (*param, (float) value);
        child.setProperty (valueKey, value, nullptr);
    }

    // Root properties: exactly the snapshot's, in its order, interface-only ones left alone.
    veskstate::syncPropertiesInOrder (live, rootPropertiesInWrittenOrder (snapshot, live));

    // Child trees by type, updated in place and kept in their order, so the
    // undo steps recorded before the load still find their nodes.
    juce::StringArray present;
    for (int i = live.getNumChildren(); --i >= 0;)
    {
        auto child = live.getChild (i);
        if (child.hasType (paramType))
            continue;
        const auto from = snapshot.getChildWithName (child.getType());
        if (! from.isValid())
        {
            childKeeper.remove (live, child);
            continue;
        }
        present.add (child.getType().toString());
        veskstate::syncTreeInPlace (child, from);
    }
    // Walked forwards, so a child inserted now can anchor the next: with only A live, B lands
    // after A and then C after B. Types already present are skipped, so a second child of one type
    // is not inserted.
    for (int i = 0; i < snapshot.getNumChildren(); ++i)
        if (const auto from = snapshot.getChild (i); ! from.hasType (paramType) && ! present.contains (from.getType().toString()))
        {
            childKeeper.insert (live, from, insertionIndex (live, snapshot, i));
            present.add (from.getType().toString());
        }

    // These bring the run-time side in line with the restored tree, so they must follow the
    // property and child updates above.
    loadStructureTables (*this);
    loadListenFromState();
    loadPlayBankFromState (true);
    loadLiteralTableFromState();
    loadDrawnCyclesFromState();
    modEngine.loadNodeConfigFromState (live);
    tableGenerator.request (true);
    syncParamTreeNoUndo();
}

std::optional<VeskAudioProcessor::LoadIdentity> VeskAudioProcessor::takePendingLoadIdentity()
{
    auto taken = std::move (pendingLoadIdentity);
    // Moving from an optional leaves it engaged, so without the reset a second call would return a
    // moved-from identity.
    pendingLoadIdentity.reset();
    return taken;
}

//==============================================================================
VeskAudioProcessor::LoadResult VeskAudioProcessor::loadAsUndoStep (const LoadRequest& request)
{
    LoadResult result;
    if (request.document != nullptr
        && ! request.document->getTagName().equalsIgnoreCase (parameterState.state.getType().toString()))
        return result; // refused before anything moves, the gate included

    const auto lockMask = request.lockMask;
    // Each group has the bit numbered by its enum value: a group of value 2 is locked when the
    // mask contains 4.
    const auto locked = [lockMask] (vesklocks::Group g) { return (lockMask & (1 << (int) g)) != 0; };
    const bool keepPlaySlots = locked (vesklocks::play) && ! locked (vesklocks::mod);

    const auto before = request.beforeState.isValid() ? request.beforeState : captureFullState();
    const auto beforeId = request.beforeIdentity.has_value() ? *request.beforeIdentity
                                                             : captureLoadIdentity (request.presetFileBefore, request.metaBefore);
    // Must be taken before the load overwrites the slots; it is put back only after a successful
    // one.
    const auto captured = keepPlaySlots ? capturePlayModSlotsSnapshot() : juce::ValueTree();

    beginLoadGate();
    const bool wasLoading = loadingState.exchange (true);
    if (request.document != nullptr)
    {
        result.loaded = loadPresetXml (*request.document, lockMask);
        if (result.loaded)
        {
            runPresetLoaders();
            if (! locked (vesklocks::engines))
                takeSourceFromDocument (*request.document);
        }
    }
    else
    {
        result.loaded = loadFactoryDefaultState (lockMask);
    }
    if (result.loaded && keepPlaySlots)
    {
        clearActivePlaySourcedModSlots();
        result.droppedPlaySlots = restorePlayModSlots (captured);
        result.playSlots = captured;
    }
    // Reached after a failed load too, so the loading flag and the gate set above are undone
    // either way.
    tableGenerator.request (true);
    loadingState = wasLoading;
    releaseLoadGate();
    if (! result.loaded)
        return result;
    // Cleared before the identity below is captured, so the after side is recorded as unmodified.
    presetModified = false;

    const auto after = captureFullState();
    const auto afterId = captureLoadIdentity (request.presetFileAfter, request.metaAfter, request.abSide);
    // Reloading the same preset over an untouched one records nothing, but an unchanged tree with
    // a differing identity, such as a dirty mark that the load cleared, still makes a step.
    if (request.recordUndo && (! before.isEquivalentTo (after) || ! beforeId.sameAs (afterId)))
        commitLoadUndo (request.undoName, before, after, beforeId, afterId);
    return result;
}

VeskAudioProcessor::LoadResult VeskAudioProcessor::loadPresetFile (const juce::File& file, int lockMask,
                                                                   const juce::File& currentFile,
                                                                   const VeskPresetMeta& currentMeta)
{
    const auto document = veskstate::readPresetDocument (file, { parameterState.state.getType().toString() });
    if (document.root == nullptr)
    {
        LoadResult refused;
        refused.error = document.error;
        return refused;
    }

    VeskPresetMeta meta;
    if (const auto* element = document.root->getChildByName ("VeskMeta"))
        meta.readFromVeskMetaElement (*element);
    // The name as stored is kept first, since the display name derived from it and the file
    // replaces meta.name.
    meta.storedName = meta.name;
    meta.hasEmbeddedSource = document.root->getChildByName ("VeskSourceFile") != nullptr;
    meta.name = VeskPresetLib::presetDisplayName (meta.storedName, file);

    LoadRequest request;
    request.document = document.root.get();
    request.lockMask = lockMask;
    request.undoName = "Load Preset: " + meta.name;
    request.presetFileBefore = currentFile;
    request.metaBefore = currentMeta;
    request.presetFileAfter = file;
    request.metaAfter = meta;
    return loadAsUndoStep (request);
}
