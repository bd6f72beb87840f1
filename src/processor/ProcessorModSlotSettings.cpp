/*
 * Returns one MOD slot to its defaults across the parameters, the state properties, the engine and
 * the pad and shape members, and pastes copied settings over such a reset. Both paths follow the
 * same order: change the parameters and the "lfoN" properties, let the engine reload its node
 * settings from the tree, set the live MSEG, shape and pad values, then write those back to the
 * tree. A paste starts with resetModSlotImpl, so a setting missing from the copied tree ends at
 * its default and not at the slot's earlier value.
 */
#include "processor/PluginProcessor.h"
#include "state/StateKeys.h"
#include "state/TreeValues.h"

// A MOD slot's settings as one unit: putting a slot back to its defaults
// while keeping chosen properties, and pasting a copied "VeskModSlot" tree.
// Tree changes go through the processor's undo manager, into the caller's step.

namespace
{

const char* const defaultMsegText
    = "N 0.0000,0.0000 0.1000,1.0000 0.5000,0.6000 1.0000,0.0000 | 0.0000 0.0000 0.0000 | 0 0 0 | L 0.1000 0.5000";

juce::String slotPrefix (int slot) { return "lfo" + juce::String (slot + 1); }
} // namespace

// A function-local static is shared by the processor instances in the process, which lets a slot
// copied in one instance be pasted in another. It starts as an invalid tree, which
// applyModSlotSettings turns away through its hasType test.
juce::ValueTree& VeskAudioProcessor::modSlotSettingsClipboard()
{
    static juce::ValueTree clipboard;
    return clipboard;
}

void VeskAudioProcessor::setSlotMsegForSource (int slot, const juce::String& text)
{
    // An MSEG slot with empty text gets the default curve, while a slot with another source keeps
    // the empty text. The answer depends on the source the engine holds now, so call this after
    // the node settings have been reloaded.
    const bool mseg = modEngine.slots[(size_t) slot].source.get() == tarvol::SourceType::mseg;
    setMsegModel (slot, text.isEmpty() && mseg ? juce::String (defaultMsegText) : text);
}

// The bits of keepMask: 1 keeps Source, 2 keeps Name, 4 keeps Bypass, and a value above 7 also
// leaves the slot's routings and pad edges alone. Active is kept whatever the mask says.
void VeskAudioProcessor::resetModSlotImpl (int slot, int keepMask, bool removeLayoutTile)
{
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
        return;
    auto& state = parameterState.state;
    const auto prefix = slotPrefix (slot);

    setSlotParamsToDefault (slot, nullptr);
    // This runs before the properties are collected, so what it writes for this slot is removed
    // again below in the same undo step.
    modEngine.writeNodeConfigToState (state, &undoManager);

    // Names are gathered first, since removing a property while walking by index would shift the
    // ones behind it.
    juce::Array<juce::Identifier> removed;
    for (int k = 0; k < state.getNumProperties(); ++k)
    {
        const auto name = state.getPropertyName (k);
        const auto text = name.toString();
        if (! text.startsWith ("lfo") || veskstate::lfoSlotIndexFromName (text) != slot || text == prefix + "Active")
            continue;
        if (((keepMask & 1) != 0 && text == prefix + "Source") || ((keepMask & 2) != 0 && text == prefix + "Name")
            || ((keepMask & 4) != 0 && text == prefix + "Bypass"))
            continue;
        removed.add (name);
    }
    for (const auto& name : removed)
        state.removeProperty (name, &undoManager);

    if ((keepMask & 4) == 0)
        modEngine.slots[(size_t) slot].bypass = false;
    modShapes[(size_t) slot].clear();
    xyPadX[(size_t) slot].store (0.5f, std::memory_order_relaxed);
    xyPadY[(size_t) slot].store (0.5f, std::memory_order_relaxed);

    if (keepMask <= 7)
    {
        for (int k = 0; k < 4; ++k)
        {
            xyEdgeTarget[(size_t) slot][(size_t) k].store (-1, std::memory_order_relaxed);
            xyEdgePositive[(size_t) slot][(size_t) k].store (true, std::memory_order_relaxed);
        }
        clearSlotRoutingTables (slot);
        tableGenerator.request (true);
        clearModSlotInboundRoutings (slot);
    }

    // The engine reads the tree after the removal, so a property kept by keepMask is still there
    // to be read.
    modEngine.loadNodeConfigFromState (state);
    modEngine.resetSlotRuntime (slot);
    setSlotMsegForSource (slot, {});

    // The live members are now at their defaults, and these calls bring the tree's child nodes
    // into line with them.
    writeRoutingsToTree (state, &undoManager);
    writeRemapsToTree (state, &undoManager);
    writeMsegsToTree (state, &undoManager);
    writeXyToTree (state, &undoManager);
    writeEnvShapesToTree (state, &undoManager);

    if (removeLayoutTile)
    {
        auto layout = state.getChildWithName ("modMatrixLayout");
        const auto tile = "s" + juce::String (slot);
        // Walks backwards so that removing a child does not move those still to be visited.
        for (int i = layout.getNumChildren(); --i >= 0;)
            if (layout.getChild (i).getProperty ("k").toString() == tile)
                layout.removeChild (i, nullptr);
    }
    tableGenerator.request (true);
}

void VeskAudioProcessor::applyModSlotSettings (int slot, const juce::ValueTree& settings)
{
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots || ! settings.hasType ("VeskModSlot"))
        return;
    auto& state = parameterState.state;
    const auto prefix = slotPrefix (slot);

    // 12 is 8 + 4: the slot keeps its Bypass, its routings and its pad edges, and the layout tile
    // stays.
    resetModSlotImpl (slot, 12, false);

    // An entry "x" pasted on slot 3 looks for the parameter "lfo4_x"; an id without a parameter is
    // skipped. The value is a 0..1 position, limited in case the tree holds something else.
    for (const auto& entry : settings.getChildWithName ("PARAMS"))
        if (auto* param = parameterState.getParameter (prefix + "_" + entry.getProperty ("s").toString()))
        {
            param->beginChangeGesture();
            param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (float) veskstate::finiteOr (entry, "v", 0.0)));
            param->endChangeGesture();
        }
    // Property names have no underscore after the prefix, so "Source" on slot 3 becomes
    // "lfo4Source". They must be in the tree before the engine reloads from it.
    for (const auto& entry : settings.getChildWithName ("PROPS"))
        state.setProperty (prefix + entry.getProperty ("s").toString(), entry.getProperty ("v"), &undoManager);

    modEngine.loadNodeConfigFromState (state);
    modEngine.resetSlotRuntime (slot);
    setSlotMsegForSource (slot, settings.getProperty ("mseg").toString());
    readShapeNodeInto (settings.getChildWithName ("shape"), modShapes[(size_t) slot]);
    xyPadX[(size_t) slot].store (juce::jlimit (0.0f, 1.0f, (float) veskstate::finiteOr (settings, "padx", 0.5)));
    xyPadY[(size_t) slot].store (juce::jlimit (0.0f, 1.0f, (float) veskstate::finiteOr (settings, "pady", 0.5)));

    // The reset has already written default rows, so the pasted MSEG, shape and pad position have
    // to be written once more.
    writeMsegsToTree (state, &undoManager);
    writeEnvShapesToTree (state, &undoManager);
    writeXyToTree (state, &undoManager);
    modEngine.writeNodeConfigToState (state, &undoManager);
    tableGenerator.request (true);
}
