/*
 * Builds a detached tree that describes one slot without saying which slot it was. Parameter ids
 * and property names lose their "lfoN" prefix here, and applyModSlotSettings puts the target
 * slot's prefix in front again. The MSEG text, pad position, source and shape are read from the
 * live members, the parameters from the processor's parameter list, and the remaining properties
 * from the state tree. Nothing in the state is changed.
 */
#include "processor/PluginProcessor.h"
#include "state/StateKeys.h"

// The copy side of a MOD slot's settings: the "VeskModSlot" tree that
// applyModSlotSettings pastes onto a slot, here or in another instance.

juce::ValueTree VeskAudioProcessor::modSlotSettingsTree (int slot) const
{
    juce::ValueTree tree ("VeskModSlot");
    // A slot out of range yields a bare "VeskModSlot" with no properties or children.
    if (slot < 0 || slot >= tarvol::VeskModEngine::numSlots)
        return tree;
    const auto prefix = "lfo" + juce::String (slot + 1);
    const auto& state = parameterState.state;
    tree.setProperty ("mseg", modEngine.msegs[(size_t) slot].text, nullptr);
    tree.setProperty ("padx", (double) xyPadX[(size_t) slot].load (std::memory_order_relaxed), nullptr);
    tree.setProperty ("pady", (double) xyPadY[(size_t) slot].load (std::memory_order_relaxed), nullptr);
    tree.setProperty ("source", (int) modEngine.slots[(size_t) slot].source.get(), nullptr);

    juce::ValueTree params ("PARAMS");
    // The underscore belongs to the match: for slot 0, "lfo1_" does not match ids that begin with
    // "lfo10_".
    for (auto* p : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
            withId != nullptr && withId->paramID.startsWith (prefix + "_"))
        {
            juce::ValueTree entry ("P");
            entry.setProperty ("s", withId->paramID.substring (prefix.length() + 1), nullptr);
            // This is the normalised 0..1 position, which the paste hands to setValueNotifyingHost
            // without converting it.
            entry.setProperty ("v", (double) withId->getValue(), nullptr);
            params.appendChild (entry, nullptr);
        }
    tree.appendChild (params, nullptr);

    // By slot number, so that slot 1 does not collect the properties of slots 10 to 12.
    juce::ValueTree props ("PROPS");
    for (int k = 0; k < state.getNumProperties(); ++k)
    {
        const auto name = state.getPropertyName (k).toString();
        // Active and Bypass are left out because a paste keeps the target slot's own on and bypass
        // state.
        if (! name.startsWith ("lfo") || veskstate::lfoSlotIndexFromName (name) != slot || name == prefix + "Active"
            || name == prefix + "Bypass")
            continue;
        juce::ValueTree entry ("S");
        entry.setProperty ("s", name.substring (prefix.length()), nullptr);
        entry.setProperty ("v", state.getProperty (state.getPropertyName (k)), nullptr);
        props.appendChild (entry, nullptr);
    }
    tree.appendChild (props, nullptr);
    tree.appendChild (makeShapeNode ("shape", modShapes[(size_t) slot]), nullptr);
    return tree;
}
