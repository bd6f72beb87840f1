/*
 * Gives tests the instrument's real parameters without its sound engine: a processor with empty
 * audio callbacks owns a state built from the real layout. Tests reach parameters by id, with
 * param for the object and set for a plain value.
 */
#pragma once

#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vesktest
{
/** The smallest processor that owns a parameter state built from the
    instrument's layout, so the layout can be tested without the engine. */
class LayoutProcessor : public juce::AudioProcessor
{
public:
    // The null argument means that there is no undo manager.
    LayoutProcessor() : state (*this, nullptr, "VESK", VeskAudioProcessor::createParameterLayout()) {}

    juce::AudioProcessorValueTreeState state;

    const juce::String getName() const override { return "layout"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        // A misspelt id throws with its name, so a test stops there instead of using a null
        // pointer.
        if (p == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());
        return *p;
    }

    /** Sets a parameter's plain value. */
    void set (const juce::String& id, float plain)
    {
        auto& p = param (id);
        // The setter expects 0..1, so the plain value is converted first: a choice set to 3 is
        // passed as the fraction that stands for index 3. Notifying also updates the raw value
        // that the state hands out.
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }
};

} // namespace vesktest
