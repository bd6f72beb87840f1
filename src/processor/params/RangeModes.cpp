// Which companion switch stretches a knob's range by ten: the envelope time
// modes and the x10 range of a SCALE stage's PROC amount.

#include "processor/PluginProcessor.h"

namespace
{
/** For "lfo<digits>_<rest>": the position of the first "_" (past the "lfo"), else -1. */
int modSlotSplit (const juce::String& id)
{
    if (! id.startsWith ("lfo"))
        return -1;
    const int underscore = id.indexOfChar ('_');
    return underscore > 3 ? underscore : -1;
}
} // namespace

juce::String VeskAudioProcessor::envTimeModeParamFor (const juce::String& knobId)
{
    if (knobId == "aattack" || knobId == "adecay" || knobId == "arelease")
        return "aenvtimex";
    if (knobId == "fattack" || knobId == "fdecay" || knobId == "frelease")
        return "fenvtimex";
    if (knobId == "f2_fattack" || knobId == "f2_fdecay" || knobId == "f2_frelease")
        return "f2_fenvtimex";
    const int split = modSlotSplit (knobId);
    if (split < 0)
        return {};
    const auto stage = knobId.substring (split + 1);
    if (stage == "atk" || stage == "hold" || stage == "dec" || stage == "rel")
        return knobId.substring (0, split + 1) + "timex";
    return {};
}

bool VeskAudioProcessor::procAmtStageFor (const juce::String& id, int& slot, int& stage)
{
    const int split = modSlotSplit (id);
    if (split < 0)
        return false;
    const auto rest = id.substring (split + 1);
    if (rest != "p1amt" && rest != "p2amt")
        return false;
    const int n = id.substring (3, split).getIntValue();
    if (n < 1 || n > 12)
        return false;
    slot = n - 1;
    stage = rest == "p1amt" ? 0 : 1;
    return true;
}

bool VeskAudioProcessor::lfoProcScaleX10 (int slot, int stage) const
{
    const auto id = "lfo" + juce::String (juce::jlimit (0, 11, slot) + 1) + (stage == 0 ? "_p1x10" : "_p2x10");
    auto* value = parameterState.getRawParameterValue (id);
    return value != nullptr && value->load() > 0.5f;
}
