#include "processor/PluginProcessor.h"

#include "engine/voice/VoicePool.h"

void VeskAudioProcessor::publishPlayheads (float position, bool ownPosition) noexcept
{
    panelFeed.morphPosition = position;
    const int count = voicePool->size();
    int sounding = 0;
    for (int k = 0; k < count; ++k)
    {
        const auto& v = voiceAt (k);
        if (! v.isActive())
            continue;
        if (sounding < veskblock::PanelFeed::maxVoicePositions)
        {
            const float own = ownPosition ? juce::jlimit (0.0f, 1.0f, position + v.offsetOf (0)) : position;
            panelFeed.voicePositions[(size_t) sounding] = own;
        }
        ++sounding;
    }
    panelFeed.voiceCount = sounding;
}

void VeskAudioProcessor::publishPlayStatus() noexcept
{
    panelFeed.playStep = playEngine.display.stepIndex;
    panelFeed.playHeldKeys = playEngine.display.heldCount;
    panelFeed.inputNote = playEngine.sideNote;
}
