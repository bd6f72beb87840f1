#include "engine/voice/VoicePool.h"

// The voices render nothing yet: notes are accepted and released so the
// block driver's bookkeeping runs, and the oscillator fills these in.

VeskAudioProcessor::Voice& VeskAudioProcessor::voiceAt (int index) noexcept { return (*voicePool)[index]; }

void VeskAudioProcessor::renderSegment (juce::AudioBuffer<float>&, int, int) noexcept {}

void VeskAudioProcessor::noteOn (int, float, int, int) noexcept {}

void VeskAudioProcessor::releaseVoice (Voice& voice, float velocity) noexcept
{
    voice.keyHeld = false;
    voice.releaseVelocity = juce::jlimit (0.0f, 1.0f, velocity);
}

VeskAudioProcessor::Voice* VeskAudioProcessor::pickLiveStealVictim (juce::uint32) noexcept { return nullptr; }

void VeskAudioProcessor::releaseListenVoiceIfActive() noexcept {}

void VeskAudioProcessor::setVoicePitchState (Voice& voice, double fromHz, double toHz, bool) noexcept
{
    voice.freqCurrent = fromHz;
    voice.freqTarget = toHz;
}
