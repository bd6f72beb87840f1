#pragma once

#include "engine/modulation/ModEngine.h"
#include "ui/common/ParamReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace veskui
{
/** Everything the dormant-routing counts read: the choice parameters that
    decide each dormant knob, the routings into those knobs, which MOD slots
    exist and whether filter 2 exists, plus further parameters shown with the
    counts, found once. Counting looks each row's parameters up by name, so
    the poll counts only when this says something moved. */
class DormantRoutingWatch
{
public:
    DormantRoutingWatch (const juce::AudioProcessorValueTreeState& state, const tarvol::VeskModEngine& engine,
                         const juce::StringArray& alsoWatched);

    /** True on the first call and whenever a value read differs from the previous call's. */
    bool changed (bool filter2Active);

private:
    const tarvol::VeskModEngine& engine;
    ParamReader params;
    std::vector<int> targets;
    std::vector<float> seen;
    bool primed = false;
};
} // namespace veskui
