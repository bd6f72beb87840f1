// Which modulation targets act in the patch as it stands, for the
// modulation randomizer: it should route only to what the user can hear.

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <array>

bool VeskAudioProcessor::isModTargetGenerallyLive (int target) const
{
    if (target < 0 || target >= (int) kAllTargetsVec.size())
        return false;
    const juce::String id (kAllTargetsVec[(size_t) target].id);

    // A slot's pad axes act only while that slot is an X/Y pad.
    if (id.startsWith ("mod") && (id.endsWith ("_padx") || id.endsWith ("_pady")))
    {
        const int slot = id.fromFirstOccurrenceOf ("mod", false, false).getIntValue() - 1;
        return slot >= 0 && slot < 12 && modEngine.slots[(size_t) slot].source.get() == tarvol::SourceType::xy;
    }

    // Effect modules in rack numbering (SATURATE .. RERE8R).
    static const std::array<const char*, 7> fxPrefixes { "fxSat_", "fxGrind_", "fxChorus_", "fxDelay_",
                                                         "fxReverb_", "fxSmear_", "fxRez_" };
    for (size_t module = 0; module < fxPrefixes.size(); ++module)
        if (id.startsWith (fxPrefixes[module]))
        {
            if (fxRack.bypass[module])
                return false;
            if (id.endsWith ("_syncmult"))
                return effLoad (id.upToLastOccurrenceOf ("_", true, false) + "syncon") > 0.5f;
            return true;
        }

    if (id == "play_syncmult")
        return effLoad ("play_syncon") > 0.5f;
    if (id.startsWith ("postComp_"))
        return ! postChain.bypass[0].load (std::memory_order_relaxed);
    if (id == "postEq_out" || (id.startsWith ("postEq_b") && (id.endsWith ("_freq") || id.endsWith ("_gain") || id.endsWith ("_q"))))
        return ! postChain.bypass[1].load (std::memory_order_relaxed);
    if (id.startsWith ("postImg_"))
        return ! postChain.bypass[2].load (std::memory_order_relaxed);
    if (id.startsWith ("postLim_"))
        return ! limitBypassed.load (std::memory_order_relaxed);
    if (id == "unidetune" || id == "uniwidth" || id == "uniblend")
        return effLoad ("univoices") > 1.5f;
    if (id == "aircolor" || id == "mesh")
        return effLoad ("air") > 0.01f;
    if (id == "aircolor_b" || id == "mesh_b")
        return effLoad ("air_b") > 0.01f;
    return true;
}
