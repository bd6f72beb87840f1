#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <map>
#include <optional>

namespace vesksnap
{
/** Answers a parameter's value for an id: true and `value` filled when it
    knows the id, false to leave that node alone. */
using ParamValueSource = std::function<bool (const juce::String& id, double& value)>;

/** Brings the "PARAM" children of `tree` up to date from `source`, without
    undo. A node whose value already matches is not touched, so unchanged
    values send no property-change notifications. */
void syncParamNodes (juce::ValueTree& tree, const ParamValueSource& source);

/** The "value" of a "PARAM" node when it is a number a parameter may take:
    nothing when it is absent, a text that is not wholly a number ("",
    "abc") or a number that is no finite float ("nan", "inf", "1e999"). */
std::optional<double> readableParamValue (const juce::ValueTree& node);

/** The "PARAM" values of a preset or snapshot by id, a later duplicate
    winning. A missing value reads as 0; one that readableParamValue
    refuses reads as absent, so its parameter takes its default. */
std::map<juce::String, double> paramValuesOf (const juce::ValueTree& tree);
} // namespace vesksnap
