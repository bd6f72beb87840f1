/*
 * Replaces the modulation part of the running patch with that of a given tree, or sets a batch of
 * parameters to plain values. For modulation, the state tree is brought up to date first and the
 * live routings, curves, pads and node settings are then loaded from it, so the loaders must stay
 * last. The envelope shapes go the other way: they are read into the live members and written to
 * the tree from there. The property changes made here are not recorded for undo.
 */
#include "processor/PluginProcessor.h"
#include "processor/StaticTables.h"
#include "state/LockGroups.h"
#include "state/TreeValues.h"

// Pushes saved modulation state and batches of parameter values into the
// running instrument: section presets, the end of an audition, mutations.

namespace
{
// A slot property is one that starts with "lfo" and is not listed in kUiOnlyPresetProps. The
// removal and the copy below both use this test, so the listed properties keep the value they have
// in the state.
bool isSlotProperty (const juce::Identifier& name)
{
    const auto text = name.toString();
    return text.startsWith ("lfo") && ! kUiOnlyPresetProps.contains (text);
}
} // namespace

void VeskAudioProcessor::applyModulationStateFromTree (const juce::ValueTree& source)
{
    auto& state = parameterState.state;
    if (! state.isValid())
        return;

    // In place, so undo steps recorded before still find their nodes.
    for (const auto* type : { "modRoutings", "modRemaps", "modMsegs", "modXyPads", "modMatrixLayout" })
    {
        const auto from = source.getChildWithName (type);
        // A type missing from the source is replaced by an empty node, so rows of the previous
        // patch do not survive.
        childKeeper.replace (state, type, from.isValid() ? from : juce::ValueTree (type));
    }

    const auto shapes = source.getChildWithName ("modEnvShapes");
    for (int i = 0; i < tarvol::VeskModEngine::numSlots; ++i)
        readShapeNodeInto (shapes.getChildWithName ("mod" + juce::String (i)), modShapes[(size_t) i]);
    // This writes the amp and filter shapes too, with their present live values, since the loop
    // above replaced just those of the MOD slots.
    writeEnvShapesToTree (state, nullptr);

    juce::Array<juce::Identifier> stale;
    for (int k = 0; k < state.getNumProperties(); ++k)
        if (isSlotProperty (state.getPropertyName (k)))
            stale.add (state.getPropertyName (k));
    // Removing first matters: a property that the source lacks would otherwise keep its old value
    // and be loaded below.
    for (const auto& name : stale)
        state.removeProperty (name, nullptr);
    for (int k = 0; k < source.getNumProperties(); ++k)
        if (const auto name = source.getPropertyName (k); isSlotProperty (name))
            state.setProperty (name, source.getProperty (name), nullptr);

    loadRoutingsFromState();
    loadRemapsFromState();
    loadMsegsFromState();
    loadActiveFromState();
    loadXyFromState();
    for (int i = 0; i < tarvol::VeskModEngine::numSlots; ++i)
        modEngine.slots[(size_t) i].bypass = veskstate::boolOr (state, lfoBypassPropId (i), false);
    modEngine.loadNodeConfigFromState (state);
    tableGenerator.request (true);
}

void VeskAudioProcessor::applyRawParamValues (const std::map<juce::String, float>& plainValues)
{
    for (const auto& [id, value] : plainValues)
    {
        // A negative group means that no lock covers the parameter. Group 3, for example, is held
        // back when bit 8 of presetLockMask is set.
        const int group = vesklocks::groupForParam (id);
        if (group >= 0 && (presetLockMask & (1 << group)) != 0)
            continue;
        auto* param = parameterState.getParameter (id);
        if (param == nullptr)
            continue;
        param->beginChangeGesture();
        // The map holds plain values, so they are converted here, unlike the stored 0..1 positions
        // of a copied slot.
        param->setValueNotifyingHost (param->convertTo0to1 (value));
        param->endChangeGesture();
    }
}
