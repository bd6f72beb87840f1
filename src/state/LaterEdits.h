#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace veskstate
{
/** The state to put back after a trial change, without undoing what the user
    did while the trial ran.

    `before` is the state taken before the trial, `left` the state the trial
    left, `now` the state as it is. The result is `before`, except where `now`
    differs from `left`: there the user edited after the trial, and the result
    holds `now`'s value. Properties are compared one by one; children are
    matched by type and, where they have one, their "id" (so each "PARAM" is
    its own entry), alike siblings by their place among them, and compared
    recursively. */
juce::ValueTree withLaterEdits (const juce::ValueTree& before, const juce::ValueTree& left, const juce::ValueTree& now);
} // namespace veskstate
