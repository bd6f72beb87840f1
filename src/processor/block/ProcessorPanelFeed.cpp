#include "processor/PluginProcessor.h"

#include "engine/voice/VoicePool.h"

void VeskAudioProcessor::publishPlayheads (float position) noexcept
{
    panelFeed.morphPosition = position;
    const int count = voicePool->size();
    int sounding = 0;
    for (int k = 0; k < count; ++k)
        if (voiceAt (k).isActive())
            ++sounding;
    panelFeed.voiceCount = sounding;
}

void VeskAudioProcessor::publishPlayStatus() noexcept
{
    panelFeed.playStep = playEngine.display.stepIndex;
    panelFeed.playHeldKeys = playEngine.display.heldCount;
    panelFeed.inputNote = playEngine.sideNote;
}
