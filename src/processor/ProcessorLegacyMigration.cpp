/*
 * Converts the routing depths of a state tree whose stateVersion is missing or not above 0, in
 * place. Pitch rows are halved, rows whose target has a time floor are refitted, and the others
 * stay as they are. A refit needs the slot's polarity and amount and the target's value, which
 * legacyParamValue looks up.
 */
#include "processor/PluginProcessor.h"
#include "state/LegacyDepths.h"
#include "state/LockGroups.h"
#include "state/StateMigration.h"
#include "state/TreeValues.h"

#include <cmath>

// States of the older format: their routing depths follow other target
// scalings and are converted once, before the tree goes live.

const juce::StringArray& VeskAudioProcessor::filter2ParamIds() { return veskstate::filter2ParamIds(); }

namespace
{
/** The "value" of the first "PARAM" child of `parent` with this id. */
std::optional<float> paramNodeValue (const juce::ValueTree& parent, const juce::String& id)
{
    for (const auto& child : parent)
        if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
            return (float) veskstate::finiteOr (child, "value", 0.0);
    return std::nullopt;
}
} // namespace

// The first source that has the value wins: the live parameter if its lock group is set in
// lockMask, PARAM nodes directly in the tree, those under PARAMS, then the live or default value.
// An id found nowhere gives 0.
float VeskAudioProcessor::legacyParamValue (const juce::ValueTree& tree, const juce::String& id, int lockMask,
                                            bool preferLive) const
{
    auto* param = parameterState.getParameter (id);
    // Dereferences param, so call it only after the null check.
    auto live = [param] { return param->convertFrom0to1 (param->getValue()); };
    const int group = vesklocks::groupForParam (id);
    if (param != nullptr && group >= 0 && (lockMask & (1 << group)) != 0)
        return live();
    if (auto v = paramNodeValue (tree, id))
        return *v;
    if (auto v = paramNodeValue (tree.getChildWithName ("PARAMS"), id))
        return *v;
    if (param != nullptr)
        return preferLive ? live() : param->convertFrom0to1 (param->getDefaultValue());
    return 0.0f;
}

void VeskAudioProcessor::migrateLegacyModDepths (juce::ValueTree& tree, int lockMask, bool preferLive) const
{
    static const juce::Identifier versionId ("stateVersion");
    if (veskstate::intOr (tree, versionId, 0) > 0)
        return;
    // Stamped before the rows are converted, so a second call returns early and pitch depths are
    // not halved twice.
    tree.setProperty (versionId, 1, nullptr);

    auto rows = tree.getChildWithName ("modRoutings");
    std::unique_ptr<tarvol::VeskModEngine> polarity; // built on first need

    for (auto row : rows)
    {
        const int slot = veskstate::intOr (row, "lfo", -1);
        const auto target = veskstate::textOr (row, "tgt");
        const float d = (float) veskstate::finiteOr (row, "depth", 0.0);
        // A row without a slot reads as -1 and is skipped, as is a depth of practically zero.
        if (slot < 0 || slot > 11 || std::abs (d) < 1.0e-6f)
            continue;
        if (target == "pitch")
        {
            row.setProperty ("depth", (double) (d * 0.5f), nullptr);
            continue;
        }
        const auto floor = veskstate::legacyTimeFloor (target, vesklocks::groupForParam (target) == vesklocks::mod);
        if (! floor.has_value())
            continue;

        if (polarity == nullptr)
        {
            polarity = std::make_unique<tarvol::VeskModEngine>();
            polarity->loadNodeConfigFromState (tree);
        }
        const bool bipolar = polarity->slots[(size_t) slot].bipolar;
        // Slot numbers start at 0, parameter ids at 1: slot 0 reads lfo1_depth.
        const float amount = juce::jlimit (0.0f, 1.0f, legacyParamValue (tree, "lfo" + juce::String (slot + 1) + "_depth",
                                                                          lockMask, preferLive));
        // The reach without its sign: depth -0.8 at amount 0.5 gives 0.4, or 0.2 when bipolar.
        const float e = std::abs (d) * amount * (bipolar ? 0.5f : 1.0f);
        // With the amount at zero the row keeps its old depth.
        if (e < 1.0e-4f)
            continue;
        const float value = legacyParamValue (tree, target, lockMask, preferLive);
        row.setProperty ("depth", (double) veskstate::refitTimeDepth (d, e, bipolar, *floor, value), nullptr);
    }
}
