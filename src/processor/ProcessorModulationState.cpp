#include "engine/modulation/CurveText.h"
#include "processor/PluginProcessor.h"
#include "processor/params/CurveParam.h"

// The modulation engine's part of the patch: the slot switches and node
// configuration, and the response curves of the parameters ("paramCurves").

namespace
{
const juce::Identifier paramCurvesId ("paramCurves");

juce::Identifier slotSwitch (int slot, const char* suffix) { return "lfo" + juce::String (slot + 1) + suffix; }
} // namespace

void VeskAudioProcessor::loadModulationFromState()
{
    const auto& tree = parameterState.state;
    for (int s = 0; s < tarvol::VeskModEngine::numSlots; ++s)
    {
        auto& slot = modEngine.slots[(size_t) s];
        slot.active = (bool) tree.getProperty (slotSwitch (s, "Active"), false);
        slot.bypass = (bool) tree.getProperty (slotSwitch (s, "Bypass"), false);
    }
    modEngine.loadNodeConfigFromState (tree);
    loadParamCurvesFromState();
}

void VeskAudioProcessor::loadParamCurvesFromState()
{
    const auto rows = parameterState.state.getChildWithName (paramCurvesId);

    std::vector<juce::String> keep;
    for (const auto& row : rows)
        keep.push_back (row.getProperty ("id").toString());

    std::vector<juce::String> drop;
    for (const auto& [id, slot] : curveBank.curvedIds())
        if (std::find (keep.begin(), keep.end(), id) == keep.end())
            drop.push_back (id);
    for (const auto& id : drop)
        curveBank.clear (id);

    for (const auto& row : rows)
    {
        const auto text = row.getProperty ("m").toString();
        std::array<float, veskcurve::Bank::curvePoints> table {};
        const bool ok = text.isNotEmpty() && veskRasterizeNodeModel (text, table.data(), (int) table.size());
        curveBank.set (row.getProperty ("id").toString(), table.data(), text, ok, (bool) row.getProperty ("t", false));
    }
}

void VeskAudioProcessor::writeParamCurvesToTree (juce::ValueTree tree, juce::UndoManager* undo) const
{
    auto rows = tree.getOrCreateChildWithName (paramCurvesId, undo);
    rows.removeAllChildren (undo);
    for (const auto& [id, index] : curveBank.curvedIds())
    {
        const auto& slot = curveBank.slot (index);
        juce::ValueTree row ("r");
        row.setProperty ("id", id, nullptr);
        row.setProperty ("m", slot.nodeText, nullptr);
        row.setProperty ("t", slot.throughCurve, nullptr);
        rows.appendChild (row, undo);
    }
}

juce::Result VeskAudioProcessor::setParamCurve (const juce::String& id, const juce::String& text, bool throughCurve,
                                                juce::UndoManager* undo)
{
    std::array<float, veskcurve::Bank::curvePoints> table {};
    if (text.isNotEmpty())
    {
        VeskMsegModel model;
        juce::String error;
        if (! veskcurvetext::parse (text, false, model, error))
            return juce::Result::fail (error);
        veskRasterizeNodeModel (text, table.data(), (int) table.size());
    }

    if (! curveBank.set (id, table.data(), text, text.isNotEmpty(), throughCurve))
        return juce::Result::fail ("The response curve of " + id + " could not be stored.");

    writeParamCurvesToTree (parameterState.state, undo);
    return juce::Result::ok();
}
