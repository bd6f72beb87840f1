#include "processor/PluginProcessor.h"

// FREEZE of the LISTEN panel: what LISTEN currently shows becomes the patch.

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

void moveParameter (juce::RangedAudioParameter& param, float normalised)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    param.endChangeGesture();
}
} // namespace

void VeskAudioProcessor::freezeListen()
{
    undoManager.beginNewTransaction ("FREEZE INPUT");
    const float m = listenSettings.clampedAmount();
    auto& s = listenOffsets;
    // Before anything was heard there is nothing to keep: FREEZE only ends listening.
    const bool heard = s.listenHeard.load (relaxed);
    const bool engines[2] = { heard && listenSettings.movesEngineA(), heard && listenSettings.movesEngineB() };

    for (int e = 0; e < 2; ++e)
    {
        if (! engines[e])
            continue;
        const juce::String suffix = e == 0 ? "" : "_b";
        for (int i = 0; i < VeskListen::numDescriptors; ++i)
        {
            if (listenSettings.locked (i))
                continue;
            if (auto* param = parameterState.getParameter (VeskListen::descriptorParamId (i) + suffix))
            {
                const float c = param->getValue();
                moveParameter (*param, c + m * (s.listenShown[(size_t) i].load (relaxed) - c));
            }
        }

        // The heard shape class becomes SHAPE 2, with the morph reached so far.
        const int pending = s.listenPendingShape[(size_t) e].load (relaxed);
        if (listenSettings.locked (VeskListen::lockShape) || pending < 0)
            continue;
        if (auto* shape2 = parameterState.getParameter ("shape2" + suffix))
            moveParameter (*shape2, shape2->convertTo0to1 ((float) pending));
        if (auto* shapeinf = parameterState.getParameter ("shapeinf" + suffix))
        {
            const float c = shapeinf->getValue();
            moveParameter (*shapeinf, c + m * (s.listenShapeMorphShown[(size_t) e].load (relaxed) - c));
        }
    }

    // The parameter values enter the tree inside this step, so undo takes them back together.
    parameterState.copyState();
    undoManager.beginNewTransaction();

    // The offsets end now: the parameters hold what they produced.
    for (int i = 0; i < VeskListen::numDescriptors; ++i)
        for (const int t : { s.listenTargetsA[(size_t) i], s.listenTargetsB[(size_t) i] })
            if (t >= 0)
                targetModSum[(size_t) t].store (0.0f, relaxed);
    for (const int t : s.listenShapeTarget)
        if (t >= 0)
            targetModSum[(size_t) t].store (0.0f, relaxed);
    targetSumsOverwritten.fetch_add (1, std::memory_order_release);
    s.listenGate.store (0.0f, relaxed);
    listenSettings.listenOn.store (false, relaxed);
    tableGenerator.request (true);
}
