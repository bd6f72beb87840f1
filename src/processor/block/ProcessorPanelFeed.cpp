#include "processor/PluginProcessor.h"

#include "engine/voice/VoicePool.h"

void VeskAudioProcessor::publishPlayheads (float position) noexcept
{
    panelFeed.morphPosition = position;
    const int count = voicePool->size();
    int sounding = 0;
    bool live = false;
    for (int k = 0; k < count; ++k)
        if (const auto& v = voiceAt (k); v.isActive())
        {
            ++sounding;
            live = live || v.isLive();
        }
    panelFeed.voiceCount = sounding;
    panelFeed.sequencesMoving = live || modTransport.positionWhilePlaying;
    panelFeed.timeSigNumerator = timeSigNumerator;
    panelFeed.timeSigDenominator = timeSigDenominator;
}

void VeskAudioProcessor::publishPlayStatus() noexcept
{
    panelFeed.playStep = playEngine.display.stepIndex;
    panelFeed.playHeldKeys = playEngine.display.heldCount;
    panelFeed.inputNote = playEngine.sideNote;
}
