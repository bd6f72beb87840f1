#pragma once

#include "processor/params/SettingChangeCount.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veskparams
{
/** Raises the count for every parameter it listens to. The parameter state
    calls it after it has stored the value the audio thread reads, so the
    raise always follows the store. */
struct SettingChangeRaiser final : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float) override { raiseSettingChange(); }
};
} // namespace veskparams
