/*
 * Condenses the state of the voice pool, the transport and the player into panelFeed, overwriting
 * what the previous call left there.
 */
#include "processor/PluginProcessor.h"

#include "engine/voice/VoicePool.h"

#include <algorithm>

void VeskAudioProcessor::publishPlayheads (float position) noexcept
{
    panelFeed.morphPosition = position;
    const int count = voicePool->inUse();
    int sounding = 0;
    bool live = false;
    for (int k = 0; k < count; ++k)
        if (const auto& v = voiceAt (k); v.isActive())
        {
            ++sounding;
            live = live || v.isLive();
        }
    panelFeed.voiceCount = sounding;
    // One live voice is enough to set this; without any, it follows the transport's flag.
    panelFeed.sequencesMoving = live || modTransport.positionWhilePlaying;
    panelFeed.timeSigNumerator = timeSigNumerator;
    panelFeed.timeSigDenominator = timeSigDenominator;
}

void VeskAudioProcessor::publishPlayStatus() noexcept
{
    panelFeed.playStep = playEngine.display.stepIndex;
    const int held = std::clamp (playEngine.display.heldCount, 0, 32);
    for (int i = 0; i < held; ++i)
        panelFeed.playHeld[(size_t) i] = playEngine.display.held[(size_t) i];
    // Entries from this count upward keep older keys, so playHeld is meaningful only below it.
    panelFeed.playHeldKeys = held;
    panelFeed.inputNote = playEngine.sideNote;
}
