/*
 * Merges a preset's XML into the live state group by group, leaving the groups whose bit is set in
 * the lock mask as they are. The merge goes from parameters to child trees to root properties,
 * because each stage works straight on the live tree or the host's parameters. Most of the engine
 * takes up the result only when the loaders are run afterwards, as the reset to the stored default
 * state does after sending that state through the same merge. The record of the sound's source
 * file is kept outside the merge and is replaced or cleared separately.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ExactPosition.h"
#include "processor/StaticTables.h"
#include "state/LockGroups.h"
#include "state/ParamSync.h"
#include "state/TreeValues.h"

#include <cmath>
#include <map>

// A preset merged into the live state under the preset locks, and RESET.

namespace
{
// The group's number is its bit position, so a group numbered 3 is locked when the mask contains
// 8. Callers holding a lookup result must rule out a negative group first, since a negative shift
// is undefined.
bool isLocked (int lockMask, vesklocks::Group group)
{
    return (lockMask & (1 << (int) group)) != 0;
}

} // namespace

bool VeskAudioProcessor::loadPresetXml (const juce::XmlElement& document, int lockMask)
{
    auto& live = parameterState.state;
    // A document of another type is refused here, before anything live has been touched.
    if (! document.getTagName().equalsIgnoreCase (live.getType().toString()))
        return false;

    auto preset = juce::ValueTree::fromXml (document);
    // Migration works on the tree built from the XML and must come before the values are read from
    // it.
    migrateLegacyModDepths (preset, lockMask, false);

    // The earlier flag is kept and put back at the end, so a load nested in another one does not
    // end the outer one's loading state.
    const bool wasLoading = loadingState.exchange (true);
    const auto unlocked = [lockMask] (vesklocks::Group g) { return ! isLocked (lockMask, g); };

    // Parameters: one host gesture for each one that really changes.
    const auto values = vesksnap::paramValuesOf (preset);
    for (auto* param : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        // Targets are host positions from 0 to 1. A parameter the preset does not mention goes to
        // its default instead of keeping the previous sound's value.
        float target = param->getDefaultValue();
        if (ranged != nullptr)
        {
            const int group = vesklocks::groupForParam (ranged->paramID);
            // A parameter with a negative group belongs to no lock and is loaded whatever the mask
            // says.
            if (group >= 0 && isLocked (lockMask, (vesklocks::Group) group))
                continue;
            if (const auto found = values.find (ranged->paramID); found != values.end())
                target = veskparams::exactPosition (*ranged, (float) found->second);
            else if (ranged->paramID == "fxRez_sccut")
                target = ranged->convertTo0to1 (0.0f);
        }
        if (std::abs (param->getValue() - target) < 1.0e-7f)
            continue;
        param->beginChangeGesture();
        param->setValueNotifyingHost (target);
        param->endChangeGesture();
    }

    // Child trees, updated in place so earlier undo steps still find their nodes.
    const auto replace = [this, &live, &preset] (const char* type) {
        // A type the preset lacks arrives here as an invalid tree.
        childKeeper.replace (live, type, preset.getChildWithName (type));
    };
    using G = vesklocks::Group;
    if (unlocked (G::mod))
    {
        replace ("modRoutings");
        replace ("modRemaps");
    }
    if (unlocked (G::curves))
        replace ("paramCurves");
    if (unlocked (G::mod))
        replace ("modMsegs");
    if (unlocked (G::post))
        replace ("postEq");
    if (unlocked (G::mod))
    {
        replace ("modXyPads");
        replace ("modMatrixLayout");
        replace ("modEnvShapes");
        // This loader and the three like it below run right after their trees are replaced,
        // because runPresetLoaders does not call them.
        loadEnvShapesFromState();
    }
    if (unlocked (G::engines))
    {
        replace ("VeskLiteralTable");
        loadLiteralTableFromState();
        replace ("VeskDrawnCycles");
        loadDrawnCyclesFromState();
    }
    if (unlocked (G::mod))
    {
        replace ("listenInput");
        loadListenFromState();
    }
    if (unlocked (G::play))
    {
        replace ("playPattern");
        replace ("playSlots");
    }

    // Root properties of the unlocked groups back to what a missing one means.
    const auto set = [&live] (const juce::String& name, const juce::var& value) { live.setProperty (name, value, nullptr); };
    const auto remove = [&live] (const juce::String& name) { live.removeProperty (name, nullptr); };
    if (unlocked (G::mod))
    {
        // Names are gathered first and removed afterwards, since removing while counting through
        // the properties would shift the indices and skip some.
        juce::StringArray slotProps;
        for (int i = 0; i < live.getNumProperties(); ++i)
            if (const auto name = live.getPropertyName (i).toString(); name.startsWith ("lfo") && ! kUiOnlyPresetProps.contains (name))
                slotProps.add (name);
        for (const auto& name : slotProps)
            remove (name);
    }
    if (unlocked (G::amp))
        for (auto* name : { "ampEnvBypass", "unisonBypass" })
            set (name, false);
    if (unlocked (G::filter))
        for (auto* name : { "filterBypass", "filter2Active", "filter1Bypass", "filter2Bypass" })
            set (name, false);
    if (unlocked (G::fm))
        set ("fmBypass", false);
    if (unlocked (G::tuning))
        for (auto* name : { "tuningScl", "tuningKbm", "tuningName" })
            remove (name);
    if (unlocked (G::mod))
        for (int slot = 0; slot < 12; ++slot)
            set (lfoBypassPropId (slot), false);
    if (unlocked (G::fx))
    {
        // Effects start out bypassed, so one stays off unless the preset's own properties, copied
        // further down, turn it on.
        for (int n = 0; n < 7; ++n)
            set ("fxBypass" + juce::String (n), true);
        resetFxOrderProps();
        for (int n : { 2, 3, 5 })
        {
            remove ("fxSyncMultSet" + juce::String (n));
            remove ("fxSyncMultSwitch" + juce::String (n));
        }
        set ("fxMasterBypass", false);
    }
    if (unlocked (G::post))
    {
        for (int n = 0; n < 3; ++n)
        {
            set ("postBypass" + juce::String (n), true);
            set ("postPre" + juce::String (n), false);
        }
        set ("postBypass3", true);
        // Resets the order to 0, 1, 2, which stands if the preset has no order of its own.
        for (int n = 0; n < 3; ++n)
            set ("postOrder" + juce::String (n), n);
        set ("postMasterBypass", false);
    }
    if (unlocked (G::mod))
        set ("modMasterBypass", false);

    // The preset's own root properties, interface-only ones and locked groups aside.
    for (int i = 0; i < preset.getNumProperties(); ++i)
    {
        const auto name = preset.getPropertyName (i);
        if (kUiOnlyPresetProps.contains (name.toString()))
            continue;
        const int group = vesklocks::groupForRootProp (name.toString());
        // Copying after the resets lets the preset's values win. Properties without a group are
        // copied even when every group is locked.
        if (group < 0 || ! isLocked (lockMask, (vesklocks::Group) group))
            live.setProperty (name, preset.getProperty (name), nullptr);
    }

    // Reads the live tree, so it has to follow the property copy above.
    if (unlocked (G::mod))
        modEngine.loadNodeConfigFromState (live);

    snapNextBlock.store (true);
    presetModified = false;
    loadingState = wasLoading;
    return true;
}

// Needs no lock mask: locked groups kept their values in the live tree, so rereading them gives
// the same settings.
void VeskAudioProcessor::runPresetLoaders()
{
    loadRoutingsFromState();
    loadRemapsFromState();
    loadParamCurvesFromState();
    loadMsegsFromState();
    loadXyFromState();
    loadActiveFromState();
    loadBypassFromState();
    loadFxRackFromState (true);
    loadPostFromState();
    loadPlayBankFromState (true);
}

bool VeskAudioProcessor::loadFactoryDefaultState (int lockMask)
{
    if (! factoryDefaultState.isValid())
        return false;
    const auto xml = factoryDefaultState.createXml();
    // If the merge is refused, the loaders and the source fields below are left alone.
    if (xml == nullptr || ! loadPresetXml (*xml, lockMask))
        return false;

    runPresetLoaders();
    // With the engines locked the current sound stays, and so does the record of where it came
    // from.
    if (! isLocked (lockMask, vesklocks::engines))
    {
        sourcePath.clear();
        sourceHash.clear();
        sourceKind.clear();
        sourceName.clear();
        sourceData.reset();
    }
    tableGenerator.request (true);
    return true;
}

// Takes no lock mask and overwrites the source fields unconditionally, so the caller must decide
// whether the engines are locked.
void VeskAudioProcessor::takeSourceFromDocument (const juce::XmlElement& document)
{
    // The sound's source file belongs to the engines: a preset brings its own,
    // or none, so a later save never embeds the previous preset's sample.
    const juce::XmlElement* meta = nullptr;
    const juce::XmlElement* embedded = nullptr;
    for (const auto* child : document.getChildIterator())
    {
        if (meta == nullptr && child->getTagName().equalsIgnoreCase ("VeskMeta"))
            meta = child;
        if (embedded == nullptr && child->getTagName().equalsIgnoreCase ("VeskSourceFile"))
            embedded = child;
    }
    sourcePath = meta != nullptr ? meta->getStringAttribute ("source") : juce::String();
    sourceHash = meta != nullptr ? meta->getStringAttribute ("sourceHash") : juce::String();
    sourceKind = meta != nullptr ? meta->getStringAttribute ("sourceKind") : juce::String();

    // Cleared before the early return, so a document without an embedded file leaves no old data
    // behind.
    sourceData.reset();
    sourceName.clear();
    if (embedded == nullptr)
        return;
    juce::MemoryOutputStream bytes;
    // Data and name are set together and only when decoding succeeds; otherwise both stay empty.
    if (juce::Base64::convertFromBase64 (bytes, embedded->getStringAttribute ("data")))
    {
        sourceData = std::make_shared<const juce::MemoryBlock> (bytes.getData(), bytes.getDataSize());
        sourceName = embedded->getStringAttribute ("name");
    }
}
