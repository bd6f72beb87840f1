/*
 * Turns chained recipe calls into immediate changes on one processor held by reference. Parameter
 * ids and modulation target ids are looked up by text, and an unknown one ends the whole process
 * with exit code 1, so a misspelt recipe cannot yield a preset. Because nothing is queued, order
 * counts where one call reads what another wrote, as captureSlot does with the last pattern.
 */
#include "FactoryPatch.h"

#include "processor/PluginProcessor.h"
#include "processor/params/ModTargets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Being noreturn lets set() use param and targetOf() return target right after their checks.
[[noreturn]] void refuse (const juce::String& what)
{
    std::fprintf (stderr, "vesk_factory_bank: %s\n", what.toRawUTF8());
    std::exit (1);
}

int targetOf (const char* id)
{
    const int target = vesktargets::modTargetIndex (id);
    if (target < 0)
        refuse (juce::String ("no modulation target ") + id);
    return target;
}
} // namespace

FactoryPatch& FactoryPatch::set (Values plainValues)
{
    for (const auto& [id, plain] : plainValues)
    {
        auto* param = p.getParameterState().getParameter (id);
        if (param == nullptr)
            refuse (juce::String ("no parameter ") + id);
        param->beginChangeGesture();
        // The host call takes a normalised 0..1 value, so the plain one is converted through the
        // parameter's own range first.
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
        param->endChangeGesture();
    }
    return *this;
}

FactoryPatch& FactoryPatch::slot (int slot, tarvol::SourceType source, Values knobs)
{
    p.setLfoActive (slot, true, nullptr);
    p.setLfoSource (slot, source);
    // Slots count from 0 but their ids count from 1: slot 0 with "rate" becomes "lfo1_rate".
    const juce::String prefix = "lfo" + juce::String (slot + 1) + "_";
    for (const auto& [key, plain] : knobs)
    {
        // The named string keeps its text alive while set() reads the raw pointer.
        const auto id = prefix + key;
        set ({ { id.toRawUTF8(), plain } });
    }
    return *this;
}

FactoryPatch& FactoryPatch::route (int slot, const char* targetId, float depth)
{
    p.setRouting (slot, targetOf (targetId), depth);
    p.writeRoutingsToState (nullptr);
    return *this;
}

FactoryPatch& FactoryPatch::steps (int slot, std::initializer_list<float> values)
{
    // The length comes from the list, so six values give a count of 6 and fill steps 0 to 5.
    p.setStepCount (slot, (int) values.size());
    int step = 0;
    for (float v : values)
        p.setStepValue (slot, step++, v);
    return *this;
}

FactoryPatch& FactoryPatch::mseg (int slot, const juce::String& curveText)
{
    p.setMsegModel (slot, curveText, nullptr);
    return *this;
}

FactoryPatch& FactoryPatch::xyEdge (int slot, int edge, const char* targetId, bool positive)
{
    p.setXyEdge (slot, edge, targetOf (targetId), positive);
    return *this;
}

FactoryPatch& FactoryPatch::xyPad (int slot, float x, float y)
{
    p.setXyPad (slot, x, y);
    return *this;
}

FactoryPatch& FactoryPatch::effects (std::initializer_list<int> modulesOn)
{
    // Modules left out of the list keep their bypass state; nothing here switches one off.
    for (int module : modulesOn)
        p.setFxBypass (module, false, nullptr);
    return *this;
}

FactoryPatch& FactoryPatch::post (std::initializer_list<int> stagesOn)
{
    for (int stage : stagesOn)
        p.setPostBypass (stage, false, nullptr);
    return *this;
}

FactoryPatch& FactoryPatch::filter2()
{
    p.setFilter2Active (true, nullptr);
    return *this;
}

FactoryPatch& FactoryPatch::pattern (const VeskPlay::Pattern& pattern, const VeskPlay::Lanes& lanes)
{
    p.setLiveContent (pattern, lanes);
    return *this;
}

FactoryPatch& FactoryPatch::captureSlot (int slot, const juce::String& name)
{
    p.playSlotCapture (slot, nullptr);
    p.playSlotRename (slot, name, nullptr);
    return *this;
}

FactoryPatch& FactoryPatch::tuning (const juce::String& name, const juce::String& sclText)
{
    // A ValueTree is a shared handle, so writing through this copy changes the processor's own
    // state.
    auto root = p.getParameterState().state;
    root.setProperty ("tuningScl", sclText, nullptr);
    root.setProperty ("tuningName", name, nullptr);
    return *this;
}

bool FactoryPatch::importNote (const juce::File& wavFile, juce::String& why)
{
    VeskAudioProcessor::SampleImportOutcome outcome;
    if (! p.importSample (wavFile, true, nullptr, &outcome))
    {
        // The reason is written on failure alone; on success the caller's string stays as it was.
        why = outcome.message;
        return false;
    }
    return true;
}
