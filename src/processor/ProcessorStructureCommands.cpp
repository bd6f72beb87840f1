#include "processor/PluginProcessor.h"

#include <cmath>

// The editor's filter-2, effects-rack and post-chain commands. The audio
// thread reads single atomic values (mirrors, masks, the packed rack order,
// bypass bytes) and takes the EQ model as a whole copy at a block start.

namespace
{

/** Filter 2's filter targets, whose routings go when the filter is removed. */
constexpr std::array<int, 9> filter2FilterTargets { 484, 485, 486, 487, 488, 489, 490, 491, 512 };

/** Every target that exists only while filter 2 does (its resonator too). */
bool isFilter2Target (int t) noexcept
{
    return (t >= 484 && t <= 491) || t == 512 || (t >= 555 && t <= 560) || t == 567;
}

void setRootProperty (juce::ValueTree& tree, const juce::Identifier& name, const juce::var& value,
                      juce::UndoManager* undo)
{
    if (tree.isValid())
        tree.setProperty (name, value, undo);
}

bool isModulePermutation (const std::array<int, 7>& order) noexcept
{
    std::array<bool, 7> seen {};
    for (const int m : order)
    {
        if (m < 0 || m > 6 || seen[(size_t) m])
            return false;
        seen[(size_t) m] = true;
    }
    return true;
}
} // namespace

void VeskAudioProcessor::setFilter2Active (bool active, juce::UndoManager* undo)
{
    mirrors.filter2Active.exchange (active);
    setRootProperty (parameterState.state, "filter2Active", active, undo);
}

void VeskAudioProcessor::setFilter2Bypass (bool bypass, juce::UndoManager* undo)
{
    mirrors.filter2Bypass.exchange (bypass);
    setRootProperty (parameterState.state, "filter2Bypass", bypass, undo);
}

void VeskAudioProcessor::resetFilter2ParamsAndShape (juce::UndoManager* undo)
{
    for (const auto& id : filter2ParamIds())
    {
        auto* param = parameterState.getParameter (id);
        if (param == nullptr || std::abs (param->getValue() - param->getDefaultValue()) <= 1.0e-7f)
            continue;
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->getDefaultValue());
        param->endChangeGesture();
    }
    filter2Shape.clear();
    if (parameterState.state.isValid())
        writeEnvShapesToTree (parameterState.state, undo);
}

void VeskAudioProcessor::clearFilter2Routings (juce::UndoManager* undo)
{
    bool routingsChanged = false;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        for (const int t : filter2FilterTargets)
        {
            routingsChanged |= routingHoldsData (s, t);
            const auto i = (size_t) (s * tarvol::VeskModEngine::numTargets + t);
            modEngine.depth[i] = 0.0f;
            modEngine.bypass[i] = false;
            freeRemapSlot (s, t);
        }

    bool padsChanged = false;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
        for (int k = 0; k < 4; ++k)
            if (isFilter2Target (xyEdgeTarget[(size_t) s][(size_t) k].load (std::memory_order_relaxed)))
            {
                xyEdgeTarget[(size_t) s][(size_t) k].store (-1, std::memory_order_relaxed);
                xyEdgePositive[(size_t) s][(size_t) k].store (true, std::memory_order_relaxed);
                padsChanged = true;
            }

    auto& tree = parameterState.state;
    if (! tree.isValid())
        return;
    if (routingsChanged)
    {
        writeRoutingsToTree (tree, undo);
        writeRemapsToTree (tree, undo);
    }
    if (padsChanged)
        writeXyToTree (tree, undo);
}

void VeskAudioProcessor::setFxBypass (int module, bool bypass, juce::UndoManager* undo)
{
    if (module < 0 || module >= veskfx::numModules)
        return;
    fxRack.bypass[(size_t) module] = bypass;
    fxRack.publish();
    setRootProperty (parameterState.state, "fxBypass" + juce::String (module), bypass, undo);
}

void VeskAudioProcessor::setFxOrder (const std::array<int, 7>& order, juce::UndoManager* undo)
{
    // Checked first: a rejected order written to the state would be replaced
    // by the default at the next load, losing the user's order.
    if (! isModulePermutation (order))
        return;
    for (size_t s = 0; s < order.size(); ++s)
        setRootProperty (parameterState.state, "fxOrderSlot" + juce::String ((int) s), order[s], undo);
    fxRack.slotOrder = order;
    fxRack.publish();
}

void VeskAudioProcessor::resetFxOrderProps()
{
    auto& tree = parameterState.state;
    if (! tree.isValid())
        return;
    for (int s = 0; s < 6; ++s)
        tree.setProperty ("fxOrderSlot" + juce::String (s), s, nullptr);
    tree.removeProperty ("fxOrderSlot6", nullptr);
}

void VeskAudioProcessor::setPostBypass (int index, bool bypass, juce::UndoManager* undo)
{
    if (index < 0 || index > 3)
        return;
    if (index == 3)
        limitBypassed.store (bypass);
    else
        postChain.bypass[(size_t) index].store (bypass);
    setRootProperty (parameterState.state, "postBypass" + juce::String (index), bypass, undo);
}

void VeskAudioProcessor::setPostEqModel (const juce::String& text, juce::UndoManager* undo)
{
    // Parsed aside and handed over as a whole copy (the pen FIR is designed with it).
    setPostEqModelText (text);
    if (undo != nullptr && parameterState.state.isValid())
        writePostToTree (parameterState.state, undo);
}
