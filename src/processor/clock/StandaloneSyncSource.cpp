// The stand-alone application's clock source as the settings menu picks it.

#include "processor/PluginProcessor.h"

void VeskAudioProcessor::setStandaloneSyncSource (const juce::String& identifier, const juce::String& name)
{
    if (wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    uiSettings.setValue ("standaloneSyncId", identifier);
    uiSettings.setValue ("standaloneSyncName", name);
    standaloneSync.select (identifier, name);
}

juce::String VeskAudioProcessor::standaloneSyncInputId() const { return standaloneSync.sourceId; }
