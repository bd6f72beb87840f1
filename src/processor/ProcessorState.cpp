#include "processor/PluginProcessor.h"
#include "processor/StaticTables.h"
#include "state/ParamSync.h"
#include "state/StateBlock.h"
#include "state/StateMigration.h"

// Host state: the whole patch as one block of bytes, and its restore.

void VeskAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes every parameter into its "PARAM" node under the
    // parameter state's lock and returns a deep copy; the live tree is untouched.
    auto copy = parameterState.copyState();
    copy.setProperty ("presetLockMask", presetLockMask, nullptr);
    writeModulationTrees (copy);

    if (auto xml = copy.createXml())
        veskstate::writeStateBlock (*xml, destData);
}

void VeskAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = veskstate::readStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameterState.state.getType().toString()))
        return;

    loadingState = true;

    auto tree = juce::ValueTree::fromXml (*xml);
    xml.reset();
    veskstate::migrateStateVersion (tree);
    veskstate::addMissingParams (tree, parameterState);

    // The swap is a pointer exchange of the shared tree under the parameter
    // state's lock; parameters take their values through their own atomics and
    // the root flags through the redirect callback, so the audio thread only
    // ever sees complete values.
    parameterState.replaceState (tree);
    undoManager.clearUndoHistory();

    presetLockMask = (int) parameterState.state.getProperty ("presetLockMask", 0);

    runStateLoaders();
    tableGenerator.request (true);
    snapNextBlock.store (true);

    presetModified = false;
    loadingState = false;
    loadCounter.fetch_add (1);
}

void VeskAudioProcessor::runStateLoaders()
{
    // Routings and remaps come first, the node configuration last.
    loadRoutingsFromState();
    loadRemapsFromState();
    loadParamCurvesFromState();
    loadMsegsFromState();
    loadSlotSwitchesFromState();
    syncFilterFlagMirrorsFromState();
    for (auto* name : { "ampEnvBypass", "modMasterBypass", "postMasterBypass", "fxMasterBypass" })
        mirrors.refresh (parameterState.state, name);
    loadFxRackFromState (true);
    loadPostFromState();
    loadXyFromState();
    tuningSyncFromState();
    loadEnvShapesFromState();
    modEngine.loadNodeConfigFromState (parameterState.state);
    loadListenFromState();
}

void VeskAudioProcessor::writeModulationTrees (juce::ValueTree tree) const
{
    modEngine.writeNodeConfigToState (tree, nullptr);
    writeRoutingsToTree (tree, nullptr);
    writeRemapsToTree (tree, nullptr);
    writeParamCurvesToTree (tree, nullptr);
    writeMsegsToTree (tree, nullptr);
    writeXyToTree (tree, nullptr);
    writeEnvShapesToTree (tree, nullptr);
    writeListenToTree (tree, nullptr);
}

void VeskAudioProcessor::syncFilterFlagMirrorsFromState()
{
    for (auto* name : { "filterBypass", "fmBypass", "filter2Active", "filter1Bypass", "filter2Bypass" })
        mirrors.refresh (parameterState.state, name);
}

void VeskAudioProcessor::loadFxRackFromState (bool)
{
    // Rebuild the order and bypass flags on this thread, then hand them to the
    // audio thread as two words. A state naming an unknown module or a module
    // twice keeps the default order instead of running a module twice.
    const auto& root = parameterState.state;
    std::array<int, veskfx::numModules> order = fxRack.slotOrder;
    std::array<bool, veskfx::numModules> seen {};
    bool valid = true;
    for (int k = 0; k < veskfx::numModules; ++k)
    {
        const auto key = "fxOrderSlot" + juce::String (k);
        if (! root.hasProperty (key))
            continue;
        const int m = (int) root.getProperty (key);
        if (m < 0 || m >= veskfx::numModules)
        {
            valid = false;
            break;
        }
        order[(size_t) k] = m;
    }
    for (int m : order)
    {
        valid = valid && ! seen[(size_t) m];
        seen[(size_t) m] = true;
    }
    if (valid)
        fxRack.slotOrder = order;

    for (int m = 0; m < veskfx::numModules; ++m)
    {
        const auto key = "fxBypass" + juce::String (m);
        fxRack.bypass[(size_t) m] = (bool) root.getProperty (key, true);
    }
    // SYNC MULT settings of CHORUS, DELAY and SMEAR, keyed by module number.
    for (size_t i = 0; i < 3; ++i)
    {
        const auto digit = juce::String (std::array<int, 3> { veskfx::chorus, veskfx::delay, veskfx::smear }[i]);
        fxSyncMultSettings.set[i].store (juce::jlimit (0, 2, (int) root.getProperty ("fxSyncMultSet" + digit, 0)),
                                         std::memory_order_relaxed);
        fxSyncMultSettings.switchAt[i].store (juce::jlimit (0, 4, (int) root.getProperty ("fxSyncMultSwitch" + digit, 0)),
                                              std::memory_order_relaxed);
    }
    mirrors.refresh (root, "fxMasterBypass");
    fxRack.publish();
}

juce::ValueTree VeskAudioProcessor::captureFullState()
{
    const bool wasLoading = loadingState;
    loadingState = true;
    syncParamTreeNoUndo();
    loadingState = wasLoading;

    auto copy = parameterState.state.createCopy();
    writeModulationTrees (copy);
    juce::StringArray uiOnly;
    for (int i = 0; i < copy.getNumProperties(); ++i)
        if (kUiOnlyPresetProps.contains (copy.getPropertyName (i).toString()))
            uiOnly.add (copy.getPropertyName (i).toString());
    for (const auto& name : uiOnly)
        copy.removeProperty (name, nullptr);
    return copy;
}

void VeskAudioProcessor::syncParamTreeNoUndo()
{
    vesksnap::syncParamNodes (parameterState.state, [this] (const juce::String& id, double& value) {
        if (auto* p = parameterState.getParameter (id))
        {
            value = (double) p->convertFrom0to1 (p->getValue());
            return true;
        }
        return false;
    });
}

float VeskAudioProcessor::currentPlainValue (const char* id) const
{
    if (auto* raw = parameterState.getRawParameterValue (id))
        return curveBank.activeCount() > 0 ? curveBank.effSlow (raw, raw->load()) : raw->load();
    return 0.0f;
}
