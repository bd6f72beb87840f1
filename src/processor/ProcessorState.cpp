#include "processor/PluginProcessor.h"
#include "processor/params/ExactPosition.h"
#include "processor/RootPropertyOrder.h"
#include "processor/StructureLoaders.h"
#include "processor/StaticTables.h"
#include "state/ChildTreeSync.h"
#include "state/ParamSync.h"
#include "state/RestoredParams.h"
#include "state/StateBlock.h"
#include "state/StateMigration.h"
#include "state/TreeValues.h"

// Host state: the whole patch as one block of bytes, and its restore.

void VeskAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState flushes every parameter into its "PARAM" node under the
    // parameter state's lock and returns a deep copy; the live tree is untouched.
    auto copy = parameterState.copyState();
    copy.setProperty ("presetLockMask", presetLockMask, nullptr);
    writeStateTrees (copy);
    // The view's properties after the sound's, wherever they were set.
    veskstate::syncPropertiesInOrder (copy, rootPropertiesInWrittenOrder (copy, copy));

    if (auto xml = copy.createXml())
        veskstate::writeStateBlock (*xml, destData);
}

void VeskAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that is not a state of this instrument is refused whole, before
    // anything is touched: the patch stays as it was.
    auto xml = veskstate::readStateBlock (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameterState.state.getType().toString()))
    {
        juce::Logger::writeToLog (xml == nullptr ? "Vesk: the host's saved state is damaged and was not loaded."
                                                 : "Vesk: the host's saved state belongs to another plug-in and was not loaded.");
        return;
    }

    loadingState = true;

    auto tree = veskstate::stateTreeFromXml (*xml);
    xml.reset();
    veskstate::defaultUnreadableParams (tree, parameterState);
    migrateLegacyModDepths (tree, 0, false);
    veskstate::addMissingParams (tree, parameterState);

    // The swap is a pointer exchange of the shared tree under the parameter
    // state's lock; parameters take their values through their own atomics and
    // the root flags through the redirect callback, so the audio thread only
    // ever sees complete values.
    // The parameter state sets each parameter through the range's inverse,
    // which can land a unit or so in the last place off the saved value, and
    // writes that back into the tree: each is set again at the saved value.
    const auto savedValues = vesksnap::paramValuesOf (tree);
    parameterState.replaceState (tree);
    for (const auto& [id, value] : savedValues)
        if (auto* param = parameterState.getParameter (id))
            veskparams::setExactly (*param, (float) value);
    undoManager.clearUndoHistory();

    presetLockMask = veskstate::intOr (parameterState.state, "presetLockMask", 0);

    runStateLoaders();
    tableGenerator.request (true);
    snapNextBlock.store (true);

    presetModified = false;
    loadingState = false;
    loadCounter.fetch_add (1);
}

void VeskAudioProcessor::runStateLoaders()
{
    // The node configuration after every table.
    loadStructureTables (*this);
    loadLiteralTableFromState();
    loadDrawnCyclesFromState();
    modEngine.loadNodeConfigFromState (parameterState.state);
    loadListenFromState();
    loadPlayBankFromState (true);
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

void VeskAudioProcessor::writeStateTrees (juce::ValueTree tree) const
{
    writeModulationTrees (tree);
    writePostToTree (tree, nullptr);
    writeLiteralTableToTree (tree);
    writeDrawnCyclesToTree (tree);
    writePlayBankToTree (tree, nullptr);
}

void VeskAudioProcessor::syncFilterFlagMirrorsFromState()
{
    for (auto* name : { "filterBypass", "fmBypass", "filter2Active", "filter1Bypass", "filter2Bypass" })
        mirrors.refresh (parameterState.state, name);
}

juce::ValueTree VeskAudioProcessor::captureFullState()
{
    const bool wasLoading = loadingState;
    loadingState = true;
    syncParamTreeNoUndo();
    loadingState = wasLoading;

    auto copy = parameterState.state.createCopy();
    writeStateTrees (copy);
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
