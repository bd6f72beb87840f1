// What the editor shows of an MTS-ESP master: whether one is connected to
// this instance's client, its scale name, and the instance's own ignore flag.

#include "processor/PluginProcessor.h"

namespace mts = veskplatform::mts;

bool VeskAudioProcessor::mtsMasterConnected() const noexcept
{
    return mtsClient != nullptr && mts::libraryPresent() && mts::MTS_HasMaster (mtsClient);
}

juce::String VeskAudioProcessor::mtsScaleName() const
{
    if (! mtsMasterConnected())
        return {};
    return juce::String::fromUTF8 (mts::MTS_GetScaleName (mtsClient));
}

bool VeskAudioProcessor::ignoresMts() const noexcept { return ignoreMts.load (std::memory_order_relaxed); }
