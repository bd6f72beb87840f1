/*
 * Carries MOD slots from one set of slot numbers to another. capturePlayModSlotsSnapshot copies
 * everything that belongs to the active PLAY slots into a section preset tree with their old
 * numbers. restorePlayModSlots pairs those slots with slots that are free now, and
 * applyModPresetSlotMap does the move: it rewrites the numbers, adds the rows to the state tree
 * and reloads the live engine from it. None of the direct tree edits here is recorded for undo.
 */
#include "processor/PluginProcessor.h"
#include "processor/params/ExactPosition.h"
#include "state/ModShapeNode.h"
#include "state/SlotKeyMap.h"
#include "state/StateKeys.h"
#include "state/TreeValues.h"

#include <cmath>

// MOD slots moved between slot numbers: the slots the pattern player drives
// kept across a load while PLAY is locked, and appended section presets.

namespace
{

bool isPlaySourced (const tarvol::VeskModEngine& engine, int slot)
{
    // The source alone is not enough: a slot that is set to PLAY but is not active is neither
    // captured nor cleared.
    const auto& config = engine.slots[(size_t) slot];
    return config.active && config.source.get() == tarvol::SourceType::play;
}

/** The state's child of this type, added (unrecorded) when missing. */
juce::ValueTree childOf (juce::ValueTree& state, const char* type)
{
    return state.getOrCreateChildWithName (type, nullptr);
}
} // namespace

void VeskAudioProcessor::applyModPresetSlotMap (const juce::ValueTree& tree, const juce::Array<int>& sourceSlots,
                                                const std::array<int, 12>& map)
{
    using veskstate::renumberSlotKey;
    using veskstate::slotKeyMapped;
    auto& state = parameterState.state;
    // The map is indexed by the old slot and holds the new one, or -1 for a slot that is not
    // moved. A source number out of range is also answered with -1, so callers can test for d >= 0
    // alone.
    const auto destinationOf = [&map] (int source) { return source >= 0 && source < tarvol::VeskModEngine::numSlots ? map[(size_t) source] : -1; };

    for (const auto& row : tree.getChildWithName ("PARAMS"))
    {
        const auto id = row["id"].toString();
        // A missing value becomes NaN, which the finite test below rejects, so the row is skipped
        // and the parameter keeps its setting.
        const double value = veskstate::finiteOr (row, "value", std::nan (""));
        if (! row.hasType ("PARAM") || ! slotKeyMapped (id, map) || ! std::isfinite ((float) value))
            continue;
        if (auto* param = parameterState.getParameter (renumberSlotKey (id, map)))
        {
            param->beginChangeGesture();
            // Rows hold plain parameter values here, so they are turned into a 0..1 position,
            // unlike the "v" entries of a copied slot.
            param->setValueNotifyingHost (veskparams::exactPosition (*param, (float) value));
            param->endChangeGesture();
        }
    }

    // With slot 0 mapped to 4, "lfo1Name" is stored as "lfo5Name". Properties of slots outside the
    // map are left behind.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (const auto name = tree.getPropertyName (i).toString(); name.startsWith ("lfo") && slotKeyMapped (name, map))
            state.setProperty (renumberSlotKey (name, map), tree.getProperty (name), nullptr);

    // Moved routings carry only their depth: never bypassed in their new slot.
    auto routings = childOf (state, "modRoutings");
    // Rows are added to those already in the state, so the routings of other slots stay. A row
    // without "lfo" counts as slot 0 here, whereas the other kinds of row are skipped in that
    // case.
    for (const auto& row : tree.getChildWithName ("modRoutings"))
        if (const int d = destinationOf (veskstate::intOr (row, "lfo", 0)); d >= 0)
        {
            juce::ValueTree moved ("r");
            moved.setProperty ("lfo", d, nullptr);
            // A target can itself belong to a MOD slot, so its id goes through the same
            // renumbering as the source.
            moved.setProperty ("tgt", renumberSlotKey (row["tgt"].toString(), map), nullptr);
            moved.setProperty ("depth", row["depth"], nullptr);
            routings.appendChild (moved, nullptr);
        }

    auto remapRows = childOf (state, "modRemaps");
    for (const auto& row : tree.getChildWithName ("modRemaps"))
        if (const int d = destinationOf (veskstate::intOr (row, "lfo", -1)); d >= 0)
        {
            juce::ValueTree moved ("r");
            // A remap keeps all its properties, and then the two that contain slot numbers are
            // overwritten.
            moved.copyPropertiesFrom (row, nullptr);
            moved.setProperty ("lfo", d, nullptr);
            moved.setProperty ("tgt", renumberSlotKey (row["tgt"].toString(), map), nullptr);
            remapRows.appendChild (moved, nullptr);
        }

    auto msegs = childOf (state, "modMsegs");
    for (const auto& row : tree.getChildWithName ("modMsegs"))
        if (const int d = destinationOf (veskstate::intOr (row, "lfo", -1)); d >= 0)
        {
            juce::ValueTree moved ("m");
            moved.setProperty ("lfo", d, nullptr);
            moved.setProperty ("model", row["model"], nullptr);
            // loadMsegsFromState lets a later row win, so the appended model takes precedence over
            // an older row for the same slot. The pads below work the same way.
            msegs.appendChild (moved, nullptr);
        }

    if (const auto pads = tree.getChildWithName ("modXyPads"); pads.isValid())
    {
        auto statePads = childOf (state, "modXyPads");
        for (const auto& pad : pads)
            if (const int d = destinationOf (veskstate::intOr (pad, "slot", -1)); d >= 0)
            {
                // The copy is needed because a node can have just one parent and the preset tree
                // should stay as it was.
                auto moved = pad.createCopy();
                moved.setProperty ("slot", d, nullptr);
                statePads.appendChild (moved, nullptr);
            }
    }

    const auto shapes = tree.getChildWithName ("modEnvShapes");
    // Shapes are read straight into the live members of the new slots, then the whole set is
    // written to the state.
    for (const int s : sourceSlots)
        if (const int d = destinationOf (s); d >= 0)
            readShapeNodeInto (shapes.getChildWithName ("mod" + juce::String (s)), modShapes[(size_t) d]);
    writeEnvShapesToTree (state, nullptr);

    // The loaders rebuild the live values from the tree for every slot, not just the moved ones.
    // Live MSEG or pad edits on other slots must therefore be in the tree before this method is
    // called, or they are replaced by what the tree holds.
    loadRoutingsFromState();
    loadRemapsFromState();
    loadMsegsFromState();
    loadXyFromState();
    loadActiveFromState();
    for (int slot = 0; slot < tarvol::VeskModEngine::numSlots; ++slot)
        modEngine.slots[(size_t) slot].bypass = veskstate::boolOr (state, lfoBypassPropId (slot), false);
    modEngine.loadNodeConfigFromState (state);
    tableGenerator.request (true);
}

juce::ValueTree VeskAudioProcessor::capturePlayModSlotsSnapshot()
{
    auto& state = parameterState.state;
    // The rows below are copied from the state tree, so the live routings, remaps, MSEGs, pads and
    // node settings are written there first.
    writeRoutingsToTree (state, nullptr);
    writeRemapsToTree (state, nullptr);
    writeMsegsToTree (state, nullptr);
    writeXyToTree (state, nullptr);
    modEngine.writeNodeConfigToState (state, nullptr);

    std::array<bool, tarvol::VeskModEngine::numSlots> played {};
    for (int slot = 0; slot < tarvol::VeskModEngine::numSlots; ++slot)
        played[(size_t) slot] = isPlaySourced (modEngine, slot);
    // The range test makes -1, the value read from a row without a slot number, count as not
    // played.
    const auto isPlayed = [&played] (int slot) { return slot >= 0 && slot < tarvol::VeskModEngine::numSlots && played[(size_t) slot]; };

    juce::ValueTree captured ("VeskSectionPreset");
    captured.setProperty ("family", "MODULATION", nullptr);
    captured.setProperty ("version", 1, nullptr);
    captured.setProperty ("stateVersion", 1, nullptr);

    juce::ValueTree params ("PARAMS");
    // copyState first brings the tree up to date with the parameters, so recent changes are part
    // of the copy.
    for (const auto& param : parameterState.copyState())
    {
        const auto id = param["id"].toString();
        if (param.hasType ("PARAM") && veskstate::isLfoParamId (id) && isPlayed (veskstate::lfoSlotIndexFromName (id)))
            params.appendChild (param.createCopy(), nullptr);
    }
    captured.appendChild (params, nullptr);

    // Rows keep their old slot numbers; the renumbering is left to the restore, when the free
    // slots are known.
    for (const char* type : { "modRoutings", "modRemaps", "modMsegs" })
    {
        juce::ValueTree rows (type);
        for (const auto& row : state.getChildWithName (type))
            if (isPlayed (veskstate::intOr (row, "lfo", -1)))
                rows.appendChild (row.createCopy(), nullptr);
        captured.appendChild (rows, nullptr);
    }

    if (const auto pads = state.getChildWithName ("modXyPads"); pads.isValid())
    {
        juce::ValueTree rows ("modXyPads");
        for (const auto& pad : pads)
            if (isPlayed (veskstate::intOr (pad, "slot", -1)))
                rows.appendChild (pad.createCopy(), nullptr);
        captured.appendChild (rows, nullptr);
    }

    juce::ValueTree shapes ("modEnvShapes");
    for (int slot = 0; slot < tarvol::VeskModEngine::numSlots; ++slot)
    {
        if (! played[(size_t) slot])
            continue;
        std::array<int, 3> types {};
        std::array<float, 3> bends {};
        for (size_t k = 0; k < 3; ++k)
        {
            // Shapes come from the live members and not from the state, whose shape nodes were not
            // refreshed at the start.
            types[k] = modShapes[(size_t) slot].types[k].get();
            bends[k] = modShapes[(size_t) slot].bends[k].get();
        }
        shapes.appendChild (makeModShapeNode ("mod" + juce::String (slot), types.data(), bends.data()), nullptr);
    }
    captured.appendChild (shapes, nullptr);

    // This takes the slots' on flags along where the state has them, and restorePlayModSlots uses
    // those to find the slots it should bring back.
    for (int i = 0; i < state.getNumProperties(); ++i)
        if (const auto name = state.getPropertyName (i).toString();
            name.startsWith ("lfo") && isPlayed (veskstate::lfoSlotIndexFromName (name)))
            captured.setProperty (name, state.getProperty (name), nullptr);
    return captured;
}

juce::Array<int> VeskAudioProcessor::restorePlayModSlots (const juce::ValueTree& captured)
{
    // The migration gets its own copy, so the caller's snapshot is not altered.
    auto copy = captured.createCopy();
    migrateLegacyModDepths (copy, 0, true);

    // All three lists hold slot numbers counted from 0, in rising order.
    juce::Array<int> wanted, freeSlots, dropped;
    for (int slot = 0; slot < tarvol::VeskModEngine::numSlots; ++slot)
    {
        if (veskstate::boolOr (copy, lfoActivePropId (slot), false))
            wanted.add (slot);
        if (! modEngine.slots[(size_t) slot].active)
            freeSlots.add (slot);
    }
    // Returning here spares a snapshot without active slots the full reload of the modulation
    // state.
    if (wanted.isEmpty())
        return {};

    veskstate::SlotMap map;
    map.fill (-1);
    for (int k = 0; k < wanted.size(); ++k)
    {
        // Pairs the lists in order. With captured slots 0, 1 and 2 and free slots 5 and 9, slot 0
        // moves to 5, slot 1 to 9, and slot 2 is dropped.
        if (k < freeSlots.size())
            map[(size_t) wanted[k]] = freeSlots[k];
        else
            dropped.add (wanted[k]);
    }
    // Dropped slots still have -1 in the map, so their settings are passed over. The caller gets
    // their old numbers back and can report them.
    applyModPresetSlotMap (copy, wanted, map);
    return dropped;
}

void VeskAudioProcessor::clearActivePlaySourcedModSlots()
{
    for (int slot = 0; slot < tarvol::VeskModEngine::numSlots; ++slot)
        if (isPlaySourced (modEngine, slot))
            clearModSlotContents (slot, nullptr);
}

juce::String VeskAudioProcessor::clearSlotsFirstText (int shortfall)
{
    // A shortfall of 1 gives "CLEAR 1 SLOT FIRST" and 2 gives "CLEAR 2 SLOTS FIRST".
    return "CLEAR " + juce::String (shortfall) + " SLOT" + (shortfall > 1 ? "S" : "") + " FIRST";
}
