#include "engine/modulation/CurveText.h"
#include "processor/PluginProcessor.h"

// The editor's modulation edits (message thread). Each changes the run-time
// tables first, single fields at a time, so the audio block sees every field
// old or new; then it writes the affected child of the state tree. The run
// state the audio block keeps is never written here: a reset of it is asked
// for, and the next block does it.

namespace
{
constexpr int numSlots = tarvol::VeskModEngine::numSlots;
constexpr int numTargetsHere = tarvol::VeskModEngine::numTargets;

bool slotInRange (int slot) noexcept { return slot >= 0 && slot < numSlots; }
} // namespace

void VeskAudioProcessor::writeRoutingsToState (juce::UndoManager* undo)
{
    writeRoutingsToTree (parameterState.state, undo);
}

void VeskAudioProcessor::applyRemapEdit (int slot, int target, const juce::String& valueText,
                                         const veskremaptime::Cfg& cfg, juce::UndoManager* undo)
{
    assignRemapInternal (slot, target, valueText);
    assignRemapTime (slot, target, cfg);
    if (undo != nullptr)
        writeRemapsToTree (parameterState.state, undo);
    if (veskblock::targets::isShaping (target))
        tableGenerator.request (true);
}

void VeskAudioProcessor::clearRemap (int slot, int target, juce::UndoManager* undo)
{
    freeRemapSlot (slot, target);
    writeRemapsToTree (parameterState.state, undo);
    if (veskblock::targets::isShaping (target))
        tableGenerator.request (true);
}

void VeskAudioProcessor::setParamCurveUndoable (const juce::String& id, const juce::String& text, bool throughCurve)
{
    if (setParamCurveHeard (id, text, throughCurve))
        writeParamCurvesToTree (parameterState.state, &undoManager);
}

bool VeskAudioProcessor::setParamCurveHeard (const juce::String& id, const juce::String& text, bool throughCurve)
{
    std::array<float, veskcurve::Bank::curvePoints> table {};
    const bool enabled = text.isNotEmpty() && veskRasterizeNodeModel (text, table.data(), (int) table.size());
    // A text that does not draw a curve removes it, as an empty one does.
    return curveBank.set (id, table.data(), enabled ? text : juce::String(), enabled, throughCurve);
}

void VeskAudioProcessor::setLfoSource (int slot, tarvol::SourceType source)
{
    if (! slotInRange (slot))
        return;
    auto& c = modEngine.slots[(size_t) slot];
    c.source = source;
    if (source == tarvol::SourceType::mseg && modEngine.msegs[(size_t) slot].text.isEmpty())
    {
        setSlotMsegForSource (slot, {});
        writeMsegsToTree (parameterState.state, &undoManager);
    }
    c.domain = c.derivedDomain();
    c.bipolar = c.naturallyBipolar();
    modEngine.writeNodeConfigToState (parameterState.state, &undoManager);
}

void VeskAudioProcessor::setLfoProcType (int slot, int stage, int type)
{
    if (! slotInRange (slot) || stage < 0 || stage > 1)
        return;
    auto& c = modEngine.slots[(size_t) slot];
    // The stages' running state, the slot's and the voices', belongs to the
    // audio thread: it is cleared there, at the next block start, after the
    // type is stored.
    std::uint32_t reset = tarvol::VeskModEngine::resetProcessor (stage);
    (stage == 0 ? c.proc1 : c.proc2) = type;
    // The second stage only runs behind the first.
    if (stage == 0 && type == 0 && c.proc2 != 0)
    {
        c.proc2 = 0;
        reset |= tarvol::VeskModEngine::resetProcessor (1);
    }
    modEngine.requestRunReset (slot, reset);
    modEngine.writeNodeConfigToState (parameterState.state, &undoManager);
}

bool VeskAudioProcessor::syncMultEligible (int slot) const
{
    return slotInRange (slot)
           && syncMultEligible (slot, parameterState.getRawParameterValue ("lfo" + juce::String (slot + 1) + "_syncon"));
}

bool VeskAudioProcessor::syncMultEligible (int slot, const std::atomic<float>* syncSwitch) const
{
    if (! slotInRange (slot))
        return false;
    const auto& c = modEngine.slots[(size_t) slot];
    using S = tarvol::SourceType;
    const S source = c.source;
    const bool clocked = source == S::lfo || source == S::step || source == S::pachinko || source == S::mseg;
    return c.active && clocked && c.domain != 1 && effLoad (syncSwitch) > 0.5f;
}

int VeskAudioProcessor::numActiveLfos() const noexcept
{
    int n = 0;
    for (const auto& c : modEngine.slots)
        n += c.active ? 1 : 0;
    return n;
}

float VeskAudioProcessor::effLoad (const juce::String& id) const
{
    return effLoad (parameterState.getRawParameterValue (id));
}

float VeskAudioProcessor::effLoad (const std::atomic<float>* value) const
{
    if (value == nullptr)
        return 0.0f;
    const float raw = value->load (std::memory_order_relaxed);
    return curveBank.activeCount() > 0 ? curveBank.effSlow (value, raw) : raw;
}
